// What the class chooser and push settings tests stand on: the screen environment, a fake school
// server as the base address, a signed-in user, and a navigation in a window on which a screen is
// pushed over a plain first screen; taps go through the window as a finger's would.
#pragma once

#include "tests/support/FakeSchoolServer.h"
#include "tests/widgets/ScreenTestSupport.h"

#include "core/shell/AppSeams.h"
#include "core/stores/UserInfo.h"
#include "platform/foundation/Settings.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ViewRenderer.h"
#include "widgets/screens/BaseUINavigationController.h"
#include "tests/support/Drawings.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace vorlo::test {

class SignedInScreenFixture : public ::testing::Test {
protected:
    SignedInScreenFixture()
    {
        EXPECT_TRUE(server.start());
        ::setenv("VORLO_BASE_URL", server.baseUrl().c_str(), 1);
        Settings::reload();
        AppSeams::reset();
        signIn(1, 0);
    }
    ~SignedInScreenFixture() override
    {
        AppSeams::reset();
        server.stop();
        ::unsetenv("VORLO_BASE_URL");
        Settings::reload();
    }

    void signIn(int userType, int classId)
    {
        auto user = UserInfo::sharedUserInfo();
        user->account = "staff01";
        user->userId = 21;
        user->userType = userType;
        user->schoolId = 4;
        user->classId = classId;
    }

    // Shows `screen` pushed over a plain first screen.
    void show(const std::shared_ptr<ViewController>& screen)
    {
        navigation = std::make_shared<BaseUINavigationController>(std::make_shared<ViewController>());
        window = env.showWindow(navigation);
        navigation->pushViewController(screen, false);
        env.runUntilIdle();
    }
    // A finger's tap on the middle of `view`. The run loop is left alone, so an answer the tap asks
    // for has not arrived yet when it returns.
    void tap(const View& view) { window->tapAt(view.convertPoint(view.bounds().center(), window.get())); }
    std::size_t stackSize() const { return navigation->viewControllers().size(); }
    bool toasted(const std::string& text) const { return std::find(env.toasts.begin(), env.toasts.end(), text) != env.toasts.end(); }
    void writePng(const std::string& name)
    {
        ViewRenderer::writePng(*window, test::drawingPath("choosers/" + name), 2);
    }

    ScreenEnvironment env;
    FakeSchoolServer server;
    std::shared_ptr<BaseUINavigationController> navigation;
    std::shared_ptr<Window> window;
};

}
