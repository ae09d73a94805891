/*
 * Builds the JSON bodies of the zone's four requests and posts each one under its own tag. The
 * methods return nothing; an answer is told apart by that tag. The user's id and type travel as
 * Json, so each goes out with the JSON type it came with, be it number or string.
 */
#include "activities/zone/ZoneService.h"

#include "activities/ActivityRequest.h"

#include "core/network/SendLedger.h"
#include "core/stores/UserInfo.h"

#include <nlohmann/json.hpp>

namespace vorlo {

void ZoneService::searchContent(const std::string& imei, const std::string& account, const Json& userId, const Json& userType,
    long long currentPage, long long queryType)
{
    Json body = { { "imei", imei }, { "account", account }, { "userId", userId }, { "userType", userType },
        { "currentPage", currentPage }, { "queryType", queryType } };
    sendPostHttpByBody(ActivityRequest::url("app/space/querySpaceContent"), searchTag, body);
}

void ZoneService::saveSpaceContent(const std::string& imei, const std::string& account, const Json& userId, const Json& userType,
    int spaceType, const std::string& videoLogoUrl, const std::string& infoUrl, const std::string& content)
{
    // All eight keys go out for every kind of post; an empty address or text is sent as an empty
    // string, not left out.
    Json body = { { "imei", imei }, { "account", account }, { "userId", userId }, { "userType", userType }, { "spaceType", spaceType },
        { "videoLogoUrl", videoLogoUrl }, { "infoUrl", infoUrl }, { "content", content } };
    sendPostHttpByBody(ActivityRequest::url("app/space/saveSpaceContent"), saveTag, body);
}

// The prefix differs from the one for deletes, so praising and deleting the same post do not share
// a ledger key.
std::string ZoneDealService::praiseKey(const Json& spaceId) { return SendLedger::key("zonePraise", spaceId); }

std::string ZoneDealService::deleteKey(const Json& spaceId) { return SendLedger::key("zoneDelete", spaceId); }

void ZoneDealService::praiseContent(const std::string& imei, const std::string& account, const Json& userId, const Json& userType,
    const Json& spaceId)
{
    Json body = { { "imei", imei }, { "account", account }, { "userId", userId }, { "userType", userType }, { "spaceId", spaceId } };
    sendPostHttpByBody(ActivityRequest::url("app/space/savePraise"), praiseTag, body);
}

void ZoneDealService::deleteContent(const std::string& imei, const std::string& account, const Json& spaceId)
{
    // The session record is read at the moment of the call, so the request carries the user signed
    // in then. `praiseContent` instead sends the id and type its caller hands over.
    auto user = UserInfo::sharedUserInfo();
    Json body = { { "imei", imei }, { "account", account }, { "spaceId", spaceId }, { "userId", user->userId },
        { "userType", user->userType } };
    sendPostHttpByBody(ActivityRequest::url("app/space/deleteSpaceContent"), deleteTag, body);
}

}
