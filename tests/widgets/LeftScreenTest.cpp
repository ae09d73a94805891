// What a screen that has been left shows of its late work: nothing (a toast, an alert, a pop-up, a
// pushed screen), whether the work is the answer to a request it sent from a tap, an answer to its
// service, its upload, a messaging client's callback or event, its timer or a delayed call; whether it was
// popped, dropped from the middle of its stack, dismissed or taken out of the window with what it
// presented, and from the moment it went, inside the transition too; while a screen that leaves
// itself in its answer still says so, and one failed request gives one message.
#include "tests/support/BaseUrlServer.h"
#include "tests/widgets/ScreenTestSupport.h"

#include "core/network/BaseService.h"
#include "core/network/BaseServiceDelegate.h"
#include "core/network/LedgerSendDelegate.h"
#include "core/network/SendLedger.h"
#include "core/network/VLBaseRequest.h"
#include "core/shell/ToastChannel.h"
#include "core/upload/OssService.h"
#include "core/upload/VLOssTool.h"
#include "platform/foundation/JsonReaders.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/Timer.h"
#include "platform/media/Image.h"
#include "platform/sdk/im/ImClient.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ScreenScope.h"
#include "platform/ui/TabBarController.h"
#include "widgets/popups/ActivityView.h"
#include "widgets/popups/PopupHost.h"
#include "widgets/screens/BaseUINavigationController.h"
#include "widgets/screens/BaseViewController.h"
#include "widgets/screens/ScreenTimer.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>

namespace vorlo::test {
namespace {

constexpr const char* kPath = "app/test/late";

// A screen with a button that asks the server (or starts what the test chose) and, on the answer,
// does what the test chose.
class AskingScreen : public BaseViewController, public BaseServiceDelegate, public VLOssToolDelegate, public ImClientDelegate {
public:
    std::function<void(AskingScreen&)> onAnswer;
    std::function<void(AskingScreen&)> onTap;

