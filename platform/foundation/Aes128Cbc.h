// Aes128Cbc: AES with a 128-bit key in CBC mode with PKCS#7 padding (OpenSSL), as the request-body
// encryption needs. Failures come back as an error, never as data.
//
//     AesResult sealed = Aes128Cbc::encrypt(bytesOf(json), key, iv);
//     if (sealed.ok()) body = base64Encode(sealed.data);
#pragma once

#include "platform/foundation/Bytes.h"

#include <string_view>

namespace vorlo {

enum class AesError {
    None,
    InvalidKeyLength, // the key is not 16 bytes
    InvalidIvLength, // the initialisation vector is not 16 bytes
    InvalidLength, // ciphertext that is not a whole, non-zero number of blocks
    BadPadding, // the last block does not end in valid padding: a wrong key or IV, or damaged data
    Failed, // the cipher library refused
};

struct AesResult {
    Bytes data;
    AesError error { AesError::None };

    bool ok() const { return error == AesError::None; }
};

class Aes128Cbc {
public:
    static constexpr std::size_t keySize = 16;
    static constexpr std::size_t blockSize = 16;

    static AesResult encrypt(const Bytes& plain, const Bytes& key, const Bytes& iv);
    static AesResult decrypt(const Bytes& cipher, const Bytes& key, const Bytes& iv);

    // A 16-byte key or IV block from a text: its UTF-8 bytes from the start, at most 16, the rest
    // zero. The settings hold exactly 16 characters; this is how a shorter text is widened.
    static Bytes blockFromText(std::string_view text);
};

}
