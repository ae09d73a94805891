// Digests (OpenSSL). MD5 for the request identifiers and file names that the server expects, not for
// anything that must resist an attacker; SHA-256 for names made from text that others choose.
#pragma once

#include "platform/foundation/Bytes.h"

#include <string>
#include <string_view>

namespace vorlo {

// The 16 digest bytes.
Bytes md5(std::string_view data);
// The digest as 32 lower-case hexadecimal digits, first byte first.
std::string md5Hex(std::string_view data);
// The SHA-256 digest as 64 lower-case hexadecimal digits, first byte first.
std::string sha256Hex(std::string_view data);

}
