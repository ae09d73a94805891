/*
 * Posts the caller's four values, unchanged, as parameters to the server's new-task check, with
 * the answer due under hasNewTaskTag.
 */
#include "mall/MyTaskService.h"

#include "platform/foundation/Settings.h"

#include <nlohmann/json.hpp>

namespace vorlo {

void MyTaskService::hasNewTask(const std::string& imei, const std::string& account, const Json& userId, const Json& userType)
{
    Json body = { { "imei", imei }, { "account", account }, { "userId", userId }, { "userType", userType } };
    sendPostHttpByParam(Settings::value(SettingKey::baseUrl) + "app/scoreShop/hasNewTask", hasNewTaskTag, body);
}

}
