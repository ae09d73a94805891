// The video folder plugged into the app: after sign-in the second tab is the camera list, the
// logout's compose clearing is the compose folder's, and the live screen opens through the registry.
#include "tests/video/VideoScreenFixture.h"

#include "core/media/VideoUtil.h"
#include "video/OnlineVideoViewController.h"
#include "video/VideoListViewController.h"

#include "core/shell/FeatureInstall.h"
#include "platform/sdk/im/ImClient.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"

#include <fstream>

using namespace vorlo;

class VideoInstall : public test::VideoScreenFixture { };

TEST_F(VideoInstall, AfterSignInTheSecondTabIsTheCameraList)
{
    // The features go in before the launch, so that the camera list is registered by the time the
    // sign-in builds the tabs.
    installFeatures(AppSeams::shared());
    ImClient::setSharedFolder(env.root() / "im");
    auto delegate = std::make_shared<AppDelegate>();
    Application::shared().setDelegate(delegate);
    Application::shared().launch(Json::object());
    env.runUntilIdle();
    delegate->loginDone("");
    env.runUntilIdle();
    ASSERT_TRUE(delegate->Nav2());
    EXPECT_TRUE(std::dynamic_pointer_cast<VideoListViewController>(delegate->Nav2()->viewControllers().front()));
    EXPECT_TRUE(std::dynamic_pointer_cast<VideoListViewController>(delegate->videoView()));

    auto composes = VideoUtil::composePhotoFilePath();
    // A file inside shows that the clearing copes with a folder that is not empty and removes the
    // folder itself as well.
    std::ofstream(composes / "page.jpg") << "x";
    ASSERT_TRUE(AppSeams::shared().clearComposePhotoFile);
    AppSeams::shared().clearComposePhotoFile();
    EXPECT_FALSE(std::filesystem::exists(composes));

    // The screen is made by its name from JSON arguments. The channel arrives as the text "2" and
    // must end up as the number 2 in mChannelId.
    auto live = AppSeams::shared().screens.make("OnlineVideoViewController",
        ScreenArgs(Json { { "camera", { { "cameraName", "大一班" }, { "deviceNo", "D001" }, { "channelNo", "2" } } }, { "systemTime", "09:00" } }));
    auto screen = std::dynamic_pointer_cast<OnlineVideoViewController>(live);
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->mCameraName, "大一班");
    EXPECT_EQ(screen->mChannelId, 2);
    EXPECT_EQ(screen->systemTime, "09:00");
}

TEST_F(VideoInstall, WhatATestRegisteredStays)
{
    // A plain ViewController, so the cast further down would succeed only if the installation had
    // replaced this root.
    auto mine = [](const std::string&) { return std::make_shared<ViewController>(); };
    AppSeams::shared().tabRoots[AppSeams::TabRoot::VideoList] = mine;
    bool cleared = false;
    AppSeams::shared().clearComposePhotoFile = [&] { cleared = true; };
    // Runs after the test has made its own entries, because the rule checked is that installing
    // leaves an entry alone if it is already set. One tab root and clearComposePhotoFile stand as
    // examples.
    installFeatures(AppSeams::shared());
    EXPECT_FALSE(std::dynamic_pointer_cast<VideoListViewController>(AppSeams::shared().tabRoot(AppSeams::TabRoot::VideoList, "")));
    AppSeams::shared().clearComposePhotoFile();
    EXPECT_TRUE(cleared);
}
