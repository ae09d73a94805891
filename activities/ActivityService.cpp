#include "activities/ActivityService.h"

#include "core/DeviceIdTool.h"
#include "core/MD5.h"
#include "core/UserInfo.h"
#include "platform/foundation/Settings.h"

#include <nlohmann/json.hpp>

namespace vorlo {

void ActivityService::getNewActivity(const std::optional<std::string>& time)
{
    auto user = UserInfo::sharedUserInfo();
    Json body = {
        { "account", user->account },
        { "imei", MD5::md5(DeviceIdTool::UDID16()) },
        { "userId", user->userId },
        { "userType", user->userType },
        { "schoolId", user->schoolId },
        { "time", time.value_or("") },
    };
    sendPostHttpByParam(Settings::value(SettingKey::baseUrl) + "app/activity/newActivityInfo", newActivityTag, body);
}

}
