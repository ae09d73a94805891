/*
 * Builds and posts the requests for praising, collecting and sharing a work. Praise and collect
 * start from the session parameters and use fixed tags, while a share carries its caller's number
 * inside its tag, so isShareTag can recognise it later. The ledger keys are only computed here;
 * sending does not consult them.
 */
#include "activities/ActivityDealService.h"

#include "activities/ActivityRequest.h"

#include "core/network/SendLedger.h"
#include "core/stores/UserInfo.h"

#include <nlohmann/json.hpp>

#include <limits>

namespace vorlo {

std::string ActivityDealService::praiseKey(const Json& productId) { return SendLedger::key("workPraise", productId); }

std::string ActivityDealService::collectKey(const Json& productId) { return SendLedger::key("workCollect", productId); }

void ActivityDealService::praise(const Json& productId, const Json& toUserId, const Json& toUserType)
{
    Json body = ActivityRequest::sessionParams();
    body["productId"] = productId;
    body["toUserId"] = toUserId;
    body["toUserType"] = toUserType;
    body["opeType"] = 0;
    sendPostHttpByBody(ActivityRequest::url("app/activity/savePraiseOrCollection"), praiseTag, body);
}

void ActivityDealService::collect(const Json& productId)
{
    Json body = ActivityRequest::sessionParams();
    body["typeId"] = productId;
    body["infoType"] = collectInfoType;
    sendPostHttpByBody(ActivityRequest::url("static/addCollContent"), collectTag, body);
}

void ActivityDealService::shareProduct(const Share& share, int tag)
{
    auto user = UserInfo::sharedUserInfo();
    Json body = { { "userId", user->userId }, { "userType", user->userType }, { "productId", share.productId }, { "type", share.type },
        { "time", share.time } };
    // An absent text leaves its key out of the body, while a text that is given but empty is still
    // sent as "".
    auto put = [&](const char* key, const std::optional<std::string>& value) {
        if (value)
            body[key] = *value;
    };
    put("imgLogoUrl", share.imgLogoUrl);
    put("nickname", share.nickname);
    put("name", share.name);
    put("productUrl", share.productUrl);
    put("videoLogoUrl", share.videoLogoUrl);
    put("productDes", share.productDes);
    sendPostHttpByBody(ActivityRequest::url("static/shareProduct"), shareTag(tag), body);
}

// Joins the digits as text: tag 12 gives "420812" and so 420812. A negative tag, a joined text
// over ten digits (1234567 would make eleven) or a value above the tag type's maximum gives plain
// 4208, and the caller's number is then lost.
RequestTagValue ActivityDealService::shareTag(int tag)
{
    if (tag < 0)
        return sharePrefix;
    const std::string text = std::to_string(sharePrefix) + std::to_string(tag);
    if (text.size() > 10)
        return sharePrefix;
    const long long value = std::stoll(text);
    return value > std::numeric_limits<RequestTagValue>::max() ? sharePrefix : static_cast<RequestTagValue>(value);
}

// Compares decimal prefixes, so 420812 and the fallback 4208 both match, while 4135 and 4136 do
// not.
bool ActivityDealService::isShareTag(RequestTagValue tag) { return std::to_string(tag).starts_with(std::to_string(sharePrefix)); }

}