    void viewDidLoad() override
    {
        BaseViewController::viewDidLoad();
        button = std::make_shared<Button>(ButtonType::Custom, Rect { 100, 200, 100, 44 });
        std::weak_ptr<ViewController> weak = weak_from_this();
        button->addTarget([weak](Control&) {
            if (auto self = std::static_pointer_cast<AskingScreen>(weak.lock()))
                self->onTap ? self->onTap(*self) : self->ask();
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
    void uploadSuccess(const std::vector<std::string>&) override
    {
        uploaded = true;
        ToastChannel::show("上传成功");
    }
    void didInterruptRecording() override
    {
        heard = true;
        ToastChannel::show("录音已中断");
    }

    std::shared_ptr<Button> button;
    ScreenTimer timer;
    std::shared_ptr<VLOssTool> tool;
    std::shared_ptr<Timer> plainTimer;
    std::shared_ptr<ActivityView> box;
    bool uploaded { false };
    ImDelegateToken imToken;
    bool heard { false };
};

class LeftScreenTest : public ::testing::Test {
public:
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

    void tapAsk() { tapButtonOf(*screen); }
    void tapButtonOf(AskingScreen& on) { window->tapAt(on.button->convertPoint({ 50, 22 }, window.get())); }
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

// A send of the app's ledger that fails late: told once while its screen shows (by the screen);
// after the screen has been left, or has gone, by nobody, neither the screen nor the service over
// the screen beneath.
TEST_F(LeftScreenTest, ALateFailureOfALedgerSendShowsOnlyOverItsOwnScreen)
{
    enum class Then { Shows, Left, Gone };
    for (Then then : { Then::Shows, Then::Left, Then::Gone }) {
        SCOPED_TRACE(static_cast<int>(then));
        server.clearRequests();
        auto failing = FakeSchoolServer::Answer::text("", "text/plain", 502);
        failing.stall = true;
        server.answer("POST", kPath, failing);
        auto sender = then == Then::Shows ? screen : std::make_shared<AskingScreen>();
        if (sender != screen) {
            navigation->pushViewController(sender, false);
            env.advanceBy(seconds(1));
        }
        const std::string key = SendLedger::key("late", std::to_string(static_cast<int>(then)));
        ASSERT_TRUE(LedgerSendDelegate::send<BaseService>(key, std::weak_ptr<AskingScreen>(sender),
            [&](BaseService& service) { service.sendPostHttpByBody(server.baseUrl() + kPath, 1, Json::object()); }));
        ASSERT_TRUE(server.waitForRequestCount(1));
        if (then != Then::Shows) {
            navigation->popViewController(false);
            env.advanceBy(seconds(1));
            ASSERT_TRUE(sender->hasBeenLeft());
        }
        std::weak_ptr<AskingScreen> weakSender = sender;
        if (then == Then::Gone) {
            sender.reset();
            ASSERT_TRUE(weakSender.expired());
        }
        env.toasts.clear();
        server.releaseStalls();
        ASSERT_TRUE(env.runUntil([&] { return !SendLedger::shared().isBusy(key); }, seconds(30)));
        env.runUntilIdle();
        if (then == Then::Shows)
            EXPECT_EQ(env.toasts, (std::vector<std::string> { "数据获取失败，请检查网络连接" }));
        else
            EXPECT_TRUE(env.toasts.empty()) << env.toasts.front();
    }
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

TEST_F(LeftScreenTest, ReplacingTheRootThatPresentsLeavesEveryScreenAndTakesThePresentedOneAway)
{
    server.answer("POST", kPath, stalled());
    screen->onAnswer = [&](AskingScreen&) {
        answered = true;
        ToastChannel::show("数据获取失败，请检查网络连接");
    };
    tapAsk();
    ASSERT_TRUE(server.waitForRequestCount(1));
    // A full-screen present takes the tab bar's view out of the window, as the photo browser does.
    auto presented = std::make_shared<AskingScreen>();
    screen->presentViewController(presented, true);
    env.advanceBy(seconds(1));
    ASSERT_EQ(tabs->presentedViewController(), presented);
    std::weak_ptr<ViewController> oldTabs = tabs, oldScreen = screen, oldPresented = presented;
    const std::weak_ptr<View> presentedView = presented->view();

    auto login = std::make_shared<ViewController>();
    window->setRootViewController(login);
    EXPECT_TRUE(screen->hasBeenLeft());
    EXPECT_TRUE(presented->hasBeenLeft());
    EXPECT_FALSE(tabs->presentedViewController());
    EXPECT_FALSE(presented->view()->window()) << "the presented view stays under the login screen";
    answerNow();
    EXPECT_TRUE(env.toasts.empty());

    // Nothing but the test held the old tree.
    presented.reset();
    screen.reset();
    navigation.reset();
    tabs.reset();
    root.reset();
    env.runUntilIdle();
    EXPECT_TRUE(oldTabs.expired());
    EXPECT_TRUE(oldScreen.expired());
    EXPECT_TRUE(oldPresented.expired());
    EXPECT_TRUE(presentedView.expired());
}

TEST_F(LeftScreenTest, AScreenIsLeftFromTheMomentItGoesNotWhenItsTransitionEnds)
{
    struct Case {
        const char* how;
        std::function<void(LeftScreenTest&)> go;
    };
    const Case cases[] = {
        { "dropped from the middle of its stack",
            [](LeftScreenTest& t) {
                t.navigation->pushViewController(std::make_shared<ViewController>(), true);
                t.env.advanceBy(seconds(1));
                t.navigation->popToRootViewController(true);
            } },
        { "popped while its stack is not showing",
            [](LeftScreenTest& t) {
                t.screen->presentViewController(std::make_shared<ViewController>(), false);
                t.navigation->popViewController(true);
            } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        server.answer("POST", kPath, stalled());
        answered = false;
        env.toasts.clear();
        screen->onAnswer = [&](AskingScreen&) {
            answered = true;
            ToastChannel::show("删除成功");
        };
        tapAsk();
        ASSERT_TRUE(server.waitForRequestCount(1));
        c.go(*this);
        EXPECT_TRUE(screen->hasBeenLeft());
        // The answer comes within the transition: the clock has not moved.
        answerNow();
        EXPECT_TRUE(env.toasts.empty());
        env.advanceBy(seconds(1));
        if (auto shown = tabs->presentedViewController()) {
            shown->dismissViewController(false);
        }
        navigation->pushViewController(screen, false);
        env.advanceBy(seconds(1));
        server.clearRequests();
    }

    // A dismissed screen: its own answer within the dismiss shows nothing over the screen beneath.
    auto presented = std::make_shared<AskingScreen>();
    screen->presentViewController(presented, false);
    server.answer("POST", kPath, stalled());
    answered = false;
    env.toasts.clear();
    presented->onAnswer = [&](AskingScreen&) {
        answered = true;
        ToastChannel::show("删除成功");
    };
    tapButtonOf(*presented);
    ASSERT_TRUE(server.waitForRequestCount(1));
    presented->dismissViewController(true);
    EXPECT_TRUE(presented->hasBeenLeft());
    EXPECT_FALSE(screen->hasBeenLeft());
    answerNow();
    EXPECT_TRUE(env.toasts.empty());
    env.advanceBy(seconds(1));
}

// Each kind of callback made for a screen carries the screen's scope: it speaks while the screen
// shows and says nothing once the screen has been left.
TEST_F(LeftScreenTest, EveryKindOfCallbackRunsInItsScreensScope)
{
    struct Kind {
        const char* name;
        // What a tap on the screen starts.
        std::function<void(LeftScreenTest&, AskingScreen&)> start;
        // Lets what it started come back.
        std::function<void(LeftScreenTest&)> come;
    };
    const Kind kinds[] = {
        { "the messaging client's callback",
            [](LeftScreenTest& t, AskingScreen& self) {
                ImClient::shared()->cancelRecording(ScreenScope::bind(&self, [&t](const std::optional<ImError>&) {
                    t.answered = true;
                    ToastChannel::show("录音未开始");
                }));
            },
            [](LeftScreenTest& t) { ASSERT_TRUE(t.env.runUntil([&] { return t.answered; })); } },
        { "the messaging client's delegate events (the screen registered itself)",
            [](LeftScreenTest&, AskingScreen& self) {
                self.heard = false;
                self.imToken = ImClient::shared()->addDelegate(std::static_pointer_cast<AskingScreen>(self.shared_from_this()));
            },
            [](LeftScreenTest& t) {
                ImClient::shared()->interruptRecording();
                ASSERT_TRUE(t.env.runUntil([&] { return t.screen->heard; }));
            } },
        { "an upload's answers",
            [](LeftScreenTest& t, AskingScreen& self) {
                auto held = FakeSchoolServer::Answer::text("", "text/plain", 200);
                held.stall = true;
                t.server.answer("PUT", "oss", held);
                self.uploaded = false;
                self.tool = VLOssTool::create();
                self.tool->setDelegate(std::static_pointer_cast<AskingScreen>(self.shared_from_this()));
                self.tool->uploadDataToOSS(VLOssTool::File { Image::imageWithColor(Color::whiteColor()) }, "/x/1.jpg", "", "image/jpg");
            },
            [](LeftScreenTest& t) {
                ASSERT_TRUE(t.env.runUntil([&] { return !t.server.requestsTo("PUT", "oss").empty(); }));
                t.server.releaseStalls();
                ASSERT_TRUE(t.env.runUntil([&] { return t.screen->uploaded; }));
            } },
        { "a timer",
            [](LeftScreenTest& t, AskingScreen& self) {
                self.plainTimer = Timer::scheduled(seconds(5), false, ScreenScope::bind(&self, [&t](Timer&) {
                    t.answered = true;
                    ToastChannel::show("时间到");
                }));
            },
            [](LeftScreenTest& t) { t.env.advanceBy(seconds(5)); } },
        { "a delayed call (the loading box's time-out)",
            [](LeftScreenTest&, AskingScreen& self) { self.box = ActivityView::initWithShow(true); },
            [](LeftScreenTest& t) {
                t.env.advanceBy(seconds(ActivityView::timeOutSeconds + 1));
                EXPECT_TRUE(t.screen->box->isHidden());
            } },
    };
    std::string base = server.baseUrl();
    server.respond("POST", OssService::signAction, [base](const FakeSchoolServer::Request& request) {
        Json urls = Json::object();
        const Json body = request.json();
        for (const auto& key : json::member(body, "keys"))
            urls[key["name"].get<std::string>()] = base + "oss?name=" + percentEncode(key["name"].get<std::string>());
        return FakeSchoolServer::Answer::envelope({ { "result", 0 }, { "resultInfo", urls } });
    });
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.name);
        const auto start = kind.start;
        screen->onTap = [this, start](AskingScreen& self) { start(*this, self); };
        // While the screen shows, it speaks.
        answered = false;
        env.toasts.clear();
        server.clearRequests();
        tapAsk();
        kind.come(*this);
        EXPECT_FALSE(env.toasts.empty());
        // Once it has been left, it says nothing.
        answered = false;
        env.toasts.clear();
        server.clearRequests();
        tapAsk();
        // Taken away by the app (the loading box covers the back button, as it does on a screen).
        navigation->popViewController(true);
        env.advanceBy(seconds(1));
        ASSERT_TRUE(screen->hasBeenLeft());
        kind.come(*this);
        EXPECT_TRUE(env.toasts.empty());
        navigation->pushViewController(screen, false);
        env.advanceBy(seconds(1));
    }
}

// A late answer that moves a screen the person is already taking away (dismisses the screen being
// dismissed, pops the screen just popped) is refused: the window shows what the person's own move
// shows, and the screen goes once.
TEST_F(LeftScreenTest, ALateAnswerThatMovesAScreenThePersonIsLeavingIsRefused)
{
    struct Case {
        const char* how;
        // Shows the asking screen over `screen`.
        std::function<void(LeftScreenTest&, const std::shared_ptr<AskingScreen>&)> open;
        // The person's move away from it, by finger.
        std::function<void(LeftScreenTest&, AskingScreen&)> leave;
        // What its answer then does.
        std::function<void(AskingScreen&)> move;
    };
    const Case cases[] = {
        { "a dismiss during the person's dismiss",
            [](LeftScreenTest& t, const std::shared_ptr<AskingScreen>& s) { t.screen->presentViewController(s, false); },
            [](LeftScreenTest& t, AskingScreen& s) {
                s.onTap = [](AskingScreen& self) { self.dismissViewController(true); };
                t.tapButtonOf(s);
            },
            [](AskingScreen& s) { s.dismissViewController(true); } },
        { "a pop from a screen just popped",
            [](LeftScreenTest& t, const std::shared_ptr<AskingScreen>& s) { t.navigation->pushViewController(s, false); },
            [](LeftScreenTest& t, AskingScreen& s) { t.window->tapAt(s.backBtn()->convertPoint({ 30, 15 }, t.window.get())); },
            [](AskingScreen& s) {
                ASSERT_TRUE(s.navigationController()) << "still in its stack until the transition ends";
                s.navigationController()->popViewController(true);
            } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        server.answer("POST", kPath, stalled());
        answered = false;
        env.logLines.clear();
        auto moving = std::make_shared<AskingScreen>();
        c.open(*this, moving);
        env.advanceBy(seconds(1));
        moving->onAnswer = [this, move = c.move](AskingScreen& self) {
            answered = true;
            move(self);
        };
        tapButtonOf(*moving);
        ASSERT_TRUE(server.waitForRequestCount(1));
        c.leave(*this, *moving);
        // The answer comes within the transition: the clock has not moved.
        answerNow();
        env.advanceBy(seconds(1));

        EXPECT_FALSE(tabs->presentedViewController());
        EXPECT_EQ(navigation->viewControllers(), (std::vector<std::shared_ptr<ViewController>> { root, screen }));
        EXPECT_EQ(screen->view()->window(), window);
        EXPECT_FALSE(moving->view()->window());
        EXPECT_NE(std::find_if(env.logLines.begin(), env.logLines.end(), [](const std::string& line) { return line.find("ignored") != std::string::npos; }),
            env.logLines.end());
        std::weak_ptr<AskingScreen> gone = moving;
        moving.reset();
        env.runUntilIdle();
        EXPECT_TRUE(gone.expired());
        server.clearRequests();
    }
}

}
}
