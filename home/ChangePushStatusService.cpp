/*
 * Builds the GET query for one push switch, puts it behind the base URL from Settings and sends it
 * under changePushTag, the tag by which the delegate recognises the answer.
 */
#include "home/ChangePushStatusService.h"

#include "platform/foundation/JsonReaders.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/Url.h"

namespace vorlo {

void ChangePushStatusService::getService(const std::string& imei, int status, const Json& userId, const Json& userType, int pushType)
{
    std::string query = Url::queryString({ { "imei", imei }, { "userId", json::text(userId) },
        { "userType", json::text(userType) }, { "status", std::to_string(status) },
        { "pushType", std::to_string(pushType) } });
    sendGetHttp(Settings::value(SettingKey::baseUrl) + "member.do?push&" + query, changePushTag);
}

}
