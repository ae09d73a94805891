/*
 * Works on UTF-8 text without ever rejecting it: a single decoding step classifies the sequence at
 * a byte offset, and the UTF-16 measures, the trim and the control escaping walk the text with it.
 * A malformed byte advances the walk by one, so the loops end and the byte survives in the output.
 * The cuts turn UTF-16 indexes into byte offsets first and then take plain substrings. The percent
 * coding, splitting, replacement and ASCII case functions work on bytes and need no decoding.
 */
#include "platform/foundation/Text.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>

namespace vorlo {

namespace {
int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// One step through UTF-8: how many bytes the sequence at `i` takes, how many UTF-16 units it
// makes, and its code point (U+FFFD for a byte that starts no well-formed sequence).
struct Utf8Step {
    std::size_t bytes { 1 };
    std::size_t units { 1 };
    char32_t codePoint { 0xFFFD };
};

// Requires `i` to be inside the text. A default step, one byte and one unit, is the answer for
// anything malformed, so callers can always add `bytes` and move on.
Utf8Step stepAt(std::string_view text, std::size_t i)
{
    auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    unsigned char lead = byte(i);
    if (lead < 0x80)
        return { 1, 1, lead };
    // Continuation bytes (0x80 to 0xBF) and the leads 0xC0 and 0xC1, which could only start
    // overlong forms, get a count of 0.
    std::size_t count = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
    // The size test comes before the continuation bytes are read, so a sequence cut off at the end
    // of the text is not read past.
    if (count == 0 || lead > 0xF4 || i + count > text.size())
        return {};
    // The mask keeps the lead's payload bits: 0x1F for two bytes, 0x0F for three, 0x07 for four.
    char32_t cp = lead & (0x7F >> count);
    for (std::size_t k = 1; k < count; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80)
            return {};
        cp = (cp << 6) | (byte(i + k) & 0x3F);
    }
    // Indexed by byte count: the smallest code point that needs that many bytes. E0 80 80 decodes
    // to 0, below 0x800, and is refused as overlong; surrogates and values above U+10FFFF are
    // refused with it.
    static constexpr char32_t smallest[] = { 0, 0, 0x80, 0x800, 0x10000 };
    if (cp < smallest[count] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return {};
    return { count, cp >= 0x10000 ? 2u : 1u, cp };
}

bool isWhitespaceOrNewline(char32_t cp)
{
    if ((cp >= 0x09 && cp <= 0x0D) || cp == 0x85)
        return true;
    // The space separators include the no-break space U+00A0 and the ideographic space U+3000, so
    // these are trimmed too.
    auto type = u_charType(static_cast<UChar32>(cp));
    return type == U_SPACE_SEPARATOR || type == U_LINE_SEPARATOR || type == U_PARAGRAPH_SEPARATOR;
}
}

std::string percentEncode(std::string_view text)
{
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    // Three bytes per input byte is the worst case, so the loop never reallocates.
    out.reserve(text.size() * 3);
    // The unsigned type matters: a signed byte above 0x7F would give a negative index into `hex`
    // after the shift.
    for (unsigned char c : text) {
        bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' || c == '~';
        if (unreserved) {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back('%');
            out.push_back(hex[c >> 4]);
            out.push_back(hex[c & 15]);
        }
    }
    return out;
}

std::string percentDecode(std::string_view text, bool plusAsSpace)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        // Both digits must exist, so "%4" at the end of a text is copied unchanged.
        if (c == '%' && i + 2 < text.size()) {
            int hi = hexValue(text[i + 1]), lo = hexValue(text[i + 2]);
            if (hi >= 0 && lo >= 0) {
                out.push_back(static_cast<char>(hi * 16 + lo));
                i += 2;
                // Skips the plus handling below: "%2B" decodes to a plus that stays a plus, even
                // when `plusAsSpace` is set.
                continue;
            }
        }
        out.push_back(plusAsSpace && c == '+' ? ' ' : c);
    }
    return out;
}

std::size_t utf16Length(std::string_view text)
{
    std::size_t units = 0;
    for (std::size_t i = 0; i < text.size();) {
        Utf8Step step = stepAt(text, i);
        units += step.units;
        i += step.bytes;
    }
    return units;
}

std::size_t byteOffsetOfUtf16Index(std::string_view text, std::size_t utf16Index)
{
    std::size_t units = 0;
    for (std::size_t i = 0; i < text.size();) {
        Utf8Step step = stepAt(text, i);
        // Stops before the first character that would pass the index. In "a😀b" index 2 falls
        // inside the pair: 1 + 2 is greater than 2, so the answer is byte 1, where the emoji
        // starts.
        if (units + step.units > utf16Index)
            return i;
        units += step.units;
        i += step.bytes;
    }
    return text.size();
}

std::size_t utf16IndexOfByteOffset(std::string_view text, std::size_t byteOffset)
{
    std::size_t units = 0;
    for (std::size_t i = 0; i < text.size();) {
        Utf8Step step = stepAt(text, i);
        // The same rule counted in bytes: offset 3 in "a😀b" lies inside the four-byte emoji, as 1
        // + 4 is greater than 3, and gives unit 1.
        if (i + step.bytes > byteOffset)
            return units;
        units += step.units;
        i += step.bytes;
    }
    return units;
}

std::string utf16Substring(std::string_view text, TextRange range)
{
    std::size_t begin = byteOffsetOfUtf16Index(text, range.location);
    // A length such as SIZE_MAX, meaning "to the end", would wrap around when added to the
    // location; it is held at SIZE_MAX instead. The end index is thus never below the start, and
    // `end - begin` cannot underflow.
    std::size_t endIndex = range.length > SIZE_MAX - range.location ? SIZE_MAX : range.end();
    std::size_t end = byteOffsetOfUtf16Index(text, endIndex);
    return std::string(text.substr(begin, end - begin));
}

