/*
 * Runs the application's launch and answers its life-cycle calls. didFinishLaunching first fills
 * the shared seams, then makes the window and shows the login screen, and after that starts the
 * outside services one by one with values read from Settings. Outside services are reached through
 * m_clients, so a caller can hand in another set at construction. Callbacks handed out here hold
 * the delegate weakly and do nothing once it is gone. Later system events are passed on to those
 * clients, to the push client when there is one, and to the task queue's seams, which may be
 * empty.
 */
#include "core/shell/AppDelegate.h"
#include "core/shell/AppViews.h"

#include "core/background/VLBackgroundTaskManager.h"

#include "core/FixWebViewString.h"
#include "core/media/CappedDecode.h"
#include "core/media/ImageUtils.h"
#include "core/media/ImageUtilsScreen.h"
#include "core/shell/FeatureInstall.h"
#include "core/shell/PlatformAppClients.h"
#include "core/shell/PushPayload.h"
#include "core/shell/ToastChannel.h"
#include "core/stores/SignedInUser.h"
#include "core/stores/UserInfo.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/JsonReaders.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/media/VideoAsset.h"
#include "platform/ui/Application.h"
#include "platform/ui/Device.h"
#include "platform/ui/ImageLoader.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

#include <nlohmann/json.hpp>

