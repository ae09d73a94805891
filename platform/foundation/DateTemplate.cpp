#include "platform/foundation/DateTemplate.h"

#include "platform/foundation/IcuSupport.h"

#include <unicode/dtptngen.h>

#include <memory>

namespace vorlo {

std::string dateFormatFromTemplate(std::string_view templateText, const Locale& locale)
{
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::DateTimePatternGenerator> generator(
        icu::DateTimePatternGenerator::createInstance(icu_support::locale(locale, "gregorian"), status));
    if (U_FAILURE(status) || !generator)
        return std::string(templateText);
    icu::UnicodeString pattern = generator->getBestPattern(icu_support::unicode(templateText), status);
    if (U_FAILURE(status))
        return std::string(templateText);
    return icu_support::utf8(pattern);
}

}
