/*
 * Checks what the delegate does with push messages from its two sources: transparent payloads from
 * the push client, and remote notifications from the system. Both pass one test for repeats, which
 * compares a payload with the one accepted before it. A transparent payload then acts by the
 * number before its first "#", while a remote notification brings the login screen to the front.
 * The fixture swaps the level view and the dialog for lists and observes the lottery notification,
 * so each effect can be counted.
 */
#include "tests/core/AppDelegateFixture.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "widgets/popups/PopDialogView.h"

namespace vorlo::test {
namespace {

class AppDelegatePushTest : public AppDelegateFixture {
protected:
    // Runs after the base constructor, which resets the seams, so these replacements stay in place
    // for the test.
    AppDelegatePushTest()
    {
        auto& seams = AppSeams::shared();
        seams.showLevelUpView = [this](int level) { levels.push_back(level); };
        seams.showPopDialog = [this](const AppSeams::ConfirmDialog& dialog) { dialogs.push_back(dialog); };
        m_lottery = NotificationCenter::defaultCenter().addObserver(AppDelegate::scoreMallLotteryNotification,
            [this](const Notification& n) { lotteries.push_back(n.object.get<std::string>()); });
    }

    void deliver(const std::string& text)
    {
        auto client = m_delegate->pushClient();
        // A fatal failure here leaves this helper but not the test that called it. There is no
        // client while the application is in the background or after a refused start.
        ASSERT_TRUE(client);
        client->deliverPayload(text, "app");
        m_env.runUntilIdle();
    }

    // Signed in, with the tab bar in front; true while it stays there.
    bool tabBarInFront() const { return m_delegate->window()->rootViewController() == m_delegate->tabBarController(); }