std::string utf16Prefix(std::string_view text, std::size_t utf16Count)
{
    return std::string(text.substr(0, byteOffsetOfUtf16Index(text, utf16Count)));
}

std::string utf16SuffixFrom(std::string_view text, std::size_t utf16Index)
{
    return std::string(text.substr(byteOffsetOfUtf16Index(text, utf16Index)));
}

std::string trimWhitespaceAndNewlines(std::string_view text)
{
    // Starts as an inverted range. A text that is empty or all blanks never changes it, and the
    // final test then gives an empty string.
    std::size_t begin = text.size(), end = 0;
    for (std::size_t i = 0; i < text.size();) {
        Utf8Step step = stepAt(text, i);
        // A malformed byte reads as U+FFFD, which is no blank, so it is kept and stops the trim.
        if (!isWhitespaceOrNewline(step.codePoint)) {
            begin = std::min(begin, i);
            end = i + step.bytes;
        }
        i += step.bytes;
    }
    return begin < end ? std::string(text.substr(begin, end - begin)) : std::string();
}

std::vector<std::string> split(std::string_view text, std::string_view separator)
{
    if (separator.empty())
        return { std::string(text) };
    std::vector<std::string> parts;
    std::size_t start = 0;
    // Empty parts are kept: "a,,b," split at "," gives "a", "", "b" and "". There is always one
    // part more than there are separators.
    for (std::size_t found; (found = text.find(separator, start)) != std::string_view::npos; start = found + separator.size())
        parts.emplace_back(text.substr(start, found - start));
    parts.emplace_back(text.substr(start));
    return parts;
}

std::string replaceAll(std::string_view text, std::string_view target, std::string_view replacement)
{
    // An empty target is found at every position without moving `start` forward, so the loop would
    // never end.
    if (target.empty())
        return std::string(text);
    std::string out;
    std::size_t start = 0;
    // Matches do not overlap: replacing "aa" by "b" in "aaa" gives "ba".
    for (std::size_t found; (found = text.find(target, start)) != std::string_view::npos; start = found + target.size()) {
        out.append(text.substr(start, found - start));
        out.append(replacement);
    }
    out.append(text.substr(start));
    return out;
}

bool hasPrefix(std::string_view text, std::string_view prefix)
{
    return !prefix.empty() && text.starts_with(prefix);
}

bool hasSuffix(std::string_view text, std::string_view suffix)
{
    return !suffix.empty() && text.ends_with(suffix);
}

std::size_t utf8SequenceLength(std::string_view text, std::size_t at)
{
    if (at >= text.size())
        return 0;
    const Utf8Step step = stepAt(text, at);
    // A malformed byte also steps by one, so a step of one counts as a sequence only when the byte
    // is ASCII.
    return step.bytes > 1 || static_cast<unsigned char>(text[at]) < 0x80 ? step.bytes : 0;
}

std::string escapedControls(std::string_view text)
{
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    auto hexByte = [&](const char* prefix, unsigned char byte) {
        out += prefix;
        out += kHex[byte >> 4];
        out += kHex[byte & 0xF];
    };
    for (std::size_t i = 0; i < text.size();) {
        const Utf8Step step = stepAt(text, i);
        const auto byte = static_cast<unsigned char>(text[i]);
        if (step.bytes > 1) {
            if (step.codePoint <= 0x9F)
                hexByte("\\u00", static_cast<unsigned char>(step.codePoint));
            else
                out.append(text.substr(i, step.bytes));
        } else if (byte == '\n') {
            out += "\\n";
        } else if (byte == '\r') {
            out += "\\r";
        } else if (byte == '\t') {
            out += "\\t";
        } else if (byte < 0x20 || (byte >= 0x7F && byte <= 0x9F)) {
            // C0, DEL, and a C1 byte standing alone, which a terminal reading 8-bit controls obeys.
            hexByte("\\x", byte);
        } else {
            out += static_cast<char>(byte);
        }
        i += step.bytes;
    }
    return out;
}

std::string lowerAscii(std::string_view text)
{
    std::string out(text);
    // The bytes of multi-byte UTF-8 sequences are all 0x80 or above, so they pass unchanged and
    // the text stays well formed.
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

std::string upperAscii(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return out;
}

std::string toText(long long value)
{
    return std::to_string(value);
}

std::string toText(unsigned long long value)
{
    return std::to_string(value);
}

namespace {
// Kept generic because the shortest digits depend on the type: 10.7f widened to double first would
// print as 10.699999809265137.
template <typename Floating>
std::string floatingText(Floating value)
{
    if (std::isnan(value))
        return "nan";
    if (std::isinf(value))
        return value < 0 ? "-inf" : "inf";
    char buffer[32];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    // to_chars writes no terminating zero, so the end must come from `result.ptr`.
    return std::string(buffer, result.ptr);
}
}

std::string toText(double value)
{
    return floatingText(value);
}

std::string toText(float value)
{
    return floatingText(value);
}

std::string shownText(std::string_view text, std::size_t utf16Limit)
{
    // A UTF-8 byte is at most one UTF-16 unit: a short text needs no count.
    if (text.size() <= utf16Limit || utf16Length(text) <= utf16Limit)
        return std::string(text);
    // The ellipsis comes on top of the limit, so a cut text can measure `utf16Limit` + 1 units.
    return utf16Prefix(text, utf16Limit) + "\u2026";
}

}
