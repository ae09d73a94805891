// The app launched as the program entry launches it: the real platform clients and the features
// that installFeatures plugs into the seams.
#include "account/login/LoginViewController.h"
#include "core/media/ImageUtils.h"
#include "core/shell/AppDelegate.h"
#include "core/shell/AppSeams.h"
#include "core/stores/DataManager.h"
#include "core/stores/SignedInUser.h"
#include "core/stores/UserInfo.h"
#include "platform/media/Image.h"
#include "platform/sdk/analytics/AnalyticsClient.h"
#include "platform/sdk/im/ImClient.h"
#include "platform/sdk/map/MapManager.h"
#include "platform/sdk/share/ShareClient.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ViewTreeDump.h"
#include "platform/ui/Window.h"
#include "tests/app/LaunchedApp.h"
#include "tests/support/SampleSchool.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>

namespace vorlo {
namespace {

class AppLaunchTest : public ::testing::Test {
protected:
    test::TestEnvironment m_env;
    test::LaunchedApp m_app { m_env };
    std::shared_ptr<AppDelegate> m_delegate { m_app.delegate };
};

TEST_F(AppLaunchTest, ThePlatformClientsAreStartedAsTheLaunchAsks)
{
    auto& analytics = AnalyticsClient::shared();
    EXPECT_TRUE(analytics.isStarted());
    EXPECT_EQ(analytics.reportPolicy(), 1);
    EXPECT_EQ(analytics.channelId(), "");
    EXPECT_EQ(analytics.appVersion(), "1.0");
    EXPECT_TRUE(ShareClient::shared().hasAppKey());
    for (auto* platform : { SharePlatform::qq, SharePlatform::wechatSession, SharePlatform::sina })
        EXPECT_TRUE(ShareClient::shared().isRegistered(platform)) << platform;
    EXPECT_TRUE(ImClient::shared()->isRegistered());
    EXPECT_EQ(ImClient::shared()->pushCertificateName(), "production");
    auto events = ImClient::shared()->lifecycleEvents();
    EXPECT_NE(std::find(events.begin(), events.end(), "didFinishLaunching"), events.end());
    EXPECT_TRUE(MapManager::anyStarted());
    EXPECT_TRUE(std::filesystem::exists(DataManager::databasePath()));
    ASSERT_TRUE(m_delegate->pushClient());
    EXPECT_EQ(m_delegate->pushClient()->appVersion(), "1");
    EXPECT_GE(ShareClient::shared().becameActiveCount(), 1);
}

TEST_F(AppLaunchTest, TheWindowShowsTheLoginScreen)
{
    auto window = m_delegate->window();
    ASSERT_TRUE(window);
    auto navigation = std::dynamic_pointer_cast<NavigationController>(window->rootViewController());
    ASSERT_TRUE(navigation);
    ASSERT_EQ(navigation->viewControllers().size(), 1u);
    auto login = std::dynamic_pointer_cast<LoginViewController>(navigation->viewControllers().front());
    ASSERT_TRUE(login);
    EXPECT_EQ(std::dynamic_pointer_cast<LoginViewController>(m_delegate->loginView()), login);
    EXPECT_TRUE(login->isViewLoaded());
    EXPECT_TRUE(login->accountTextFiled);
    EXPECT_TRUE(login->welcomeImage && login->welcomeImage->superview()) << "the welcome picture covers it at first";
    std::string dump = ViewTreeDump::dump(*window);
    EXPECT_EQ(dump.rfind("Window (0,0,", 0), 0u) << dump;
    EXPECT_NE(dump.find("登录"), std::string::npos) << dump;
}

TEST_F(AppLaunchTest, TheSignedInUserReaderReadsTheSessionRecord)
{
    UserInfo::sharedUserInfo()->babyName = "小明";
    UserInfo::sharedUserInfo()->userId = 7;
    auto fields = SignedInUser::current();
    EXPECT_EQ(fields.babyName, "小明");
    EXPECT_EQ(fields.userId, Json(7));
}

TEST_F(AppLaunchTest, AVideoGetsItsFirstPictureAsItsCover)
{
    auto cover = ImageUtils::getVideoImage(test::SampleSchool::defaultFolder() / "videos" / "sample.mp4");
    ASSERT_TRUE(cover) << "a recorded or picked video needs a cover to be sent";
    EXPECT_GT(cover->size().width, 0);
    EXPECT_FALSE(ImageUtils::getVideoImage(m_env.root() / "missing.mp4"));
}

}
}
