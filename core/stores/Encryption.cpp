/*
 * Runs the cipher on blocks made from the key and IV texts and turns a failed result into none, so
 * callers get no reason for a failure.
 */
#include "core/stores/Encryption.h"

#include "platform/foundation/Aes128Cbc.h"

namespace vorlo {

namespace {

std::optional<Bytes> dataOf(AesResult result)
{
    if (!result.ok())
        return std::nullopt;
    // The result was passed by value, so its bytes can be moved out.
    return std::move(result.data);
}

}

std::optional<Bytes> Encryption::AES128EncryptWithKey(const Bytes& data, std::string_view key, std::string_view iv)
{
    return dataOf(Aes128Cbc::encrypt(data, Aes128Cbc::blockFromText(key), Aes128Cbc::blockFromText(iv)));
}

std::optional<Bytes> Encryption::AES128DecryptWithKey(const Bytes& data, std::string_view key, std::string_view iv)
{
    return dataOf(Aes128Cbc::decrypt(data, Aes128Cbc::blockFromText(key), Aes128Cbc::blockFromText(iv)));
}

}
