// What a screen that has been left shows of its late work: nothing (a toast, an alert, a pop-up, a
// pushed screen), whether the work is the answer to a request it sent from a tap, an answer to its
// service or its timer; while a screen that leaves itself in its answer still says so, and one
// failed request gives one message.
#include "tests/support/BaseUrlServer.h"
#include "tests/widgets/ScreenTestSupport.h"

#include "core/BaseService.h"
#include "core/BaseServiceDelegate.h"
#include "core/ToastChannel.h"
#include "core/VLBaseRequest.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ScreenScope.h"
#include "platform/ui/TabBarController.h"
#include "widgets/BaseUINavigationController.h"
#include "widgets/BaseViewController.h"
#include "widgets/PopupHost.h"
#include "widgets/ScreenTimer.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace vorlo::test {
namespace {

constexpr const char* kPath = "app/test/late";

// A screen with a button that asks the server and, on the answer, does what the test chose.
class AskingScreen : public BaseViewController, public BaseServiceDelegate {
public:
    std::function<void(AskingScreen&)> onAnswer;

    void viewDidLoad() override
    {
        BaseViewController::viewDidLoad();
        button = std::make_shared<Button>(ButtonType::Custom, Rect { 100, 200, 100, 44 });
        std::weak_ptr<ViewController> weak = weak_from_this();
        button->addTarget([weak](Control&) {
            if (auto self = std::static_pointer_cast<AskingScreen>(weak.lock()))
                self->ask();
        }, ControlEvent::TouchUpInside);
        view()->addSubview(button);
    }
    void ask()
    {
        std::weak_ptr<ViewController> weak = weak_from_this();
        VLBaseRequest::requestDictionaryWithPostURL(kPath, Json::object(), [weak](const Json&) {
            if (auto self = std::static_pointer_cast<AskingScreen>(weak.lock()); self && self->onAnswer)
                self->onAnswer(*self);
        }, [] { ToastChannel::show("数据获取失败，请检查网络连接"); });
    }
    void dataComplete(const Json&, int) override { ToastChannel::show("已完成"); }
    void dataFailed(const Json&, int) override { ToastChannel::show("数据获取失败，请检查网络连接"); }
    void tick() { ToastChannel::show("时间到"); }

    std::shared_ptr<Button> button;
    ScreenTimer timer;
};

class LeftScreenTest : public ::testing::Test {
protected:
    LeftScreenTest()
    {
        server.clearScripts();
        server.clearRequests();
        tabs->setViewControllers({ navigation });
        window = env.showWindow(tabs);
        navigation->pushViewController(screen, true);
        env.advanceBy(seconds(1));
    }
    ~LeftScreenTest() override { server.releaseStalls(); }

    void tapAsk() { window->tapAt(screen->button->convertPoint({ 50, 22 }, window.get())); }
    void popScreen()
    {
        window->tapAt(screen->backBtn()->convertPoint({ 30, 15 }, window.get()));
        env.advanceBy(seconds(1));
        ASSERT_TRUE(screen->hasBeenLeft());
    }
    // Lets the stalled answer come and waits until it has been handled.
    void answerNow()
    {
        server.releaseStalls();
        ASSERT_TRUE(env.runUntil([&] { return answered; }, seconds(30)));
    }

