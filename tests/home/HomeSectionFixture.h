// What the home section tests stand on: the screen environment, the fake school server as the
// base address (the callback-style session takes it once per run, so one server serves the whole
// binary, its scripts and records cleared between tests), a signed-in parent whose picture base is
// that server, the sample pictures, and a window to put a section in.
#pragma once

#include "tests/support/BaseUrlServer.h"
#include "tests/support/SampleSchool.h"
#include "tests/widgets/ScreenTestSupport.h"

#include "core/stores/SignedInUser.h"
#include "core/stores/UserInfo.h"
#include "platform/ui/ImageLoader.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/ViewRenderer.h"
#include "tests/support/Drawings.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>

namespace vorlo::test {

class HomeSectionFixture : public ::testing::Test {
protected:
    HomeSectionFixture()
    {
        m_server.clearScripts();
        m_server.clearRequests();
        // Loads left from an earlier test lost their tasks with its run loop.
        ImageLoader::shared().reset();
        m_server.serveFolder("pictures/", SampleSchool::defaultFolder() / "pictures");
        auto user = UserInfo::sharedUserInfo();
        user->account = "13800000001";
        user->userId = 2001;
        user->userType = 0;
        user->schoolId = 101;
        user->classId = 201;
        user->imgBaseUrl = m_server.baseUrl();
        // As the app delegate installs it at launch.
        SignedInUser::setReader([] {
            auto user = UserInfo::sharedUserInfo();
            return SignedInUserFields { user->userId, user->userType, user->relation, user->babyName, user->imgBaseUrl };
        });
    }
    ~HomeSectionFixture() override
    {
        SignedInUser::setReader(nullptr);
        m_server.releaseStalls();
        // A request still under way would reach the server after the next test has cleared its
        // records and count there as that test's.
        EXPECT_TRUE(settle());
    }

    void answer(const std::string& action, const Json& envelope)
    {
        m_server.answer("POST", "app/homePage/" + action, FakeSchoolServer::Answer::envelope(envelope));
    }
    static Json ok(const Json& resultInfo) { return { { "result", 0 }, { "resultInfo", resultInfo } }; }
    std::size_t countOf(const std::string& action) const { return m_server.requestsTo("POST", "app/homePage/" + action).size(); }

    // Waits until every request under way (pictures too) has answered and its answer was handled.
    bool settle()
    {
        const bool settled = env.runUntil([this] { return env.loop().pendingWorkCount() == 0 && ImageLoader::shared().pendingLoads() == 0; });
        env.runUntilIdle();
        return settled;
    }

    // Puts a section on a white screen in a window, at the top.
    std::shared_ptr<Window> show(const std::shared_ptr<View>& section)
    {
        auto screen = std::make_shared<ViewController>();
        screen->view()->setBackgroundColor(Color::whiteColor());
        screen->view()->addSubview(section);
        return env.showWindow(screen);
    }
    // Draws the window to the sandbox's drawings/homesec/<name>.png once the pictures under way have loaded.
    void draw(const std::shared_ptr<Window>& window, const std::string& name)
    {
        window->layoutIfNeeded();
        EXPECT_TRUE(settle());
        EXPECT_TRUE(ViewRenderer::writePng(*window, test::drawingPath("homesec/" + name + ".png"), 2));
    }

    ScreenEnvironment env;
    FakeSchoolServer& m_server { baseUrlServer() };
};

}
