/*
 * Simulates payments: a charge is checked, recorded and opened, then closed either at once with
 * the chosen outcome or later by a return URL. Both ways meet in finish(), which closes the
 * payment and turns the outcome into a result text and error. Completions are posted to the main
 * loop, so none runs inside the call that caused it. At most one payment is open at a time.
 */
#include "platform/sdk/pay/PaymentClient.h"

#include "platform/foundation/AnswerGuard.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/Text.h"

#include <nlohmann/json.hpp>

namespace vorlo {

namespace {

struct OutcomeText {
    PaymentOutcome outcome;
    const char* result;
};
// Read in both directions, so the texts written into a return URL are the ones recognised when it
// comes back.
constexpr OutcomeText kOutcomes[] = {
    { PaymentOutcome::Success, "success" },
    { PaymentOutcome::Cancel, "cancel" },
    { PaymentOutcome::Failure, "fail" },
};

const char* resultText(PaymentOutcome outcome)
{
    for (auto& entry : kOutcomes) {
        if (entry.outcome == outcome)
            return entry.result;
    }
    return "fail";
}

std::optional<PaymentOutcome> outcomeFromText(std::string_view text)
{
    for (auto& entry : kOutcomes) {
        if (text == entry.result)
            return entry.outcome;
    }
    return std::nullopt;
}

// The value of `name` in the URL's query, decoded; none when it is absent.
std::optional<std::string> queryValue(const std::string& url, std::string_view name)
{
    auto question = url.find('?');
    if (question == std::string::npos)
        return std::nullopt;
    std::string_view query(url);
    query.remove_prefix(question + 1);
    while (!query.empty()) {
        auto amp = query.find('&');
        std::string_view pair = query.substr(0, amp);
        auto eq = pair.find('=');
        // A name without "=" matches too and gives an empty value, since substr up to npos takes
        // the whole pair. The first match wins.
        if (pair.substr(0, eq) == name)
            return percentDecode(eq == std::string_view::npos ? std::string_view {} : pair.substr(eq + 1), true);
        if (amp == std::string_view::npos)
            break;
        query.remove_prefix(amp + 1);
    }
    return std::nullopt;
}

}

// The initialiser runs once, so the setting is read on the first call only; later changes must go
// through setNextOutcome. An unknown text counts as Success.
PaymentClient& PaymentClient::shared()
{
    static PaymentClient& client = [] () -> PaymentClient& {
        static PaymentClient instance;
        instance.setNextOutcome(outcomeFromText(Settings::value("paymentOutcome")).value_or(PaymentOutcome::Success));
        return instance;
    }();
    return client;
}

void PaymentClient::answer(Completion completion, std::string result, std::optional<PaymentError> error)
{
    // Calling an empty std::function would throw, so a caller that passes none is simply not
    // answered.
    if (!completion)
        return;
    RunLoop::main().post([completion = std::move(completion), result = std::move(result), error = std::move(error)] {
        AnswerGuard::run("payment return", [&] { completion(result, error); });
    });
}

void PaymentClient::createPayment(const std::string& charge, std::weak_ptr<void> controller, const std::string& urlScheme,
    Completion completion)
{
    // With exceptions off, malformed text parses to a discarded value, which fails is_object() and
    // so ends as an invalid charge.
    Json object = Json::parse(charge, nullptr, false);
    bool valid = object.is_object() && object.contains("id") && object["id"].is_string()
        && object.contains("channel") && object["channel"].is_string() && !urlScheme.empty();
    if (!valid) {
        Log::warning("Payment", "charge refused: not a valid charge object");
        answer(std::move(completion), "fail", PaymentError { PaymentError::Invalid, "invalid charge or URL scheme" });
        return;
    }
    Request request { object["id"].get<std::string>(), object["channel"].get<std::string>(), urlScheme, !controller.expired() };
    // Recorded before the WeChat check, so requests() also lists payments refused there, but not
    // invalid charges.
    m_requests.push_back(request);
    Log::info("Payment", "payment on channel " + request.channel);
    if (request.channel == "wx" && !m_weChatInstalled) {
        answer(std::move(completion), "fail", PaymentError { PaymentError::WeChatNotInstalled, "WeChat is not installed" });
        return;
    }
    m_open = request;
    // The completion given here is not kept: the one passed to handleOpenURL gets the outcome.
    // Until then the payment stays open.
    if (m_throughUrl)
        return;
    finish(std::move(completion), m_nextOutcome);
}

void PaymentClient::finish(Completion completion, PaymentOutcome outcome)
{
    // Closed before the answer is posted, so the same return URL handed in twice is refused the
    // second time.
    m_open.reset();
    switch (outcome) {
    case PaymentOutcome::Success:
        answer(std::move(completion), "success", std::nullopt);
        break;
    case PaymentOutcome::Cancel:
        answer(std::move(completion), "cancel", PaymentError { PaymentError::Cancelled, "cancelled by the user" });
        break;
    case PaymentOutcome::Failure:
        answer(std::move(completion), "fail", PaymentError { PaymentError::Failed, "the payment failed" });
        break;
    }
}

bool PaymentClient::handleOpenURL(const std::string& url, Completion completion)
{
    if (!m_open)
        return false;
    std::string prefix = m_open->urlScheme + "://pay";
    if (url.compare(0, prefix.size(), prefix) != 0 || (url.size() > prefix.size() && url[prefix.size()] != '?' && url[prefix.size()] != '/'))
        return false;
    auto result = queryValue(url, "result");
    auto outcome = result ? outcomeFromText(*result) : std::nullopt;
    // A missing or unknown result still closes the payment, as a Failure.
    finish(std::move(completion), outcome.value_or(PaymentOutcome::Failure));
    return true;
}

std::string PaymentClient::returnUrl(PaymentOutcome outcome) const
{
    if (!m_open)
        return {};
    return m_open->urlScheme + "://pay?result=" + resultText(outcome);
}

}
