// MD5 digests (OpenSSL), for the request identifiers and file names that the server expects; not
// for anything that must resist an attacker.
#pragma once

#include "platform/foundation/Bytes.h"

#include <string>
#include <string_view>

namespace vorlo {

// The 16 digest bytes.
Bytes md5(std::string_view data);
// The digest as 32 lower-case hexadecimal digits, first byte first.
std::string md5Hex(std::string_view data);

}
