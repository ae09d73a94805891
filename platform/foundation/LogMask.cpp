/*
 * Cuts secrets out of text by position alone, without decoding: url calls withoutCredentials,
 * which asks credentialsEnd for the closing '@' and joins the scheme to what follows it.
 */
#include "platform/foundation/LogMask.h"

#include "platform/foundation/Text.h"

#include <algorithm>

namespace vorlo {

namespace {
constexpr std::size_t shownCharacters = 2;
constexpr std::size_t shortestShown = 8;
}

std::string LogMask::url(std::string_view url)
{
    // The credentials go first, so that a '?' or '#' in a password cannot keep a part of it.
    std::string out = withoutCredentials(url);
    // erase throws for a start past the end, so npos is lowered to the size, which erases nothing.
    out.erase(std::min(out.find_first_of("?#"), out.size()));
    return out;
}

std::string LogMask::withoutCredentials(std::string_view url)
{
    std::size_t scheme = url.find("://");
    // A "://" behind the first '?' or '#' is not this URL's own scheme, so the text comes back
    // unchanged.
    if (scheme == std::string_view::npos || scheme > url.find_first_of("?#"))
        return std::string(url);
    std::size_t at = credentialsEnd(url, scheme + 3);
    if (at == std::string_view::npos)
        return std::string(url);
    return std::string(url.substr(0, scheme + 3)) + std::string(url.substr(at + 1));
}

std::size_t LogMask::credentialsEnd(std::string_view url, std::size_t hostStart)
{
    std::string_view after = url.substr(std::min(hostStart, url.size()));
    std::size_t slash = after.find('/');
    std::string_view authority = after.substr(0, slash);
    std::size_t at = authority.rfind('@');
    if (at != std::string_view::npos)
        return hostStart + at;
    if (slash == std::string_view::npos)
        return std::string_view::npos;
    std::size_t colon = authority.find(':');
    if (colon == std::string_view::npos)
        return std::string_view::npos;
    std::string_view port = authority.substr(colon + 1);
    if (port.empty() || port.find_first_not_of("0123456789") == std::string_view::npos)
        return std::string_view::npos;
    std::size_t firstAt = after.find('@', slash);
    if (firstAt == std::string_view::npos)
        return std::string_view::npos;
    // For "admin:ab/cd@host/live" the first '/' is at 8 and the first '@' at 11; the search stops
    // at the next '/', at 16, so the last '@' before it is 11.
    at = after.substr(0, after.find('/', firstAt)).rfind('@');
    return hostStart + at;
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
