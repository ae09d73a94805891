/*
 * Tests a text against one regular expression, built on first call and then kept.
 */
#include "widgets/text/StringValid.h"

#include "platform/foundation/Regex.h"

namespace vorlo {

bool StringValid::isChinese(std::string_view text)
{
    static const std::optional<Regex> ideographs = Regex::make("(^[一-龥]+$)");
    return ideographs && ideographs->matches(text);
}

}
