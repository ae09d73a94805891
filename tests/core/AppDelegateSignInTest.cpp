/*
 * Follows the user from the login screen into the tab bar, through the centre menu and back out by
 * logging out. The fixture replaces the login screen, the tab roots, the menu and the screens it
 * opens with fakes that record how they were made, so tests can compare layouts, arguments and
 * order without real screens. signIn() rebuilds the tabs from the user's type and permission;
 * after that a test can pick a tab, call choose() or log out. The longest test uses a fake server
 * whose answer is held back, to see what a late answer does once its screen has left.
 */
#include "tests/core/AppDelegateFixture.h"
#include "tests/support/FakeSchoolServer.h"

#include "core/network/BaseService.h"
#include "core/network/BaseServiceDelegate.h"
#include "core/protocols/TabPopMenu.h"
#include "core/upload/ImageUploadList.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Layer.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"
#include "widgets/popups/ToastPopup.h"

namespace vorlo::test {
namespace {

// Keeps what the delegate hands to a login screen so that tests can read it back. The controller
// is made once per screen, so finding it again after a logout shows that the screen itself was
// reused.
class FakeLoginScreen : public LoginScreen {
public:
    explicit FakeLoginScreen(std::string nib) : nibName(std::move(nib)) { }
    std::shared_ptr<ViewController> viewController() override { return controller; }
    void setDelegate(std::weak_ptr<LoginViewDelegate> d) override { delegate = std::move(d); }
    void setPushInfo(const std::string& info) override { pushInfo = info; }

    std::string nibName;
    std::shared_ptr<ViewController> controller { std::make_shared<ViewController>() };
    std::weak_ptr<LoginViewDelegate> delegate;
    // Starts as a text the delegate does not send, so an empty push info in a test proves that
    // setPushInfo was called with one.
    std::string pushInfo { "unset" };
};

// Shows nothing: it counts show() and keeps the click block, which a test calls with an item's
// index as if the user had chosen it.
class FakeMenu : public TabPopMenu {
public:
    void setClickBlock(std::function<void(int)> b) override { block = std::move(b); }
    void show() override { ++shown; }
    std::function<void(int)> block;
    int shown { 0 };
};

// The task count is fixed and does not fall when the tasks are removed. The removals go into the
// clients' list, so that they can be ordered against the other steps of a logout.
class FakeUploads : public ImageUploadList {
public:
    explicit FakeUploads(RecordingClients& c, int tasks) : clients(c), tasks(tasks) { }
    int taskCount() const override { return tasks; }
    void removeAllTask() override { clients.record("uploads.removeAllTask"); }
    void removeFromSuperview() override { clients.record("uploads.removeFromSuperview"); }
    // A plain reference is enough: the fixture declares its clients before the delegate that holds
    // this object, so the clients are destroyed later.
    RecordingClients& clients;
    int tasks;
};

// Tells whether each push on a navigation controller was animated.
struct PushWatch : NavigationControllerDelegate {
    void willShowViewController(NavigationController&, ViewController& controller, bool animated) override
    {
        shown.push_back({ &controller, animated });
    }
    // The raw pointers are there to be compared, not followed; they do not keep a controller
    // alive.
    std::vector<std::pair<ViewController*, bool>> shown;
};

class AppDelegateSignInTest : public AppDelegateFixture {
protected:
    AppDelegateSignInTest()
    {
        auto& seams = AppSeams::shared();
        seams.makeLoginScreen = [this](const std::string& nib) {
            auto screen = std::make_shared<FakeLoginScreen>(nib);
            // One entry for each screen made, so a size of one after a logout shows that no second
            // screen was built.
            logins.push_back(screen);
            return screen;
        };
        for (auto root : { AppSeams::TabRoot::Home, AppSeams::TabRoot::VideoList, AppSeams::TabRoot::Activities, AppSeams::TabRoot::PersonCenter }) {
            // The root is captured by value because the loop variable is gone by the time the
            // delegate calls this. The list keeps the order in which the roots are made.
            seams.tabRoots[root] = [this, root](const std::string& nib) {
                rootNibs.push_back({ root, nib });
                return std::make_shared<ViewController>();
            };
        }
        seams.makeTabPopView = [this] {
            // Holds the latest menu, which choose() needs for its click block.
            menu = std::make_shared<FakeMenu>();
            return menu;
        };
        using Kind = CenterMenuScreen::Kind;
        for (auto kind : { Kind::AlbumList, Kind::AddPhoto, Kind::UploadShortVideo, Kind::PublishImage, Kind::PublishVideo }) {
            seams.centerMenuScreens[kind] = [this](const CenterMenuScreen& screen) {
                opened.push_back(screen);
                return std::make_shared<ViewController>();
            };
        }
    }

