// Regex: an ICU regular expression over UTF-8 text, with ranges in UTF-16 units as the platform's
// regular expressions report them. A pattern that does not compile gives no Regex.
//
//     auto emotion = Regex::make(R"(\[[a-zA-Z0-9\u4e00-\u9fa5]+\])");
//     for (const RegexMatch& m : emotion->allMatches(text)) ...   // m.range in UTF-16 units
#pragma once

#include "platform/foundation/Text.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <unicode/uversion.h>

U_NAMESPACE_BEGIN
class RegexPattern;
U_NAMESPACE_END

namespace vorlo {

struct RegexMatch {
    TextRange range;
    // The capture groups' ranges, group 1 first; a group that took no part is std::nullopt.
    std::vector<std::optional<TextRange>> groups;
    bool operator==(const RegexMatch&) const = default;
};

class Regex {
public:
    static std::optional<Regex> make(std::string_view pattern);

    const std::string& pattern() const { return m_pattern; }
    // Whether the whole text matches (the platform's "SELF MATCHES").
    bool matches(std::string_view text) const;
    std::optional<RegexMatch> firstMatch(std::string_view text) const;
    std::vector<RegexMatch> allMatches(std::string_view text) const;
    // The same, with the matcher's work bounded by the text's length: an expression that would
    // backtrack without end on a hostile text gives the matches found within the bound and no more.
    std::vector<RegexMatch> boundedMatches(std::string_view text) const;
    std::size_t numberOfMatches(std::string_view text) const { return allMatches(text).size(); }

private:
    Regex(std::string pattern, std::shared_ptr<const icu::RegexPattern> compiled);

    std::string m_pattern;
    std::shared_ptr<const icu::RegexPattern> m_compiled;
};

}
