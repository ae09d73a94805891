// A login by hand from the request to the steps after it: the bodies as the server receives them,
// the order of the steps, the answers that refuse, and where the passwords go.
#include "tests/account/LoginFixture.h"

#include "core/StringUtil.h"
#include "core/stores/DeviceIdTool.h"
#include "core/stores/MD5.h"
#include "platform/foundation/Base64.h"
#include "platform/foundation/Keychain.h"
#include "platform/media/ImageResources.h"
#include "platform/sdk/share/ShareClient.h"
#include "widgets/popups/ActivityView.h"

#include <sys/stat.h>

#include <fstream>
#include <iterator>

namespace vorlo::test {
namespace {

class LoginCompletionTest : public LoginFixture {
protected:
    // Launches with the welcome picture gone and answers for the login and the steps after it.
    void launchReady(const Json& loginAnswer, int activityCount = 0)
    {
        answerLogin(loginAnswer);
        answerSideRequests(activityCount);
        // Set before the launch, so that the login under test is the one typed by hand.
        UserDefaults::standard().setInteger(0, "NeedAutoLogin");
        launchAndWelcome();
        m_env.advanceBy(seconds(3));
    }
    // The counts are exact, so a test that logs in twice must clear the recorded requests in
    // between. A filled update time shows that the activity answer has been processed and not
    // merely that its request arrived. An authority of 0 requires that no such request has been
    // recorded.
    bool sideRequestsArrived(std::size_t authority)
    {
        return waitFor([&] {
            return m_server.requestsTo("POST", "app/activity/newActivityInfo").size() == 1
                && m_server.requestsTo("POST", "app/customServer/authority").size() == authority
                && !UserInfo::sharedUserInfo()->activitylastUpdateTime.empty();
        });
    }
    // A missing item or image gives an empty name, so the comparison fails with a readable message
    // instead of a crash.
    std::string tabImage(const std::shared_ptr<NavigationController>& navigation) const
    {
        auto item = navigation->tabBarItem();
        return item && item->image() ? ImageResources::nameOf(*item->image()) : std::string();
    }
};

TEST_F(LoginCompletionTest, AnAccountLoginSendsItsBodiesAndRunsTheStepsAfterItInOrder)
{
    std::vector<std::string> order;
    // Looks at the tab bar at the moment the notification is posted, since afterwards the order of
    // the two could no longer be told.
    auto watch = NotificationCenter::defaultCenter().addObserver("sendMessage", [&](const Notification&) {
        order.push_back(tabBarShows() ? "sendMessage after the tab bar" : "sendMessage before the tab bar");
    });
    // The adjoining literals join to "110activityLastUpdateTime": user id 11, then user type 0. It
    // must be stored before the login, because the activity request is expected to carry this
    // time.
    UserDefaults::standard().setString("2026-01-01 07:00:00", "11" "0" "activityLastUpdateTime");
    launchReady(userAnswer("parent1", 11, 0), 2);
    typeAndLogin("parent1", "pw-parent-1");
    ASSERT_TRUE(waitFor([&] { return tabBarShows(); }));
    ASSERT_TRUE(sideRequestsArrived(1));
    ASSERT_TRUE(waitFor([&] { return !order.empty(); }));

    auto loginBody = m_server.requestsTo("POST", "member.do?login").at(0).json();
    Json expected = {
        { "account", "parent1" }, { "password", "pw-parent-1" }, { "imei", DeviceIdTool::UDID16() }, { "cid", m_delegate->clientId() },
        { "version", LoginDeviceFields::shortVersion() }, { "mobileType", "iPhone" }, { "phoneOs", "iOS 8.4" }, { "brand", "Apple" },
    };
    // Compares the whole object, so an extra field fails as surely as a missing one.
    EXPECT_EQ(loginBody, expected);
    // One other request comes before the login, which puts it at index 1. Any later step that
    // overtook it would take that place.
    EXPECT_EQ(m_server.requests().at(1).path, "/member.do") << "the login comes before the steps after it";

    // The login body carries the device id as it is, while the two side requests carry its MD5
    // digest under the same name, imei.
    std::string digest = MD5::md5(DeviceIdTool::UDID16());
    auto authority = m_server.requestsTo("POST", "app/customServer/authority").at(0);
    EXPECT_EQ(authority.queryValue("account"), "parent1");
    EXPECT_EQ(authority.queryValue("schoolId"), "9");
    EXPECT_EQ(authority.queryValue("imei"), digest);
    // The parameters travel twice, in the query and again as an identical body.
    EXPECT_EQ(authority.body, authority.query);
    auto activity = m_server.requestsTo("POST", "app/activity/newActivityInfo").at(0);
    for (auto [key, value] : std::vector<std::pair<std::string, std::string>> {
             { "account", "parent1" }, { "imei", digest }, { "userId", "11" }, { "userType", "0" }, { "schoolId", "9" }, { "time", "2026-01-01 07:00:00" } })
        EXPECT_EQ(activity.queryValue(key), value) << key;

    // Also proves that the notification was posted just once.
    EXPECT_EQ(order, std::vector<std::string> { "sendMessage after the tab bar" });
    auto im = ImClient::shared();
    EXPECT_EQ(im->currentUsername(), "parent1");
    EXPECT_EQ(im->pushNickname(), "Vorlo");
    // The authority answer may still be on its way when the other steps are done.
    EXPECT_TRUE(waitFor([] { return UserInfo::sharedUserInfo()->showServiceMenu; }));
    // The time from the answer has replaced the 07:00:00 that was sent.
    EXPECT_EQ(UserInfo::sharedUserInfo()->activitylastUpdateTime, "2026-01-01 08:00:00");
    // The two activities passed to launchReady turn the tab's image red. The test below sees the
    // plain image with a count of 0.
    EXPECT_EQ(tabImage(m_delegate->Nav3()), "index3unsel-red");
    EXPECT_EQ(m_delegate->flags().isUserLogin, "yes");
    EXPECT_EQ(SavedPasswordStore::read("parent1"), "pw-parent-1");
    EXPECT_TRUE(login()->isWelcomeDismissed());
}

TEST_F(LoginCompletionTest, WhoGetsTheAuthorityRequestAndTheMessagingSignIn)
{
    struct Case {
        const char* who;
        Json answer;
        bool authority;
        bool messaging;
    };
    const Case cases[] = {
        { "a parent", userAnswer("parent1", 11, 0), true, true },
        { "a teacher", userAnswer("teacher2", 22, 1), false, true },
        { "a virtual-school parent", userAnswer("xny1001", 33, 0), false, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.who);
        // Each pass is a fresh launch within one process, so shared state is reset first and the
        // new delegate is in place before launchReady runs.
        Application::shared().reset();
        AppSeams::reset();
        plainHomeTab();
        m_server.clearRequests();
        UserInfo::clearUserInfo();
        auto im = ImClient::shared();
        // The messaging client is shared between passes. A sign-in left from the teacher would
        // make the virtual-school parent look signed in.
        if (im->isLoggedIn())
            im->logoff(false, {});
        m_delegate = std::make_shared<AppDelegate>(m_clients);
        Application::shared().setDelegate(m_delegate);
        launchReady(c.answer);
        typeAndLogin(json::description(c.answer, "account"), "pw");
        ASSERT_TRUE(sideRequestsArrived(c.authority ? 1 : 0));
        if (c.messaging) {
            ASSERT_TRUE(waitFor([&] { return im->isLoggedIn(); }));
        }
        // The server has the authority request; its answer comes back on the main loop after it.
        if (c.authority) {
            ASSERT_TRUE(waitFor([&] { return UserInfo::sharedUserInfo()->showServiceMenu; }));
        }
        // Lets pending work finish before the checks that something did not happen, so a late
        // sign-in or menu change would still be caught.
        m_env.runUntilIdle();
        EXPECT_EQ(im->isLoggedIn(), c.messaging);
        EXPECT_EQ(UserInfo::sharedUserInfo()->showServiceMenu, c.authority);
        EXPECT_EQ(tabImage(m_delegate->Nav3()), "index3unsel") << "no new activity, no red dot";
    }
}

TEST_F(LoginCompletionTest, AFailedMessagingSignInShowsNothing)
{
    int sent = 0;
    auto watch = NotificationCenter::defaultCenter().addObserver("sendMessage", [&](const Notification&) { ++sent; });
    ImClient::shared()->setLoginOutcome(ImError { ImError::authenticationFailed, "refused" });
    // The client is shared, so the name is emptied first. The check at the end then shows that a
    // failed sign-in does not set it.
    ImClient::shared()->setPushNickname("");
    launchReady(userAnswer("parent1", 11, 0));
    typeAndLogin("parent1", "pw");
    ASSERT_TRUE(sideRequestsArrived(1));
    m_env.runUntilIdle();
    EXPECT_TRUE(tabBarShows());
    EXPECT_EQ(sent, 0);
    EXPECT_FALSE(ImClient::shared()->isLoggedIn());
    EXPECT_EQ(ImClient::shared()->pushNickname(), "");
    EXPECT_TRUE(toasts().empty());
}

TEST_F(LoginCompletionTest, RefusedAndUnreadableAnswersLeaveEverythingAsItWas)
{
    struct Case {
        const char* what;
        FakeSchoolServer::Answer answer;
        std::string banner;
    };
    // Only a usable failInfo text reaches the user, with the request to log in again added: "密码错误"
    // becomes "密码错误,请重新登录". A missing text, a "(null)" or a number falls back to the general login
    // failure. A body that can't be read and a 503 share the network message.
    const Case cases[] = {
        { "refused", FakeSchoolServer::Answer::envelope({ { "result", 1 }, { "failInfo", "密码错误" } }), "密码错误,请重新登录" },
        { "unreadable", FakeSchoolServer::Answer::text("<html>", "text/html"), "获取数据失败，请检查网络连接" },
        { "server down", FakeSchoolServer::Answer::text("down", "text/plain", 503), "获取数据失败，请检查网络连接" },
        { "no result", FakeSchoolServer::Answer::envelope({ { "failInfo", "?" } }), "登录失败，请重试" },
        { "refused without a text", FakeSchoolServer::Answer::envelope({ { "result", 1 } }), "登录失败，请重试" },
        { "refused with \"(null)\"", FakeSchoolServer::Answer::envelope({ { "result", 1 }, { "failInfo", "(null)" } }), "登录失败，请重试" },
        { "refused with a number", FakeSchoolServer::Answer::envelope({ { "result", 1 }, { "failInfo", 3 } }), "登录失败，请重试" },
    };
    // This answer only serves the launch. Each case puts its own in place before it logs in.
    launchReady(Json { { "result", 1 } });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_server.answer("POST", "member.do?login", c.answer);
        m_server.clearRequests();
        typeAndLogin("parent1", "pw");
        // Checked before the main loop is run again, so the activity view must appear with the tap
        // and not with the answer.
        EXPECT_FALSE(login()->aview()->isHidden());
        ASSERT_TRUE(waitFor([&] { return !banner().empty(); }));
        EXPECT_EQ(banner(), c.banner);
        EXPECT_TRUE(login()->aview()->isHidden());
        EXPECT_EQ(login()->accountTextFiled->text(), "parent1");
        EXPECT_EQ(login()->pwdTextField->text(), "pw");
        EXPECT_FALSE(tabBarShows());
        // A refused login must leave no saved account and no login type behind for a later launch
        // to find.
        EXPECT_FALSE(std::filesystem::exists(SavedAccountEntry::filePath()));
        EXPECT_FALSE(UserDefaults::standard().objectForKey("LastLoginType"));
        // The banner has to be gone before the next case, or its wait would end at once on the old
        // text.
        m_env.advanceBy(seconds(2));
        EXPECT_EQ(banner(), "");
    }
}

TEST_F(LoginCompletionTest, EmptyFieldsAreRefusedWithoutARequest)
{
    launchReady(userAnswer("parent1", 11, 0));
    for (auto [account, password] : std::vector<std::pair<std::string, std::string>> { { "", "pw" }, { "parent1", "" } }) {
        typeAndLogin(account, password);
        EXPECT_TRUE(toasted("账号或密码不能为空"));
    }
    // Gives a request sent by mistake the time to reach the server before its absence is checked.
    m_env.runUntilIdle();
    EXPECT_TRUE(m_server.requestsTo("POST", "member.do?login").empty());
}

// Every way a password or token passes: the typed password, the social platform's token and the
// messaging password that a social login answers with.
TEST_F(LoginCompletionTest, NoSecretReachesTheLogOrAFileOtherThanTheCredentialStore)
{
    const std::string typed = "Typed-Secret-7431";
    const std::string token = "Platform-Token-9902";
    const std::string messaging = "Im-Secret-5518";
    launchReady(userAnswer("parent1", 11, 0));
    typeAndLogin("parent1", typed);
    ASSERT_TRUE(sideRequestsArrived(1));
    ASSERT_TRUE(waitFor([&] { return ImClient::shared()->isLoggedIn(); }));

    m_delegate->loginOut();
    m_env.runUntilIdle();
    // The first login's requests would otherwise add to the exact counts awaited after the social
    // login.
    m_server.clearRequests();
    Json social = userAnswer("qquser", 44, 0);
    social["isLogin"] = true;
    social["password"] = messaging;
    m_server.answer("POST", "member/thirdUserRegisterLogin", FakeSchoolServer::Answer::envelope(social));
    ShareClient::shared().setLoginAccount("qq", { "QQ 用户", "qq-uid-1", "http://img.example/qq.jpg", token });
    login()->btnQQ->sendActions(ControlEvent::TouchUpInside);
    ASSERT_TRUE(waitFor([&] { return tabBarShows(); }));
    ASSERT_TRUE(sideRequestsArrived(1));
    m_env.runUntilIdle();

    // Runs after both logins and the logout, so the log lines of all three are searched.
    for (const auto& line : m_log.lines()) {
        for (const auto& secret : { typed, token, messaging })
            EXPECT_EQ(line.find(secret), std::string::npos) << line;
    }
    std::vector<std::filesystem::path> holding;
    for (auto& file : std::filesystem::recursive_directory_iterator(m_env.root())) {
        if (!file.is_regular_file())
            continue;
        std::ifstream in(file.path(), std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The credential store keeps its items' data in Base64.
        for (const auto& secret : { typed, token, messaging }) {
            // Each file is searched for the plain secret and for its Base64 form, because a plain
            // search alone would miss what the credential store holds.
            if (bytes.find(secret) != std::string::npos || bytes.find(base64Encode(secret)) != std::string::npos) {
                holding.push_back(file.path());
                // One hit is enough. A file with several secrets is listed once, which the
                // comparison with a single path relies on.
                break;
            }
        }
    }
    // Exact equality works both ways: no other file may hold a secret, and the store itself must
    // be found, which shows that the search can find one.
    EXPECT_EQ(holding, std::vector<std::filesystem::path> { Keychain::path() });
    // The first account's password outlives both the logout and the social login of another user.
    EXPECT_EQ(SavedPasswordStore::read("parent1"), typed);
    struct stat info {};
    ASSERT_EQ(::stat(Keychain::path().c_str(), &info), 0);
    // The mask drops the file type bits and leaves the permissions: 0600 lets the owner read and
    // write and gives group and others nothing.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

}
}
