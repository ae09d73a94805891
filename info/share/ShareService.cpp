/*
 * Builds the per-user ledger key for share-score sends and posts the record of a share as a body
 * whose answer comes under shareScoreTag.
 */
#include "info/share/ShareService.h"

#include "core/network/SendLedger.h"
#include "core/stores/UserInfo.h"

#include "platform/foundation/Settings.h"

namespace vorlo {

// The userId is read at each call, so another signed-in user gets another key.
std::string ShareService::shareScoreKey() { return SendLedger::key("addShareScore", UserInfo::sharedUserInfo()->userId); }

void ShareService::addShareScore(const std::string& imei, const std::string& account, const Json& userId, const Json& userType,
    const Json& schoolId, const Json& classId)
{
    Json body = { { "imei", imei }, { "account", account }, { "userId", userId }, { "userType", userType }, { "schoolId", schoolId },
        { "classId", classId } };
    sendPostHttpByBody(Settings::value(SettingKey::baseUrl) + "static/addShareScore", shareScoreTag, body);
}

}
