/*
 * Seals request text with AES and Base64 and opens it again in the reverse order. Encryption does
 * the cipher work, and both directions stop with none at the first step that fails. The key and IV
 * are read from the settings on each call, so a changed setting counts from the next one.
 */
#include "core/stores/SecurityUtil.h"

#include "core/stores/Encryption.h"

#include "platform/foundation/Aes128Cbc.h"
#include "platform/foundation/Base64.h"
#include "platform/foundation/Settings.h"

namespace vorlo {

namespace {

// The key and IV settings, or none when either is not the 16 characters that the server shares: a
// body sealed under a widened or empty key would only be refused by it.
struct BodyKey {
    std::string key;
    std::string iv;
};

std::optional<BodyKey> bodyKey()
{
    BodyKey settings { Settings::value(SettingKey::requestBodyKey), Settings::value(SettingKey::requestBodyIv) };
    // A 15-character key gives none here, whereas Encryption alone would widen it with a zero
    // byte.
    if (settings.key.size() != Aes128Cbc::keySize || settings.iv.size() != Aes128Cbc::blockSize)
        return std::nullopt;
    return settings;
}

}

std::optional<std::string> SecurityUtil::encryptAESData(std::string_view text)
{
    auto settings = bodyKey();
    if (!settings)
        return std::nullopt;
    auto sealed = Encryption::AES128EncryptWithKey(bytesOf(text), settings->key, settings->iv);
    if (!sealed)
        return std::nullopt;
    // The cipher gives arbitrary bytes, which Base64 makes fit for a text body.
    return encodeBase64Data(*sealed);
}

std::optional<std::string> SecurityUtil::decryptAESData(std::string_view base64)
{
    auto cipher = base64Decode(base64);
    if (!cipher)
        return std::nullopt;
    auto settings = bodyKey();
    if (!settings)
        return std::nullopt;
    auto plain = Encryption::AES128DecryptWithKey(*cipher, settings->key, settings->iv);
    if (!plain)
        return std::nullopt;
    return textOf(*plain);
}

std::string SecurityUtil::encodeBase64Data(const Bytes& data) { return base64Encode(data); }

std::string SecurityUtil::encodeBase64String(std::string_view text) { return base64Encode(text); }

std::optional<std::string> SecurityUtil::decodeBase64String(std::string_view base64)
{
    auto bytes = base64Decode(base64);
    if (!bytes)
        return std::nullopt;
    return textOf(*bytes);
}

// The bytes are themselves Base64 characters, so they become text before decoding.
std::optional<std::string> SecurityUtil::decodeBase64Data(const Bytes& base64) { return decodeBase64String(textOf(base64)); }

}
