/*
 * Takes the delegate through a launch and the application events that follow it, and checks what
 * reaches the clients, the window and the log. A test sets its seams, screen or system version
 * first, calls launch(), and then drives events through the shared application or through the
 * recorded network handler. Results are read from the recorded calls, from the toasts on the
 * window and from captured log lines. Toasts come and go by the environment's clock, which
 * advanceBy moves on.
 */
#include "tests/core/AppDelegateFixture.h"

#include "platform/ui/NavigationController.h"
#include "core/shell/ToastChannel.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/Text.h"
#include "platform/media/Image.h"
#include "platform/ui/ImageLoader.h"
#include "widgets/popups/ToastPopup.h"

namespace vorlo::test {
namespace {

class AppDelegateLaunchTest : public AppDelegateFixture {
protected:
    // Looks at the window's direct subviews in their order, back to front, so the newest toast
    // comes last. A toast placed inside another view is not found. Needs a window, so call it
    // after a launch.
    std::vector<std::shared_ptr<ToastPopup>> toasts() const
    {
        std::vector<std::shared_ptr<ToastPopup>> found;
        for (auto& view : m_delegate->window()->subviews()) {
            if (auto popup = std::dynamic_pointer_cast<ToastPopup>(view))
                found.push_back(popup);
        }
        return found;
    }
};

TEST_F(AppDelegateLaunchTest, LaunchCallsTheClientsInItsOrder)
{
    AppSeams::shared().makeLoginScreen = [this](const std::string&) -> std::shared_ptr<LoginScreen> {
        // Goes into the clients' own list, so the place of the login screen among the client calls
        // can be compared too.
        m_clients->record("login.show");
        return nullptr;
    };
    launch();
    const std::vector<std::string> expected {
        "login.show",
        "analytics.start policy=1 version=1.0",
        "push.create",
        "im.register production",
        "im.didFinishLaunching",
        "share.configure",
        "db.init",
        "map.start",
        "network.observe",
        "share.becameActive",
    };
    // Compares the whole list, so an extra, missing or repeated call fails as well as a wrong
    // order. The activation that follows the launch gives the last entry.
    EXPECT_EQ(m_clients->calls, expected);
}

TEST_F(AppDelegateLaunchTest, LaunchShowsTheLoginScreenInANavigationControllerOnAWhiteKeyWindow)
{
    launch();
    auto window = m_delegate->window();
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->isKeyWindow());
    EXPECT_EQ(window->backgroundColor(), Color::whiteColor());
    EXPECT_EQ(window->frame(), Screen::main().bounds());
    auto navigation = std::dynamic_pointer_cast<NavigationController>(window->rootViewController());
    ASSERT_TRUE(navigation);
    EXPECT_EQ(navigation, m_delegate->Nav1());
    // The fixture's factory returned null, yet loginView() is dereferenced here, so the delegate
    // must put an empty screen of its own in that place.
    EXPECT_EQ(navigation->topViewController(), m_delegate->loginView()->viewController());
    EXPECT_EQ(NavigationBar::appearance().barTintColor, Color::rgb(70, 210, 219));
}

TEST_F(AppDelegateLaunchTest, FlagsAfterLaunchAreTheRedDotAndUserInformationOnly)
{
    launch();
    const AppFlags& flags = m_delegate->flags();
    EXPECT_TRUE(flags.isUserInfoNeedRefresh);
    EXPECT_TRUE(flags.showMyTaskRedPoint);
    // These are raised later, by a login, a logout or other events; one that is already up here
    // would cause a refresh before anyone has signed in.
    for (bool flag : { flags.isMainNeedRefresh, flags.isPhotoNeedRefresh, flags.isVideoListNeedRefresh, flags.VideoListNeedRefresh,
             flags.isVideoRunOut, flags.activityListNeedRefresh, flags.workListNeedRefresh, flags.workListNeedReload,
             flags.isHomeWork, flags.isPopNewViewController, flags.isStuNeedRefresh, flags.isRecordListNeedRefresh })
        EXPECT_FALSE(flag);
    EXPECT_EQ(flags.lastPayloadIndex, 0);
}

TEST_F(AppDelegateLaunchTest, RemoteRegistrationByTheSystemVersion)
{
    struct Case {
        const char* version;
        bool newerRegistration;
        bool tinted;
    };
    // The two limits differ. Version 7.1 still uses the older registration but has the tint, so
    // the registration changes somewhere above 7.1 and no later than 8.4, and the tint starts
    // above 6.1 and no later than 7.1.
    for (auto c : { Case { "8.4", true, true }, Case { "7.1", false, true }, Case { "6.1", false, false } }) {
        SCOPED_TRACE(c.version);
        Application::shared().reset();
        // The appearance is shared; without this the tint from the 7.1 round would still be there
        // in the 6.1 round.
        NavigationBar::appearance() = {};
        auto delegate = std::make_shared<AppDelegate>(std::make_shared<RecordingClients>());
        Application::shared().setDelegate(delegate);
        // Has to come before the launch, during which the delegate registers and sets the tint.
        Device::current().setSystemVersion(c.version);
        Application::shared().launch(Json::object());
        m_env.runUntilIdle();
        auto& application = Application::shared();
        EXPECT_TRUE(application.isRegisteredForRemoteNotifications());
        // The settings and the older type mask are separate values on the application, so each
        // round reads the one its version should have filled. 7 is 1 + 2 + 4, the three lowest
        // bits.
        if (c.newerRegistration)
            EXPECT_EQ(application.currentUserNotificationSettings().types, 7u);
        else
            EXPECT_EQ(application.enabledRemoteNotificationTypes(), 7u);
        EXPECT_EQ(NavigationBar::appearance().barTintColor.has_value(), c.tinted);
    }
}

TEST_F(AppDelegateLaunchTest, LaunchClearsLocalNotificationsAndTheBadgeAndLogsALaunchPayload)
{
    Application::shared().scheduleLocalNotification(localNotification("old"));
    Application::shared().setApplicationIconBadgeNumber(3);
    // Captures from before the launch, because the payload is logged while the launch runs.
    LogLines log;
    launch({ { "UIApplicationLaunchOptionsRemoteNotificationKey", { { "payload", "13#x" } } } });
    EXPECT_TRUE(Application::shared().scheduledLocalNotifications().empty());
    EXPECT_EQ(Application::shared().applicationIconBadgeNumber(), 0);
    // The line also holds a rendering of the rest of the options, so only its prefix and the
    // payload text are looked for.
    bool logged = std::any_of(log.lines.begin(), log.lines.end(), [](auto& l) { return l.rfind("[APN]", 0) == 0 && l.find("13#x") != std::string::npos; });
    EXPECT_TRUE(logged);
    // The payload of the launch is only logged: the login screen stays in front.
    EXPECT_EQ(m_delegate->window()->rootViewController(), m_delegate->Nav1());
}

TEST_F(AppDelegateLaunchTest, AMapClientThatDoesNotStartIsLoggedAndTheLaunchGoesOn)
{
    m_clients->mapStarts = false;
    LogLines log;
    launch();
    EXPECT_TRUE(log.contains("manager start failed!"));
    // The observation comes after the map start in the launch order, so this one call shows that
    // the launch went past the failure.
    EXPECT_EQ(m_clients->count("network.observe"), 1u);
}

TEST_F(AppDelegateLaunchTest, EachNetworkReturnRestartsTheUnfinishedTasks)
{
    int unfinished = 2;
    int restarts = 0;
    AppSeams::shared().existUncompletedTask = [&] { return unfinished > 0; };
    AppSeams::shared().restartAllTask = [&] { ++restarts; };
    launch();
    LogLines log;
    // Wi-Fi and mobile data each restart the tasks, which makes two; the loss between them only
    // logs.
    m_clients->network(ReachabilityStatus::ReachableViaWiFi);
    m_clients->network(ReachabilityStatus::NotReachable);
    m_clients->network(ReachabilityStatus::ReachableViaWWAN);
    EXPECT_EQ(restarts, 2);
    EXPECT_TRUE(log.contains("网络不可用"));
    unfinished = 0;
    // Cleared so that the "不可用" line found below must come from Unknown, which counts as no
    // network.
    log.lines.clear();
    m_clients->network(ReachabilityStatus::Unknown);
    m_clients->network(ReachabilityStatus::ReachableViaWiFi);
    // With nothing unfinished, the return of the network is logged but restarts nothing, so the
    // count stays at two.
    EXPECT_EQ(restarts, 2);
    EXPECT_TRUE(log.contains("网络已连接"));
    EXPECT_TRUE(log.contains("网络不可用"));
}

TEST_F(AppDelegateLaunchTest, BackgroundAndForegroundReachTheMessagingClientAndRestartThePushClient)
{
    launch();
    for (int round = 0; round < 2; ++round) {
        Application::shared().enterBackground();
        EXPECT_FALSE(m_delegate->pushClient());
        EXPECT_TRUE(m_delegate->isBackground());
        Application::shared().enterForeground();
        EXPECT_FALSE(m_delegate->isBackground());
        // The new client is there as soon as the application is active, before the run loop has
        // run; its registration follows in runUntilIdle.
        ASSERT_TRUE(m_delegate->pushClient());
        m_env.runUntilIdle();
    }
    EXPECT_EQ(m_clients->count("im.didEnterBackground"), 2u);
    EXPECT_EQ(m_clients->count("im.willEnterForeground"), 2u);
    // One from the launch and one from each of the two rounds. The activation count below adds up
    // the same way.
    EXPECT_EQ(m_clients->count("push.create"), 3u);
    EXPECT_EQ(m_clients->count("share.becameActive"), 3u);
}

TEST_F(AppDelegateLaunchTest, TerminationTellsTheMessagingClientThenSavesThePublishTasks)
{
    AppSeams::shared().saveBackgroundTasksToSandbox = [this] { m_clients->record("tasks.save"); };
    launch();
    // Drops the launch's calls, so the list holds just what termination does.
    m_clients->calls.clear();
    Application::shared().terminate();
    EXPECT_EQ(m_clients->calls, (std::vector<std::string> { "im.willTerminate", "tasks.save" }));
}

TEST_F(AppDelegateLaunchTest, ALocalNotificationRemovesItselfClearsTheBadgeAndShowsItsPayload)
{
    launch();
    // The same notification is scheduled and delivered, because the delegate is expected to take
    // the delivered one off the schedule.
    LocalNotification notification = localNotification("hi", { { "payload", "作业已发布" } });
    Application::shared().scheduleLocalNotification(notification);
    Application::shared().setApplicationIconBadgeNumber(2);
    Application::shared().deliverLocalNotification(notification);
    EXPECT_TRUE(Application::shared().scheduledLocalNotifications().empty());
    EXPECT_EQ(Application::shared().applicationIconBadgeNumber(), 0);
    auto shown = toasts();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0]->text(), "作业已发布");
    EXPECT_EQ(shown[0]->center(), m_delegate->window()->center());
    // A toast is gone after 2.3 seconds. The toast test below also shows that one still stands
    // after 1.31.
    m_env.advanceBy(seconds(2.3));
    EXPECT_TRUE(toasts().empty());
}

