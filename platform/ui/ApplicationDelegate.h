// ApplicationDelegate: the app's answers to the life-cycle, URL and notification events that the
// application hands over on the main loop. Every method is optional.
#pragma once

#include "platform/foundation/Json.h"
#include "platform/ui/LocalNotification.h"
#include "platform/ui/Responder.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace vorlo {

class Application;

namespace UserNotificationType {
inline constexpr unsigned None = 0;
inline constexpr unsigned Badge = 1u << 0;
inline constexpr unsigned Sound = 1u << 1;
inline constexpr unsigned Alert = 1u << 2;
}

struct UserNotificationSettings {
    unsigned types { UserNotificationType::None };
    std::vector<std::string> categories;
    bool operator==(const UserNotificationSettings&) const = default;
};

struct ApplicationError {
    std::string domain;
    int code { 0 };
    std::string localizedDescription;
};

enum class BackgroundFetchResult { NewData, NoData, Failed };

struct ApplicationDelegate : public Responder {
    virtual bool didFinishLaunching(Application&, const Json& /*launchOptions*/) { return true; }
    virtual void applicationWillResignActive(Application&) { }
    virtual void applicationDidBecomeActive(Application&) { }
    virtual void applicationDidEnterBackground(Application&) { }
    virtual void applicationWillEnterForeground(Application&) { }
    virtual void applicationWillTerminate(Application&) { }

    // The newer URL hand-over; by default it answers what the older one answers.
    virtual bool openURL(Application& application, const std::string& url, const std::string& /*sourceApplication*/, const Json& /*annotation*/)
    {
        return handleOpenURL(application, url);
    }
    virtual bool handleOpenURL(Application&, const std::string& /*url*/) { return false; }

    virtual void didRegisterUserNotificationSettings(Application&, const UserNotificationSettings&) { }
    virtual void didRegisterForRemoteNotifications(Application&, const std::vector<std::uint8_t>& /*deviceToken*/) { }
    virtual void didFailToRegisterForRemoteNotifications(Application&, const ApplicationError&) { }
    virtual void didReceiveRemoteNotification(Application&, const Json& /*userInfo*/) { }
    // The form with a fetch completion; by default it hands over to the older form and answers no data.
    virtual void didReceiveRemoteNotification(Application& application, const Json& userInfo, std::function<void(BackgroundFetchResult)> completion)
    {
        didReceiveRemoteNotification(application, userInfo);
        if (completion)
            completion(BackgroundFetchResult::NoData);
    }
    virtual void didReceiveLocalNotification(Application&, const LocalNotification&) { }
};

}
