// What the camera-list and live-screen flow tests stand on: the screen environment, the fake school
// server as the base address, a signed-in user and the app delegate's flags. The callback-style
// session takes the base address once per run, so one server serves every test of the binary, its
// scripts and records cleared between tests.
#pragma once

#include "tests/support/BaseUrlServer.h"
#include "tests/widgets/ScreenTestSupport.h"

#include "core/shell/AppDelegate.h"
#include "core/shell/AppSeams.h"
#include "core/stores/UserInfo.h"
#include "platform/foundation/Settings.h"
#include "platform/ui/Application.h"
#include "widgets/screens/BaseUINavigationController.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>

namespace vorlo::test {

class VideoScreenFixture : public ::testing::Test {
protected:
    VideoScreenFixture()
    {
        m_server.clearScripts();
        m_server.clearRequests();
        AppSeams::reset();
        m_delegate = std::make_shared<AppDelegate>();
        Application::shared().setDelegate(m_delegate);
        signIn(0);
    }
    ~VideoScreenFixture() override
    {
        AppSeams::reset();
        Application::shared().reset();
        m_server.releaseStalls();
    }

    void signIn(int userType, const std::string& permission = {})
    {
        auto user = UserInfo::sharedUserInfo();
        user->account = "parent01";
        user->userId = 11;
        user->userType = userType;
        user->schoolId = 3;
        user->classId = 5;
        user->permission = permission;
    }

    // Answers the authority and prompt requests with the given values.
    void scriptAuthority(int hasAuthority, Json prompt = Json())
    {
        m_server.answer("POST", "app/customServer/hasOnlineVedioAuthrity",
            FakeSchoolServer::Answer::envelope({ { "result", 0 }, { "resultInfo", { { "hasAuthority", hasAuthority } } } }));
        m_server.answer("POST", "camera/getVideoPrompt",
            FakeSchoolServer::Answer::envelope(prompt.is_null() ? Json { { "result", 1 } } : prompt));
    }

    std::size_t countOf(const std::string& method, const std::string& target) const { return m_server.requestsTo(method, target).size(); }

    ScreenEnvironment env;
    FakeSchoolServer& m_server { baseUrlServer() };
    std::shared_ptr<AppDelegate> m_delegate;
};

}
