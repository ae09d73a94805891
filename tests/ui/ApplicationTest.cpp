/*
 * Drives the shared Application through launch, state changes, URL opening, push and local
 * notifications, orientation and windows, and compares the outcome with exact lists. The recording
 * delegates append callbacks to one list of strings, so order and content are checked in a single
 * comparison, while a log of observers does the same for names posted through the default
 * NotificationCenter. Application, Device and the centre are shared objects, so every test creates
 * its UiEnvironment before touching them. The URL test even counts on starting without a delegate,
 * though its neighbours set one.
 */
#include "UiTestSupport.h"

#include "platform/foundation/NotificationCenter.h"

#include <gtest/gtest.h>

namespace vorlo::test {
namespace {

// The device token, the failure text and the local notification go to fields of their own and add
// no entry to calls, so they are checked apart from the order of events.
class RecordingAppDelegate : public ApplicationDelegate {
public:
    std::vector<std::string> calls;
    Json launchOptions;
    std::vector<std::uint8_t> token;
    std::string failure;
    std::string openedFrom;
    LocalNotification local;

    bool didFinishLaunching(Application&, const Json& options) override
    {
        calls.push_back("launch");
        launchOptions = options;
        return true;
    }
    void applicationWillResignActive(Application&) override { calls.push_back("resign"); }
    void applicationDidBecomeActive(Application&) override { calls.push_back("active"); }
    void applicationDidEnterBackground(Application&) override { calls.push_back("background"); }
    void applicationWillEnterForeground(Application&) override { calls.push_back("foreground"); }
    void applicationWillTerminate(Application&) override { calls.push_back("terminate"); }
    bool handleOpenURL(Application&, const std::string& url) override
    {
        calls.push_back("handle " + url);
        return true;
    }
    void didRegisterUserNotificationSettings(Application&, const UserNotificationSettings& s) override
    {
        calls.push_back("settings " + std::to_string(s.types));
    }
    void didRegisterForRemoteNotifications(Application&, const std::vector<std::uint8_t>& t) override { token = t; }
    void didFailToRegisterForRemoteNotifications(Application&, const ApplicationError& e) override { failure = e.localizedDescription; }
    void didReceiveRemoteNotification(Application&, const Json& info) override { calls.push_back("remote " + info.value("alert", "")); }
    void didReceiveLocalNotification(Application& app, const LocalNotification& n) override
    {
        // The copy is needed because n is only a reference for this call, and the test reads
        // userInfo afterwards. Cancelling and clearing the badge from inside the callback makes
        // the application change its schedule while it is delivering.
        local = n;
        app.cancelLocalNotification(n);
        app.setApplicationIconBadgeNumber(0);
    }
};

// Answers the newer URL call itself and takes fetch completions.
class NewerAppDelegate : public RecordingAppDelegate {
public:
    using RecordingAppDelegate::didReceiveRemoteNotification;
    bool openURL(Application&, const std::string& url, const std::string& source, const Json& annotation) override
    {
        calls.push_back("open " + url + " from " + source + " " + annotation.dump());
        return url.rfind("vorlopay", 0) == 0;
    }
    // Declaring this overload would hide the inherited form without a completion, which the using
    // line above brings back into scope.
    void didReceiveRemoteNotification(Application&, const Json&, std::function<void(BackgroundFetchResult)> completion) override
    {
        calls.push_back("remote with fetch");
        completion(BackgroundFetchResult::NewData);
    }
};

class NotificationLog {
public:
    // The callbacks capture this, so the log must stay at one address, neither copied nor moved,
    // while they are registered.
    explicit NotificationLog(const std::vector<std::string>& names)
    {
        for (auto& name : names)
            m_tokens.push_back(NotificationCenter::defaultCenter().addObserver(name, [this](const Notification& n) { posted.push_back(n.name); }));
    }
    std::vector<std::string> posted;

private:
    // Declared after posted and therefore destroyed first, so the tokens are gone before the
    // vector the callbacks write to.
    std::vector<ObserverToken> m_tokens;
};

TEST(Application, LifeCycleReachesTheDelegateAndPostsTheStateNotifications)
{
    UiEnvironment env;
    auto& app = Application::shared();
    auto delegate = std::make_shared<RecordingAppDelegate>();
    app.setDelegate(delegate);
    NotificationLog log({ Application::DidFinishLaunchingNotification, Application::WillResignActiveNotification,
        Application::DidBecomeActiveNotification, Application::DidEnterBackgroundNotification,
        Application::WillEnterForegroundNotification, Application::WillTerminateNotification });

    EXPECT_TRUE(app.launch({ { "UIApplicationLaunchOptionsRemoteNotificationKey", { { "alert", "hi" } } } }));
    EXPECT_EQ(delegate->launchOptions["UIApplicationLaunchOptionsRemoteNotificationKey"]["alert"], "hi");
    EXPECT_EQ(app.applicationState(), ApplicationState::Active);
    app.enterBackground();
    EXPECT_EQ(app.applicationState(), ApplicationState::Background);
    app.enterBackground();  // already there: nothing
    app.enterForeground();
    app.resignActive();
    app.becomeActive();
    app.terminate();
    // Launch gives launch and active, the first enterBackground gives resign and background, the
    // repeated one nothing, enterForeground gives foreground and active, and the last three calls
    // one entry each: 2 + 2 + 0 + 2 + 3 = 9.
    EXPECT_EQ(delegate->calls, (std::vector<std::string> { "launch", "active", "resign", "background", "foreground", "active", "resign",
                                   "active", "terminate" }));
    // One post for each of the nine callbacks, in the same order. Literal names are used here, so
    // a changed constant would fail the test.
    EXPECT_EQ(log.posted, (std::vector<std::string> { "UIApplicationDidFinishLaunchingNotification", "UIApplicationDidBecomeActiveNotification",
                              "UIApplicationWillResignActiveNotification", "UIApplicationDidEnterBackgroundNotification",
                              "UIApplicationWillEnterForegroundNotification", "UIApplicationDidBecomeActiveNotification",
                              "UIApplicationWillResignActiveNotification", "UIApplicationDidBecomeActiveNotification",
                              "UIApplicationWillTerminateNotification" }));
}

TEST(Application, UrlsReachTheOlderOrTheNewerCall)
{
    UiEnvironment env;
    auto& app = Application::shared();
    EXPECT_FALSE(app.deliverOpenURL("vorlopay://result"));  // no delegate
    auto older = std::make_shared<RecordingAppDelegate>();
    app.setDelegate(older);
    // RecordingAppDelegate has no openURL of its own, so the URL arrives through handleOpenURL and
    // the source and annotation are not recorded.
    EXPECT_TRUE(app.deliverOpenURL("vorlopay://result", "com.example.wallet", nullptr));
    EXPECT_TRUE(app.deliverHandleOpenURL("share1://x"));
    EXPECT_EQ(older->calls, (std::vector<std::string> { "handle vorlopay://result", "handle share1://x" }));
    auto newer = std::make_shared<NewerAppDelegate>();
    app.setDelegate(newer);
    EXPECT_TRUE(app.deliverOpenURL("vorlopay://result", "com.example.wallet", { { "k", 1 } }));
    EXPECT_FALSE(app.deliverOpenURL("other://x"));
    EXPECT_EQ(newer->calls.front(), "open vorlopay://result from com.example.wallet {\"k\":1}");
    EXPECT_TRUE(app.openURL("tel://10086"));
    EXPECT_FALSE(app.openURL("no scheme"));
    EXPECT_EQ(app.openedURLs(), (std::vector<std::string> { "tel://10086" }));
}

TEST(Application, RemoteRegistrationHasAnOlderAndANewerForm)
{
    UiEnvironment env;
    auto& app = Application::shared();
    auto delegate = std::make_shared<RecordingAppDelegate>();
    app.setDelegate(delegate);
    Device::current().setSystemVersion("7.1.2");
    EXPECT_DOUBLE_EQ(Device::current().systemVersionNumber(), 7.1);
    EXPECT_FALSE(app.respondsToRegisterForRemoteNotifications());
    app.registerForRemoteNotificationTypes(UserNotificationType::Badge | UserNotificationType::Sound | UserNotificationType::Alert);
    // The three flags combined by OR fill the low three bits, which makes 7.
    EXPECT_EQ(app.enabledRemoteNotificationTypes(), 7u);
    Device::current().setSystemVersion("8.4");
    EXPECT_TRUE(app.respondsToRegisterForRemoteNotifications());
    app.registerForRemoteNotifications();
    app.registerUserNotificationSettings({ 7, {} });
    // Runs pending work so that the settings callback has arrived before calls is compared.
    env.runUntilIdle();
    EXPECT_EQ(delegate->calls, (std::vector<std::string> { "settings 7" }));
    EXPECT_TRUE(app.isRegisteredForRemoteNotifications());
    app.deliverDeviceToken({ 0xab, 0x01 });
    EXPECT_EQ(delegate->token, (std::vector<std::uint8_t> { 0xab, 0x01 }));
    app.deliverRegistrationFailure({ "PushRegistration", 3010, "no push in the simulator" });
    EXPECT_EQ(delegate->failure, "no push in the simulator");
}

TEST(Application, RemoteNotificationsWithAndWithoutFetchCompletion)
{
    UiEnvironment env;
    auto& app = Application::shared();
    auto older = std::make_shared<RecordingAppDelegate>();
    app.setDelegate(older);
    // Starts empty, so a completion that was never called cannot pass for NoData.
    std::optional<BackgroundFetchResult> result;
    app.deliverRemoteNotification({ { "alert", "a" } });
    // The older delegate cannot take a completion. It gets the plain callback, and NoData is
    // reported to the completion for it.
    app.deliverRemoteNotification({ { "alert", "b" } }, [&](BackgroundFetchResult r) { result = r; });
    EXPECT_EQ(older->calls, (std::vector<std::string> { "remote a", "remote b" }));
    EXPECT_EQ(result, BackgroundFetchResult::NoData);
    auto newer = std::make_shared<NewerAppDelegate>();
    app.setDelegate(newer);
    app.deliverRemoteNotification({}, [&](BackgroundFetchResult r) { result = r; });
    // A single entry shows that the plain callback is not made as well when the fetch form is
    // overridden.
    EXPECT_EQ(newer->calls, (std::vector<std::string> { "remote with fetch" }));
    EXPECT_EQ(result, BackgroundFetchResult::NewData);
}

TEST(Application, LocalNotificationsBadgeAndFlags)
{
    UiEnvironment env;
    auto& app = Application::shared();
    auto delegate = std::make_shared<RecordingAppDelegate>();
    app.setDelegate(delegate);
    LocalNotification first { 100, "a", "", "", 1, { { "payload", "上课啦" } } };
    LocalNotification second { 200, "b", "", "", 2, nullptr };
    app.scheduleLocalNotification(first);
    app.scheduleLocalNotification(second);
    app.setApplicationIconBadgeNumber(5);
    // Delivery runs the delegate's callback, which cancels first and sets the badge from 5 to 0,
    // so the checks below find only second scheduled.
    app.deliverLocalNotification(first);
    EXPECT_EQ(delegate->local.userInfo["payload"], "上课啦");
    EXPECT_EQ(app.scheduledLocalNotifications(), (std::vector<LocalNotification> { second }));
    EXPECT_EQ(app.applicationIconBadgeNumber(), 0);
    app.cancelAllLocalNotifications();
    EXPECT_TRUE(app.scheduledLocalNotifications().empty());
    app.setNetworkActivityIndicatorVisible(true);
    EXPECT_TRUE(app.isNetworkActivityIndicatorVisible());
}

TEST(Application, OrientationChangesArePosted)
{
    UiEnvironment env;
    auto& app = Application::shared();
    NotificationLog log({ Application::WillChangeStatusBarOrientationNotification, Application::DidChangeStatusBarOrientationNotification,
        Device::OrientationDidChangeNotification });
    app.setStatusBarOrientation(InterfaceOrientation::LandscapeRight);
    // Setting the same orientation again posts nothing, so the log ends with one will, one did and
    // the device's own post.
    app.setStatusBarOrientation(InterfaceOrientation::LandscapeRight);
    // iOS names these the opposite way round: a device turned LandscapeLeft goes with an interface
    // in LandscapeRight.
    Device::current().setOrientation(DeviceOrientation::LandscapeLeft);
    EXPECT_EQ(app.statusBarOrientation(), InterfaceOrientation::LandscapeRight);
    EXPECT_EQ(log.posted, (std::vector<std::string> { "UIApplicationWillChangeStatusBarOrientationNotification",
                              "UIApplicationDidChangeStatusBarOrientationNotification", "UIDeviceOrientationDidChangeNotification" }));
}

TEST(Application, WindowsInTheOrderShownAndTheKeyWindow)
{
    UiEnvironment env;
    auto& app = Application::shared();
    auto first = env.showWindow();
    auto second = env.showWindow();
    EXPECT_EQ(app.windows(), (std::vector<std::shared_ptr<Window>> { first, second }));
    EXPECT_TRUE(second->isKeyWindow());
    first->makeKeyWindow();
    EXPECT_EQ(app.keyWindow(), first);
    EXPECT_EQ(app.windows().front(), first);
    // Drops the last reference held here. The count of 1 that follows shows that the application's
    // list does not keep a window alive.
    second.reset();
    EXPECT_EQ(app.windows().size(), 1u);
}

}
}
