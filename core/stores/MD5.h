// MD5: the digests of the device identifier and other texts that the server expects, in hexadecimal.
#pragma once

#include <string>
#include <string_view>

namespace vorlo {

class MD5 {
public:
    MD5() = delete;

    // 32 lower-case hexadecimal digits of the digest of the text (up to its first zero byte).
    static std::string md5(std::string_view text);
    // The same digits in upper case.
    static std::string md5Encrypt(std::string_view text);
};

}