    std::vector<std::shared_ptr<ViewController>> tabs() const { return m_delegate->tabBarController()->viewControllers(); }

    // Chooses item `index` of the centre menu from the selected tab and answers what was pushed.
    std::pair<CenterMenuScreen, bool> choose(int index)
    {
        // Makes the menu that is used below, so the user must be signed in with a tab bar in
        // place.
        m_delegate->centerTabButtonClickAction();
        auto watch = std::make_shared<PushWatch>();
        auto navigation = m_delegate->getCurrentNavController();
        // Set just before the choice, so the one push that is watched is the one the menu item
        // causes.
        navigation->setDelegate(watch);
        menu->block(index);
        // Leaves time for a push that comes later than the click and for its animation.
        m_env.advanceBy(seconds(1));
        EXPECT_EQ(opened.size(), 1u);
        EXPECT_EQ(watch->shown.size(), 1u);
        // The expectations above do not stop the test, so this keeps it from reading the front or
        // back of an empty list.
        if (opened.empty() || watch->shown.empty())
            return {};
        EXPECT_EQ(watch->shown[0].first, navigation->topViewController().get());
        auto result = std::make_pair(opened.back(), watch->shown[0].second);
        // Emptied so that the next call can again expect exactly one screen.
        opened.clear();
        return result;
    }

    std::vector<std::shared_ptr<FakeLoginScreen>> logins;
    std::vector<std::pair<AppSeams::TabRoot, std::string>> rootNibs;
    std::shared_ptr<FakeMenu> menu;
    std::vector<CenterMenuScreen> opened;
};

// At a width of 320 the height decides: 480 takes the "_4" layout and 568 the plain one. 375 by
// 812 takes the same layout as 375 by 667, so a taller screen of that width needs no entry of its
// own.
TEST_F(AppDelegateSignInTest, TheLoginLayoutFollowsTheScreenSize)
{
    const std::pair<Size, const char*> cases[] = {
        { { 320, 480 }, "LoginViewController_4" },
        { { 320, 568 }, "LoginViewController" },
        { { 375, 667 }, "LoginViewController_6" },
        { { 414, 736 }, "LoginViewController_6p" },
        { { 375, 812 }, "LoginViewController_6" },
    };
    for (auto& [size, nib] : cases)
        EXPECT_EQ(AppDelegate::loginNibName(size), nib) << size.width << "x" << size.height;
    // The delegate reads the size while it launches, so it must be set first.
    Screen::main().setSize({ 320, 480 });
    launch();
    ASSERT_EQ(logins.size(), 1u);
    EXPECT_EQ(logins[0]->nibName, "LoginViewController_4");
    EXPECT_EQ(logins[0]->pushInfo, "");
    EXPECT_EQ(logins[0]->delegate.lock(), std::static_pointer_cast<LoginViewDelegate>(m_delegate));
}

TEST_F(AppDelegateSignInTest, LoggingOutAndInReusesTheLoginScreenInANewNavigationController)
{
    launch();
    auto firstNavigation = m_delegate->Nav1();
    signIn(0);
    m_delegate->loginOut();
    ASSERT_EQ(logins.size(), 1u);
    // The screen moves to a new navigation controller, so whatever was stacked on the old one does
    // not come back with it.
    EXPECT_NE(m_delegate->Nav1(), firstNavigation);
    EXPECT_EQ(m_delegate->Nav1()->topViewController(), logins[0]->controller);
    EXPECT_EQ(m_delegate->window()->rootViewController(), m_delegate->Nav1());
    m_delegate->showLoginView("push text");
    // The same screen gets the new text; it is not made again to receive it.
    EXPECT_EQ(logins[0]->pushInfo, "push text");
}

// A tab's screen that asks the server and, on the answer, says so and opens the next screen on
// its tab.
class AskingScreen : public ViewController, public BaseServiceDelegate {
public:
    // The counter is shared with the test because it has to be read after the screen has been
    // destroyed.
    explicit AskingScreen(std::shared_ptr<int> answers) : answers(std::move(answers)) { }
    void dataComplete(const Json&, int) override
    {
        // Counted before anything else, so the test can wait for the answer even when nothing
        // visible comes of it.
        ++*answers;
        // Asks for its toast without checking whether the user is still signed in, so what holds a
        // late toast back must lie outside the screen.
        ToastChannel::show("已完成");
        auto app = AppDelegate::shared();
        // After a logout the delegate answers null here, and the screen falls back on its own
        // navigation controller if it still has one.
        if (auto tab = app ? app->getCurrentNavController() : nullptr)
            tab->pushViewController(std::make_shared<ViewController>(), false);
        else if (auto own = navigationController())
            own->pushViewController(std::make_shared<ViewController>(), false);
    }
    void dataFailed(const Json&, int) override { }

