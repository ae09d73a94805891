/*
 * Sends both directions of the cipher through one function, run, which checks the sizes before
 * calling OpenSSL. The caller gets either the complete output or empty data with an error, and no
 * state is kept between calls.
 */
#include "platform/foundation/Aes128Cbc.h"

#include <openssl/evp.h>

#include <algorithm>
#include <climits>
#include <memory>

namespace vorlo {

namespace {

struct CipherContextDeleter {
    void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};

AesResult run(const Bytes& input, const Bytes& key, const Bytes& iv, bool encrypting)
{
    if (key.size() != Aes128Cbc::keySize)
        return { {}, AesError::InvalidKeyLength };
    if (iv.size() != Aes128Cbc::blockSize)
        return { {}, AesError::InvalidIvLength };
    // Only decryption needs whole blocks; empty plain text is valid and encrypts to one block of
    // padding.
    if (!encrypting && (input.empty() || input.size() % Aes128Cbc::blockSize != 0))
        return { {}, AesError::InvalidLength };
    // OpenSSL takes lengths as int, and the output may need one block more than the input.
    if (input.size() > static_cast<std::size_t>(INT_MAX) - Aes128Cbc::blockSize)
        return { {}, AesError::InvalidLength };

    std::unique_ptr<EVP_CIPHER_CTX, CipherContextDeleter> context(EVP_CIPHER_CTX_new());
    if (!context || !EVP_CipherInit_ex(context.get(), EVP_aes_128_cbc(), nullptr, key.data(), iv.data(), encrypting ? 1 : 0))
        return { {}, AesError::Failed };
    // Padding adds 1 to 16 bytes: 16 bytes of plain text become 32, and so do 20.
    Bytes out(input.size() + Aes128Cbc::blockSize);
    int written = 0, last = 0;
    if (!EVP_CipherUpdate(context.get(), out.data(), &written, input.data(), static_cast<int>(input.size())))
        return { {}, AesError::Failed };
    if (!EVP_CipherFinal_ex(context.get(), out.data() + written, &last))
        return { {}, encrypting ? AesError::Failed : AesError::BadPadding };
    out.resize(static_cast<std::size_t>(written + last));
    return { std::move(out), AesError::None };
}

}

AesResult Aes128Cbc::encrypt(const Bytes& plain, const Bytes& key, const Bytes& iv)
{
    return run(plain, key, iv, true);
}

AesResult Aes128Cbc::decrypt(const Bytes& cipher, const Bytes& key, const Bytes& iv)
{
    return run(cipher, key, iv, false);
}

// "abc" gives its three bytes and 13 zeros; a text of 20 bytes is cut to 16.
Bytes Aes128Cbc::blockFromText(std::string_view text)
{
    Bytes block(keySize, 0);
    std::copy_n(text.begin(), std::min(text.size(), keySize), block.begin());
    return block;
}

}
