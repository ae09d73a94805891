/*
 * Sends the two score-task queries, which share one set of form fields and differ in address and
 * tag. hasNewTaskOfSignedInUser puts a check of the application and session state in front of
 * hasNewTask and fills in its arguments.
 */
#include "core/requests/MyTaskService.h"

#include "core/shell/AppDelegate.h"
#include "core/stores/DeviceIdTool.h"
#include "core/stores/MD5.h"
#include "core/stores/UserInfo.h"

#include "platform/foundation/JsonReaders.h"
#include "platform/foundation/Settings.h"

#include <nlohmann/json.hpp>

namespace vorlo {

namespace {

Json taskForm(const std::string& imei, const std::string& account, const Json& userId, const Json& userType)
{
    return { { "imei", imei }, { "account", account }, { "userId", userId }, { "userType", userType } };
}

}

void MyTaskService::queryDailyTask(const std::string& imei, const std::string& account, const Json& userId, const Json& userType)
{
    sendPostHttpByParam(Settings::value(SettingKey::baseUrl) + "app/scoreShop/myScoreInfo", queryDailyTaskTag,
        taskForm(imei, account, userId, userType));
}

void MyTaskService::hasNewTask(const std::string& imei, const std::string& account, const Json& userId, const Json& userType)
{
    sendPostHttpByParam(Settings::value(SettingKey::baseUrl) + "app/scoreShop/hasNewTask", hasNewTaskTag, taskForm(imei, account, userId, userType));
}

bool MyTaskService::hasNewTaskOfSignedInUser()
{
    auto app = AppDelegate::shared();
    auto user = UserInfo::sharedUserInfo();
    // The order matters: the delegate is tested before its flags are read. One missing identity
    // value is enough to stop the request.
    if (!app || !app->flags().showMyTaskRedPoint || user->account.empty() || json::isNull(user->userId) || json::isNull(user->userType))
        return false;
    hasNewTask(MD5::md5(DeviceIdTool::UDID16()), user->account, user->userId, user->userType);
    // True says only that the request was handed on; whether tasks remain is known when the answer
    // arrives.
    return true;
}

}
