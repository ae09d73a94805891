// ActivityService: the activity requests. Here: the check for new activities
// ("app/activity/newActivityInfo", form, tag 4207), whose answer gives "latestTime" and
// "activityCount".
#pragma once

#include "core/BaseService.h"

#include <optional>
#include <string>

namespace vorlo {

class ActivityService : public BaseService {
public:
    static constexpr RequestTagValue newActivityTag = 4207;
    using BaseService::BaseService;

    // Sends the session's "account", "imei", "userId", "userType", "schoolId" and "time" (the
    // empty text when none is given).
    void getNewActivity(const std::optional<std::string>& time);
    // The check every screen that shows the activity tab's dot sends: with the time of the last
    // update kept in the user defaults.
    void askForNewActivity();
    // Its answer: on a success with a "resultInfo" object, the user's "latestTime" is kept and the
    // activity tab's dot follows "activityCount"; any other answer changes nothing.
    static void takeNewActivity(const Json& answer);
};

}
