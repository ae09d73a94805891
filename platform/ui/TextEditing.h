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

}
