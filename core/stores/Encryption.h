// Encryption: AES-128 in CBC mode with PKCS#7 padding over data, with the key and the
// initialisation vector given as 16-character texts (a shorter text is widened with zero bytes).
#pragma once

#include "platform/foundation/Bytes.h"

#include <optional>
#include <string_view>

namespace vorlo {

class Encryption {
public:
    Encryption() = delete;

    // None on failure.
    static std::optional<Bytes> AES128EncryptWithKey(const Bytes& data, std::string_view key, std::string_view iv);
    // None for a wrong key, a length that is not a whole number of blocks or bad padding.
    static std::optional<Bytes> AES128DecryptWithKey(const Bytes& data, std::string_view key, std::string_view iv);
};

}
