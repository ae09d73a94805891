/*
 * Builds the login check as a GET and interprets its answer.
 */
#include "core/requests/HeartBeatService.h"

#include "core/network/ResponseEnvelope.h"

#include "platform/foundation/JsonReaders.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/Text.h"

namespace vorlo {

void HeartBeatService::sendHeartBeat(const std::string& imei, const std::string& account)
{
    std::string url = Settings::value(SettingKey::baseUrl) + path + "?imei=" + percentEncode(imei) + "&account=" + percentEncode(account);
    sendGetHttp(url, RequestTag::heartBeat);
}

bool HeartBeatService::isDuplicateLogin(const Json& answer)
{
    // Success values carry the bad news here: {"result": 0, "resultInfo": 0} yields true, so true
    // must not be read as a valid login.
    return ResponseEnvelope::hasSuccessInfo(answer, 0);
}

}
