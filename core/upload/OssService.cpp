/*
 * Posts the caller's values as one body to the signing address, tagged with signTag; that address
 * joins the base URL setting and signAction.
 */
#include "core/upload/OssService.h"

#include "platform/foundation/Settings.h"

namespace vorlo {

void OssService::getOssUrl(const std::string& imei, const Json& userId, const Json& userType, const Json& pathArr)
{
    Json body = { { "imei", imei }, { "userId", userId }, { "userType", userType }, { "keys", pathArr } };
    sendPostHttpByBody(signUrl(), signTag, body);
}

std::string OssService::signUrl() { return Settings::value(SettingKey::baseUrl) + signAction; }

}
