#include "platform/foundation/LogMask.h"

#include "platform/foundation/Text.h"

namespace vorlo {

namespace {
constexpr std::size_t shownCharacters = 2;
constexpr std::size_t shortestShown = 8;
}

std::string LogMask::url(std::string_view url)
{
    url = url.substr(0, url.find_first_of("?#"));
    std::size_t scheme = url.find("://");
    if (scheme == std::string_view::npos)
        return std::string(url);
    std::size_t authorityStart = scheme + 3;
    std::size_t authorityEnd = url.find('/', authorityStart);
    std::string_view authority = url.substr(authorityStart, authorityEnd == std::string_view::npos ? std::string_view::npos : authorityEnd - authorityStart);
    std::size_t at = authority.rfind('@');
    if (at == std::string_view::npos)
        return std::string(url);
    std::string out(url.substr(0, authorityStart));
    out.append(authority.substr(at + 1));
    if (authorityEnd != std::string_view::npos)
        out.append(url.substr(authorityEnd));
    return out;
}

std::string LogMask::secret(std::string_view secret)
{
    if (secret.empty())
        return {};
    if (utf16Length(secret) < shortestShown)
        return "****";
    return utf16Prefix(secret, shownCharacters) + "****";
}

}
