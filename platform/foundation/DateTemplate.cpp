/*
 * Finds a locale's date pattern by asking ICU once per locale and template, then answers from a
 * map that all threads share under a mutex. The map is never emptied, so it suits a limited set of
 * templates.
 */
#include "platform/foundation/DateTemplate.h"

#include "platform/foundation/IcuSupport.h"

#include <unicode/dtptngen.h>

#include <map>
#include <memory>
#include <mutex>
#include <utility>

namespace vorlo {

namespace {

std::string generate(std::string_view templateText, const Locale& locale)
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

std::string dateFormatFromTemplate(std::string_view templateText, const Locale& locale)
{
    // Making ICU's generator reads the locale's data, which is far slower than a lookup, and the
    // answer depends on nothing else: keep it per locale and template.
    static std::mutex mutex;
    static std::map<std::pair<std::string, std::string>, std::string> answers;
    // Both parts are owned strings, as the entry outlives the caller's view.
    std::pair<std::string, std::string> key { locale.identifier(), std::string(templateText) };
    {
        std::lock_guard lock(mutex);
        if (auto it = answers.find(key); it != answers.end())
            return it->second;
    }
    // Generated without the lock, so a slow ICU call does not block other lookups. Two threads may
    // both generate the same answer; emplace keeps the first.
    std::string pattern = generate(templateText, locale);
    std::lock_guard lock(mutex);
    answers.emplace(std::move(key), pattern);
    return pattern;
}

}
