/*
 * Resolves each request's URL against the base and hands the request to the shared client, whose
 * handle comes back unchanged.
 */
#include "platform/foundation/HttpSession.h"

namespace vorlo {

HttpSession::HttpSession(std::shared_ptr<HttpClient> client, Url baseUrl)
    : m_client(std::move(client))
    , m_baseUrl(std::move(baseUrl))
{
}

std::optional<Url> HttpSession::resolve(std::string_view pathOrUrl) const
{
    return m_baseUrl.resolve(pathOrUrl);
}

HttpClient::Handle HttpSession::send(HttpRequest request, HttpClient::Completion completion,
    HttpClient::Progress progress)
{
    // Both branches go on to the client, so a bad URL still yields a handle and a completion.
    if (auto url = resolve(request.url()))
        request.setUrl(url->toString());
    else
        request.setUrl(std::string()); // the client ends it as a malformed URL
    return m_client->send(std::move(request), std::move(completion), std::move(progress));
}

}
