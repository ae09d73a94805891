/*
 * Computes digests in one OpenSSL call through digestOf, and hexOf turns the bytes into text.
 */
#include "platform/foundation/Md5.h"

#include <openssl/evp.h>

namespace vorlo {

namespace {

Bytes digestOf(std::string_view data, const EVP_MD* kind)
{
    // Room for the longest digest, cut to the real size afterwards.
    Bytes digest(EVP_MAX_MD_SIZE);
    unsigned int size = 0;
    // On failure the digest is empty, and so is its hexadecimal text.
    if (!EVP_Digest(data.data(), data.size(), digest.data(), &size, kind, nullptr))
        return {};
    digest.resize(size);
    return digest;
}

std::string hexOf(const Bytes& bytes)
{
    static constexpr char hex[] = "0123456789abcdef";
    std::string out;
    for (std::uint8_t byte : bytes) {
        out.push_back(hex[byte >> 4]);
        out.push_back(hex[byte & 15]);
    }
    return out;
}

}

Bytes md5(std::string_view data) { return digestOf(data, EVP_md5()); }

std::string md5Hex(std::string_view data) { return hexOf(md5(data)); }

std::string sha256Hex(std::string_view data) { return hexOf(digestOf(data, EVP_sha256())); }

}
