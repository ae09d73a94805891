/*
 * Compiles a pattern once and runs it over UTF-8 text through ICU. The compiled pattern is shared
 * between copies of a Regex, and each call converts the text to UTF-16 and makes a matcher of its
 * own. Because of that conversion, the ranges returned count UTF-16 units, not bytes of the text
 * passed in.
 */
#include "platform/foundation/Regex.h"

#include "platform/foundation/IcuSupport.h"

#include <unicode/regex.h>

namespace vorlo {

namespace {

// The group must have taken part in the match: ICU gives -1 as the start of one that did not,
// which would turn into a huge position.
TextRange rangeOf(const icu::RegexMatcher& matcher, int group, UErrorCode& status)
{
    int32_t start = matcher.start(group, status);
    int32_t end = matcher.end(group, status);
    return { static_cast<std::size_t>(start), static_cast<std::size_t>(end - start) };
}

RegexMatch matchOf(const icu::RegexMatcher& matcher)
{
    UErrorCode status = U_ZERO_ERROR;
    RegexMatch match { rangeOf(matcher, 0, status), {} };
    // For (a)|(b) on "b", group 1 has start -1 and becomes std::nullopt, and group 2 becomes
    // position 0, length 1. Groups thus keep their numbers.
    for (int group = 1; group <= matcher.groupCount(); ++group) {
        if (matcher.start(group, status) < 0)
            match.groups.emplace_back(std::nullopt);
        else
            match.groups.emplace_back(rangeOf(matcher, group, status));
    }
    return match;
}

}

Regex::Regex(std::string pattern, std::shared_ptr<const icu::RegexPattern> compiled)
    : m_pattern(std::move(pattern))
    , m_compiled(std::move(compiled))
{
}

std::optional<Regex> Regex::make(std::string_view pattern)
{
    UErrorCode status = U_ZERO_ERROR;
    UParseError error;
    std::shared_ptr<const icu::RegexPattern> compiled(icu::RegexPattern::compile(icu_support::unicode(pattern), 0, error, status));
    if (U_FAILURE(status) || !compiled)
        return std::nullopt;
    return Regex(std::string(pattern), std::move(compiled));
}

bool Regex::matches(std::string_view text) const
{
    // The matcher refers to this string without copying it, so the string must outlive the
    // matcher.
    icu::UnicodeString input = icu_support::unicode(text);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> matcher(m_compiled->matcher(input, status));
    return U_SUCCESS(status) && matcher->matches(status) && U_SUCCESS(status);
}

std::optional<RegexMatch> Regex::firstMatch(std::string_view text) const
{
    icu::UnicodeString input = icu_support::unicode(text);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> matcher(m_compiled->matcher(input, status));
    if (U_FAILURE(status) || !matcher->find())
        return std::nullopt;
    return matchOf(*matcher);
}

std::vector<RegexMatch> Regex::boundedMatches(std::string_view text) const
{
    icu::UnicodeString input = icu_support::unicode(text);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> matcher(m_compiled->matcher(input, status));
    // The limit counts the engine's steps in units of some ten thousand: a few steps per character,
    // and never less than enough for any ordinary text.
    matcher->setTimeLimit(4 + input.length() / 4096, status);
    std::vector<RegexMatch> matches;
    // Reaching the limit sets a failing status, which ends the loop and keeps the matches found
    // before. A text of 8192 units has a limit of 4 + 2 = 6.
    while (U_SUCCESS(status) && matcher->find(status) && U_SUCCESS(status))
        matches.push_back(matchOf(*matcher));
    return matches;
}

std::vector<RegexMatch> Regex::allMatches(std::string_view text) const
{
    icu::UnicodeString input = icu_support::unicode(text);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> matcher(m_compiled->matcher(input, status));
    std::vector<RegexMatch> matches;
    while (U_SUCCESS(status) && matcher->find())
        matches.push_back(matchOf(*matcher));
    return matches;
}

}
