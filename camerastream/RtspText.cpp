#include "camerastream/RtspText.h"

#include "platform/sdk/camerakit/StrParser.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <vector>

namespace vorlo {

std::string formatText(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    int size = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string out;
    if (size > 0) {
        std::vector<char> buffer(static_cast<std::size_t>(size) + 1);
        std::vsnprintf(buffer.data(), buffer.size(), format, args);
        out.assign(buffer.data(), static_cast<std::size_t>(size));
    }
    va_end(args);
    return out;
}

std::string maskAuthorization(std::string_view message)
{
    static constexpr std::string_view name = "Authorization:";
    std::string out(message);
    std::size_t at = 0;
    while ((at = StrParser::findNoCase(out, name, at)) != std::string::npos) {
        std::size_t start = at + name.size();
        std::size_t end = out.find_first_of("\r\n", start);
        if (end == std::string::npos)
            end = out.size();
        out.replace(start, end - start, " ******");
        at = start;
    }
    return out;
}

std::string messageForLog(std::string_view message)
{
    std::string out = maskAuthorization(message);
    std::size_t at = 0;
    while ((at = StrParser::findNoCase(out, "rtsp://", at)) != std::string::npos) {
        std::size_t end = out.find_first_of(" \r\n", at);
        if (end == std::string::npos)
            end = out.size();
        std::string clean = urlWithoutCredentials(std::string_view(out).substr(at, end - at));
        out.replace(at, end - at, clean);
        at += clean.size();
    }
    return out;
}

bool splitUrlCredentials(std::string_view url, UrlCredentials& out)
{
    static constexpr std::string_view scheme = "rtsp://";
    if (url.substr(0, scheme.size()) != scheme)
        return false;
    std::string_view after = url.substr(scheme.size());
    // Only an '@' inside the authority (before the first '/') marks credentials.
    std::string_view authority = after.substr(0, after.find('/'));
    std::size_t at = authority.find('@');
    if (at == std::string_view::npos)
        return false;
    std::string_view credentials = authority.substr(0, at);
    std::size_t colon = credentials.find(':');
    if (colon == std::string_view::npos || colon == 0)
        return false;
    out.user = std::string(credentials.substr(0, std::min<std::size_t>(colon, 127)));
    out.password = std::string(credentials.substr(colon + 1, 127));
    out.url = std::string(scheme) + std::string(after.substr(at + 1, 255));
    return true;
}

std::string urlWithoutCredentials(std::string_view url)
{
    std::size_t scheme = url.find("://");
    if (scheme == std::string_view::npos)
        return std::string(url);
    std::size_t hostStart = scheme + 3;
    std::size_t at = url.find('@', hostStart);
    if (at == std::string_view::npos)
        return std::string(url);
    std::string_view before = url.substr(hostStart, at - hostStart);
    std::size_t slash = before.find('/');
    if (slash != std::string_view::npos) {
        // An '@' after the first '/' is part of the path, unless what stands before that '/' is
        // "user:password" (a password may hold '/'), which a host with a numeric port is not.
        std::size_t colon = before.find(':');
        if (colon == std::string_view::npos || colon > slash)
            return std::string(url);
        std::string_view port = before.substr(colon + 1, slash - colon - 1);
        if (port.empty() || port.find_first_not_of("0123456789") == std::string_view::npos)
            return std::string(url);
    }
    return std::string(url.substr(0, hostStart)) + std::string(url.substr(at + 1));
}

}
