/*
 * These tests deliver URLs to the application through its two entries and check which clients the
 * app delegate asks, in what order, and which payment notification results. The fixture launches
 * the app, empties the clients' call log and records the three payment notifications in posted, so
 * a test sees only what its own URL caused. A payment test first opens a payment to obtain a
 * return URL, then delivers that URL and runs the loop until idle before looking at the results.
 * The payment client is shared between tests, so its settings are put back when the fixture ends.
 */
#include "tests/core/AppDelegateFixture.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Settings.h"
#include "widgets/popups/ToastPopup.h"

namespace vorlo::test {
namespace {

class AppDelegateUrlTest : public AppDelegateFixture {
protected:
    AppDelegateUrlTest()
    {
        for (auto* name : { &AppDelegate::userPaySuccessNotification, &AppDelegate::userPayCancelNotification, &AppDelegate::userPayFailNotification }) {
            m_tokens.push_back(NotificationCenter::defaultCenter().addObserver(*name, [this](const Notification& n) {
                // A notification whose object is not a string is recorded with an empty text, so a
                // test can tell a missing result from a real one.
                posted.push_back({ n.name, n.object.is_string() ? n.object.get<std::string>() : "" });
            }));
        }
        launch();
        // Launching comes first and may itself reach the clients. Clearing afterwards lets the
        // tests compare the whole call list exactly.
        m_clients->calls.clear();
        PaymentClient::shared().setReturnsThroughUrl(true);
        PaymentClient::shared().setWeChatInstalled(true);
    }
    ~AppDelegateUrlTest() override
    {
        PaymentClient::shared().setReturnsThroughUrl(false);
        PaymentClient::shared().setNextOutcome(PaymentOutcome::Success);
    }

    // The outcome has to be set before the payment is created. The return URL is handed back
    // undelivered, so the caller chooses the entry it goes through.
    std::string openPayment(PaymentOutcome outcome)
    {
        PaymentClient::shared().setNextOutcome(outcome);
        PaymentClient::shared().createPayment(R"({"id":"ch_1","channel":"alipay"})", {}, Settings::value(SettingKey::paymentUrlScheme), nullptr);
        m_env.runUntilIdle();
        return PaymentClient::shared().returnUrl(outcome);
    }

    // Counts only direct subviews of the window; a toast nested deeper would not be found.
    std::size_t toastCount() const
    {
        auto& views = m_delegate->window()->subviews();
        return std::count_if(views.begin(), views.end(), [](auto& v) { return std::dynamic_pointer_cast<ToastPopup>(v) != nullptr; });
    }

    // The observers write here through the captured fixture. Members are destroyed in reverse
    // order, so the tokens go before this list does.
    std::vector<std::pair<std::string, std::string>> posted;
    std::vector<ObserverToken> m_tokens;
};

TEST_F(AppDelegateUrlTest, AShareReturnIsTheShareClientsAlone)
{
    LogLines log;
    std::string url = ShareClient::shared().returnUrl(SharePlatform::qq);
    ASSERT_FALSE(url.empty());
    EXPECT_TRUE(Application::shared().deliverOpenURL(url, "com.qq"));
    m_env.runUntilIdle();
    EXPECT_TRUE(log.contains("分享成功"));
    // The exact list also proves that the payment client was not asked once the share client had
    // taken the URL.
    EXPECT_EQ(m_clients->calls, (std::vector<std::string> { "share.url" }));
    EXPECT_TRUE(posted.empty());
}

TEST_F(AppDelegateUrlTest, EachPaymentOutcomePostsItsNotification)
{
    const std::pair<PaymentOutcome, const char*> cases[] = {
        { PaymentOutcome::Success, "UserPaySuccessNotification" },
        { PaymentOutcome::Cancel, "UserPayCancelNotification" },
        { PaymentOutcome::Failure, "UserPayFailNotification" },
    };
    for (auto& [outcome, name] : cases) {
        SCOPED_TRACE(name);
        posted.clear();
        std::string url = openPayment(outcome);
        ASSERT_FALSE(url.empty());
        // The delivery reports false even though the payment URL is acted on; the notification
        // below is the evidence that it was handled.
        EXPECT_FALSE(Application::shared().deliverOpenURL(url, "com.alipay"));
        m_env.runUntilIdle();
        ASSERT_EQ(posted.size(), 1u);
        EXPECT_EQ(posted[0].first, name);
        EXPECT_FALSE(posted[0].second.empty());
        EXPECT_EQ(toastCount(), 0u);
    }
}

TEST_F(AppDelegateUrlTest, ErrorCodesChooseTheNotificationAndOnlyAMissingWeChatShowsAToast)
{
    struct Case {
        int code;
        const char* notification;
        std::size_t toasts;
    };
    // Code 5 posts the cancel notification, while 3 and 1 both post the failure one. Of the three,
    // only 3 adds a toast.
    for (auto c : { Case { 5, "UserPayCancelNotification", 0 }, Case { 3, "UserPayFailNotification", 1 }, Case { 1, "UserPayFailNotification", 0 } }) {
        SCOPED_TRACE(c.code);
        posted.clear();
        // A toast from an earlier case may still be in the window, so each case compares the
        // difference and not the total.
        std::size_t before = toastCount();
        m_delegate->paymentFinished("fail", PaymentError { c.code, "message" });
        EXPECT_EQ(posted, (std::vector<std::pair<std::string, std::string>> { { c.notification, "fail" } }));
        EXPECT_EQ(toastCount() - before, c.toasts);
    }
}

TEST_F(AppDelegateUrlTest, AnUnknownUrlPostsNothing)
{
    EXPECT_FALSE(Application::shared().deliverOpenURL("other://nothing"));
    m_env.runUntilIdle();
    // The order matters: the share client is asked first, and the payment client only after it has
    // declined.
    EXPECT_EQ(m_clients->calls, (std::vector<std::string> { "share.url", "pay.url" }));
    EXPECT_TRUE(posted.empty());
}

TEST_F(AppDelegateUrlTest, ThePaymentReturnThroughTheOlderEntryReachesOnlyTheShareClient)
{
    LogLines log;
    std::string url = openPayment(PaymentOutcome::Success);
    EXPECT_FALSE(Application::shared().deliverHandleOpenURL(url));
    m_env.runUntilIdle();
    EXPECT_TRUE(log.contains("分享回调"));
    EXPECT_EQ(m_clients->calls, (std::vector<std::string> { "share.url" }));
    EXPECT_TRUE(posted.empty());
}

}
}
