// Text editing by UTF-16 ranges, as text inputs report edits. An edit never splits a surrogate pair.
#pragma once

#include "platform/foundation/Text.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorlo {

// The code points of UTF-8 text; a malformed byte reads as U+FFFD.
std::vector<char32_t> decodeUtf8(std::string_view text);
// The byte offset where UTF-16 index `index` starts; nothing past the end or inside a pair.
std::optional<std::size_t> utf8OffsetOfUtf16Index(std::string_view text, std::size_t index);
// `text` with `range` replaced; nothing when the range is past the end or splits a pair.
std::optional<std::string> replaceUtf16Range(std::string_view text, TextRange range, std::string_view replacement);
// The range of the last character (one or two units), for a delete-backward.
TextRange lastCharacterRange(std::string_view text);

// What text inputs share of an edit.
struct TextEdit {
    std::string text;
    // The caret after the edit: just past the replacement.
    TextRange selection;
};
// `range` clamped to the text's UTF-16 length.
TextRange clampedRange(std::string_view text, TextRange range);
// The text with `range` replaced and the caret after it; nothing when the range does not fit.
std::optional<TextEdit> editReplacing(std::string_view text, TextRange range, std::string_view replacement);
// What a delete-backward removes: the selection, or else the character before the caret; nothing
// with the caret at the start.
std::optional<TextRange> deleteBackwardRange(std::string_view text, TextRange selection);

}
