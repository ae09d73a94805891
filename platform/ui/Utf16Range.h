// Utf16Range: a range of a text counted in UTF-16 code units, as text inputs report edits, with
// the helpers that measure and edit UTF-8 text by such ranges. An edit never splits a surrogate pair.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorlo {

struct Utf16Range {
    std::size_t location { 0 };
    std::size_t length { 0 };
    bool operator==(const Utf16Range&) const = default;
    std::size_t end() const { return location + length; }
};

// The code points of UTF-8 text; a malformed byte reads as U+FFFD.
std::vector<char32_t> decodeUtf8(std::string_view text);
std::size_t utf16Length(std::string_view text);
// The byte offset where UTF-16 index `index` starts; nothing past the end or inside a pair.
std::optional<std::size_t> utf8OffsetOfUtf16Index(std::string_view text, std::size_t index);
// `text` with `range` replaced; nothing when the range is past the end or splits a pair.
std::optional<std::string> replaceUtf16Range(std::string_view text, Utf16Range range, std::string_view replacement);
// The range of the last character (one or two units), for a delete-backward.
Utf16Range lastCharacterRange(std::string_view text);

}
