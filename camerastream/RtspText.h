// Text helpers of the RTSP message layer: printf-style formatting into a string, and the forms in
// which messages and URLs may be logged (Authorization values masked, URLs without credentials).
#pragma once

#include <string>
#include <string_view>

namespace vorlo {

std::string formatText(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The message with the value of every Authorization header replaced by "******".
std::string maskAuthorization(std::string_view message);
// The URL with its credentials ("user:password@" or "user@") removed, found by the one credential
// rule (LogMask::credentialsEnd) that splitUrlCredentials and the general log masker use too, so no
// part of a password stays in what is logged.
std::string urlWithoutCredentials(std::string_view url);

// A message as it may be logged: Authorization values masked and every "rtsp://" URL in it (such as
// a Location) without credentials.
std::string messageForLog(std::string_view message);

struct UrlCredentials {
    std::string user;
    std::string password;
    std::string url; // the URL without them
};
// Splits "rtsp://user:password@rest": the credentials run to the last '@' before the path (a password
// may hold '@', ':' and '/'), the user ends at their first ':', and "%XX" escapes in both are decoded
// once. False when the URL carries no credentials.
bool splitUrlCredentials(std::string_view url, UrlCredentials& out);

}
