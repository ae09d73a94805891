#include "camerastream/RtspText.h"

#include "platform/sdk/camerakit/StrParser.h"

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

std::string urlWithoutCredentials(std::string_view url)
{
    std::size_t scheme = url.find("://");
    if (scheme == std::string_view::npos)
        return std::string(url);
    std::size_t hostStart = scheme + 3;
    // Credentials run to the first '@' (a password may hold '/'); an '@' later in a path without a
    // ':' before it is no credential.
    std::size_t at = url.find('@', hostStart);
    if (at == std::string_view::npos)
        return std::string(url);
    std::string_view before = url.substr(hostStart, at - hostStart);
    if (before.find('/') != std::string_view::npos && before.find(':') == std::string_view::npos)
        return std::string(url);
    return std::string(url.substr(0, hostStart)) + std::string(url.substr(at + 1));
}

}
