/*
 * Finds name ranges in one pass over the lines, pairing the leftmost possible start with the
 * rightmost colon. That pairing gives at most one range for each line, and no range crosses a line
 * end.
 */
#include "widgets/text/LineNameScan.h"

namespace vorlo {

namespace {

constexpr std::size_t npos = std::u16string_view::npos;

// The characters "." does not match.
bool endsLine(char16_t c)
{
    return c == u'\n' || c == u'\v' || c == u'\f' || c == u'\r' || c == u'\u0085' || c == u'\u2028' || c == u'\u2029';
}

std::size_t lineEnd(std::u16string_view text, std::size_t from)
{
    while (from < text.size() && !endsLine(text[from]))
        ++from;
    return from;
}

}

std::vector<TextRange> LineNameScan::replyLineNames(std::u16string_view text)
{
    std::vector<TextRange> names;
    for (std::size_t at = text.find(u'\n'); at != npos; at = text.find(u'\n', at + 1)) {
        std::size_t end = lineEnd(text, at + 1);
        // The line's last ":", with at least one character between it and the line break.
        std::size_t colon = text.substr(at + 1, end - at - 1).rfind(u':');
        // The colon index counts from the character after the break, so 2 is added to cover the
        // break and the colon. In "\nab:" it is 2, giving {0, 4}.
        if (colon != npos && colon >= 1)
            names.push_back({ at, colon + 2 });
    }
    return names;
}

std::vector<TextRange> LineNameScan::spacedNames(std::u16string_view text)
{
    std::vector<TextRange> names;
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = lineEnd(text, start);
        std::u16string_view line = text.substr(start, end - start);
        std::size_t space = line.find(u' ');
        std::size_t colon = line.rfind(u": ");
        // At least one character must stand between the space and the colon. "a b: c" has them at
        // 1 and 3, giving {1, 4}.
        if (space != npos && colon != npos && colon >= space + 2)
            names.push_back({ start + space, colon + 2 - space });
        start = end + 1;
    }
    return names;
}

}
