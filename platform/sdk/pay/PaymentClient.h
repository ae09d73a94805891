// PaymentClient: the payment-aggregation client. It takes a charge that the server made (JSON text),
// the presenting screen and the app's URL scheme, and reports the outcome with a result text
// ("success", "cancel" or "fail") and an error (code, message). The outcome is chosen by a test or a
// person (setNextOutcome); a channel that "leaves the app" (setReturnsThroughUrl) answers instead
// through the return URL that handleOpenURL is later given. Nothing leaves the process.
//
//     PaymentClient::shared().createPayment(chargeText, controller, scheme,
//         [](const std::string& result, const std::optional<PaymentError>& error) { ... });
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vorlo {

struct PaymentError {
    // The codes the app relies on: 3 WeChat is not installed, 5 cancelled by the user.
    enum Code { Invalid = 1, Failed = 2, WeChatNotInstalled = 3, Cancelled = 5 };
    int code { Failed };
    std::string message;
};

enum class PaymentOutcome { Success, Cancel, Failure };

class PaymentClient {
public:
    using Completion = std::function<void(const std::string& result, const std::optional<PaymentError>& error)>;

    PaymentClient() = default;
    PaymentClient(const PaymentClient&) = delete;
    PaymentClient& operator=(const PaymentClient&) = delete;

    // The app's client. Its outcome starts as the setting "paymentOutcome" ("success", "cancel" or
    // "fail"; VORLO_PAYMENT_OUTCOME), so that a person running the app can choose it too.
    static PaymentClient& shared();

    // Starts a payment; `completion` runs once on the main loop (unless the payment returns through
    // a URL, see above). A charge that is not a JSON object with an "id" and a "channel" fails with
    // code 1; one for the WeChat channel ("wx") while WeChat is absent fails with code 3. A payment
    // started while another is still out in the other app replaces it: the user left that one, and
    // its return URL is no longer taken.
    void createPayment(const std::string& charge, std::weak_ptr<void> controller, const std::string& urlScheme,
        Completion completion);

    // Whether `url` is the return of the open payment (its scheme is the payment's and its host
    // "pay"). When it is, `completion` receives the outcome the URL carries ("result=success",
    // "cancel" or "fail") on the main loop.
    bool handleOpenURL(const std::string& url, Completion completion);

    // The URL the open payment returns with (the scheme given to createPayment), for a test to
    // hand to the app's open-URL entry; empty when no payment is open.
    std::string returnUrl(PaymentOutcome outcome) const;

    // --- Chosen by a test or a person ---
    // The outcome of every payment from now on (success until set).
    void setNextOutcome(PaymentOutcome outcome) { m_nextOutcome = outcome; }
    void setWeChatInstalled(bool installed) { m_weChatInstalled = installed; }
    void setReturnsThroughUrl(bool throughUrl) { m_throughUrl = throughUrl; }

    struct Request {
        std::string chargeId;
        std::string channel;
        std::string urlScheme;
        bool hadController { false };
    };
    const std::vector<Request>& requests() const { return m_requests; }
    bool hasOpenPayment() const { return m_open.has_value(); }

private:
    void finish(Completion completion, PaymentOutcome outcome);
    static void answer(Completion completion, std::string result, std::optional<PaymentError> error);

    std::optional<Request> m_open;
    std::vector<Request> m_requests;
    PaymentOutcome m_nextOutcome { PaymentOutcome::Success };
    bool m_weChatInstalled { true };
    bool m_throughUrl { false };
};

}