    ScreenEnvironment env;
    FakeSchoolServer& server { baseUrlServer() };
    std::shared_ptr<ViewController> root { std::make_shared<ViewController>() };
    std::shared_ptr<BaseUINavigationController> navigation { std::make_shared<BaseUINavigationController>(root) };
    std::shared_ptr<TabBarController> tabs { std::make_shared<TabBarController>() };
    std::shared_ptr<AskingScreen> screen { std::make_shared<AskingScreen>() };
    std::shared_ptr<Window> window;
    bool answered { false };
};

FakeSchoolServer::Answer stalled()
{
    auto answer = FakeSchoolServer::Answer::envelope({ { "result", 0 } });
    answer.stall = true;
    return answer;
}

TEST_F(LeftScreenTest, ALateAnswerToATapShowsNothingOnceTheScreenHasBeenLeft)
{
    server.answer("POST", kPath, stalled());
    auto other = std::make_shared<ViewController>();
    screen->onAnswer = [&](AskingScreen& self) {
        answered = true;
        ToastChannel::show("删除成功");
        auto alert = std::make_shared<AlertView>("提示", "确定？", std::weak_ptr<AlertViewDelegate> {}, "取消", std::vector<std::string> {});
        alert->show();
        if (auto top = PopupHost::topView())
            top->addSubview(std::make_shared<View>(Rect { 0, 0, 10, 10 }));
        navigation->pushViewController(other, false);
        self.presentViewController(std::make_shared<ViewController>(), false);
    };
    tapAsk();
    ASSERT_TRUE(server.waitForRequestCount(1));
    popScreen();
    const auto rootViews = root->view()->subviews().size();
    answerNow();
    EXPECT_TRUE(env.toasts.empty());
    EXPECT_TRUE(AlertView::visibleAlerts().empty());
    EXPECT_EQ(root->view()->subviews().size(), rootViews);
    EXPECT_EQ(navigation->topViewController(), root);
    EXPECT_FALSE(root->presentedViewController());
}

TEST_F(LeftScreenTest, TheSameAnswerShowsWhileTheScreenShowsAndAfterItLeavesItself)
{
    server.answer("POST", kPath, FakeSchoolServer::Answer::envelope({ { "result", 0 } }));
    screen->onAnswer = [&](AskingScreen& self) {
        answered = true;
        self.navigationController()->popViewController(true);
        ToastChannel::show("发布成功");
    };
    tapAsk();
    ASSERT_TRUE(env.runUntil([&] { return answered; }, seconds(30)));
    EXPECT_EQ(env.toasts, (std::vector<std::string> { "发布成功" }));
}

TEST_F(LeftScreenTest, AServicesLateAnswerAndFailureShowNothingAfterAPop)
{
    auto service = std::make_shared<BaseService>(screen);
    server.answer("POST", kPath, stalled());
    service->sendPostHttpByBody(server.baseUrl() + kPath, 1, Json::object());
    server.enqueue("POST", "app/test/refused", FakeSchoolServer::Answer::text("", "text/plain", 500));
    ASSERT_TRUE(server.waitForRequestCount(1));
    popScreen();
    service->sendPostHttpByBody(server.baseUrl() + "app/test/refused", 2, Json::object());
    server.releaseStalls();
    ASSERT_TRUE(env.runUntil([&] { return BaseService::sharedClient()->inFlightCount() == 0; }, seconds(30)));
    env.runUntilIdle();
    // Neither the screen's "已完成" nor the failure's message, the screen's or the service's own.
    EXPECT_TRUE(env.toasts.empty());
}

TEST_F(LeftScreenTest, AFailedRequestGivesOneMessage)
{
    auto service = std::make_shared<BaseService>(screen);
    server.answer("POST", kPath, FakeSchoolServer::Answer::text("", "text/plain", 500));
    service->sendPostHttpByBody(server.baseUrl() + kPath, 1, Json::object());
    ASSERT_TRUE(env.runUntil([&] { return !env.toasts.empty(); }, seconds(30)));
    env.runUntilIdle();
    EXPECT_EQ(env.toasts, (std::vector<std::string> { "数据获取失败，请检查网络连接" }));

    // A delegate that says nothing leaves the service's own message.
    struct Quiet : BaseServiceDelegate {
        void dataComplete(const Json&, int) override { }
        void dataFailed(const Json&, int) override { }
    };
    auto quiet = std::make_shared<Quiet>();
    env.toasts.clear();
    std::make_shared<BaseService>(quiet)->sendPostHttpByBody(server.baseUrl() + kPath, 1, Json::object());
    ASSERT_TRUE(env.runUntil([&] { return !env.toasts.empty(); }, seconds(30)));
    EXPECT_EQ(env.toasts, (std::vector<std::string> { BaseService::networkFailureToast }));
}

TEST_F(LeftScreenTest, ATimerOfAScreenThatHasBeenLeftShowsNothing)
{
    screen->timer.start(seconds(5), std::weak_ptr<AskingScreen>(screen), &AskingScreen::tick);
    env.advanceBy(seconds(5));
    EXPECT_EQ(env.toasts, (std::vector<std::string> { "时间到" }));
    popScreen();
    env.toasts.clear();
    env.advanceBy(seconds(5));
    EXPECT_TRUE(env.toasts.empty());
    // Shown again, it speaks again.
    navigation->pushViewController(screen, false);
    env.advanceBy(seconds(5));
    EXPECT_FALSE(env.toasts.empty());
}

TEST_F(LeftScreenTest, ADismissedOrReplacedScreenHasBeenLeftAndAScopeOfNoScreenHidesTheOuterOne)
{
    auto presented = std::make_shared<AskingScreen>();
    screen->presentViewController(presented, false);
    EXPECT_FALSE(presented->hasBeenLeft());
    // Covered by a full-screen screen is not left: its answers still show.
    EXPECT_FALSE(screen->hasBeenLeft());
    presented->dismissViewController(false);
    EXPECT_TRUE(presented->hasBeenLeft());
    EXPECT_FALSE(screen->hasBeenLeft());

    window->setRootViewController(std::make_shared<ViewController>());
    EXPECT_TRUE(screen->hasBeenLeft());
    {
        ScreenScope left(screen.get());
        EXPECT_TRUE(ScreenScope::isLeft());
        ScreenScope app(nullptr);
        EXPECT_FALSE(ScreenScope::isLeft());
    }
    EXPECT_FALSE(ScreenScope::isLeft());
}

}
}
