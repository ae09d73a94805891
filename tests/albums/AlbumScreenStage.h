// What the album screen tests stand on: the shared fake server as the base address, an
// application delegate, and a navigation stack in a shown window of the chosen screen size. The
// stage ends with the upload list emptied, stalled answers released, the screen dropped and the
// seams reset.
#pragma once

#include "albums/upload/ImageUploadManager.h"
#include "core/shell/AppDelegate.h"
#include "core/shell/AppSeams.h"
#include "tests/albums/AlbumsTestSupport.h"
#include "tests/widgets/ScreenTestSupport.h"
#include "widgets/screens/BaseUINavigationController.h"

#include "platform/ui/Application.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

#include <memory>

namespace vorlo::test {

class AlbumScreenStage : public ::testing::Test {
protected:
    explicit AlbumScreenStage(Size screen = { 375, 667 })
        : env(screen)
    {
    }
    // Before the sign-in and the seams: clean scripts, the base address and the delegate.
    void startStage()
    {
        server.clearScripts();
        server.clearRequests();
        base = std::make_unique<ServerBase>(server);
        app = std::make_shared<AppDelegate>();
        Application::shared().setDelegate(app);
    }
    void showStage()
    {
        root = std::make_shared<ViewController>();
        navigation = std::make_shared<BaseUINavigationController>(root);
        window = env.showWindow(navigation);
    }
    void TearDown() override
    {
        if (auto queue = ImageUploadManager::current())
            queue->removeAllTask();
        server.releaseStalls();
        env.runUntil([] { return false; }, milliseconds(300));
        dropScreen();
        Application::shared().setDelegate(nullptr);
        AppSeams::reset();
        base.reset();
        server.clearScripts();
    }
    // Lets go of the screen under test.
    virtual void dropScreen() = 0;

    ScreenEnvironment env;
    FakeSchoolServer& server = sharedAlbumServer();
    std::unique_ptr<ServerBase> base;
    std::shared_ptr<AppDelegate> app;
    std::shared_ptr<ViewController> root;
    std::shared_ptr<BaseUINavigationController> navigation;
    std::shared_ptr<Window> window;
};

}
