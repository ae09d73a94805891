/*
 * Sends the score and growth ranking requests. The instance methods build an address or a body and
 * pass it to the base service with the tag their answer comes under, while myGrowInfo is static
 * and answers through its callback. Storing is a separate step: whoever receives the own-score
 * answer hands its record to storeUserRank, which writes to the shared UserInfo.
 */
#include "mall/RankService.h"

#include "core/network/HttpRequestData.h"
#include "core/network/VLBaseRequest.h"
#include "core/stores/DeviceIdTool.h"
#include "core/stores/MD5.h"
#include "core/stores/UserInfo.h"

#include "platform/foundation/JsonReaders.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/Url.h"

namespace vorlo {

std::string RankService::userRankPath(const std::string& imei, const std::string& userId, const std::string& userType,
    const std::string& schoolId)
{
    // The address already has its "?" before currentScore, so the values are joined on with "&".
    return "member.do?currentScore&" + Url::queryString({ { "imei", imei }, { "userId", userId }, { "userType", userType }, { "schoolId", schoolId } });
}

void RankService::userRank(const std::string& imei, const std::string& userId, const std::string& userType, const std::string& schoolId)
{
    sendGetHttp(Settings::value(SettingKey::baseUrl) + userRankPath(imei, userId, userType, schoolId), kUserRankTag);
}

void RankService::userGrowth(const std::string& imei, const std::string& userId, const std::string& userType, const std::string& schoolId)
{
    userRank(imei, userId, userType, schoolId);
}

void RankService::parentRank(const std::string& imei, const std::string& userId, const std::string& userType, const std::string& schoolId,
    const std::string& pageNum)
{
    sendGetHttp(Settings::value(SettingKey::baseUrl) + "member.do?memberScore&"
            + Url::queryString({ { "imei", imei }, { "userId", userId }, { "userType", userType }, { "schoolId", schoolId }, { "pageNum", pageNum } }),
        kParentRankTag);
}

void RankService::teacherRank(const std::string& imei, const std::string& userId, const std::string& userType, const std::string& pageNum)
{
    sendGetHttp(Settings::value(SettingKey::baseUrl) + "member.do?teacherScore&"
            + Url::queryString({ { "imei", imei }, { "userId", userId }, { "userType", userType }, { "pageNum", pageNum } }),
        kTeacherRankTag);
}

void RankService::growthRank(int pageIndex)
{
    HttpRequestData request;
    // A new HttpRequestData already carries the session's fields, so only the page is added.
    request.data["pageIndex"] = pageIndex;
    sendPostHttpByBody(Settings::value(SettingKey::baseUrl) + "app/homePage/personalGrowRank", kGrowthRankTag, request.data);
}

void RankService::myGrowInfo(std::function<void(const Json* answer)> answered)
{
    // Both outcomes end in the one callback, with nullptr for failure. It must not be empty, since
    // calling an empty std::function throws, and it should copy what it wants to keep from the
    // answer.
    VLBaseRequest::requestDictionaryWithPostURL("app/homePage/getMyGrowInfo", HttpRequestData().data,
        [answered](const Json& answer) { answered(&answer); }, [answered] { answered(nullptr); });
}

void RankService::userRankOfSignedInUser()
{
    auto user = UserInfo::sharedUserInfo();
    // The address needs text, so the stored Json values are turned into strings first.
    userRank(MD5::md5(DeviceIdTool::UDID16()), json::description(user->userId), json::description(user->userType),
        json::description(user->schoolId));
}

void RankService::storeUserRank(const Json& info)
{
    auto user = UserInfo::sharedUserInfo();
    // Both fields are overwritten at each call, so pass only the record of an own-score answer.
    user->userScoreRank = json::intValue(info, "currentRank");
    user->userScoreAmount = json::intValue(info, "scoreNum");
}

}
