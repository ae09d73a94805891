/*
 * Digests a text as a C string would be read.
 */
#include "core/stores/MD5.h"

#include "platform/foundation/Md5.h"
#include "platform/foundation/Text.h"

namespace vorlo {

namespace {

// Without a zero byte, find gives npos and substr keeps the whole text.
std::string_view untilZero(std::string_view text) { return text.substr(0, text.find('\0')); }

}

std::string MD5::md5(std::string_view text) { return md5Hex(untilZero(text)); }

std::string MD5::md5Encrypt(std::string_view text) { return upperAscii(md5Hex(untilZero(text))); }

}
