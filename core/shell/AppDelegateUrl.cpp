// AppDelegate: URLs that the share and payment clients come back through, and the payment results
// they turn into.
#include "core/shell/AppDelegate.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"

namespace vorlo {

namespace {


}

// Offers the URL to the share client first; once that client claims it, the payment client is not
// asked. The payment outcome does not come back through the return value but later through the
// completion, which hands it to paymentFinished.
bool AppDelegate::openURL(Application&, const std::string& url, const std::string&, const Json&)
{
    if (m_clients->shareHandleOpenURL(url)) {
        Log::info(AppDelegate::logTag, "分享成功");
        return true;
    }
    // The completion captures a weak reference, so a waiting payment does not keep the delegate
    // alive, and a result that arrives after it is gone is dropped.
    std::weak_ptr<AppDelegate> weak = weak_from_this();
    m_clients->paymentHandleOpenURL(url, [weak](const std::string& result, const std::optional<PaymentError>& error) {
        if (auto self = weak.lock())
            self->paymentFinished(result, error);
    });
    return false;
}

bool AppDelegate::handleOpenURL(Application&, const std::string& url)
{
    Log::info(AppDelegate::logTag, "分享回调");
    return m_clients->shareHandleOpenURL(url);
}

// Posts exactly one notification per result, with the result string as its object. A missing error
// means success; Cancelled has its own notification, so observers can tell it from a failure.
void AppDelegate::paymentFinished(const std::string& result, const std::optional<PaymentError>& error)
{
    auto& center = NotificationCenter::defaultCenter();
    if (!error) {
        Log::info(AppDelegate::logTag, "payment: no error");
        center.post(userPaySuccessNotification, result);
        return;
    }
    Log::info(AppDelegate::logTag, "payment error " + std::to_string(error->code) + ": " + error->message);
    switch (error->code) {
    case PaymentError::Cancelled:
        center.post(userPayCancelNotification, result);
        return;
    case PaymentError::WeChatNotInstalled:
        // Ends in the same failure notification as the default case, with an alert shown first.
        showCustomAlert(Bundle::localizedString("kVorloToastStringWXNotInstalled", "", "VorloLocal"));
        center.post(userPayFailNotification, result);
        return;
    default:
        center.post(userPayFailNotification, result);
        return;
    }
}

}
