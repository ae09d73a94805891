// LocalNotification: a notice the app schedules on the phone itself (fire date, text, badge, user
// info), shown by the system and handed back to the application delegate.
#pragma once

#include "platform/foundation/Json.h"

#include <nlohmann/json.hpp>

#include <string>

namespace vorlo {

struct LocalNotification {
    double fireDate { 0 };  // seconds since 1970
    std::string alertBody;
    std::string alertAction;
    std::string soundName;
    int applicationIconBadgeNumber { 0 };
    Json userInfo;
    bool operator==(const LocalNotification&) const = default;
};

}
