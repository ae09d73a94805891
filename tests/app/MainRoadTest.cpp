// The main road as scripts/run walks it, in-process on the manual clock: the app launched as the
// program launches it, against the fake school server with the sample school, driven as a finger
// would from the welcome picture to the home page and on to the person centre, whose dump and PNG
// end the walk.
#include "app/drive/MainRoadDriver.h"
#include "core/shell/AppDelegate.h"
#include "core/shell/AppSeams.h"
#include "core/stores/SignedInUser.h"
#include "core/stores/UserInfo.h"
#include "platform/foundation/Settings.h"
#include "platform/sdk/im/ImClient.h"
#include "platform/ui/Application.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"
#include "tests/app/LaunchedApp.h"
#include "tests/support/FakeSchoolServer.h"
#include "tests/support/ImageTools.h"
#include "tests/support/rtsp/RtspTestServer.h"
#include "tests/support/SampleSchool.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <sstream>

namespace vorlo::test {
namespace {

class MainRoadTest : public ::testing::Test {
protected:
    MainRoadTest()
    {
        EXPECT_TRUE(m_server.start());
        EXPECT_TRUE(m_school.load(SampleSchool::defaultFolder()));
        EXPECT_TRUE(m_camera.isRunning());
        m_school.setCameraUrl("rtsp://sample:cam%40road@127.0.0.1:" + std::to_string(m_camera.port()) + "/test");
        m_school.install(m_server);
        ::setenv("VORLO_BASE_URL", m_server.baseUrl().c_str(), 1);
        Settings::reload();
        Screen::main().setSize({ 375, 667 });
        Screen::main().setScale(2);
        m_app.emplace(m_env);
        m_delegate = m_app->delegate;
    }
    ~MainRoadTest() override
    {
        m_delegate.reset();
        m_app.reset();
        m_server.stop();
        ::unsetenv("VORLO_BASE_URL");
        Settings::reload();
    }

    MainRoadDriver::Options options()
    {
        MainRoadDriver::Options made;
        made.account = "13800000001";
        made.password = "sample-parent";
        made.outFolder = m_env.root() / "drive";
        made.scale = 2;
        // On the manual clock a step's time runs out as the timers are jumped to; the live picture
        // needs the kit's threads to have decoded two pictures by then.
        made.stepTimeout = seconds(600);
        made.sectionClasses = MainRoadDriver::homeSectionClasses();
        return made;
    }

    TestEnvironment m_env;
    // The live screen's camera, behind Digest authentication with a password that holds "@".
    RtspTestServer m_camera { RtspTestServer::kDefaultPipeline, 0, { "--auth", "digest", "--user", "sample", "--password", "cam@road" } };
    FakeSchoolServer m_server;
    SampleSchool m_school;
    std::optional<LaunchedApp> m_app;
    std::shared_ptr<AppDelegate> m_delegate;
};

TEST_F(MainRoadTest, TheParentWalksFromTheWelcomePictureToTheHomePage)
{
    MainRoadDriver driver(options(), [this] { return m_delegate->window(); });
    std::ostringstream out;
    ASSERT_TRUE(driver.run(out)) << out.str();
    EXPECT_TRUE(driver.failedStep().empty());

    // The sign-in was the login screen's own request, with what was typed.
    auto logins = m_server.requestsTo("POST", "member.do?login");
    ASSERT_EQ(logins.size(), 1u);
    EXPECT_EQ(logins[0].json()["account"], "13800000001");
    EXPECT_EQ(out.str().find("sample-parent"), std::string::npos) << "the password is never printed";

    // The home page with its header's answers, under the tab bar.
    const std::string dump = driver.dumpOf("home");
    EXPECT_NE(out.str().find("== home =="), std::string::npos);
    for (const char* expected : { "TabBar", "VLMainHeaderView", "春季运动会报名开始啦", "通讯录", "阳光实验幼儿园" })
        EXPECT_NE(dump.find(expected), std::string::npos) << expected << "\n" << dump;
    for (const auto& section : MainRoadDriver::homeSectionClasses())
        EXPECT_NE(dump.find(section), std::string::npos) << section;
    for (const char* target : { "app/homePage/adList", "app/homePage/newInfoList", "app/homePage/iconList",
             "app/homePage/getPersonalInfo", "app/scoreShop/hasNewTask", "app/activity/newActivityInfo" })
        EXPECT_FALSE(m_server.requestsTo("POST", target).empty()) << target;

    // Last the person centre, reached by its tab, with its header's answers.
    const std::string& person = driver.lastDump();
    EXPECT_NE(out.str().find("== person =="), std::string::npos);
    EXPECT_LT(out.str().find("== home =="), out.str().find("== person =="));
    for (const char* expected : { "VLHeaderReusableView", "小雨妈妈", "1280", "LV3", "书香宝宝", "连续登录", "P2001" })
        EXPECT_NE(person.find(expected), std::string::npos) << expected << "\n" << person;
    for (const char* target : { "app/homePage/getMyAlbumPhoto", "app/homePage/continueLogin", "app/customServer/authority" })
        EXPECT_FALSE(m_server.requestsTo("POST", target).empty()) << target;
    EXPECT_EQ(driver.pngPath().filename(), "person.png");

    // The PNG at the screen's pixel size, as another program reads it.
    ASSERT_TRUE(std::filesystem::exists(driver.pngPath()));
    EXPECT_EQ(runCommand("identify-im6.q16 -format '%w %h' '" + (m_env.root() / "drive" / "home.png").string() + "'"), "750 1334");

    // Then the notice list and its first notice, with its text, picture row and comments, saved too.
    const std::string notice = driver.dumpOf("notice");
    for (const char* expected : { "VLNoticeContentCell", "下周三上午去植物园春游", "收到，谢谢老师" })
        EXPECT_NE(notice.find(expected), std::string::npos) << expected << "\n" << notice;
    auto opened = m_server.requestsTo("GET", "notice.do?notice");
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].queryValue("noticeId"), "5003");
    EXPECT_FALSE(m_server.requestsTo("POST", "app/garden/getNoticeList").empty());
    EXPECT_FALSE(m_server.requestsTo("GET", "notice.do?commentList").empty());
    EXPECT_EQ(runCommand("identify-im6.q16 -format '%w %h' '" + (m_env.root() / "drive" / "notice.png").string() + "'"), "750 1334");
    // The walk ends back on the home page.
    EXPECT_NE(out.str().find("drive: home again"), std::string::npos);

