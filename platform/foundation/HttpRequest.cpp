/*
 * Builds requests and turns the method enum into its word on the wire.
 */
#include "platform/foundation/HttpRequest.h"

namespace vorlo {

const char* httpMethodName(HttpMethod method)
{
    switch (method) {
    case HttpMethod::Get: return "GET";
    case HttpMethod::Head: return "HEAD";
    case HttpMethod::Post: return "POST";
    case HttpMethod::Put: return "PUT";
    case HttpMethod::Delete: return "DELETE";
    case HttpMethod::Patch: return "PATCH";
    }
    // Reached only by a value outside the enumerators, for instance one cast from an integer.
    return "GET";
}

HttpRequest::HttpRequest(HttpMethod method, std::string url)
    : m_method(method)
    , m_url(std::move(url))
{
}

}
