// Utf16: the UTF-16 form in which text ranges and lengths are counted, and conversions to and from
// the UTF-8 strings the rest of the code keeps (malformed input becomes U+FFFD).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vorlo {

std::u16string toUtf16(std::string_view utf8);
std::string toUtf8(std::u16string_view utf16);
// The code point at `index` (a lone surrogate stands for itself) and the index after it.
char32_t codePointAt(std::u16string_view text, std::size_t index, std::size_t& next);

}
