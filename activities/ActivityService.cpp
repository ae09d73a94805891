#include "activities/ActivityService.h"

#include "core/AppDelegate.h"
#include "core/DeviceIdTool.h"
#include "core/MD5.h"
#include "core/ResponseEnvelope.h"
#include "core/UserInfo.h"
#include "widgets/StringUtil.h"

#include "platform/foundation/JsonReaders.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/UserDefaults.h"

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

void ActivityService::askForNewActivity() { getNewActivity(UserDefaults::standard().stringForKey(StringUtil::activityLastUpdateKey())); }

void ActivityService::takeNewActivity(const Json& answer)
{
    const Json& info = json::member(answer, "resultInfo");
    if (!ResponseEnvelope::hasSuccessResult(answer) || !info.is_object())
        return;
    UserInfo::sharedUserInfo()->activitylastUpdateTime = json::text(info, "latestTime");
    if (auto app = AppDelegate::shared())
        app->updateTabBarItem3BackgroundImage(json::integerValue(info, "activityCount") > 0);
}

}
