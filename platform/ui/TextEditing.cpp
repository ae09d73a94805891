/*
 * Edits UTF-8 text through ranges counted in UTF-16 units. Positions are converted by decoding
 * from the start of the text, and one that matches no code point boundary makes the edit fail with
 * nothing returned. Malformed bytes decode to U+FFFD one at a time, so decoding always moves
 * forward.
 */
#include "platform/ui/TextEditing.h"

#include <algorithm>

namespace vorlo {

namespace {

// Decodes one code point at `i`, moving `i` past it.
char32_t decodeOne(std::string_view text, std::size_t& i)
{
    // The caller must pass an `i` inside the text, as the first byte is read unchecked.
    auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    unsigned char b0 = byte(i);
    int extra = b0 < 0x80 ? 0 : (b0 >> 5) == 0x6 ? 1 : (b0 >> 4) == 0xE ? 2 : (b0 >> 3) == 0x1E ? 3 : -1;
    if (extra < 0 || i + static_cast<std::size_t>(extra) >= text.size() + (extra == 0 ? 1 : 0)) {
        ++i;
        return extra == 0 ? b0 : 0xFFFD;
    }
    // The mask keeps the lead byte's payload bits: for E2 82 AC it leaves 2, and the two following
    // bytes make that 0x82, then 0x20AC.
    char32_t cp = extra == 0 ? b0 : (b0 & (0x3F >> extra));
    for (int k = 1; k <= extra; ++k) {
        unsigned char b = byte(i + static_cast<std::size_t>(k));
        if ((b & 0xC0) != 0x80) {
            // Skips only the lead byte, so the byte that broke the sequence is decoded afresh.
            ++i;
            return 0xFFFD;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    i += static_cast<std::size_t>(extra) + 1;
    return cp;
}

std::size_t unitsOf(char32_t cp) { return cp >= 0x10000 ? 2 : 1; }

}

std::vector<char32_t> decodeUtf8(std::string_view text)
{
    std::vector<char32_t> out;
    for (std::size_t i = 0; i < text.size();)
        out.push_back(decodeOne(text, i));
    return out;
}

std::optional<std::size_t> utf8OffsetOfUtf16Index(std::string_view text, std::size_t index)
{
    std::size_t units = 0, i = 0;
    while (units < index && i < text.size())
        units += unitsOf(decodeOne(text, i));
    // Index 1 inside a two-unit character jumps from 0 to 2 and fails here, as does an index
    // beyond the end.
    if (units != index)
        return std::nullopt;
    return i;
}

std::optional<std::string> replaceUtf16Range(std::string_view text, TextRange range, std::string_view replacement)
{
    auto begin = utf8OffsetOfUtf16Index(text, range.location);
    auto end = utf8OffsetOfUtf16Index(text, range.end());
    if (!begin || !end)
        return std::nullopt;
    std::string out(text.substr(0, *begin));
    out += replacement;
    out += text.substr(*end);
    return out;
}

TextRange lastCharacterRange(std::string_view text)
{
    auto points = decodeUtf8(text);
    if (points.empty())
        return {};
    std::size_t last = unitsOf(points.back());
    return { utf16Length(text) - last, last };
}

TextRange clampedRange(std::string_view text, TextRange range)
{
    std::size_t length = utf16Length(text);
    range.location = std::min(range.location, length);
    // Relies on the location being clamped first, so the subtraction cannot wrap: in 5 units, {3,
    // 10} becomes {3, 2}.
    range.length = std::min(range.length, length - range.location);
    return range;
}

std::optional<TextEdit> editReplacing(std::string_view text, TextRange range, std::string_view replacement)
{
    auto changed = replaceUtf16Range(text, range, replacement);
    if (!changed)
        return std::nullopt;
    return TextEdit { std::move(*changed), { range.location + utf16Length(replacement), 0 } };
}

std::optional<TextRange> deleteBackwardRange(std::string_view text, TextRange selection)
{
    if (selection.length != 0)
        return selection;
    if (selection.location == 0)
        return std::nullopt;
    auto head = utf8OffsetOfUtf16Index(text, selection.location);
    // Cutting a prefix keeps the resulting location valid in the whole text. A caret that falls on
    // no boundary gives an empty range.
    return lastCharacterRange(text.substr(0, head.value_or(0)));
}

}
