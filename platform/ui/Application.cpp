/*
 * Keeps one process-wide application state and moves it between Active, Inactive and Background,
 * telling the delegate first and posting the matching notification after. The transitions build on
 * one another: going to the background passes through resigning, and coming back ends in
 * activation. Checks on the current state make a repeated transition do nothing. The deliver calls
 * reach only the delegate, some of them through AnswerGuard, and without a delegate they do
 * nothing or answer false.
 */
#include "platform/ui/Application.h"

#include "platform/foundation/AnswerGuard.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Device.h"
#include "platform/ui/Window.h"

#include <algorithm>

namespace vorlo {

// Built on first use and kept until the process ends. References stay valid across reset(), which
// assigns a fresh value into this same object.
Application& Application::shared()
{
    static Application application;
    return application;
}

void Application::reset()
{
    *this = Application();
}

void Application::post(const std::string& name)
{
    NotificationCenter::defaultCenter().post(name, nullptr, nullptr, this);
}

std::vector<std::shared_ptr<Window>> Application::windows() const
{
    std::vector<std::shared_ptr<Window>> windows;
    for (auto& weak : m_windows) {
        // Windows are held weakly, so one that has been destroyed is skipped here; setKeyWindow()
        // later drops its entry.
        if (auto window = weak.lock())
            windows.push_back(std::move(window));
    }
    return windows;
}

void Application::setKeyWindow(const std::shared_ptr<Window>& window)
{
    m_windows.erase(std::remove_if(m_windows.begin(), m_windows.end(), [](auto& w) { return w.expired(); }), m_windows.end());
    // A window already listed keeps its place, so making it key again does not change the order
    // that windows() reports.
    bool known = std::any_of(m_windows.begin(), m_windows.end(), [&](auto& w) { return w.lock() == window; });
    if (!known)
        m_windows.push_back(window);
    m_keyWindow = window;
}

void Application::setStatusBarOrientation(InterfaceOrientation orientation)
{
    if (orientation == m_statusBarOrientation)
        return;
    // The two notifications carry opposite values under the same key: the first the new
    // orientation, the second the old one. Observers of the first still read the old value from
    // statusBarOrientation(), those of the second the new one.
    Json info = { { "UIApplicationStatusBarOrientationUserInfoKey", static_cast<int>(orientation) } };
    NotificationCenter::defaultCenter().post(WillChangeStatusBarOrientationNotification, nullptr, info, this);
    Json old = { { "UIApplicationStatusBarOrientationUserInfoKey", static_cast<int>(m_statusBarOrientation) } };
    m_statusBarOrientation = orientation;
    NotificationCenter::defaultCenter().post(DidChangeStatusBarOrientationNotification, nullptr, old, this);
}

void Application::scheduleLocalNotification(const LocalNotification& notification)
{
    m_localNotifications.push_back(notification);
}

void Application::cancelLocalNotification(const LocalNotification& notification)
{
    // Matches by equality and removes the first match only, so a notification scheduled twice
    // needs two cancels.
    auto it = std::find(m_localNotifications.begin(), m_localNotifications.end(), notification);
    if (it != m_localNotifications.end())
        m_localNotifications.erase(it);
}

bool Application::respondsToRegisterForRemoteNotifications() const
{
    return Device::current().systemVersionNumber() >= 8;
}

void Application::registerUserNotificationSettings(const UserNotificationSettings& settings)
{
    m_settings = settings;
    if (m_delegate) {
        auto delegate = m_delegate;
        // The answer comes from a later turn of the main loop, after this call has returned. The
        // captured copies keep the delegate alive until then and fix who is told, even if another
        // delegate is set meanwhile.
        RunLoop::main().post([this, delegate, settings] { delegate->didRegisterUserNotificationSettings(*this, settings); });
    }
}

void Application::registerForRemoteNotificationTypes(unsigned types)
{
    m_remoteTypes = types;
    m_registeredForRemote = true;
}

bool Application::canOpenURL(const std::string& url) const
{
    // Searching backwards from position 0 tests for a prefix: "tel:123" passes without "://",
    // while "mailto:a" is refused.
    return url.find("://") != std::string::npos || url.rfind("tel:", 0) == 0;
}

bool Application::openURL(const std::string& url)
{
    if (!canOpenURL(url))
        return false;
    m_openedURLs.push_back(url);
    return true;
}

bool Application::launch(const Json& launchOptions)
{
    // Must precede becomeActive(), which returns early when the state is already Active. The
    // delegate's answer is only passed back; false does not stop the activation.
    m_state = ApplicationState::Inactive;
    bool answer = m_delegate ? m_delegate->didFinishLaunching(*this, launchOptions) : true;
    post(DidFinishLaunchingNotification);
    becomeActive();
    return answer;
}

void Application::resignActive()
{
    if (m_state != ApplicationState::Active)
        return;
    if (m_delegate)
        m_delegate->applicationWillResignActive(*this);
    post(WillResignActiveNotification);
    // Changed last, so the delegate and the observers still see Active while they are told.
    // becomeActive() does the reverse and sets the state first.
    m_state = ApplicationState::Inactive;
}

void Application::becomeActive()
{
    if (m_state == ApplicationState::Active)
        return;
    m_state = ApplicationState::Active;
    if (m_delegate)
        m_delegate->applicationDidBecomeActive(*this);
    post(DidBecomeActiveNotification);
}

void Application::enterBackground()
{
    if (m_state == ApplicationState::Background)
        return;
    // Does nothing when the application is already Inactive, so the resign messages are not sent a
    // second time.
    resignActive();
    m_state = ApplicationState::Background;
    if (m_delegate)
        m_delegate->applicationDidEnterBackground(*this);
    post(DidEnterBackgroundNotification);
}

void Application::enterForeground()
{
    if (m_state != ApplicationState::Background)
        return;
    // Passing through Inactive lets the foreground messages arrive before the application is
    // active, and lets becomeActive() run its course.
    m_state = ApplicationState::Inactive;
    if (m_delegate)
        m_delegate->applicationWillEnterForeground(*this);
    post(WillEnterForegroundNotification);
    becomeActive();
}

void Application::terminate()
{
    if (m_delegate)
        m_delegate->applicationWillTerminate(*this);
    post(WillTerminateNotification);
}

bool Application::deliverOpenURL(const std::string& url, const std::string& sourceApplication, const Json& annotation)
{
    bool handled = false;
    if (m_delegate)
        AnswerGuard::run("opened address", [&] { handled = m_delegate->openURL(*this, url, sourceApplication, annotation); });
    return handled;
}

bool Application::deliverHandleOpenURL(const std::string& url)
{
    // Stays false unless a delegate is there and its answer is stored.
    bool handled = false;
    if (m_delegate)
        AnswerGuard::run("opened address", [&] { handled = m_delegate->handleOpenURL(*this, url); });
    return handled;
}

void Application::deliverDeviceToken(const std::vector<std::uint8_t>& token)
{
    if (m_delegate)
        m_delegate->didRegisterForRemoteNotifications(*this, token);
}

void Application::deliverRegistrationFailure(const ApplicationError& error)
{
    if (m_delegate)
        m_delegate->didFailToRegisterForRemoteNotifications(*this, error);
}

void Application::deliverRemoteNotification(const Json& userInfo)
{
    if (m_delegate)
        AnswerGuard::run("remote notification", [&] { m_delegate->didReceiveRemoteNotification(*this, userInfo); });
}

void Application::deliverRemoteNotification(const Json& userInfo, std::function<void(BackgroundFetchResult)> completion)
{
    if (m_delegate)
        AnswerGuard::run("remote notification", [&] { m_delegate->didReceiveRemoteNotification(*this, userInfo, std::move(completion)); });
}

void Application::deliverLocalNotification(const LocalNotification& notification)
{
    if (m_delegate)
        m_delegate->didReceiveLocalNotification(*this, notification);
}

}
