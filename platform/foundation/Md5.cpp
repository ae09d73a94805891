#include "platform/foundation/Md5.h"

#include <openssl/evp.h>

namespace vorlo {

Bytes md5(std::string_view data)
{
    Bytes digest(EVP_MAX_MD_SIZE);
    unsigned int size = 0;
    if (!EVP_Digest(data.data(), data.size(), digest.data(), &size, EVP_md5(), nullptr))
        return {};
    digest.resize(size);
    return digest;
}

std::string md5Hex(std::string_view data)
{
    static constexpr char hex[] = "0123456789abcdef";
    std::string out;
    for (std::uint8_t byte : md5(data)) {
        out.push_back(hex[byte >> 4]);
        out.push_back(hex[byte & 15]);
    }
    return out;
}

}
