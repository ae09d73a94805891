#include "camerastream/RtspText.h"

#include "platform/foundation/Text.h"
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

namespace {

// Where the credentials of a URL end: the position of their closing '@', or npos. `hostStart` is the
// first character behind "://". The credentials run up to the last '@' before the path; a password
// may hold '@', ':' and '/'. With no '@' before the first '/', the text up to that '/' is taken as the
// start of credentials only when it reads "user:..." and is not "host:port" (digits after the
// colon), so an '@' in the path of "rtsp://10.0.0.5:554/p@q" stays in the path.
std::size_t credentialsEnd(std::string_view url, std::size_t hostStart)
{
    std::string_view after = url.substr(hostStart);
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
    at = after.substr(0, after.find('/', firstAt)).rfind('@');
    return hostStart + at;
}

}

bool splitUrlCredentials(std::string_view url, UrlCredentials& out)
{
    static constexpr std::string_view scheme = "rtsp://";
    if (url.substr(0, scheme.size()) != scheme)
        return false;
    std::size_t at = credentialsEnd(url, scheme.size());
    if (at == std::string_view::npos)
        return false;
    std::string_view credentials = url.substr(scheme.size(), at - scheme.size());
    std::size_t colon = credentials.find(':');
    out.user = percentDecode(credentials.substr(0, colon)).substr(0, 127);
    out.password = colon == std::string_view::npos ? std::string() : percentDecode(credentials.substr(colon + 1)).substr(0, 127);
    out.url = std::string(scheme) + std::string(url.substr(at + 1, 255));
    return true;
}

std::string urlWithoutCredentials(std::string_view url)
{
    std::size_t scheme = url.find("://");
    if (scheme == std::string_view::npos)
        return std::string(url);
    std::size_t at = credentialsEnd(url, scheme + 3);
    if (at == std::string_view::npos)
        return std::string(url);
    return std::string(url.substr(0, scheme + 3)) + std::string(url.substr(at + 1));
}

}