namespace vorlo {

namespace {

constexpr double toastDuration = 1.5;
constexpr unsigned badgeSoundAlert = UserNotificationType::Badge | UserNotificationType::Sound | UserNotificationType::Alert;
const Color mainBlue = Color::rgb(70, 210, 219);

// Gives an empty string when Info.plist cannot be read, so callers need no check of their own.
std::string infoValue(const char* key)
{
    auto info = Bundle::plist("Info.plist");
    return info ? json::description(json::member(*info, key)) : std::string();
}

// Writes two lower-case digits for each byte, high half first: 0x0f becomes "0f" and 0xa3 becomes
// "a3". The leading zero must stay, or tokens of equal length would give texts of different
// length.
std::string hexText(const std::vector<std::uint8_t>& bytes)
{
    static constexpr char digits[] = "0123456789abcdef";
    std::string text;
    for (auto byte : bytes) {
        text += digits[byte >> 4];
        text += digits[byte & 0xf];
    }
    return text;
}

}

// Null when the application has no delegate or one of another class, so a caller that may run
// before setDelegate has to test the result.
std::shared_ptr<AppDelegate> AppDelegate::shared()
{
    return std::dynamic_pointer_cast<AppDelegate>(Application::shared().delegate());
}

// A null argument selects the platform clients. Nothing is wired here, because weak_from_this()
// yields nothing usable until a shared_ptr owns the object; that work waits for
// didFinishLaunching.
AppDelegate::AppDelegate(std::shared_ptr<AppClients> clients)
    : m_clients(clients ? std::move(clients) : std::make_shared<PlatformAppClients>())
{
}

AppDelegate::~AppDelegate() = default;

std::string AppDelegate::logDate()
{
    return DateFormatter("yyyy-MM-dd HH:mm:ss Z").stringFromDate(Date::now());
}

std::shared_ptr<NavigationController> AppDelegate::makeNavigationController(std::shared_ptr<ViewController> root)
{
    return makeStackNavigation(std::move(root));
}

// ---- Launch and life cycle ----

bool AppDelegate::didFinishLaunching(Application&, const Json& launchOptions)
{
    // Comes before everything else: showLoginView below takes the login screen from AppSeams, and
    // the network callback looks there for the task queue.
    installSeams();
    // The window must exist before showLoginView, which skips setting the root controller when
    // m_window is null.
    m_window = std::make_shared<Window>(Screen::main().bounds());
    m_window->setBackgroundColor(Color::whiteColor());
    m_window->makeKeyAndVisible();
    if (Device::current().systemAtLeast(7))
        NavigationBar::appearance().barTintColor = mainBlue;

    // Starting values for the run. isMainNeedRefresh stays off until loginDone or loginOut turns
    // it on.
    m_flags.showMyTaskRedPoint = true;
    m_flags.isUserInfoNeedRefresh = true;
    m_flags.isMainNeedRefresh = false;
    m_flags.isPhotoNeedRefresh = false;
    m_flags.workListNeedReload = false;

    showLoginView();
    m_clients->startAnalytics(Settings::value(SettingKey::analyticsAppKey), 1, "", infoValue("CFBundleShortVersionString"));
    startPushPart(launchOptions);
    startMessaging(launchOptions);
    configureShare();
    m_clients->initDatabase();
    startMap();
    observeNetworkState();
    return true;
}

// The seams of the request layers and the shared helpers, filled from this delegate, the session
// record and the main screen.
void AppDelegate::installSeams()
{
    // These handlers are stored outside the delegate. A strong pointer in them would keep it alive
    // for as long as they stay installed.
    std::weak_ptr<AppDelegate> weak = weak_from_this();
    ToastChannel::setHandler([weak](const std::string& text) {
        if (auto self = weak.lock())
            self->showCustomAlert(text);
    });
    // Looks the user up on each call instead of keeping a copy, so the fields follow a later
    // sign-in or logout.
    SignedInUser::setReader([] {
        auto user = UserInfo::sharedUserInfo();
        return SignedInUserFields { user->userId, user->userType, user->relation, user->babyName, user->imgBaseUrl };
    });
    FixWebViewString::setScreenWidthSource([] { return Screen::main().size().width; });
    // Size and scale are handed over once, as they are at launch, while the width source above
    // asks the screen at each call.
    ImageUtilsScreen::set(Screen::main().size(), Screen::main().scale());
    // Every downloaded or disk-cached picture is decoded no larger than the display cap.
    ImageLoader::shared().setDecoder([](const std::string& bytes, const std::string& url) {
        // The span only views the bytes of the string without copying them, so it must not be kept
        // beyond this call.
        std::span<const std::uint8_t> data(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
        return CappedDecode::decodedImageWithData(data, ImageLoader::scaleOfUrl(url));
    });
    // A recorded or picked video's cover is its first picture, unless a test has put a double in place.
    if (!ImageUtils::hasVideoStillMaker())
        ImageUtils::setVideoStillMaker([](const std::filesystem::path& file) { return VideoAsset::firstFrame(file); });

    // The publish-task queue, unless a test has put a double in its place.
    auto& seams = AppSeams::shared();
    if (!seams.existUncompletedTask)
        seams.existUncompletedTask = [] { return VLBackgroundTaskManager::sharedInstance()->existUncompletedTask(); };
    if (!seams.restartAllTask)
        seams.restartAllTask = [] { VLBackgroundTaskManager::sharedInstance()->restartAllTask(); };
    if (!seams.saveBackgroundTasksToSandbox)
        seams.saveBackgroundTasksToSandbox = [] { VLBackgroundTaskManager::sharedInstance()->saveBackgroundTasksToSandbox(); };
    installFeatures(seams);
}

void AppDelegate::startPushPart(const Json& launchOptions)
{
    // Messages kept from before are dropped, so showAlert cannot pick up an old one.
    m_pushMsgs.clear();
    setupNotifiers();
    // startSdkWith also remembers these three values, since the client is stopped in the
    // background and started again with them.
    startSdkWith(Settings::value(SettingKey::pushAppId), Settings::value(SettingKey::pushAppKey), Settings::value(SettingKey::pushAppSecret));
    registerRemoteNotification();
    // A notification that launched the app is only logged here. It is not stored in m_lastPayload,
    // so the same payload arriving later still counts as new.
    const Json& remote = json::member(launchOptions, "UIApplicationLaunchOptionsRemoteNotificationKey");
    if (!json::isNull(remote))
        Log::info(AppDelegate::logTag, "[APN]" + logDate() + ", " + PushPayload::text(remote).value_or("(null)"));
    clearNotificationsAndBadge();
}

// Chooses the registration call by asking the application whether it has the newer one, where
// registerRemoteNotification goes by the system version. The messaging client gets its key first
// and hears of the launch last.
void AppDelegate::startMessaging(const Json& launchOptions)
{
    m_clients->registerMessaging(Settings::value(SettingKey::messagingAppKey), Settings::value(SettingKey::messagingCertificateName));
    auto& application = Application::shared();
    if (application.respondsToRegisterForRemoteNotifications()) {
        application.registerForRemoteNotifications();
        application.registerUserNotificationSettings({ badgeSoundAlert, {} });
    } else {
        application.registerForRemoteNotificationTypes(badgeSoundAlert);
    }
    m_clients->messagingDidFinishLaunching(launchOptions);
}

void AppDelegate::configureShare()
{
    AppClients::ShareIdentity identity;
    // Sharing is identified by the same key as analytics, so changing that setting affects both.
    identity.appKey = Settings::value(SettingKey::analyticsAppKey);
    identity.qqAppId = Settings::value(SettingKey::qqAppId);
    identity.qqAppKey = Settings::value(SettingKey::qqAppKey);
    identity.wechatAppId = Settings::value(SettingKey::wechatAppId);
    identity.wechatAppSecret = Settings::value(SettingKey::wechatAppSecret);
    identity.defaultUrl = Settings::value(SettingKey::shareDefaultUrl);
    identity.sinaAppKey = Settings::value(SettingKey::sinaAppKey);
    identity.sinaRedirectUrl = Settings::value(SettingKey::sinaRedirectUrl);
    m_clients->configureShare(identity);
}

void AppDelegate::startMap()
{
    // shared_from_this() throws unless a shared_ptr owns the delegate, so it must be created with
    // make_shared or the like. The map client gets a weak pointer and does not own its listener.
    std::weak_ptr<MapListener> listener = std::static_pointer_cast<MapListener>(shared_from_this());
    // A failed start is logged and the launch goes on without the map.
    if (!m_clients->startMap(Settings::value(SettingKey::mapKey), listener))
        Log::warning(AppDelegate::logTag, "manager start failed!");
}

void AppDelegate::registerRemoteNotification()
{
    auto& application = Application::shared();
    if (Device::current().systemAtLeast(8)) {
        UserNotificationSettings settings { badgeSoundAlert, {} };
        application.registerForRemoteNotifications();
        application.registerUserNotificationSettings(settings);
    } else {
        application.registerForRemoteNotificationTypes(badgeSoundAlert);
    }
}

void AppDelegate::observeNetworkState()
{
    std::weak_ptr<AppDelegate> weak = weak_from_this();
    // The token is kept in a member for the delegate's lifetime; a second call replaces it with a
    // new one.
    m_networkWatch = m_clients->observeNetwork([weak](ReachabilityStatus status) {
        if (auto self = weak.lock())
            self->networkStatusChanged(status);
    });
}

// Only the two reachable states count as connected; any other status, an undetermined one
// included, is logged as no network and leaves the tasks alone.
void AppDelegate::networkStatusChanged(ReachabilityStatus status)
{
    if (status != ReachabilityStatus::ReachableViaWWAN && status != ReachabilityStatus::ReachableViaWiFi) {
        Log::info(AppDelegate::logTag, "网络不可用");
        return;
    }
    Log::info(AppDelegate::logTag, "网络已连接");
    auto& seams = AppSeams::shared();
    // Runs on every connected report, so a change from WiFi to WWAN restarts unfinished tasks as
    // well. Both seams are tested because calling an empty std::function throws.
    if (seams.existUncompletedTask && seams.existUncompletedTask() && seams.restartAllTask)
        seams.restartAllTask();
}

void AppDelegate::applicationDidEnterBackground(Application&) { m_clients->messagingDidEnterBackground(); }
void AppDelegate::applicationWillEnterForeground(Application&) { m_clients->messagingWillEnterForeground(); }
void AppDelegate::applicationDidBecomeActive(Application&) { m_clients->shareDidBecomeActive(); }

void AppDelegate::applicationWillTerminate(Application&)
{
    m_clients->messagingWillTerminate();
    // Writes out the publish tasks on the way down; loginOut calls the same seam.
    if (auto& save = AppSeams::shared().saveBackgroundTasksToSandbox)
        save();
}

void AppDelegate::didReceiveLocalNotification(Application& application, const LocalNotification& notification)
{
    // The notification has been delivered, so it is withdrawn and the badge reset before its text
    // is shown as a toast.
    application.cancelLocalNotification(notification);
    application.setApplicationIconBadgeNumber(0);
    Log::info(AppDelegate::logTag, "Receive Local Notification");
    showCustomAlert(PushPayload::text(notification.userInfo).value_or(""));
}

void AppDelegate::didRegisterForRemoteNotifications(Application&, const std::vector<std::uint8_t>& deviceToken)
{
    // The push client takes the token as hex text, the messaging client as raw bytes. The text is
    // stored even when no push client is running.
    m_deviceToken = hexText(deviceToken);
    if (m_pushClient)
        m_pushClient->registerDeviceToken(m_deviceToken);
    m_clients->messagingDidRegister(deviceToken);
}

void AppDelegate::didFailToRegisterForRemoteNotifications(Application&, const ApplicationError& error)
{
    // Both clients learn of the failure: the push client through an empty token, the messaging
    // client through the error's description.
    if (m_pushClient)
        m_pushClient->registerDeviceToken("");
    Log::warning(AppDelegate::logTag, "didFailToRegisterForRemoteNotificationsWithError:" + error.localizedDescription);
    m_clients->messagingDidFailToRegister(error.localizedDescription);
    Log::warning(AppDelegate::logTag, "error -- " + error.domain + " " + std::to_string(error.code) + " " + error.localizedDescription);
}

// Shared by launch, sign-in and the remote notification handlers. It cancels local notifications
// that are still scheduled, not just the ones already shown.
void AppDelegate::clearNotificationsAndBadge()
{
    auto& application = Application::shared();
    application.cancelAllLocalNotifications();
    application.setApplicationIconBadgeNumber(0);
}

// ---- Flags and the toast channel ----

void AppDelegate::showCustomAlert(const std::string& text)
{
    // A text that arrives before launch has made the window is dropped, not queued. ToastChannel
    // messages end up here too.
    if (!m_window)
        return;
    showToastCard(text, m_window, toastDuration);
}

// Places the same card inside the given view instead of the window; a null view shows nothing.
void AppDelegate::showSpecialAlert(const std::string& text, const std::shared_ptr<View>& view)
{
    if (!view)
        return;
    showToastCard(text, view, toastDuration);
}

}
