#include "camerastream/RtspText.h"

#include "platform/foundation/LogMask.h"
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

bool splitUrlCredentials(std::string_view url, UrlCredentials& out)
{
    static constexpr std::string_view scheme = "rtsp://";
    if (url.substr(0, scheme.size()) != scheme)
        return false;
    std::size_t at = LogMask::credentialsEnd(url, scheme.size());
    if (at == std::string_view::npos)
        return false;
    std::string_view credentials = url.substr(scheme.size(), at - scheme.size());
    std::size_t colon = credentials.find(':');
    out.user = percentDecode(credentials.substr(0, colon)).substr(0, 127);
    out.password = colon == std::string_view::npos ? std::string() : percentDecode(credentials.substr(colon + 1)).substr(0, 127);
    out.url = std::string(scheme) + std::string(url.substr(at + 1, 255));
    return true;
}

std::string urlWithoutCredentials(std::string_view url) { return LogMask::withoutCredentials(url); }

}
