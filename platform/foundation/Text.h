// Text helpers for UTF-8 strings: percent encoding now; UTF-16 lengths, cuts, trims, splits and the
// printf-style formatter join here.
#pragma once

#include <string>
#include <string_view>

namespace vorlo {

// Percent-encodes every byte except the unreserved ones (A-Z a-z 0-9 - . _ ~), so that a key or a
// value can never add or override a query or form parameter.
std::string percentEncode(std::string_view text);
// Decodes %XX sequences (and '+' as a space when `plusAsSpace`); a malformed sequence stays as it is.
std::string percentDecode(std::string_view text, bool plusAsSpace = false);

}
