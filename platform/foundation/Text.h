// Text helpers for UTF-8 strings: percent encoding, lengths and cuts counted in UTF-16 code units (as
// the platform's text length counts), trims, splits, replacement, prefix tests and number texts.
#pragma once

#include "platform/foundation/TextRange.h"

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace vorlo {

// Percent-encodes every byte except the unreserved ones (A-Z a-z 0-9 - . _ ~), so that a key or a
// value can never add or override a query or form parameter.
std::string percentEncode(std::string_view text);
// Decodes %XX sequences (and '+' as a space when `plusAsSpace`); a malformed sequence stays as it is.
std::string percentDecode(std::string_view text, bool plusAsSpace = false);

// UTF-16 measures. A byte that does not start a well-formed UTF-8 sequence counts as one unit (as
// its replacement character would) and is kept as it is by the cuts.
std::size_t utf16Length(std::string_view text);
// The byte offset of a UTF-16 index; an index inside a surrogate pair moves before the pair, an
// index past the end gives the text's size.
std::size_t byteOffsetOfUtf16Index(std::string_view text, std::size_t utf16Index);
// The UTF-16 index of a byte offset; an offset inside a sequence moves before that sequence.
std::size_t utf16IndexOfByteOffset(std::string_view text, std::size_t byteOffset);

// Cuts by UTF-16 ranges, clamped to the text. Both ends of a cut move before a surrogate pair they
// fall into, so a pair is never split.
std::string utf16Substring(std::string_view text, TextRange range);
std::string utf16Prefix(std::string_view text, std::size_t utf16Count);
std::string utf16SuffixFrom(std::string_view text, std::size_t utf16Index);
// A text as it is shown to a person: cut to `utf16Limit` units and ended with "…" when longer, so
// that an outside text of any size costs a bounded layout.
inline constexpr std::size_t maxShownTextLength = 300;
std::string shownText(std::string_view text, std::size_t utf16Limit = maxShownTextLength);

// Trims blanks and line breaks (Unicode separators, tab, U+000A to U+000D, U+0085) at both ends.
std::string trimWhitespaceAndNewlines(std::string_view text);
// Splits at every occurrence of `separator`; an empty separator gives the whole text.
std::vector<std::string> split(std::string_view text, std::string_view separator);
// Replaces every occurrence of `target`, left to right, without rescanning replacements.
std::string replaceAll(std::string_view text, std::string_view target, std::string_view replacement);
// The platform's prefix and suffix tests: an empty prefix or suffix never matches.
bool hasPrefix(std::string_view text, std::string_view prefix);
bool hasSuffix(std::string_view text, std::string_view suffix);
std::string lowerAscii(std::string_view text);
// The bytes of the well-formed UTF-8 sequence that starts at byte `at`; 0 when none starts there.
std::size_t utf8SequenceLength(std::string_view text, std::size_t at);
// A text safe to write to a terminal: the C0 controls, DEL and the C1 controls (U+0080 to U+009F)
// written as "\n", "\r", "\t" or "\xNN" (C1 as "\u00NN", a lone byte 0x80 to 0x9F outside any
// well-formed sequence as "\xNN"); everything else, other bytes included, as it is.
std::string escapedControls(std::string_view text);
std::string upperAscii(std::string_view text);

// Number texts as the platform prints a number: integers in decimal, doubles in the shortest form
// that reads back to the same value ("0.1", "3", "1e+20"), non-finite as "nan", "inf", "-inf".
std::string toText(long long value);
std::string toText(unsigned long long value);
std::string toText(double value);
// A float in its own shortest form: 10.7f gives "10.7".
std::string toText(float value);
template <std::integral T>
    requires(!std::same_as<T, bool>)
std::string toText(T value)
{
    if constexpr (std::is_signed_v<T>)
        return toText(static_cast<long long>(value));
    else
        return toText(static_cast<unsigned long long>(value));
}

}
