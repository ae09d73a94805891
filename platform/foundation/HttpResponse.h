// HttpResponse: how a request ended: the HTTP status, header fields and body of the answer, or the
// kind of failure when no whole answer came (the status is then what had arrived, or 0).
#pragma once

#include "platform/foundation/HttpHeaders.h"

#include <string>

namespace vorlo {

// TooLarge: the answer's body grew past the request's bound and was dropped.
enum class HttpError { None, TimedOut, CannotConnect, Cancelled, TooLarge, Other };

const char* httpErrorName(HttpError error);

class HttpResponse {
public:
    HttpResponse() = default;
    static HttpResponse failure(HttpError error, std::string description);

    int status() const { return m_status; }
    void setStatus(int status) { m_status = status; }

    HttpHeaders& headers() { return m_headers; }
    const HttpHeaders& headers() const { return m_headers; }

    const std::string& body() const { return m_body; }
    std::string& body() { return m_body; }
    void setBody(std::string body) { m_body = std::move(body); }

    HttpError error() const { return m_error; }
    void setError(HttpError error) { m_error = error; }
    // A short text of the failure for the user or a log line (never holds the URL's query).
    const std::string& errorDescription() const { return m_errorDescription; }
    void setErrorDescription(std::string text) { m_errorDescription = std::move(text); }

    // The body was cut at the byte limit of a capped request (getSynchronous); the answer counts
    // as arrived.
    bool truncated() const { return m_truncated; }
    void setTruncated(bool truncated) { m_truncated = truncated; }

    // An answer arrived whole (whatever its status).
    bool completed() const { return m_error == HttpError::None; }
    // An answer arrived whole with a status from 200 to 299.
    bool succeeded() const { return completed() && m_status >= 200 && m_status <= 299; }
    // The media type of "Content-Type" in lower case, without parameters ("text/html").
    std::string mediaType() const;

private:
    int m_status { 0 };
    HttpHeaders m_headers;
    std::string m_body;
    HttpError m_error { HttpError::None };
    std::string m_errorDescription;
    bool m_truncated { false };
};

}
