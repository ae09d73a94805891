// Social-account login from the login screen's buttons, and the registration screen in its social
// and phone modes.
#include "tests/account/LoginFixture.h"

#include "account/login/RegisterLoginViewController.h"
#include "core/stores/DeviceIdTool.h"
#include "platform/foundation/Reachability.h"
#include "platform/sdk/share/ShareClient.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewRenderer.h"
#include "tests/support/Drawings.h"
#include "widgets/popups/ActivityView.h"

namespace vorlo::test {
namespace {

// Follows a social login from the QQ button, through the account prepared in ShareClient, to the
// fake server, and then the registration screen that a new user is sent to. The server's isLogin
// value decides between the tab bar and registration, and registration sends the same request
// again, this time with a password. In phone mode that screen posts to a different address and
// opens the school search instead. ShareClient and the reachability monitor are shared objects, so
// whatever a test changes in them has to be put back.
const SocialAccount qqAccount { "小红妈妈", "qq-uid-77", "http://img.example/qq77.jpg", "qq-token-77" };

class SocialLoginTest : public LoginFixture {
protected:
    // The platform account must be in place before a button asks for it. With the automatic login
    // off, a launch stays on the login screen, where the buttons are.
    SocialLoginTest()
    {
        ShareClient::shared().setLoginAccount("qq", qqAccount);
        UserDefaults::standard().setInteger(0, "NeedAutoLogin");
    }
    // The response code lives in the shared client and would otherwise reach the next test, which
    // could start with a cancelled or failed platform.
    ~SocialLoginTest() override { ShareClient::shared().setNextResponseCode(ShareResponse::success); }

