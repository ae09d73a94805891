// LogMask: the forms in which a URL or a secret may appear in a log line. A URL loses its
// "user:password@" part (by the one credential rule, credentialsEnd, that the stream client splits
// addresses with too), then its query and fragment; a secret keeps at most its first two characters.
//
//     Log::info("BaseService", "POST " + LogMask::url(request.url()));
//     Log::debug("Pay", "key " + LogMask::secret(key));    // "pq****"
#pragma once

#include <string>
#include <string_view>

namespace vorlo {

class LogMask {
public:
    // "https://user:pw@host:8080/a/b?token=1#x" gives "https://host:8080/a/b"; a relative path
    // ("app/garden/getNoticeList?x=1") keeps its path.
    // A password may hold '@', ':', '/', '?' and "%2F": "rtsp://admin:ab/cd@host/live" gives
    // "rtsp://host/live".
    static std::string url(std::string_view url);
    // The URL with only its credentials ("user:password@" or "user@") taken out; query and fragment
    // stay.
    static std::string withoutCredentials(std::string_view url);
    // Where the credentials of a URL end: the position of their closing '@', or npos. `hostStart` is
    // the first character behind "://". The credentials run up to the last '@' before the path; a
    // password may hold '@', ':' and '/'. With no '@' before the first '/', the text up to that '/' is
    // taken as the start of credentials only when it reads "user:..." and is not "host:port" (digits
    // after the colon), so an '@' in the path of "rtsp://10.0.0.5:554/p@q" stays in the path.
    static std::size_t credentialsEnd(std::string_view url, std::size_t hostStart);
    // Secrets of eight characters or more show their first two characters and "****"; shorter ones
    // show "****" alone, and an empty one the empty text, so a log never tells more than that.
    static std::string secret(std::string_view secret);
};

}
