// VLSessionManager: the one HTTP session of the callback-style requests: the server's base address
// (a setting), JSON bodies, a 30-second time-out, no cached answers, and JSON answers of the
// accepted content types only. Configured once, on first use, for the whole run.
//
//     VLSessionManager::sharedBusinessSession()->POST("app/garden/getNoticeList", params, onAnswer, onFailure);
#pragma once

#include "platform/foundation/Clock.h"
#include "platform/foundation/HttpSession.h"
#include "platform/foundation/Json.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace vorlo {

class VLSessionManager {
public:
    // What a request's answer must be at its top level.
    enum class AnswerKind { Dictionary, Array };
    using Success = std::function<void(const Json&)>;
    using Failure = std::function<void()>;

    static constexpr Duration timeout = seconds(30);

    static std::shared_ptr<VLSessionManager> sharedBusinessSession();

    VLSessionManager(const VLSessionManager&) = delete;
    VLSessionManager& operator=(const VLSessionManager&) = delete;

    // The parameters go as a JSON object in the body.
    HttpClient::Handle POST(std::string_view path, const Json& parameters, AnswerKind kind, Success success, Failure failure);
    // The parameters go into the query, each key and value percent-encoded.
    HttpClient::Handle GET(std::string_view path, const Json& parameters, AnswerKind kind, Success success, Failure failure);

    HttpSession& session() { return m_session; }
    static const std::vector<std::string>& acceptableContentTypes();
    // The parsed answer when it passes every check (status, content type, JSON of the kind), else a
    // discarded value.
    static Json acceptedAnswer(const HttpResponse& response, AnswerKind kind);

private:
    explicit VLSessionManager(Url baseUrl);
    static std::shared_ptr<VLSessionManager> initBusinessSession(std::once_flag& guard);

    HttpClient::Handle start(HttpRequest request, AnswerKind kind, Success success, Failure failure);

    HttpSession m_session;
};

}
