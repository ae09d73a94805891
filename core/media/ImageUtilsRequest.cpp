/*
 * Turns a stored URL, header list and time-out into one blocking GET and copies the outcome into a
 * plain struct. Sending changes nothing in the request, so it can be sent again or given another
 * field in between.
 */
#include "core/media/ImageUtilsRequest.h"

#include "platform/foundation/HttpClient.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/LogMask.h"

#include <algorithm>
#include <strings.h>

namespace vorlo {

ImageUtilsRequest::ImageUtilsRequest(std::string url)
    : m_url(std::move(url))
{
}

void ImageUtilsRequest::setValue(const std::string& value, const std::string& field)
{
    // Names compare without regard to case: setting "range" after "Range" replaces the value, and
    // the entry keeps its place and its first spelling.
    auto same = [&field](const auto& header) { return strcasecmp(header.first.c_str(), field.c_str()) == 0; };
    auto it = std::find_if(m_headers.begin(), m_headers.end(), same);
    if (it != m_headers.end())
        it->second = value;
    else
        m_headers.emplace_back(field, value);
}

std::string ImageUtilsRequest::valueForHeader(const std::string& field) const
{
    for (const auto& [name, value] : m_headers) {
        if (strcasecmp(name.c_str(), field.c_str()) == 0)
            return value;
    }
    return {};
}

ImageUtilsResponse ImageUtilsRequest::sendSynchronous(std::size_t maxBytes) const
{
    HttpRequest request(HttpMethod::Get, m_url);
    for (const auto& [name, value] : m_headers)
        request.headers().set(name, value);
    request.setTimeout(seconds(m_timeoutSeconds));
    HttpResponse answer = HttpClient::getSynchronous(std::move(request), maxBytes);

    ImageUtilsResponse response;
    response.ok = answer.succeeded();
    // A failed answer returns with an empty body and truncated still false, so ok has to be read
    // before the other two. The URL is masked before it reaches the log.
    if (!response.ok) {
        Log::info("ImageUtils", "GET " + LogMask::url(m_url) + " failed (" + std::to_string(answer.status()) + ")");
        return response;
    }
    response.truncated = answer.truncated();
    response.body.assign(answer.body().begin(), answer.body().end());
    return response;
}

}