TEST_F(AppDelegateLaunchTest, ALocalNotificationWithoutPayloadShowsAnEmptyToast)
{
    launch();
    Application::shared().deliverLocalNotification({});
    auto shown = toasts();
    ASSERT_EQ(shown.size(), 1u);
    // With no text the toast still appears, at 24 by 24 points.
    EXPECT_EQ(shown[0]->frame().size, (Size { 24, 24 }));
}

TEST_F(AppDelegateLaunchTest, TheDeviceTokenGoesToThePushClientAsHexAndToTheMessagingClientAsBytes)
{
    launch();
    // The bytes wrap past 255: index 10 gives fa, index 11 gives 03 and index 12 gives 0c. The
    // last two need their leading zero, or the text would be 62 characters long and not 64.
    std::vector<std::uint8_t> token(32);
    for (std::size_t i = 0; i < token.size(); ++i)
        token[i] = static_cast<std::uint8_t>(i * 9 + 0xa0);
    Application::shared().deliverDeviceToken(token);
    const std::string& hex = m_delegate->deviceToken();
    EXPECT_EQ(hex.size(), 64u);
    EXPECT_EQ(hex.substr(0, 6), "a0a9b2");
    EXPECT_EQ(hex.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(m_delegate->pushClient()->deviceToken(), hex);
    EXPECT_EQ(m_clients->count("im.didRegister 32"), 1u);
}

TEST_F(AppDelegateLaunchTest, ARegistrationFailureLeavesThePushClientWithAnEmptyToken)
{
    launch();
    // A token is put in first, so the empty one below must come from the failure and not from a
    // client that never had one.
    m_delegate->pushClient()->registerDeviceToken("abc");
    LogLines log;
    Application::shared().deliverRegistrationFailure({ "push", 3010, "no entitlement" });
    EXPECT_EQ(m_delegate->pushClient()->deviceToken(), "");
    EXPECT_EQ(m_clients->count("im.didFailToRegister no entitlement"), 1u);
    EXPECT_TRUE(log.contains("didFailToRegisterForRemoteNotificationsWithError:no entitlement"));
    EXPECT_TRUE(toasts().empty());
}

TEST_F(AppDelegateLaunchTest, ToastsAreNotQueuedAndASpecialToastCentresOnItsView)
{
    // Before the launch there is no window to hold a toast, and the call has to return without
    // doing harm.
    EXPECT_NO_FATAL_FAILURE(m_delegate->showCustomAlert("before the window"));
    launch();
    m_delegate->showCustomAlert("one");
    m_env.advanceBy(seconds(1));
    m_delegate->showCustomAlert("two");
    auto shown = toasts();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(m_delegate->window()->subviews().back(), shown[1]);
    EXPECT_EQ(shown[1]->text(), "two");
    // Now 2.31 seconds after "one" and 1.31 after "two": the first has run out on its own time and
    // the second has not, which a queue would not give.
    m_env.advanceBy(seconds(1.31));
    ASSERT_EQ(toasts().size(), 1u);
    EXPECT_EQ(toasts()[0]->text(), "two");

    auto panel = std::make_shared<View>(Rect { 0, 64, 375, 300 });
    m_delegate->window()->addSubview(panel);
    m_delegate->showSpecialAlert("inside", panel);
    ASSERT_EQ(panel->subviews().size(), 1u);
    // The expected 214 is the panel's own centre, 64 + 300 / 2, in the window's coordinates; the
    // middle of the panel's bounds would be 150.
    EXPECT_EQ(panel->subviews()[0]->center(), (Point { 187.5, 214 }));
}

TEST_F(AppDelegateLaunchTest, LaunchInstallsTheToastChannel)
{
    launch();
    ToastChannel::show("数据获取失败，请检查网络连接！");
    auto shown = toasts();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0]->text(), "数据获取失败，请检查网络连接！");
    ToastChannel::setHandler(nullptr);
}