    std::shared_ptr<int> answers;
    // The screen owns its service, and the service knows the screen as its delegate. If that were
    // a lasting ownership both ways, neither would be freed and the expiry checks at the end of
    // the test would fail.
    std::shared_ptr<BaseService> service;
};

TEST_F(AppDelegateSignInTest, SigningOutFreesTheTabTreeAndItsLateAnswersShowNothing)
{
    FakeSchoolServer server;
    ASSERT_TRUE(server.start());
    std::vector<std::string> toasts;
    auto answers = std::make_shared<int>(0);
    // Sends one request and returns once the server has it, with the answer held back until
    // releaseStalls(). The stalled answer is set up before sending, and the old requests are
    // cleared so that a count of one means this request.
    auto ask = [&](AskingScreen& screen) {
        auto stalled = FakeSchoolServer::Answer::envelope({ { "result", 0 } });
        stalled.stall = true;
        server.answer("POST", "app/test/late", stalled);
        server.clearRequests();
        screen.service->sendPostHttpByBody(server.baseUrl() + "app/test/late", 1, Json::object());
        ASSERT_TRUE(server.waitForRequestCount(1));
    };
    launch();
    signIn(0);
    // After the launch, which installs the app's own toasts.
    ToastChannel::setHandler([&](const std::string& text) { toasts.push_back(text); });
    auto d = m_delegate;
    auto screen = std::make_shared<AskingScreen>(answers);
    // The service needs a shared pointer to the screen, so it cannot be made in the screen's
    // constructor.
    screen->service = std::make_shared<BaseService>(screen);
    d->Nav1()->pushViewController(screen, false);
    m_env.runUntilIdle();

    // While signed in the answer shows and opens the next screen.
    ask(*screen);
    server.releaseStalls();
    ASSERT_TRUE(m_env.runUntil([&] { return *answers == 1; }));
    EXPECT_EQ(toasts, std::vector<std::string> { "已完成" });
    EXPECT_NE(d->Nav1()->topViewController(), screen);
    // Puts the asking screen back on top, so the second request starts from the same place as the
    // first.
    d->Nav1()->popToViewController(screen, false);
    toasts.clear();

    // Signed out with a request out and a screen presented over the tab bar.
    ask(*screen);
    auto presented = std::make_shared<ViewController>();
    screen->presentViewController(presented, false);
    // Weak pointers taken while the delegate still answers with the old objects; after the logout
    // its getters return null or the new login controller.
    const std::vector<std::weak_ptr<ViewController>> tree { d->tabBarController(), d->Nav1(), d->Nav2(), d->Nav3(), d->Nav4(),
        d->Nav5(), d->mainView(), d->videoView(), d->activityView(), d->userView(), screen, presented };
    // An empty weak pointer counts as expired, so a missing centre tab would pass the last check
    // without testing anything.
    ASSERT_TRUE(d->Nav5()) << "the centre layout";
    // The test lets go of its own references, or it would itself keep these two screens alive.
    screen.reset();
    presented.reset();
    // The request is still out at this point, and the presented screen is still up over the tab
    // bar.
    d->loginOut();
    m_env.runUntilIdle();
    EXPECT_FALSE(d->tabBarController());
    EXPECT_FALSE(d->getCurrentNavController());
    EXPECT_FALSE(d->mainView() || d->videoView() || d->activityView() || d->userView());
    EXPECT_FALSE(d->Nav2() || d->Nav3() || d->Nav4() || d->Nav5());
    const auto login = d->Nav1();
    ASSERT_TRUE(login);
    // A copy of the stack, compared after the late answer to show that nothing was pushed onto the
    // login screen.
    const auto loginStack = login->viewControllers();

    // The late answer finds its screen left: nothing shows and nothing opens on the login screen.
    server.releaseStalls();
    // The count reaches two, so the answer did arrive and the screen was still there to receive
    // it. What is checked next is that it had no effect.
    ASSERT_TRUE(m_env.runUntil([&] { return *answers == 2; }));
    // Runs what the answer may have posted, and lets the last references to the old screens go
    // before they are checked.
    m_env.runUntilIdle();
    EXPECT_EQ(toasts, std::vector<std::string> {});
    EXPECT_EQ(login->viewControllers(), loginStack);
    EXPECT_EQ(d->window()->rootViewController(), login);
    EXPECT_FALSE(login->presentedViewController());
    // Then nothing holds the old tree.
    for (std::size_t i = 0; i < tree.size(); ++i)
        EXPECT_TRUE(tree[i].expired()) << i;
    server.stop();
}

TEST_F(AppDelegateSignInTest, TheTabLayoutFollowsTheUserTypeAndTheUploadPermission)
{
    struct Case {
        const char* name;
        std::optional<int> userType;
        std::string permission;
        bool centre;
    };
    // Type 0 gets the centre tab without a permission, and type 1 gets it only with
    // "album:info:upload" in the list. Type 2 does not get it even with that permission, and
    // neither does a user without a type.
    const Case cases[] = {
        { "parent", 0, "", true },
        { "teacher with upload", 1, "album:info:view,album:info:upload", true },
        { "teacher without upload", 1, "album:info:view", false },
        { "other type", 2, "album:info:upload", false },
        { "no user type", std::nullopt, "", false },
    };
    launch();
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the type of the case before, which the last case needs to be missing. signIn()
        // cannot be used here because it sets a type each time.
        UserInfo::clearUserInfo();
        auto user = UserInfo::sharedUserInfo();
        if (c.userType)
            user->userType = *c.userType;
        user->permission = c.permission;
        m_delegate->loginDone("");
        m_env.runUntilIdle();
        auto d = m_delegate;
        std::vector<std::shared_ptr<ViewController>> expected { d->Nav1(), d->Nav2(), d->Nav3(), d->Nav4() };
        // The centre tab goes in at index 2, which gives Nav1, Nav2, Nav5, Nav3, Nav4.
        if (c.centre)
            expected.insert(expected.begin() + 2, d->Nav5());
        EXPECT_EQ(tabs(), expected);
        EXPECT_EQ(d->window()->rootViewController(), d->tabBarController());
        EXPECT_EQ(d->tabBarController()->selectedIndex(), 0u);
        EXPECT_EQ(d->tabBarController()->tabBar()->barTintColor(), Color::whiteColor());
        auto bar = d->tabBarController()->tabBar();
        bool hasButton = std::any_of(bar->subviews().begin(), bar->subviews().end(), [](auto& v) {
            // A fifth of 375 is 75, and the third of five places starts at 2 * 75 = 150.
            return std::dynamic_pointer_cast<Button>(v) && v->frame().x() == 150 && v->frame().width() == 75;
        });
        EXPECT_EQ(hasButton, c.centre);
        EXPECT_EQ(d->Nav1()->topViewController(), d->mainView());
        EXPECT_EQ(d->Nav4()->topViewController(), d->userView());
        for (auto& tab : tabs()) {
            // Plus 6 at the top and minus 6 at the bottom moves the picture down by 6 points
            // without changing its height. The titles are empty, so the picture has the item to
            // itself.
            EXPECT_EQ(tab->tabBarItem()->imageInsets(), (EdgeInsets { 6, 0, -6, 0 }));
            EXPECT_EQ(tab->tabBarItem()->titlePositionAdjustment(), (Offset { 0, 0 }));
            EXPECT_EQ(tab->tabBarItem()->title(), "");
        }
    }
    const std::vector<std::pair<AppSeams::TabRoot, std::string>> firstRoots {
        { AppSeams::TabRoot::Home, "" },
        { AppSeams::TabRoot::VideoList, "VideoListViewController" },
        { AppSeams::TabRoot::Activities, "VorloActivityViewController" },
        { AppSeams::TabRoot::PersonCenter, "VLPersonCenterController" },
    };
    // Compares the first four entries, the roots made for the first case, in the order of their
    // making.
    EXPECT_EQ(std::vector(rootNibs.begin(), rootNibs.begin() + 4), firstRoots);
}

TEST_F(AppDelegateSignInTest, LoginDoneSetsTheRefreshFlagsAndClearsTheBadge)
{
    launch();
    Application::shared().setApplicationIconBadgeNumber(4);
    Application::shared().scheduleLocalNotification(localNotification("x"));
    signIn(1);
    const AppFlags& flags = m_delegate->flags();
    for (bool flag : { flags.isMainNeedRefresh, flags.isUserInfoNeedRefresh, flags.activityListNeedRefresh, flags.isVideoListNeedRefresh, flags.isVideoRunOut })
        EXPECT_TRUE(flag);
    // Signing in clears the icon badge and the scheduled notifications, as the launch does.
    EXPECT_EQ(Application::shared().applicationIconBadgeNumber(), 0);
    EXPECT_TRUE(Application::shared().scheduledLocalNotifications().empty());
}

TEST_F(AppDelegateSignInTest, TheCentreButtonGeometryFollowsTheScreenWidth)
{
    struct Case {
        double width;
        double circleX;
        double diameter;
        double buttonX;
        double buttonWidth;
    };
    // The button is a fifth of the width, cut to whole points, and starts at two such widths: 414
    // / 5 gives 82, so it starts at 164. The circle is 10 points wider than the button and centred
    // on the bar: 92 wide, starting at (414 - 92) / 2 = 161. For 320 the same steps give 64, 128,
    // 74 and 123.
    for (auto c : { Case { 320, 123, 74, 128, 64 }, Case { 414, 161, 92, 164, 82 } }) {
        SCOPED_TRACE(c.width);
        Screen::main().setSize({ c.width, 568 });
        launch();
        signIn(0);
        auto bar = m_delegate->tabBarController()->tabBar();
        std::shared_ptr<ImageView> circle;
        std::shared_ptr<Button> button;
        for (auto& view : bar->subviews()) {
            // The views have no names to search by, so the circle is known by its place 10 points
            // above the bar, and the button below by its expected position and width.
            if (auto image = std::dynamic_pointer_cast<ImageView>(view); image && image->frame().y() == -10)
                circle = image;
            if (auto b = std::dynamic_pointer_cast<Button>(view); b && b->frame().width() == c.buttonWidth && b->frame().x() == c.buttonX)
                button = b;
        }
        ASSERT_TRUE(circle);
        EXPECT_EQ(circle->frame(), (Rect { c.circleX, -10, c.diameter, c.diameter }));
        // A radius of half the diameter is what makes the square view round.
        EXPECT_EQ(circle->layer()->cornerRadius(), c.diameter / 2);
        EXPECT_EQ(circle->layer()->borderWidth(), 0.6);
        ASSERT_TRUE(button);
        // The line lies below everything else on the bar.
        EXPECT_EQ(bar->subviews().front()->frame(), (Rect { 0, -1.6, c.width, 0.6 }));
        button->sendActions(ControlEvent::TouchUpInside);
        ASSERT_TRUE(menu);
        EXPECT_EQ(menu->shown, 1);
        // Dropped so that the next round cannot pass with the menu of this one.
        menu.reset();
    }
}

TEST_F(AppDelegateSignInTest, TheCurrentNavigationControllerByTheSelectedTab)
{
    launch();
    signIn(0);
    auto d = m_delegate;
    // An index has no fixed meaning: index 2 is Nav5 in the layout with the centre tab and Nav3 in
    // the one without. Code that needs the current controller has to go through
    // getCurrentNavController().
    const std::vector<std::shared_ptr<NavigationController>> parent { d->Nav1(), d->Nav2(), d->Nav5(), d->Nav3(), d->Nav4() };
    for (std::size_t i = 0; i < parent.size(); ++i) {
        d->tabBarController()->setSelectedIndex(i);
        EXPECT_EQ(d->getCurrentNavController(), parent[i]) << i;
    }
    // Signs in over the first user without a logout, which replaces the five tabs by four.
    signIn(1, "album:info:view");
    const std::vector<std::shared_ptr<NavigationController>> teacher { d->Nav1(), d->Nav2(), d->Nav3(), d->Nav4() };
    for (std::size_t i = 0; i < teacher.size(); ++i) {
        d->tabBarController()->setSelectedIndex(i);
        EXPECT_EQ(d->getCurrentNavController(), teacher[i]) << i;
    }
}

TEST_F(AppDelegateSignInTest, AParentsCentreMenuOpensTheClassZoneScreens)
{
    using Kind = CenterMenuScreen::Kind;
    launch();
    signIn(0);
    auto [video, videoAnimated] = choose(1);
    // Fields left out of the expected value keep their defaults, so the comparison also fails if
    // the delegate sets one it should leave alone.
    EXPECT_EQ(video, (CenterMenuScreen { .kind = Kind::PublishVideo, .fromFirstPage = true, .uploadType = 0, .imagePickerType = 2 }));
    EXPECT_TRUE(videoAnimated);
    auto [photo, photoAnimated] = choose(2);
    // The item index and the picker type are not the same number: item 0 gives type 0, item 1 type
    // 2 and item 2 type 1. Of the three, just the video screen is pushed with an animation.
    EXPECT_EQ(photo, (CenterMenuScreen { .kind = Kind::PublishImage, .fromFirstPage = true, .imagePickerType = 1 }));
    EXPECT_FALSE(photoAnimated);
    auto [local, localAnimated] = choose(0);
    EXPECT_EQ(local, (CenterMenuScreen { .kind = Kind::PublishImage, .fromFirstPage = true, .imagePickerType = 0 }));
    EXPECT_FALSE(localAnimated);
}

TEST_F(AppDelegateSignInTest, ATeachersCentreMenuOpensTheAlbumScreens)
{
    using Kind = CenterMenuScreen::Kind;
    launch();
    signIn(1, "album:info:upload");
    auto [local, localAnimated] = choose(0);
    // Items 0 and 2 open the same kind of screen and differ in the action type: 1 for item 0 and 0
    // for item 2.
    EXPECT_EQ(local, (CenterMenuScreen { .kind = Kind::AddPhoto, .actionType = 1, .taskType = 0, .fromFirstPage = true }));
    EXPECT_FALSE(localAnimated);
    auto [photo, photoAnimated] = choose(2);
    EXPECT_EQ(photo, (CenterMenuScreen { .kind = Kind::AddPhoto, .actionType = 0, .taskType = 0, .fromFirstPage = true }));
    auto [video, videoAnimated] = choose(1);
    // The video item has a screen kind of its own here, told apart by its tag, and unlike a
    // parent's it is pushed without an animation.
    EXPECT_EQ(video, (CenterMenuScreen { .kind = Kind::UploadShortVideo, .tag = 1 }));
    EXPECT_FALSE(videoAnimated);
}

TEST_F(AppDelegateSignInTest, ATeacherWithUploadsRunningGetsTheToastAndTheAlbumList)
{
    launch();
    signIn(1, "album:info:upload");
    // Set after the sign-in, with two tasks still running. Item 0 would otherwise open the screen
    // for adding photos.
    m_delegate->setImageUploadManager(std::make_shared<FakeUploads>(*m_clients, 2));
    auto [screen, animated] = choose(0);
    EXPECT_EQ(screen.kind, CenterMenuScreen::Kind::AlbumList);
    EXPECT_TRUE(animated);
    auto& views = m_delegate->window()->subviews();
    // The toast is looked for on the window and not on the pushed screen, so it stays visible over
    // the album list.
    bool toast = std::any_of(views.begin(), views.end(), [](auto& v) {
        auto popup = std::dynamic_pointer_cast<ToastPopup>(v);
        return popup && popup->text() == "正在火速上传中，请稍等片刻哦";
    });
    EXPECT_TRUE(toast);
}

TEST_F(AppDelegateSignInTest, LogoutRunsItsStepsInOrder)
{
    auto& seams = AppSeams::shared();
    // Each step of the logout writes into the clients' list, which puts seams, uploads and
    // messaging into one order.
    seams.clearActivityCache = [this] { m_clients->record("activity.clear"); };
    seams.clearComposePhotoFile = [this] { m_clients->record("compose.clear"); };
    seams.saveBackgroundTasksToSandbox = [this] { m_clients->record("tasks.save"); };
    launch();
    signIn(0);
    UserInfo::sharedUserInfo()->photoZanDic()["7"] = 1;
    m_delegate->setImageUploadManager(std::make_shared<FakeUploads>(*m_clients, 1));
    // Signing in raised both flags. Lowering them here means that, when they are up again below,
    // the logout did it.
    m_delegate->flags().isMainNeedRefresh = false;
    m_delegate->flags().isUserInfoNeedRefresh = false;
    m_clients->calls.clear();
    LogLines log;

    m_delegate->loginOut();

    // The running uploads are taken down before the publish tasks are saved, and the messaging
    // logoff comes last because its result arrives later.
    const std::vector<std::string> expected { "uploads.removeFromSuperview", "uploads.removeAllTask", "activity.clear",
        "compose.clear", "tasks.save", "im.logoff" };
    EXPECT_EQ(m_clients->calls, expected);
    EXPECT_FALSE(m_delegate->imageUploadManager());
    // The stored value is an explicit false; a key that was merely missing would compare as
    // different.
    EXPECT_EQ(UserDefaults::standard().objectForKey("NeedAutoLogin"), Json(false));
    EXPECT_EQ(m_delegate->window()->rootViewController(), m_delegate->Nav1());
    EXPECT_TRUE(json::isNull(UserInfo::sharedUserInfo()->userType));
    EXPECT_TRUE(UserInfo::sharedUserInfo()->photoZanDic().empty());
    const AppFlags& flags = m_delegate->flags();
    for (bool flag : { flags.isVideoListNeedRefresh, flags.isVideoRunOut, flags.isUserInfoNeedRefresh, flags.activityListNeedRefresh, flags.isMainNeedRefresh })
        EXPECT_TRUE(flag);
    // The completion is posted to the run loop, so the success line cannot be there yet. The rest
    // of the logout has already taken effect without waiting for it.
    EXPECT_FALSE(log.contains("退出成功"));
    m_env.runUntilIdle();
    EXPECT_TRUE(log.contains("退出成功"));
}

TEST_F(AppDelegateSignInTest, AVirtualSchoolAccountLogsOutWithoutTheMessagingClient)
{
    launch();
    signIn(0);
    // Set before the logout, which clears the user record; the delegate has to read this mark
    // before it does so.
    UserInfo::sharedUserInfo()->isVirtualSchoolAccount = true;
    m_delegate->loginOut();
    m_env.runUntilIdle();
    EXPECT_EQ(m_clients->count("im.logoff"), 0u);
}

TEST_F(AppDelegateSignInTest, AFailedMessagingLogoffIsNotReported)
{
    m_clients->logoffFails = true;
    launch();
    m_delegate->loginOut();
    // Created after the logout and still in time, because the completion waits in the run loop
    // until runUntilIdle. Nobody has signed in here, so this also shows that a logout from the
    // login screen goes through.
    LogLines log;
    m_env.runUntilIdle();
    EXPECT_EQ(m_clients->count("im.logoff"), 1u);
    EXPECT_FALSE(log.contains("退出成功"));
}

TEST_F(AppDelegateSignInTest, RedDotsReplaceTheActivityAndPersonCentreItems)
{
    launch();
    signIn(0);
    // Held on to, so that the old item stays alive and a new one cannot get the same address and
    // pass for it.
    auto before = m_delegate->Nav4()->tabBarItem();
    m_delegate->updateTabBarItem4BackgroundImage(true);
    m_delegate->updateTabBarItem4BackgroundImage(false);
    auto after = m_delegate->Nav4()->tabBarItem();
    // The dot is changed by putting in a new item, not by editing the old one. The insets and the
    // title offset therefore have to be applied again each time, or the picture would jump by 6
    // points.
    EXPECT_NE(after, before);
    EXPECT_EQ(after->imageInsets(), (EdgeInsets { 6, 0, -6, 0 }));
    EXPECT_EQ(after->titlePositionAdjustment(), (Offset { 0, 0 }));
    auto activities = m_delegate->Nav3()->tabBarItem();
    m_delegate->updateTabBarItem3BackgroundImage(true);
    EXPECT_NE(m_delegate->Nav3()->tabBarItem(), activities);
    // With the centre tab in place Nav3 is at index 3. It must still be the same controller, since
    // just its item is replaced.
    EXPECT_EQ(m_delegate->tabBarController()->viewControllers()[3], m_delegate->Nav3());
}

}
}
