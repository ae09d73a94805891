/*
 * Builds POST and GET requests, sends them through one shared session and sorts each answer into
 * success or failure. POST and GET differ in where the parameters go; both end in start, which
 * logs the request, sets its time-out and cache policy and sends it. The completion passes the
 * response through acceptedAnswer, whose discarded value selects the failure callback.
 */
#include "core/network/VLSessionManager.h"

#include "core/network/AnswerDecoding.h"
#include "core/network/NetworkActivityIndicator.h"

#include "platform/foundation/AnswerGuard.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/JsonReaders.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/LogMask.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/Text.h"
#include "platform/ui/ScreenScope.h"

#include <algorithm>

namespace vorlo {

namespace {

constexpr const char* sessionManagerTag = "VLSessionManager";

// A text is taken as it is, because dumping it as JSON would put quotes into the query.
std::string queryValue(const Json& value) { return value.is_string() ? value.get<std::string>() : json::description(value); }

}

VLSessionManager::VLSessionManager(Url baseUrl)
    : m_session(std::make_shared<HttpClient>(), std::move(baseUrl))
{
}

std::shared_ptr<VLSessionManager> VLSessionManager::sharedBusinessSession()
{
    static std::once_flag guard;
    return initBusinessSession(guard);
}

std::shared_ptr<VLSessionManager> VLSessionManager::initBusinessSession(std::once_flag& guard)
{
    static std::shared_ptr<VLSessionManager> shared;
    // Concurrent first callers wait here until the session is stored, so none of them returns a
    // null pointer. The setting is read inside, so changing it later does not rebuild the session.
    std::call_once(guard, [] {
        auto base = Url::parse(Settings::value(SettingKey::baseUrl));
        if (!base || !base->isAbsolute())
            Log::error(sessionManagerTag, "the base address setting is not an absolute URL");
        // The fallback keeps the session usable as an object when the setting is missing or
        // relative; "invalid" is a reserved host name that does not resolve. The constructor is
        // private, which rules out make_shared.
        shared.reset(new VLSessionManager(base && base->isAbsolute() ? *base : *Url::parse("http://invalid/")));
    });
    return shared;
}

const std::vector<std::string>& VLSessionManager::acceptableContentTypes()
{
    static const std::vector<std::string> types { "text/json", "application/json", "text/html", "text/plain", "text/javascript" };
    return types;
}

Json VLSessionManager::acceptedAnswer(const HttpResponse& response, AnswerKind kind)
{
    const auto& types = acceptableContentTypes();
    // A response that did not succeed is dropped before parsing, so an error body never reaches
    // the caller, even if it is valid JSON.
    if (!response.succeeded() || std::find(types.begin(), types.end(), response.mediaType()) == types.end())
        return Json(Json::value_t::discarded);
    Json answer = AnswerDecoding::parse(response.body());
    bool right = kind == AnswerKind::Dictionary ? answer.is_object() : answer.is_array();
    // An empty or wrongly shaped answer is a failure, never an envelope whose "result" reads 0.
    if (!right)
        return Json(Json::value_t::discarded);
    return answer;
}

HttpClient::Handle VLSessionManager::POST(std::string_view path, const Json& parameters, AnswerKind kind, Success success, Failure failure)
{
    HttpRequest request(HttpMethod::Post, std::string(path));
    request.headers().set("Content-Type", "application/json");
    // Null, an array or any other non-object is sent as {}, so the body is a JSON object in every
    // case.
    request.setBody(parameters.is_object() ? parameters.dump() : Json::object().dump());
    return start(std::move(request), kind, std::move(success), std::move(failure));
}

HttpClient::Handle VLSessionManager::GET(std::string_view path, const Json& parameters, AnswerKind kind, Success success, Failure failure)
{
    Url::QueryItems items;
    if (parameters.is_object()) {
        for (const auto& [key, value] : parameters.items())
            items.emplace_back(key, queryValue(value));
    }
    std::string url(path);
    if (!items.empty()) {
        // A path may already carry a query: "list?type=1" with page "2" becomes
        // "list?type=1&page=2", while plain "list" becomes "list?page=2".
        url += url.find('?') == std::string::npos ? '?' : '&';
        url += Url::queryString(items);
    }
    HttpRequest request(HttpMethod::Get, url);
    return start(std::move(request), kind, std::move(success), std::move(failure));
}

HttpClient::Handle VLSessionManager::start(HttpRequest request, AnswerKind kind, Success success, Failure failure)
{
    std::string method = httpMethodName(request.method());
    auto resolved = m_session.resolve(request.url());
    // Resolved for the log only; the request keeps the URL it was built with.
    std::string shown = resolved ? resolved->loggable() : LogMask::url(request.url());
    Log::info(sessionManagerTag, method + " " + shown);
    request.setTimeout(timeout);
    request.setIgnoresCache(true);
    NetworkActivityIndicator::setVisible(true);
    // The answer is the work of the screen that asked: nothing it shows appears once that screen
    // has been left.
    return m_session.send(std::move(request), [kind, shown, sender = ScreenScope::capture(), success = std::move(success),
                                                  failure = std::move(failure)](const HttpResponse& response) {
        // Lives to the end of the completion, so both callbacks run under the captured screen.
        ScreenScope scope(sender);
        // Placed before the answer is checked, so it runs for either outcome.
        NetworkActivityIndicator::setVisible(false);
        Json answer = acceptedAnswer(response, kind);
        Log::info(sessionManagerTag, format("answer %@ (HTTP %d)", shown, response.status()));
        if (answer.is_discarded()) {
            // Calling an empty std::function throws, so a missing callback is skipped.
            if (failure)
                AnswerGuard::run(shown, failure);
        } else if (success) {
            AnswerGuard::run(shown, [&] { success(answer); }, failure);
        }
    });
}

}
