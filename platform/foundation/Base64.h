// Base64 of RFC 4648: the standard alphabet with "=" padding and no line breaks.
#pragma once

#include "platform/foundation/Bytes.h"

#include <optional>
#include <string>
#include <string_view>

namespace vorlo {

std::string base64Encode(const Bytes& data);
std::string base64Encode(std::string_view data);
// Strict: none for a length that is not a multiple of 4, a character outside the alphabet (line
// breaks and blanks included), padding anywhere but at the end, or padding bits that are not zero.
std::optional<Bytes> base64Decode(std::string_view text);
// As strict, except that the final "=" padding may be left out, as some encoders of stream
// descriptions do ("Zm9vYg" reads as "foob").
std::optional<Bytes> base64DecodeUnpadded(std::string_view text);

}
