// The login screen at launch: the welcome picture, automatic login, the guide pages and the prefill.
#include "tests/account/LoginFixture.h"

#include "platform/ui/PageControl.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/Layer.h"
#include "platform/ui/ViewRenderer.h"
#include "tests/support/Drawings.h"

namespace vorlo::test {
namespace {

// Launches the app against the fake server on the fixture's simulated clock and follows the login
// screen from the welcome picture to the form, the guide pages or the tab bar. The tests prepare
// defaults, saved accounts and server answers first, because the launch reads them, and then
// advance the clock to the moment they check. The layout test instead creates the screens directly
// from their layouts, without a launch.
class LoginLaunchTest : public LoginFixture { };

// One launch: the state left on the device, the server's answers and what must be visible at two
// moments. Empty banner strings mean that no banner may show.
struct LaunchCase {
    const char* name;
    bool savedAccount;
    bool needAutoLogin;
    bool welcomeFails;
    Json loginAnswer;            // null: no login is expected
    bool reachesTabBar;
    std::string bannerAfterLoad;  // the banner right after the welcome answer
    std::string bannerAtEnd;      // the banner once the welcome picture has gone
    std::string accountField;
};

// The cases share one fixture, so each pass rebuilds the application, the delegate and the stored
// state before launching. Nothing from the previous case may decide the next one.
TEST_F(LoginLaunchTest, LaunchesAsTheirStateAsks)
{
    const LaunchCase cases[] = {
        { "first launch", false, false, false, nullptr, false, "", "", "" },
        { "automatic login", true, true, false, userAnswer("parent1", 11, 0), true, "", "", "parent1" },
        { "refused automatic login", true, true, false, Json { { "result", 1 }, { "failInfo", "密码错误" } }, false, "", "密码错误,请重新登录", "parent1" },
        { "failed welcome request", true, false, true, nullptr, false, "获取数据失败，请检查网络连接", "", "parent1" },
        { "automatic login without a saved account", false, true, false, nullptr, false, "", "", "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Application::shared().reset();
        AppSeams::reset();
        std::filesystem::remove(SavedAccountEntry::filePath());
        // The password is kept apart from the account file, so removing the file alone would leave
        // it behind for the next case.
        SavedPasswordStore::remove("parent1");
        m_server.clearRequests();
        m_delegate = std::make_shared<AppDelegate>(m_clients);
        Application::shared().setDelegate(m_delegate);
        if (c.savedAccount)
            saveAccount(userAnswer("parent1", 11, 0), LoginTool::accountLogin, "secret-11");
        UserInfo::clearUserInfo();
        // This has to follow saveAccount, which sets NeedAutoLogin to 1 for an account login. In
        // the other order the failed welcome case, which needs 0 with a saved account, would log
        // in automatically.
        UserDefaults::standard().setInteger(c.needAutoLogin ? 1 : 0, "NeedAutoLogin");
        if (c.welcomeFails)
            m_server.answer("GET", "customerSCenter/welcomeUrl", FakeSchoolServer::Answer::text("down", "text/plain", 500));
        else
            answerWelcome("");
        if (!c.loginAnswer.is_null())
            answerLogin(c.loginAnswer);
        answerSideRequests();

        launchAndWelcome();
        auto screen = login();
        EXPECT_EQ(screen->accountTextFiled->text(), c.accountField);
        EXPECT_EQ(screen->pwdTextField->text(), c.savedAccount ? "secret-11" : "");
        EXPECT_TRUE(screen->pwdTextField->isSecureTextEntry());
        EXPECT_EQ(banner(), c.bannerAfterLoad);
        // Even a failed welcome request leaves the picture in place for its full time.
        EXPECT_FALSE(screen->isWelcomeDismissed());

        // The picture stays for two seconds. At 1.9 it must still be there with no login sent, and
        // the remaining 0.1 reaches the limit exactly.
        m_env.advanceBy(seconds(1.9));
        EXPECT_FALSE(screen->isWelcomeDismissed());
        EXPECT_TRUE(m_server.requestsTo("POST", "member.do?login").empty());
        m_env.advanceBy(seconds(0.1));
        // Both conditions are needed: the flag without a saved account gives no login, as the last
        // case shows.
        bool autoLogin = c.savedAccount && c.needAutoLogin;
        // With an automatic login the picture outlasts the two seconds and goes only once the
        // login is answered, whether accepted or refused.
        EXPECT_EQ(screen->isWelcomeDismissed(), !autoLogin);
        if (autoLogin) {
            m_env.advanceBy(seconds(0.5));
            ASSERT_TRUE(waitFor([&] { return screen->isWelcomeDismissed(); }));
            auto sent = m_server.requestsTo("POST", "member.do?login");
            ASSERT_EQ(sent.size(), 1u);
            EXPECT_EQ(sent[0].json()["account"], "parent1");
        } else {
            EXPECT_TRUE(m_server.requestsTo("POST", "member.do?login").empty());
        }
        EXPECT_EQ(banner(), c.bannerAtEnd);
        EXPECT_EQ(tabBarShows(), c.reachesTabBar);
        // The dismissed flag turns true before the picture has left the view tree, so the removal
        // is checked a second later.
        m_env.advanceBy(seconds(1));
        EXPECT_FALSE(screen->welcomeImage->superview());
    }
}

TEST_F(LoginLaunchTest, OnAFirstLaunchTheListButtonSaysThereAreNoSavedAccounts)
{
    launchAndWelcome();
    auto screen = login();
    screen->btnUserList->sendActions(ControlEvent::TouchUpInside);
    EXPECT_EQ(banner(), "当前没有历史账户信息");
    EXPECT_TRUE(screen->userListTable->isHidden());
    m_env.advanceBy(seconds(2));
    EXPECT_EQ(banner(), "");
}

TEST_F(LoginLaunchTest, TheGuidePagesShowOncePerVersion)
{
    // A stored version that differs from the running one is what makes the guide pages due.
    UserDefaults::standard().setString("0.9", "appVersion");
    launchAndWelcome();
    auto screen = login();
    EXPECT_FALSE(screen->guideScrollView());
    m_env.advanceBy(seconds(2));
    auto guides = screen->guideScrollView();
    ASSERT_TRUE(guides);
    // The version is stored as soon as the guides appear, not when they are closed, so the later
    // dismissal finds them already shown.
    EXPECT_EQ(UserDefaults::standard().stringForKey("appVersion"), LoginDeviceFields::shortVersion());
    EXPECT_EQ(guides->subviews().size(), 3u);
    EXPECT_EQ(guides->contentSize().width, 3 * 375.0);
    auto pages = screen->guidePageControl();
    ASSERT_TRUE(pages);
    EXPECT_EQ(pages->frame(), (Rect { 20, 667 - 60, 335, 30 }));

    // An offset of 750 on pages 375 wide is page index 2. The end of scrolling is reported by
    // hand, since no finger moves the view here.
    guides->setContentOffset({ 2 * 375.0, 0 });
    screen->scrollViewDidEndDecelerating(*guides);
    EXPECT_EQ(pages->currentPage(), 2);
    m_env.advanceBy(seconds(1));
    ViewRenderer::writePng(*m_delegate->window(), test::drawingPath("login/guide.png"), 2);

    // The tap goes to the last page, and it takes away both the scroll view and the page control.
    auto third = guides->subviews().at(2);
    auto tap = std::dynamic_pointer_cast<TapGestureRecognizer>(third->gestureRecognizers().at(0));
    ASSERT_TRUE(tap);
    tap->tap({ 10, 10 });
    EXPECT_FALSE(screen->guideScrollView());
    EXPECT_FALSE(screen->guidePageControl());

    // The same version again: no second showing.
    screen->dismissWelcomePage();
    EXPECT_FALSE(screen->guideScrollView());
}

}
}

namespace vorlo::test {
namespace {

TEST_F(LoginLaunchTest, EachLayoutFitsItsScreen)
{
    const Size sizes[] = { { 320, 480 }, { 320, 568 }, { 375, 667 }, { 414, 736 } };
    LoginNib::registerLayouts();
    for (const Size& size : sizes) {
        SCOPED_TRACE(size.height);
        Screen::main().setSize(size);
        std::string nib = AppDelegate::loginNibName(size);
        auto screen = LoginViewController::create(nib);
        // Asking for the view loads it, which must happen before its outlets are used. The
        // appearance call is made by hand because no navigation controller shows this screen.
        screen->view();
        screen->welcomeImage->setHidden(true);
        screen->viewWillAppear(false);
        // From top to bottom without overlapping, and all on the screen.
        std::vector<std::shared_ptr<View>> column { screen->userHeadImage, screen->accountTextFiled, screen->pwdTextField,
            screen->btnLogin, screen->btnRegister, screen->btnForgetPwd, screen->btnQQ };
        // Touching edges are allowed. As each view starts at or below the end of the one before,
        // checking the last bottom edge against the screen height covers the whole column.
        for (std::size_t i = 1; i < column.size(); ++i)
            EXPECT_LE(column[i - 1]->frame().maxY(), column[i]->frame().y()) << i;
        EXPECT_LE(screen->btnQQ->frame().maxY(), size.height);
        EXPECT_EQ(screen->btnLogin->layer()->cornerRadius(), 23);
        EXPECT_LE(screen->userListTable->frame().maxX(), size.width);
        std::string file = test::drawingPath("login/login-" + std::to_string(static_cast<int>(size.width)) + "x"
            + std::to_string(static_cast<int>(size.height)) + ".png");
        screen->view()->layoutIfNeeded();
        ViewRenderer::writePng(*screen->view(), file, 2);
    }
}

}
}