TEST_F(AppDelegateLaunchTest, AToastOfAnyLengthShowsASaneOne)
{
    launch();
    ToastChannel::show(std::string(400000, 'x'));
    auto shown = toasts();
    ASSERT_EQ(shown.size(), 1u);
    // The text is cut to the limit and the ellipsis is added on top, so the shown text is one
    // character longer than maxShownTextLength.
    EXPECT_EQ(shown[0]->text(), std::string(maxShownTextLength, 'x') + "\u2026");
    ToastChannel::setHandler(nullptr);
}

// Each case stores a picture where the loader keeps its disk copies, loads it by URL and compares
// the size in pixels. 3000 wide is cut to 3 * 375 = 1125, a factor of 0.375, so 200 becomes 75.
// 4002 high is cut to 3 * 667 = 2001, so 200 becomes 100. 600 by 400 is wider than the screen but
// under the cap and stays as it is.
TEST_F(AppDelegateLaunchTest, PicturesFromTheDiskCacheAreDecodedUnderTheDisplayCap)
{
    launch();
    // 375 points wide, 667 high: a landscape picture is capped at three screen widths.
    const std::pair<Size, Size> cases[] = { { { 3000, 200 }, { 1125, 75 } }, { { 600, 400 }, { 600, 400 } },
        { { 200, 4002 }, { 100, 2001 } } };
    for (const auto& [stored, shown] : cases) {
        SCOPED_TRACE(stored.width);
        // The width in the name gives each case its own cache entry.
        const std::string url = "http://127.0.0.1:9/cap/" + std::to_string(int(stored.width)) + ".png";
        auto png = Image::withSurface(makeSurface(int(stored.width), int(stored.height)))->pngData();
        ASSERT_TRUE(Sandbox::writeFile(ImageLoader::shared().diskPath(url), std::string(png.begin(), png.end())));
        std::shared_ptr<Image> image;
        ImageLoader::Source source = ImageLoader::Source::None;
        ImageLoader::shared().load(url, [&](std::shared_ptr<Image> loaded, ImageLoader::Source from) {
            image = loaded;
            source = from;
        });
        m_env.runUntilIdle();
        ASSERT_TRUE(image);
        EXPECT_EQ(source, ImageLoader::Source::Disk);
        EXPECT_EQ((Size { double(image->pixelWidth()), double(image->pixelHeight()) }), shown);
    }
    // The loader is shared, so the pictures it now holds must not reach another test.
    ImageLoader::shared().reset();
}

