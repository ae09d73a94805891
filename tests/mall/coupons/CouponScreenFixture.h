// What the coupon screen tests stand on: the test binary's fake school server as the base address
// (pictures served from the test's own folder), a signed-in parent, the mall's registrations, a
// navigation in a shown window of the chosen size, and screen doubles that record what they are
// opened with. Taps go through the window as a finger's would.
#pragma once

#include "mall/MallInstall.h"

#include "tests/support/BaseUrlServer.h"
#include "tests/support/Drawings.h"
#include "tests/widgets/ScreenTestSupport.h"

#include "core/shell/AppSeams.h"
#include "core/stores/UserInfo.h"
#include "widgets/cells/ListEmptyView.h"
#include "widgets/screens/BaseUINavigationController.h"

#include "platform/foundation/Json.h"
#include "platform/ui/ImageLoader.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ViewRenderer.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace vorlo::test {

inline Json couponOk(Json resultInfo) { return { { "result", 0 }, { "resultInfo", std::move(resultInfo) } }; }

class CouponScreenFixture : public ::testing::Test {
protected:
    explicit CouponScreenFixture(Size screen = { 375, 667 })
        : env(screen)
    {
        server.clearScripts();
        server.clearRequests();
        ImageLoader::shared().reset();
        pictures = env.root() / "pictures";
        std::filesystem::create_directories(pictures);
        server.serveFolder("pictures/", pictures);
        AppSeams::reset();
        installMallFeature(AppSeams::shared());
        auto user = UserInfo::sharedUserInfo();
        user->account = "13800000001";
        user->userId = 11;
        user->userType = 0;
        user->schoolId = 3;
        user->classId = 5;
        user->imgBaseUrl = server.baseUrl();
    }
    ~CouponScreenFixture() override
    {
        server.releaseStalls();
        env.runUntilIdle();
        window.reset();
        navigation.reset();
        ListEmptyView::dismiss();
        ImageLoader::shared().reset();
        AppSeams::reset();
        server.clearScripts();
    }

    void answer(const std::string& target, const Json& value) { server.answer("POST", target, FakeSchoolServer::Answer::envelope(value)); }
    void enqueue(const std::string& target, const Json& value) { server.enqueue("POST", target, FakeSchoolServer::Answer::envelope(value)); }
    void stall(const std::string& target, const Json& value)
    {
        auto stalled = FakeSchoolServer::Answer::envelope(value);
        stalled.stall = true;
        server.answer("POST", target, stalled);
    }
    // A request that ends without an answer (the connection drops).
    void drop(const std::string& target)
    {
        FakeSchoolServer::Answer dropped;
        dropped.dropConnection = true;
        server.answer("POST", target, dropped);
    }
    std::vector<FakeSchoolServer::Request> sent(const std::string& target) const { return server.requestsTo("POST", target); }
    bool waitFor(const std::function<bool()>& done) { return env.runUntil(done, seconds(30)); }
    // Waits for the `count`th request to `target` and for its answer to be handled.
    bool waitForAnswers(const std::string& target, std::size_t count, const std::function<bool()>& handled)
    {
        return waitFor([&] { return sent(target).size() >= count && handled(); });
    }

    // Shows `screen` pushed over a plain first screen.
    void show(const std::shared_ptr<ViewController>& screen)
    {
        navigation = std::make_shared<BaseUINavigationController>(std::make_shared<ViewController>());
        window = env.showWindow(navigation);
        navigation->pushViewController(screen, false);
        env.runUntilIdle();
    }
    std::shared_ptr<ViewController> top() const { return navigation->topViewController(); }
    // A finger's tap on the middle of `view`.
    void tap(const View& view) { window->tapAt(view.convertPoint(view.bounds().center(), window.get())); }
    bool toasted(const std::string& text) const { return std::count(env.toasts.begin(), env.toasts.end(), text) > 0; }
    std::size_t toastCount(const std::string& text) const { return static_cast<std::size_t>(std::count(env.toasts.begin(), env.toasts.end(), text)); }
    // Doubles of `names` that record their values and opener.
    void recordScreens(const std::vector<std::string>& names)
    {
        for (const auto& name : names)
            AppSeams::shared().screens.registerScreen(name, [this, name](const ScreenArgs& args) {
                opened.push_back({ name, args.values });
                return std::make_shared<ViewController>();
            });
    }
    void writePng(const std::string& name)
    {
        window->layoutIfNeeded();
        ViewRenderer::writePng(*window, test::drawingPath("coupons/" + name), 2);
    }

    struct Opened {
        std::string className;
        Json values;
    };

    ScreenEnvironment env;
    FakeSchoolServer& server = baseUrlServer();
    std::filesystem::path pictures;
    std::shared_ptr<BaseUINavigationController> navigation;
    std::shared_ptr<Window> window;
    std::vector<Opened> opened;
};

}
