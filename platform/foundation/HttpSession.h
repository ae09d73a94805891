// HttpSession: an HttpClient bound to a base URL, so that callers send paths relative to the
// server ("app/garden/getNoticeList"); an absolute URL is sent unchanged. Relative paths resolve
// as a browser resolves them, so a base that names a folder ends with "/".
//
//     HttpSession session(client, *Url::parse("http://127.0.0.1:8080/"));
//     session.send(HttpRequest(HttpMethod::Post, "app/garden/getNoticeList"), onAnswer);
#pragma once

#include "platform/foundation/HttpClient.h"
#include "platform/foundation/Url.h"

#include <memory>
#include <optional>
#include <string_view>

namespace vorlo {

class HttpSession {
public:
    HttpSession(std::shared_ptr<HttpClient> client, Url baseUrl);
    HttpSession(const HttpSession&) = delete;
    HttpSession& operator=(const HttpSession&) = delete;

    const Url& baseUrl() const { return m_baseUrl; }
    const std::shared_ptr<HttpClient>& client() const { return m_client; }

    // The absolute URL that a path or URL names, or nothing when it does not parse.
    std::optional<Url> resolve(std::string_view pathOrUrl) const;

    // Sends the request with its URL resolved; a URL that does not resolve completes with
    // HttpError::Other (on the loop, never before this returns).
    HttpClient::Handle send(HttpRequest request, HttpClient::Completion completion,
        HttpClient::Progress progress = {});
    bool cancel(HttpClient::Handle handle) { return m_client->cancel(handle); }

private:
    std::shared_ptr<HttpClient> m_client;
    Url m_baseUrl;
};

}