    // Brings the app to a usable login screen. The side requests get their answers before the
    // launch, and three seconds outlast the two of the welcome picture.
    void launchReady()
    {
        answerSideRequests();
        launchAndWelcome();
        m_env.advanceBy(seconds(3));
    }
    void answerSocial(const Json& answer)
    {
        m_server.answer("POST", "member/thirdUserRegisterLogin", FakeSchoolServer::Answer::envelope(answer));
    }
    // Gives null while another screen is on top, so it can be polled until the registration screen
    // arrives.
    std::shared_ptr<RegisterLoginViewController> registerScreen() const
    {
        return std::dynamic_pointer_cast<RegisterLoginViewController>(m_delegate->Nav1()->topViewController());
    }
};

// All cases run in one launch, one after the other on the same login screen. The known account has
// to come last, because it leaves that screen for the tab bar.
TEST_F(SocialLoginTest, ThePlatformsAnswerDecidesWhatFollows)
{
    Json known = userAnswer("qq-uid-77", 77, 0);
    known["isLogin"] = true;
    // This case also expects the messaging client to be logged in. The registration test further
    // down, which adds no password to its answer, expects the opposite.
    known["password"] = "im-pass-77";
    Json unknown = { { "result", 0 }, { "isLogin", false } };
    struct Case {
        const char* what;
        int code;
        Json answer;
        std::string toast;
        bool tabBar;
        bool registers;
    };
    const Case cases[] = {
        { "cancelled", ShareResponse::cancelled, nullptr, "已取消", false, false },
        { "failed at the platform", 503, nullptr, "授权超时，请重试", false, false },
        { "refused by the server", 200, Json { { "result", 1 }, { "failInfo", "账号异常" } }, "账号异常", false, false },
        { "a new social account", 200, unknown, "", false, true },
        { "a known social account", 200, known, "", true, false },
    };
    // A saved entry of the same account, which the social login removes.
    saveAccount(userAnswer("qq-uid-77", 77, 0), LoginTool::accountLogin, "pw-77");
    UserInfo::clearUserInfo();
    UserDefaults::standard().setInteger(0, "NeedAutoLogin");
    launchReady();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this, at(0) below would return the request of an earlier case.
        m_server.clearRequests();
        if (!c.answer.is_null())
            answerSocial(c.answer);
        ShareClient::shared().setNextResponseCode(c.code);
        login()->btnQQ->sendActions(ControlEvent::TouchUpInside);
        if (c.answer.is_null()) {
            // Waiting for the toast first makes the empty request list meaningful: by then the
            // platform's answer has been handled, and a request would already have been sent.
            ASSERT_TRUE(waitFor([&] { return toasted(c.toast); }));
            EXPECT_TRUE(m_server.requestsTo("POST", "member/thirdUserRegisterLogin").empty());
            continue;
        }
        ASSERT_TRUE(waitFor([&] { return !m_server.requestsTo("POST", "member/thirdUserRegisterLogin").empty(); }));
        Json body = m_server.requestsTo("POST", "member/thirdUserRegisterLogin").at(0).json();
        EXPECT_FALSE(body.contains("password")) << "the first request carries no password";
        EXPECT_EQ(body["uid"], "qq-uid-77");
        EXPECT_EQ(body["type"], 0);
        EXPECT_EQ(body["nickName"], "小红妈妈");
        EXPECT_EQ(body["logoUrl"], "http://img.example/qq77.jpg");
        // Only the presence of the device fields is checked, as their values depend on the device
        // and not on the social account.
        for (const char* key : { "cid", "version", "mobileType", "phoneOs", "brand", "imei" })
            EXPECT_TRUE(body.contains(key)) << key;
        if (!c.toast.empty()) {
            ASSERT_TRUE(waitFor([&] { return toasted(c.toast); }));
        }
        if (c.registers) {
            ASSERT_TRUE(waitFor([&] { return registerScreen() != nullptr; }));
            m_env.advanceBy(seconds(1));
            auto screen = registerScreen();
            EXPECT_FALSE(screen->isRegisterByPhone());
            EXPECT_EQ(screen->textNickName()->text(), "小红妈妈");
            EXPECT_EQ(screen->userLogo()->imageUrl(), "http://img.example/qq77.jpg");
            EXPECT_EQ(screen->titleLabel()->text(), "注册登录");
            ViewRenderer::writePng(*m_delegate->window(), test::drawingPath("login/register-login.png"), 2);
            // Popped without animation, so the login screen is on top again when the next case
            // presses its button.
            m_delegate->Nav1()->popViewController(false);
        }
        if (c.tabBar) {
            ASSERT_TRUE(waitFor([&] { return tabBarShows() && ImClient::shared()->isLoggedIn(); }));
            // A social login is never repeated automatically, so both defaults are 0 even though
            // the user is now logged in.
            EXPECT_EQ(UserDefaults::standard().integerForKey("NeedAutoLogin"), 0);
            EXPECT_EQ(UserDefaults::standard().integerForKey("LastLoginType"), 0);
            // Either no file or an empty list is accepted. The existence test comes first, so the
            // list is not dereferenced when there is no file.
            EXPECT_FALSE(std::filesystem::exists(SavedAccountEntry::filePath()) && !SavedAccountEntry::readList()->empty());
            EXPECT_FALSE(SavedPasswordStore::read("qq-uid-77"));
        } else {
            EXPECT_FALSE(tabBarShows());
        }
    }
}

TEST_F(SocialLoginTest, NoNetworkAsksNoPlatform)
{
    launchReady();
    Reachability::sharedMonitor().setTestStatus(ReachabilityStatus::NotReachable);
    login()->btnQQ->sendActions(ControlEvent::TouchUpInside);
    m_env.runUntilIdle();
    // The override is lifted as soon as the press has been handled, since the monitor is shared
    // and later tests would otherwise run offline.
    Reachability::sharedMonitor().setTestStatus(std::nullopt);
    EXPECT_TRUE(toasted("网络异常，请检查您的网络连接"));
    EXPECT_FALSE(toasted("已取消"));
}

// checkForm returns the first refusal, or an empty string when the form is good. An empty password
// is also shorter than six, yet it gets the message about missing entries, so completeness is
// checked before length. The name with a space has only five characters and fails on the space,
// and abc-123 is long enough but fails on the hyphen.
TEST_F(SocialLoginTest, TheRegistrationFormsChecksComeInTheirOrder)
{
    struct Case {
        std::string nickName;
        std::string password;
        std::string refusal;
    };
    const Case cases[] = {
        { "", "abc123", "您填写完整的注册信息" },
        { "小红", "", "您填写完整的注册信息" },
        { "一二三四五六七八九十一", "abc123", "昵称支持1-10位汉字、英文、数字" },
        { "小红 妈妈", "abc123", "昵称支持1-10位汉字、英文、数字" },
        { "小红", "abc12", "请输入6-16位密码" },
        { "小红", "abc-123", "密码支持6-16位大写、小写英文和数字" },
        { "小红", "abc123", "" },
        { "Tom2", "ABCdef123456", "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(RegisterLoginViewController::checkForm(c.nickName, c.password), c.refusal) << c.nickName << " / " << c.password;
}

TEST_F(SocialLoginTest, TheFieldsAreCutWithoutSplittingACharacter)
{
    launchReady();
    auto info = std::make_shared<RegisterInfo>();
    // Twelve characters, two over the limit. The limit applies while editing, so a name filled in
    // by the screen is not cut.
    info->nickName = "一二三四五六七八九十一二";
    auto screen = RegisterLoginViewController::create(info);
    m_delegate->Nav1()->pushViewController(screen, false);
    m_env.runUntilIdle();
    EXPECT_EQ(screen->textNickName()->text(), "一二三四五六七八九十一二") << "a long platform name stays until it is edited";

    struct Case {
        std::shared_ptr<TextField> field;
        std::string typed;
        std::string kept;
        std::string toast;
    };
    // Lengths count UTF-16 units. The emoji takes two, so fifteen letters and an emoji make 17
    // against a limit of 16, and the text falls back to 15 instead of keeping half a character.
    // Seventeen plain letters are simply cut to 16.
    const Case cases[] = {
        // Nine units, then a character of two units: the cut at 10 would fall inside it.
        { screen->textNickName(), "abcdefghi😀", "abcdefghi", "昵称最多支持10个字符" },
        { screen->textNickName(), "一二三四五六七八九十一", "一二三四五六七八九十", "昵称最多支持10个字符" },
        { screen->textPassword(), "abcdefghijklmno😀", "abcdefghijklmno", "密码最多16位" },
        { screen->textPassword(), "abcdefghijklmnopq", "abcdefghijklmnop", "密码最多16位" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        c.field->setText("");
        c.field->becomeFirstResponder();
        // insertText acts like typing and so triggers the limit. The field is emptied first, so
        // the result comes from this case's text alone.
        c.field->insertText(c.typed);
        EXPECT_EQ(c.field->text(), c.kept);
        EXPECT_TRUE(toasted(c.toast));
    }
}

TEST_F(SocialLoginTest, ANewSocialAccountRegistersAndReachesTheTabBarWithoutMessaging)
{
    launchReady();
    // The values are matched by position, so a changed order of fields in RegisterInfo would
    // silently put them in the wrong places.
    auto info = std::make_shared<RegisterInfo>(RegisterInfo { "qq-uid-77", "小红妈妈", "", "http://img.example/qq77.jpg", "", 0 });
    auto screen = RegisterLoginViewController::create(info);
    m_delegate->Nav1()->pushViewController(screen, false);
    m_env.runUntilIdle();
    answerSocial(userAnswer("qq-uid-77", 77, 0));
    // The name is already filled in from the platform account, so the password is the only thing
    // the user has to add.
    screen->textPassword()->setText("abc123");
    screen->btnNext()->sendActions(ControlEvent::TouchUpInside);
    // Read straight after the press, before any waiting, while the request is still under way.
    EXPECT_EQ(screen->progress()->label()->text(), "正在登录");
    ASSERT_TRUE(waitFor([&] { return tabBarShows(); }));
    Json body = m_server.requestsTo("POST", "member/thirdUserRegisterLogin").at(0).json();
    EXPECT_EQ(body["password"], "abc123");
    EXPECT_EQ(body["nickName"], "小红妈妈");
    // Lets outstanding work finish first, so that a messaging login that merely came late would
    // still be noticed.
    m_env.runUntilIdle();
    EXPECT_FALSE(ImClient::shared()->isLoggedIn());
    EXPECT_EQ(UserDefaults::standard().integerForKey("LastLoginType"), 0);
}

TEST_F(SocialLoginTest, ThePhoneModeRegistersTheNumberAndOpensTheSchoolSearch)
{
    std::vector<Json> opened;
    // Stands in for the school search: it records the values it is opened with and returns a plain
    // controller for the navigation to show. It must be registered before the button is pressed.
    AppSeams::shared().screens.registerScreen("AddSchoolViewController", [&](const ScreenArgs& args) {
        opened.push_back(args.values);
        return std::make_shared<ViewController>();
    });
    launchReady();
    auto info = std::make_shared<RegisterInfo>();
    info->phoneNumber = "13800001077";
    info->registerType = RegisterInfo::phoneAfterUnbind;
    // Made by name through the screen registry, as other parts of the app would open it, so the
    // test also covers handing over the record in ScreenArgs.
    auto screen = std::dynamic_pointer_cast<RegisterLoginViewController>(
        AppSeams::shared().screens.make("RegisterLoginViewController", [&] { ScreenArgs args; args.setRecord(info); return args; }()));
    ASSERT_TRUE(screen);
    m_delegate->Nav1()->pushViewController(screen, false);
    m_env.runUntilIdle();
    EXPECT_TRUE(screen->isRegisterByPhone());
    EXPECT_EQ(screen->titleLabel()->text(), "注册登录");
    EXPECT_EQ(screen->textNickName()->text(), "");
    EXPECT_EQ(screen->textPassword()->text(), "");

    Json answer = userAnswer("phone77", 77, 0);
    m_server.answer("POST", "app/openRegister/savePhoneRegister", FakeSchoolServer::Answer::envelope(answer));
    screen->textNickName()->setText("小红");
    screen->textPassword()->setText("abc123");
    screen->btnNext()->sendActions(ControlEvent::TouchUpInside);
    EXPECT_EQ(screen->progress()->label()->text(), "正在注册");
    ASSERT_TRUE(waitFor([&] { return !opened.empty(); }));
    Json body = m_server.requestsTo("POST", "app/openRegister/savePhoneRegister").at(0).json();
    EXPECT_EQ(body["phone"], "13800001077");
    EXPECT_EQ(body["password"], "abc123");
    EXPECT_EQ(body["imei"], DeviceIdTool::UDID16());
    EXPECT_FALSE(body.contains("authCode"));
    EXPECT_EQ(opened[0], (Json { { "flag", true } }));
    // Registering by phone counts as a mobile login, kind 2, and leaves an entry and a password
    // behind, unlike the social kind. The password is filed under the account from the server's
    // answer, phone77, and not under the number that was sent.
    EXPECT_EQ(json::integerValue(SavedAccountEntry::readList()->at(0), "loginType"), 2);
    EXPECT_EQ(SavedPasswordStore::read("phone77"), "abc123");
    EXPECT_FALSE(tabBarShows()) << "the school search's skip button reaches the tab bar";
}

}
}