    // Then an album's second photo in the browser, and the first camera's moving picture.
    const std::string album = driver.dumpOf("album");
    EXPECT_NE(album.find("PhotoView"), std::string::npos) << album;
    EXPECT_FALSE(m_server.requestsTo("POST", "app/album/pageById").empty());
    EXPECT_EQ(runCommand("identify-im6.q16 -format '%w %h' '" + (m_env.root() / "drive" / "album.png").string() + "'"), "750 1334");
    const std::string live = driver.dumpOf("live");
    EXPECT_NE(live.find("PlayWindow"), std::string::npos) << live;
    EXPECT_FALSE(m_server.requestsTo("GET", "camera.do?rtsp").empty());
    EXPECT_TRUE(std::filesystem::exists(m_env.root() / "drive" / "live.png"));
    EXPECT_LT(out.str().find("== notice =="), out.str().find("== album =="));
    EXPECT_LT(out.str().find("== album =="), out.str().find("== live =="));
    EXPECT_LT(out.str().find("== live =="), out.str().find("== activity =="));
    EXPECT_LT(out.str().find("== activity =="), out.str().find("== person =="));
    // Then the activities tab and the first activity's page with its works, saved too.
    const std::string activity = driver.dumpOf("activity");
    for (const char* expected : { "ActivityWorkCell", "我的家乡" })
        EXPECT_NE(activity.find(expected), std::string::npos) << expected << "\n" << activity;
    for (const char* target : { "app/action/getActivityList", "app/action/getUnreadNewsCount", "app/action/getProductList" })
        EXPECT_FALSE(m_server.requestsTo("POST", target).empty()) << target;
    EXPECT_EQ(runCommand("identify-im6.q16 -format '%w %h' '" + (m_env.root() / "drive" / "activity.png").string() + "'"), "750 1334");
    EXPECT_EQ(out.str().find("cam@road"), std::string::npos) << "the camera's password is never printed";
    EXPECT_EQ(out.str().find("cam%40road"), std::string::npos) << "the camera's password is never printed";
}

TEST_F(MainRoadTest, AStepThatTimesOutEndsTheWalkNamingIt)
{
    m_server.answer("POST", "member.do?login", FakeSchoolServer::Answer::envelope({ { "result", 1 }, { "failInfo", "账号或密码错误" } }));
    auto walk = options();
    walk.stepTimeout = seconds(30);
    MainRoadDriver driver(walk, [this] { return m_delegate->window(); });
    std::ostringstream out;
    EXPECT_FALSE(driver.run(out));
    EXPECT_EQ(driver.failedStep(), "tab bar");
    EXPECT_NE(out.str().find("step \"tab bar\" timed out"), std::string::npos) << out.str();
}

}
}
