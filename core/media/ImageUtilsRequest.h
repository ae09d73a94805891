// ImageUtilsRequest: a URL request that the image size probes fill in and send synchronously
// (through HttpClient), and the answer they read. At most `maxBytes` of the body are kept; a longer
// body is cut off there (the transfer stops) and marked `truncated`, so no answer can grow memory
// without bound.
//
//     ImageUtilsRequest request("http://host/a.png");
//     request.setValue("bytes=16-23", "Range");
//     ImageUtilsResponse answer = request.sendSynchronous(8);
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace vorlo {

struct ImageUtilsResponse {
    // A 2xx answer arrived (whole, or cut at the byte limit).
    bool ok { false };
    bool truncated { false };
    std::vector<std::uint8_t> body;
};

class ImageUtilsRequest {
public:
    explicit ImageUtilsRequest(std::string url);

    const std::string& url() const { return m_url; }
    // Sets (or replaces) one header field.
    void setValue(const std::string& value, const std::string& field);
    const std::vector<std::pair<std::string, std::string>>& headers() const { return m_headers; }
    // The value of a header field; empty when it is not set.
    std::string valueForHeader(const std::string& field) const;

    double timeoutSeconds() const { return m_timeoutSeconds; }
    void setTimeoutSeconds(double seconds) { m_timeoutSeconds = seconds; }

    // Blocks the calling thread until the answer (or a failure) is in. Only http and https URLs are
    // fetched, redirects included.
    ImageUtilsResponse sendSynchronous(std::size_t maxBytes) const;

private:
    std::string m_url;
    std::vector<std::pair<std::string, std::string>> m_headers;
    // The URL loading system's default time-out.
    double m_timeoutSeconds { 60 };
};

}
