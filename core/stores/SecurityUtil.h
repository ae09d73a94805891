// SecurityUtil: the secured request body (AES-128-CBC under the key and IV settings, then Base64)
// and the Base64 family. The key and IV are read from the settings and never logged.
//
//     std::optional<std::string> body = SecurityUtil::encryptAESData(jsonText);
#pragma once

#include "platform/foundation/Bytes.h"

#include <optional>
#include <string>
#include <string_view>

namespace vorlo {

class SecurityUtil {
public:
    SecurityUtil() = delete;

    // The Base64 text of the encrypted UTF-8 bytes; none when encryption fails.
    static std::optional<std::string> encryptAESData(std::string_view text);
    // Base64-decodes, decrypts and gives the text; none when a step fails.
    static std::optional<std::string> decryptAESData(std::string_view base64);

    static std::string encodeBase64Data(const Bytes& data);
    static std::string encodeBase64String(std::string_view text);
    // The decoded bytes as text; none when the input is not Base64.
    static std::optional<std::string> decodeBase64String(std::string_view base64);
    static std::optional<std::string> decodeBase64Data(const Bytes& base64);
};

}
