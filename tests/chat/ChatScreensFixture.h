// What the conversation list, contacts and chat action tests stand on: the chat environment (the
// messaging client in the test's sandbox), the fake school server behind the base URL, a window
// with a navigation controller, and a finger through the window.
#pragma once

#include "tests/chat/ChatTestSupport.h"
#include "tests/support/BaseUrlServer.h"
#include "tests/support/FakeSchoolServer.h"

#include "core/shell/AppSeams.h"
#include "core/network/BaseService.h"
#include "chat/ViewControllerHUD.h"
#include "core/stores/UserInfo.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/Window.h"
#include "widgets/screens/BaseUINavigationController.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vorlo::test {

class ChatScreensFixture : public ::testing::Test {
protected:
    using Answer = FakeSchoolServer::Answer;

    ChatScreensFixture()
    {
        server.clearScripts();
        server.clearRequests();
        AppSeams::reset();
        auto user = UserInfo::sharedUserInfo();
        user->userId = 3003;
        user->schoolId = 3;
        user->classId = 201;
        user->userName = "小明妈妈";
        user->schoolName = "阳光实验幼儿园";
        user->setClassName("小一班");
        user->isVirtualSchoolAccount = false;
        navigation = std::make_shared<BaseUINavigationController>(std::make_shared<ViewController>());
        window = env.showWindow(navigation);
    }
    ~ChatScreensFixture() override
    {
        server.releaseStalls();
        env.runUntil([] { return BaseService::sharedClient()->inFlightCount() == 0; }, seconds(30));
        env.runUntilIdle();
        AppSeams::reset();
    }

    void signInTeacher()
    {
        auto user = UserInfo::sharedUserInfo();
        user->userType = 1;
        user->userId = 7001;
        user->roleName = "班主任";
        user->userName = "王老师";
    }

    void push(const std::shared_ptr<ViewController>& screen)
    {
        navigation->pushViewController(screen, false);
        env.runUntilIdle();
    }
    bool waitFor(const std::function<bool()>& done) { return env.runUntil(done, seconds(30)); }
    bool waitForRequests(const std::string& method, const std::string& target, std::size_t count)
    {
        const bool arrived = waitFor([&] { return server.requestsTo(method, target).size() >= count; });
        // The answer's turn on the main loop.
        waitFor([] { return BaseService::sharedClient()->inFlightCount() == 0; });
        env.runUntilIdle();
        return arrived;
    }
    std::vector<FakeSchoolServer::Request> requestsTo(const std::string& method, const std::string& target) const
    {
        return server.requestsTo(method, target);
    }
    // A finger on the middle of `view`, through the window; true when the touch reached it.
    bool tapOn(const View& view)
    {
        const Rect frame = view.convertRect(view.bounds(), nullptr);
        auto hit = window->tapAt({ frame.midX(), frame.midY() });
        env.runUntilIdle();
        for (auto at = hit; at; at = at->superview())
            if (at.get() == &view)
                return true;
        ADD_FAILURE() << "the tap reached " << (hit ? hit->debugText() : std::string("nothing"));
        return false;
    }
    // The text hints over the window, newest last.
    std::vector<std::shared_ptr<ProgressHUD>> hints() const
    {
        std::vector<std::shared_ptr<ProgressHUD>> found;
        for (const auto& child : window->subviews())
            if (auto hud = std::dynamic_pointer_cast<ProgressHUD>(child); hud && hud->mode() == ProgressHUD::Mode::Text && !hud->isHidden())
                found.push_back(hud);
        return found;
    }
    std::string lastHint() const
    {
        auto shown = hints();
        return shown.empty() ? std::string {} : shown.back()->labelText();
    }
    // Whether the screen's progress overlay is up.
    static bool overlayShown(const ViewController& screen)
    {
        auto hud = currentHud(screen);
        return hud && hud->isShowing();
    }
    const ViewController* top() const { return navigation->topViewController().get(); }

    ChatEnvironment env;
    FakeSchoolServer& server = baseUrlServer();
    std::shared_ptr<NavigationController> navigation;
    std::shared_ptr<Window> window;
};

}
