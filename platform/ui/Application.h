// Application: the shared application object. It holds the delegate, the windows and the key
// window, the icon badge, the local notifications, the network-activity flag and the status-bar
// orientation, and posts the app-state notifications by their names. What the phone would do
// (launch, go to the background, hand over a URL or a push) is driven by the perform/deliver calls.
//
//     auto& app = Application::shared();
//     app.setDelegate(appDelegate);
//     app.launch({});
//     app.enterBackground();
#pragma once

#include "platform/ui/ApplicationDelegate.h"
#include "platform/ui/InterfaceOrientation.h"

#include <memory>
#include <string>
#include <vector>

namespace vorlo {

class Window;

enum class ApplicationState { Active, Inactive, Background };

class Application {
public:
    static Application& shared();

    inline static const std::string DidFinishLaunchingNotification = "UIApplicationDidFinishLaunchingNotification";
    inline static const std::string WillResignActiveNotification = "UIApplicationWillResignActiveNotification";
    inline static const std::string DidBecomeActiveNotification = "UIApplicationDidBecomeActiveNotification";
    inline static const std::string DidEnterBackgroundNotification = "UIApplicationDidEnterBackgroundNotification";
    inline static const std::string WillEnterForegroundNotification = "UIApplicationWillEnterForegroundNotification";
    inline static const std::string WillTerminateNotification = "UIApplicationWillTerminateNotification";
    inline static const std::string WillChangeStatusBarOrientationNotification = "UIApplicationWillChangeStatusBarOrientationNotification";
    inline static const std::string DidChangeStatusBarOrientationNotification = "UIApplicationDidChangeStatusBarOrientationNotification";

    std::shared_ptr<ApplicationDelegate> delegate() const { return m_delegate; }
    void setDelegate(std::shared_ptr<ApplicationDelegate> delegate) { m_delegate = std::move(delegate); }
    ApplicationState applicationState() const { return m_state; }

    // Windows that have been shown, in that order; the first is the application's first window.
    std::vector<std::shared_ptr<Window>> windows() const;
    std::shared_ptr<Window> keyWindow() const { return m_keyWindow.lock(); }
    void setKeyWindow(const std::shared_ptr<Window>& window);

    int applicationIconBadgeNumber() const { return m_badge; }
    void setApplicationIconBadgeNumber(int badge) { m_badge = badge; }
    bool isNetworkActivityIndicatorVisible() const { return m_networkActivity; }
    void setNetworkActivityIndicatorVisible(bool visible) { m_networkActivity = visible; }
    InterfaceOrientation statusBarOrientation() const { return m_statusBarOrientation; }
    void setStatusBarOrientation(InterfaceOrientation orientation);
    bool isStatusBarHidden() const { return m_statusBarHidden; }
    void setStatusBarHidden(bool hidden) { m_statusBarHidden = hidden; }

    void scheduleLocalNotification(const LocalNotification& notification);
    const std::vector<LocalNotification>& scheduledLocalNotifications() const { return m_localNotifications; }
    void cancelLocalNotification(const LocalNotification& notification);
    void cancelAllLocalNotifications() { m_localNotifications.clear(); }

    // Remote-notification registration: the newer form exists from system version 8.
    bool respondsToRegisterForRemoteNotifications() const;
    void registerForRemoteNotifications() { m_registeredForRemote = true; }
    void registerUserNotificationSettings(const UserNotificationSettings& settings);
    void registerForRemoteNotificationTypes(unsigned types);
    bool isRegisteredForRemoteNotifications() const { return m_registeredForRemote; }
    const UserNotificationSettings& currentUserNotificationSettings() const { return m_settings; }
    unsigned enabledRemoteNotificationTypes() const { return m_remoteTypes; }

    // Opening a URL outside the app ("tel://", a web page): recorded, answered by canOpenURL's rule.
    bool openURL(const std::string& url);
    bool canOpenURL(const std::string& url) const;
    const std::vector<std::string>& openedURLs() const { return m_openedURLs; }

    // What the phone does. Each call reaches the delegate and posts its notification.
    bool launch(const Json& launchOptions);
    void resignActive();
    void becomeActive();
    void enterBackground();
    void enterForeground();
    void terminate();
    bool deliverOpenURL(const std::string& url, const std::string& sourceApplication = {}, const Json& annotation = nullptr);
    bool deliverHandleOpenURL(const std::string& url);
    void deliverDeviceToken(const std::vector<std::uint8_t>& token);
    void deliverRegistrationFailure(const ApplicationError& error);
    void deliverRemoteNotification(const Json& userInfo);
    void deliverRemoteNotification(const Json& userInfo, std::function<void(BackgroundFetchResult)> completion);
    void deliverLocalNotification(const LocalNotification& notification);

    // A fresh application (tests).
    void reset();

private:
    Application() = default;
    void post(const std::string& name);

    std::shared_ptr<ApplicationDelegate> m_delegate;
    ApplicationState m_state { ApplicationState::Inactive };
    std::vector<std::weak_ptr<Window>> m_windows;
    std::weak_ptr<Window> m_keyWindow;
    int m_badge { 0 };
    bool m_networkActivity { false };
    InterfaceOrientation m_statusBarOrientation { InterfaceOrientation::Portrait };
    bool m_statusBarHidden { false };
    std::vector<LocalNotification> m_localNotifications;
    bool m_registeredForRemote { false };
    UserNotificationSettings m_settings;
    unsigned m_remoteTypes { 0 };
    std::vector<std::string> m_openedURLs;
};

}
