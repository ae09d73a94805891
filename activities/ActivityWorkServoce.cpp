#include "activities/ActivityWorkServoce.h"

#include "activities/ActivityRequest.h"
#include "core/network/SendLedger.h"

#include <nlohmann/json.hpp>

namespace vorlo {

void ActivityWorkServoce::sendWorkList(RequestTagValue tag, const std::string& imei, const std::string& account, long long userType,
    long long userId, long long sortFlag, long long page, long long activityId)
{
    Json body = { { "imei", imei }, { "account", account }, { "userType", userType }, { "userId", userId }, { "sortFlag", sortFlag },
        { "page", page }, { "activityId", activityId } };
    sendPostHttpByBody(ActivityRequest::url("app/action/getProductList"), tag, body);
}

void ActivityWorkServoce::sendWith(const char* path, RequestTagValue tag, Json extra)
{
    Json body = ActivityRequest::sessionParams();
    for (auto& [key, value] : extra.items())
        body[key] = std::move(value);
    sendPostHttpByBody(ActivityRequest::url(path), tag, body);
}

void ActivityWorkServoce::getWorkListService(const std::string& imei, const std::string& account, long long userType, long long userId,
    long long sortFlag, long long page, long long activityId)
{
    sendWorkList(workListTag, imei, account, userType, userId, sortFlag, page, activityId);
}

void ActivityWorkServoce::getAwardWorkListService(const std::string& imei, const std::string& account, long long userType, long long userId,
    long long, long long page, long long activityId)
{
    sendWorkList(awardWorkListTag, imei, account, userType, userId, awardSortFlag, page, activityId);
}

void ActivityWorkServoce::getWorkDetal(const Json& productId)
{
    sendWith("app/action/getProductDetail", workDetailTag, { { "productId", productId } });
}

void ActivityWorkServoce::getCommentList(const Json& productId, const Json& currentPage)
{
    sendWith("app/action/productDetailReply", commentListTag, { { "productId", productId }, { "currentPage", currentPage } });
}

std::string ActivityWorkServoce::commentKey(const Json& productId) { return SendLedger::key("workComment", productId); }

std::string ActivityWorkServoce::replyKey(const Json& replyId) { return SendLedger::key("workReply", replyId); }

void ActivityWorkServoce::saveComment(const Json& productId, const std::optional<Json>& toUserId, const std::optional<Json>& toUserType,
    const std::string& content, const std::optional<Json>& replyId)
{
    Json extra = { { "productId", productId }, { "content", content } };
    if (toUserId)
        extra["toUserId"] = *toUserId;
    if (toUserType)
        extra["toUserType"] = *toUserType;
    if (replyId)
        extra["replyId"] = *replyId;
    sendWith("app/action/saveReply", saveCommentTag, std::move(extra));
}

void ActivityWorkServoce::activityRecommendJudge(const Json& activityId)
{
    sendWith("app/action/recommendJudge", recommendJudgeTag, { { "activityId", activityId } });
}

void ActivityWorkServoce::selectRecommandWork(const Json& activityId, const Json& currentPage)
{
    sendWith("app/action/chooseRecommendProduct", selectRecommendWorkTag, { { "activityId", activityId }, { "currentPage", currentPage } });
}

}
