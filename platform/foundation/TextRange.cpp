/*
 * Writes a text range as "{location, length}" and reads that form back. The reader consumes its
 * view from the front, step by step, and gives up at the first thing that does not fit.
 */
#include "platform/foundation/TextRange.h"

#include <charconv>

namespace vorlo {

std::string TextRange::toString() const
{
    std::string text = "{";
    text.append(std::to_string(location)).append(", ").append(std::to_string(length)).append("}");
    return text;
}

std::optional<TextRange> TextRange::fromString(std::string_view text)
{
    // Only the space character is skipped; a tab or a line break makes the text invalid.
    auto skipSpaces = [&text] {
        while (!text.empty() && text.front() == ' ')
            text.remove_prefix(1);
    };
    auto number = [&text](std::size_t& out) {
        // from_chars accepts no sign for an unsigned type and reports overflow, so "{-1, 2}" and
        // numbers too large for size_t are refused.
        auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
        if (error != std::errc())
            return false;
        text.remove_prefix(std::size_t(end - text.data()));
        return true;
    };
    auto expect = [&text](char c) {
        if (text.empty() || text.front() != c)
            return false;
        text.remove_prefix(1);
        return true;
    };
    TextRange range;
    skipSpaces();
    if (!expect('{'))
        return std::nullopt;
    skipSpaces();
    if (!number(range.location))
        return std::nullopt;
    skipSpaces();
    if (!expect(','))
        return std::nullopt;
    skipSpaces();
    if (!number(range.length))
        return std::nullopt;
    skipSpaces();
    if (!expect('}'))
        return std::nullopt;
    skipSpaces();
    // Rejects trailing text, as in "{3, 5}x", and a sum that wraps around, so end() is never below
    // the location in a parsed range.
    if (!text.empty() || range.location + range.length < range.location)
        return std::nullopt;
    return range;
}

}
