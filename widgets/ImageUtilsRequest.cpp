/*
 * Performs a blocking HTTP GET through libcurl and gathers the body in memory up to a byte cap.
 * Headers are held as name and value pairs and become a curl list when the request is sent. The
 * body flows chunk by chunk through a sink into the response, and one cut at the cap still counts
 * as arrived. A failed transfer or a status outside 200 to 299 leaves the body empty.
 */
#include "widgets/ImageUtilsRequest.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/LogMask.h"

#include <curl/curl.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <strings.h>

namespace vorlo {

namespace {

struct Sink {
    std::size_t maxBytes { 0 };
    ImageUtilsResponse* response { nullptr };
};

// The body never grows past `maxBytes`, so the subtraction for `room` cannot wrap. With a cap of
// 10, 8 bytes held and 5 arriving, 2 are copied and the transfer stops.
std::size_t onBody(char* data, std::size_t size, std::size_t count, void* user)
{
    auto* sink = static_cast<Sink*>(user);
    std::size_t n = size * count;
    auto& body = sink->response->body;
    std::size_t room = sink->maxBytes - body.size();
    body.insert(body.end(), data, data + std::min(n, room));
    if (n > room) {
        // Returning less than was given stops the transfer.
        sink->response->truncated = true;
        return 0;
    }
    return n;
}

using CurlHandle = std::unique_ptr<CURL, decltype(&curl_easy_cleanup)>;
using HeaderList = std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)>;

}

ImageUtilsRequest::ImageUtilsRequest(std::string url)
    : m_url(std::move(url))
{
}

// A field already set under another letter case keeps its place and spelling and only gets the new
// value.
void ImageUtilsRequest::setValue(const std::string& value, const std::string& field)
{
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
    ImageUtilsResponse response;
    static std::once_flag once;
    // curl's global set-up must come before the first handle, and the once flag covers first
    // requests made on several threads.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    CurlHandle curl(curl_easy_init(), curl_easy_cleanup);
    if (!curl)
        return response;
    HeaderList list(nullptr, curl_slist_free_all);
    for (const auto& [name, value] : m_headers) {
        std::string line = name + ": " + value;
        list.reset(curl_slist_append(list.release(), line.c_str()));
    }
    Sink sink { maxBytes, &response };
    CURL* c = curl.get();
    curl_easy_setopt(c, CURLOPT_URL, m_url.c_str());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(c, CURLOPT_MAXREDIRS, 5L);
    // Keeps curl from using signals for its timeouts, which matters when requests run on worker
    // threads.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, long(m_timeoutSeconds * 1000));
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, list.get());
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, onBody);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &sink);
    CURLcode code = curl_easy_perform(c);
    long status = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
    // Stopping at the cap makes curl report a write error; the `truncated` flag tells that wanted
    // stop from a real failure.
    bool arrived = code == CURLE_OK || (code == CURLE_WRITE_ERROR && response.truncated);
    response.ok = arrived && status >= 200 && status < 300;
    if (!response.ok) {
        Log::info("ImageUtils", "GET " + LogMask::url(m_url) + " failed (" + std::to_string(status) + ")");
        response.body.clear();
        response.truncated = false;
    }
    return response;
}

}