    std::vector<int> levels;
    std::vector<AppSeams::ConfirmDialog> dialogs;
    std::vector<std::string> lotteries;
    // Declared last and so destroyed first, before the list that its handler appends to.
    ObserverToken m_lottery;
};

TEST_F(AppDelegatePushTest, TheClientIdIsStoredInTheUserDefaultsOnceRegistered)
{
    launch();
    ASSERT_TRUE(m_delegate->pushClient());
    std::string id = m_delegate->pushClient()->clientId();
    EXPECT_FALSE(id.empty());
    EXPECT_EQ(m_delegate->clientId(), id);
    EXPECT_EQ(UserDefaults::standard().stringForKey("clientId"), id);
}

TEST_F(AppDelegatePushTest, AfterTheBackgroundTheClientIdIsEmptyUntilTheNewClientRegisters)
{
    launch();
    Application::shared().enterBackground();
    EXPECT_EQ(m_delegate->clientId(), "");
    // The stored key is removed, not set to an empty text, so a reader of the defaults finds
    // nothing.
    EXPECT_FALSE(UserDefaults::standard().objectForKey("clientId"));
    Application::shared().enterForeground();
    // The new client already exists here, but its id arrives through the run loop, so a reader
    // must be ready for an empty id just after activation.
    EXPECT_EQ(m_delegate->clientId(), "");
    m_env.runUntilIdle();
    EXPECT_FALSE(m_delegate->clientId().empty());
}

TEST_F(AppDelegatePushTest, AClientThatCannotStartIsLoggedAndTriedAgainOnActivation)
{
    // Set before the launch, which makes its first attempt to create the client.
    PushClient::setRefusesStart("push service refused");
    LogLines log;
    launch();
    EXPECT_FALSE(m_delegate->pushClient());
    EXPECT_TRUE(log.contains("push service refused"));
    PushClient::setRefusesStart("");
    Application::shared().enterBackground();
    Application::shared().enterForeground();
    EXPECT_TRUE(m_delegate->pushClient());
}

TEST_F(AppDelegatePushTest, PayloadsActByTheirType)
{
    launch();
    signIn(0);
    // The level is the third field, so "11#gift#5" shows level 5.
    deliver("11#gift#5");
    EXPECT_EQ(levels, (std::vector<int> { 5 }));
    deliver("13#lottery#2");
    // The observer gets the whole payload text, not just the fields after the type.
    EXPECT_EQ(lotteries, (std::vector<std::string> { "13#lottery#2" }));
    // A type with no action, or one that is not a number, does nothing visible, yet the message is
    // still kept and counted: four messages make an index of 4.
    deliver("12#whatever");
    deliver("x#y");
    EXPECT_EQ(levels.size(), 1u);
    EXPECT_EQ(lotteries.size(), 1u);
    EXPECT_TRUE(dialogs.empty());
    EXPECT_EQ(m_delegate->pushMsgs().size(), 4u);
    EXPECT_EQ(m_delegate->flags().lastPayloadIndex, 4);
    EXPECT_TRUE(tabBarInFront());
}

TEST_F(AppDelegatePushTest, ARepeatedPayloadIsActedOnOnce)
{
    launch();
    deliver("13#a");
    deliver("13#a");
    EXPECT_EQ(lotteries.size(), 1u);
    deliver("13#b");
    deliver("13#a");
    // A payload is compared with the last accepted one, not with all earlier ones, so "13#a" acts
    // again once "13#b" has come between. The dropped repeat is not counted, which leaves the
    // index at 3 after four deliveries.
    EXPECT_EQ(lotteries, (std::vector<std::string> { "13#a", "13#b", "13#a" }));
    EXPECT_EQ(m_delegate->flags().lastPayloadIndex, 3);
}

// The card needs both a virtual account and a second field that gives the signed-in user's id, 42.
// "10#43" names someone else and "10" names nobody. "10#42abc#x" still matches, because the number
// is read from the leading digits of its field.
TEST_F(AppDelegatePushTest, AnAcceptedApplicationAsksAVirtualAccountToSignInAgain)
{
    struct Case {
        const char* text;
        bool virtualAccount;
        bool shown;
    };
    launch();
    for (auto c : { Case { "10#42", true, true }, Case { "10#43", true, false }, Case { "10#42", false, false }, Case { "10", true, false },
             Case { "10#42abc#x", true, true } }) {
        SCOPED_TRACE(c.text);
        signIn(0);
        UserInfo::sharedUserInfo()->isVirtualSchoolAccount = c.virtualAccount;
        dialogs.clear();
        // A different payload in between, so that the case's own text is not dropped as a repeat
        // of the round before.
        deliver("11#reset#1");
        deliver(c.text);
        ASSERT_EQ(dialogs.size(), c.shown ? 1u : 0u);
        if (!c.shown)
            continue;
        EXPECT_EQ(dialogs[0].title, "提示");
        EXPECT_EQ(dialogs[0].message, "您已经通过幼儿园申请，请退出后重新登录");
        EXPECT_EQ(dialogs[0].leftTitle, "暂不退出");
        EXPECT_EQ(dialogs[0].rightTitle, "确认退出");
    }
}

TEST_F(AppDelegatePushTest, ConfirmingTheCardLogsOut)
{
    launch();
    signIn(0);
    UserInfo::sharedUserInfo()->isVirtualSchoolAccount = true;
    deliver("10#42");
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_TRUE(tabBarInFront());
    // Runs what the right button would do. The user record is cleared as part of the logout, so
    // its type reads null afterwards.
    dialogs[0].rightAction();
    EXPECT_EQ(m_delegate->window()->rootViewController(), m_delegate->Nav1());
    EXPECT_TRUE(json::isNull(UserInfo::sharedUserInfo()->userType));
}

TEST_F(AppDelegatePushTest, TheCardIsTheAppsTwoButtonCard)
{
    // Takes away the recording replacement from the constructor, so the delegate falls back to the
    // real card.
    AppSeams::shared().showPopDialog = nullptr;
    launch();
    signIn(0);
    UserInfo::sharedUserInfo()->isVirtualSchoolAccount = true;
    deliver("10#42");
    std::shared_ptr<PopDialogView> card;
    // A std::function, because the lambda has to call itself by name. It walks the whole tree
    // under the window, since the card need not be a direct subview.
    std::function<void(const std::shared_ptr<View>&)> find = [&](const std::shared_ptr<View>& view) {
        if (auto found = std::dynamic_pointer_cast<PopDialogView>(view))
            card = found;
        for (auto& child : view->subviews())
            find(child);
    };
    find(m_delegate->window());
    ASSERT_TRUE(card);
    ASSERT_TRUE(card->rightBtn());
    card->rightBtn()->sendActions(ControlEvent::TouchUpInside);
    // The real card gets time to close; the logout is looked for after that and not at once, as it
    // is with the bare action in the test above.
    m_env.advanceBy(seconds(2));
    EXPECT_EQ(m_delegate->window()->rootViewController(), m_delegate->Nav1());
}

TEST_F(AppDelegatePushTest, ARemoteNotificationShowsTheLoginScreenUnlessItRepeats)
{
    launch();
    signIn(0);
    Application::shared().setApplicationIconBadgeNumber(5);
    Application::shared().deliverRemoteNotification({ { "payload", "1#news" } });
    EXPECT_FALSE(tabBarInFront());
    EXPECT_EQ(Application::shared().applicationIconBadgeNumber(), 0);
    // The first notification put the login screen in front. Signing in again brings the tab bar
    // back, so that the repeat can be seen to leave it alone.
    signIn(0);
    Application::shared().deliverRemoteNotification({ { "payload", "1#news" } });
    EXPECT_TRUE(tabBarInFront());
}

// Each source is tried after the other. A transparent "13#same" makes the remote one a repeat, so
// the tab bar stays. An accepted remote "13#other" then makes the transparent one a repeat, so no
// second lottery notification is posted.
TEST_F(AppDelegatePushTest, RemoteAndTransparentPayloadsShareTheRepeatTest)
{
    launch();
    signIn(0);
    deliver("13#same");
    Application::shared().deliverRemoteNotification({ { "payload", "13#same" } });
    EXPECT_TRUE(tabBarInFront());
    Application::shared().deliverRemoteNotification({ { "payload", "13#other" } });
    EXPECT_FALSE(tabBarInFront());
    deliver("13#other");
    EXPECT_EQ(lotteries, (std::vector<std::string> { "13#same" }));
}

// A missing payload does not take part in the repeat test: two notifications without one are both
// accepted.
TEST_F(AppDelegatePushTest, RemoteNotificationsWithoutPayloadAreEachAccepted)
{
    launch();
    for (int i = 0; i < 2; ++i) {
        signIn(0);
        Application::shared().deliverRemoteNotification(Json::object());
        EXPECT_FALSE(tabBarInFront()) << i;
    }
}

TEST_F(AppDelegatePushTest, InTheBackgroundARemoteNotificationDoesNothing)
{
    launch();
    signIn(0);
    Application::shared().enterBackground();
    Application::shared().setApplicationIconBadgeNumber(3);
    Application::shared().deliverRemoteNotification({ { "payload", "1#a" } });
    std::vector<BackgroundFetchResult> results;
    Application::shared().deliverRemoteNotification({ { "payload", "1#b" } }, [&](BackgroundFetchResult r) { results.push_back(r); });
    // Just one of the two deliveries had a handler. It is called although the notification is
    // ignored, since the system waits for that answer.
    EXPECT_EQ(results, (std::vector<BackgroundFetchResult> { BackgroundFetchResult::NoData }));
    EXPECT_TRUE(tabBarInFront());
    EXPECT_EQ(Application::shared().applicationIconBadgeNumber(), 3);
}

TEST_F(AppDelegatePushTest, TheCompletionFormCallsItsHandlerEveryTime)
{
    launch();
    signIn(0);
    LogLines log;
    std::vector<BackgroundFetchResult> results;
    auto handler = [&](BackgroundFetchResult r) { results.push_back(r); };
    Json info = { { "payload", "1#c" }, { "aps", { { "content-available", 1 } } } };
    Application::shared().setApplicationIconBadgeNumber(2);
    Application::shared().deliverRemoteNotification(info, handler);
    EXPECT_FALSE(tabBarInFront());
    EXPECT_EQ(Application::shared().applicationIconBadgeNumber(), 0);
    bool logged = std::any_of(log.lines.begin(), log.lines.end(), [](auto& l) {
        // The payload comes first in the logged text, followed by the content of "aps" in
        // brackets.
        return l.rfind("[APN2]", 0) == 0 && l.find("1#c, [content-available: 1]") != std::string::npos;
    });
    EXPECT_TRUE(logged);
    signIn(0);
    Application::shared().deliverRemoteNotification(info, handler);
    EXPECT_TRUE(tabBarInFront());
    // The first delivery was accepted and the second dropped as a repeat, and both answered
    // NoData. A return that skipped the handler would leave one entry here.
    EXPECT_EQ(results, (std::vector<BackgroundFetchResult> { BackgroundFetchResult::NoData, BackgroundFetchResult::NoData }));
}

}
}
