// HttpRequest: what HttpClient sends: method, URL, header fields, body, time-out and whether cached
// answers may be used (never, by default: every answer comes from the server).
//
//     HttpRequest request(HttpMethod::Post, "http://host/app/garden/getNoticeList");
//     request.headers().set("Content-Type", "application/json");
//     request.setBody(R"({"pageIndex":1})");
//     request.setTimeout(seconds(30));
#pragma once

#include "platform/foundation/Clock.h"
#include "platform/foundation/HttpHeaders.h"

#include <cstddef>
#include <limits>
#include <string>
#include <string_view>

namespace vorlo {

enum class HttpMethod { Get, Head, Post, Put, Delete, Patch };

// What the answer's body holds, which bounds its size (HttpClient::answerBound): a JSON answer, a
// picture or a file.
enum class HttpAnswerKind { Json, Picture, File };

const char* httpMethodName(HttpMethod method);

class HttpRequest {
public:
    HttpRequest() = default;
    HttpRequest(HttpMethod method, std::string url);

    HttpMethod method() const { return m_method; }
    void setMethod(HttpMethod method) { m_method = method; }

    // Absolute, or relative when the request goes through an HttpSession.
    const std::string& url() const { return m_url; }
    void setUrl(std::string url) { m_url = std::move(url); }

    HttpHeaders& headers() { return m_headers; }
    const HttpHeaders& headers() const { return m_headers; }
    void setHeaders(HttpHeaders headers) { m_headers = std::move(headers); }

    // Bytes sent as they are; GET and HEAD send none.
    const std::string& body() const { return m_body; }
    void setBody(std::string body) { m_body = std::move(body); }

    // The longest time without progress (connecting, sending or receiving) before the request
    // ends as timed out. Measured in real time: it is the network's time, not the run loop's clock.
    Duration timeout() const { return m_timeout; }
    void setTimeout(Duration timeout) { m_timeout = timeout; }

    // On: the request asks every cache on the way to reload from the server.
    bool ignoresCache() const { return m_ignoresCache; }
    void setIgnoresCache(bool ignores) { m_ignoresCache = ignores; }

    HttpAnswerKind answerKind() const { return m_answerKind; }
    void setAnswerKind(HttpAnswerKind kind) { m_answerKind = kind; }

    // This request's own bound on the answer's body, below its kind's: the transfer fails once past it.
    std::size_t maxAnswerBytes() const { return m_maxAnswerBytes; }
    void setMaxAnswerBytes(std::size_t bytes) { m_maxAnswerBytes = bytes; }

    // On: up to five redirects are followed, each to an http or https address only.
    bool followsRedirects() const { return m_followsRedirects; }
    void setFollowsRedirects(bool follows) { m_followsRedirects = follows; }

private:
    HttpMethod m_method { HttpMethod::Get };
    std::string m_url;
    HttpHeaders m_headers;
    std::string m_body;
    Duration m_timeout { seconds(60) };
    bool m_ignoresCache { true };
    HttpAnswerKind m_answerKind { HttpAnswerKind::Json };
    std::size_t m_maxAnswerBytes { std::numeric_limits<std::size_t>::max() };
    bool m_followsRedirects { false };
};

}