// Several steps here have no expectation of their own: they pass if nothing touches the destroyed
// delegate. The toast channel and the network handler are both used before and after the delegate
// goes, so what they hold of it must not be a bare pointer or keep it alive.
TEST_F(AppDelegateLaunchTest, ADelegateThatIsGoneLeavesNoObserverAndNoCallback)
{
    auto& center = NotificationCenter::defaultCenter();
    auto before = center.observerCount(Application::DidEnterBackgroundNotification);
    {
        auto clients = std::make_shared<RecordingClients>();
        auto delegate = std::make_shared<AppDelegate>(clients);
        Application::shared().setDelegate(delegate);
        Application::shared().launch(Json::object());
        EXPECT_EQ(center.observerCount(Application::DidEnterBackgroundNotification), before + 1);
        Application::shared().setDelegate(nullptr);
        m_env.runUntilIdle();
        // Starts a toast whose time has not run out when the delegate goes; the three seconds at
        // the end let it finish without its maker.
        delegate->showCustomAlert("closing");
        ToastChannel::show("after");
        clients->network(ReachabilityStatus::ReachableViaWiFi);
        delegate.reset();
        ToastChannel::show("gone");
        clients->network(ReachabilityStatus::ReachableViaWiFi);
    }
    EXPECT_EQ(center.observerCount(Application::DidEnterBackgroundNotification), before);
    center.post(Application::DidEnterBackgroundNotification);
    center.post(Application::DidBecomeActiveNotification);
    m_env.advanceBy(seconds(3));
}

}
}
