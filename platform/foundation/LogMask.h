// LogMask: the forms in which a URL or a secret may appear in a log line. A URL loses its query,
// fragment and "user:password@" part; a secret keeps at most its first two characters.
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
    static std::string url(std::string_view url);
    // Secrets of eight characters or more show their first two characters and "****"; shorter ones
    // show "****" alone, and an empty one the empty text, so a log never tells more than that.
    static std::string secret(std::string_view secret);
};

}
