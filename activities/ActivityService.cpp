/*
 * Posts the activity list, work, recommendation and new-activity requests, and handles the answer
 * to the last of these. Some methods take the identity from the session and others from their
 * arguments, so check which before reusing one. askForNewActivity starts the new-activity check,
 * and takeNewActivity, given its answer, updates the session record and the tab bar.
 */
#include "activities/ActivityService.h"

#include "activities/ActivityRequest.h"

#include "core/StringUtil.h"
#include "core/network/ResponseEnvelope.h"
#include "core/shell/AppDelegate.h"
#include "core/stores/UserInfo.h"

#include "platform/foundation/JsonReaders.h"
#include "platform/foundation/UserDefaults.h"

#include <nlohmann/json.hpp>

namespace vorlo {

// Device digest and account come from the caller, but user id and type come from the session. The
// unnamed fourth argument is ignored.
void ActivityService::getService(const std::string& imei, const std::string& account, long long schoolId, const Json&, long long page)
{
    auto user = UserInfo::sharedUserInfo();
    Json body = { { "imei", imei }, { "account", account }, { "schoolId", schoolId }, { "page", page }, { "userId", user->userId },
        { "userType", user->userType } };
    sendPostHttpByBody(ActivityRequest::url("app/action/getActivityList"), activityListTag, body);
}

// The listed user comes from the arguments and may differ from the signed-in one, whose account is
// sent beside it.
void ActivityService::getMyWorkListService(const Json& page, const Json& userId, const Json& userType, const std::optional<Json>& activityId)
{
    Json body = { { "account", UserInfo::sharedUserInfo()->account }, { "imei", ActivityRequest::deviceDigest() }, { "userId", userId },
        { "userType", userType }, { "page", page } };
    // An empty optional and one holding null are treated alike: the key is left out, so the
    // request names no activity.
    if (activityId && !activityId->is_null())
        body["activityId"] = *activityId;
    sendPostHttpByBody(ActivityRequest::url("app/action/getMyselfWorks"), myWorkListTag, body);
}

// The user is taken from `work`, not from the session, so the caller must fill in userId, userType
// and username.
void ActivityService::commitWorkService(const std::string& imei, const std::string& account, const Work& work)
{
    Json body = { { "imei", imei }, { "account", account }, { "activityId", work.activityId }, { "userId", work.userId },
        { "userType", work.userType }, { "activityType", work.activityType }, { "activityVideoLogoUrl", work.activityVideoLogoUrl },
        { "activityProductDes", work.activityProductDes }, { "activityProductUrl", work.activityProductUrl }, { "username", work.username } };
    sendPostHttpByBody(ActivityRequest::url("app/action/saveWorkInfo"), commitWorkTag, body);
}

void ActivityService::getNewActivity(const std::optional<std::string>& time)
{
    auto user = UserInfo::sharedUserInfo();
    // "time" is present even when none is known, as an empty text.
    Json body = {
        { "account", user->account },
        { "imei", ActivityRequest::deviceDigest() },
        { "userId", user->userId },
        { "userType", user->userType },
        { "schoolId", user->schoolId },
        { "time", time.value_or("") },
    };
    sendPostHttpByParam(ActivityRequest::url("app/activity/newActivityInfo"), newActivityTag, body);
}

void ActivityService::activityHotRecommend(const Json& activityId, const Json& currentPage)
{
    Json body = ActivityRequest::sessionParams();
    body["activityId"] = activityId;
    body["currentPage"] = currentPage;
    sendPostHttpByBody(ActivityRequest::url("app/action/hotRecommend"), hotRecommendTag, body);
}

// The digest is sent exactly as received, so the caller must have hashed the password already.
void ActivityService::activitysaveRecommend(const Json& activityId, const Json& productId, const std::string& payPasswordDigest)
{
    Json body = ActivityRequest::sessionParams();
    body["activityId"] = activityId;
    body["productId"] = productId;
    body["payPassword"] = payPasswordDigest;
    sendPostHttpByBody(ActivityRequest::url("app/action/saveRecommendProduct"), saveRecommendTag, body);
}

void ActivityService::askForNewActivity() { getNewActivity(UserDefaults::standard().stringForKey(StringUtil::activityLastUpdateKey())); }

void ActivityService::takeNewActivity(const Json& answer)
{
    const Json& info = json::member(answer, "resultInfo");
    // A failed answer, or one without a dictionary in "resultInfo", changes neither the stored
    // time nor the tab bar.
    if (!ResponseEnvelope::hasSuccessResult(answer) || !info.is_object())
        return;
    UserInfo::sharedUserInfo()->activitylastUpdateTime = json::text(info, "latestTime");
    // The time above is stored even when there is no app delegate. A count of 3 passes true and a
    // count of 0 passes false, so a later answer with no new activity switches the image back.
    if (auto app = AppDelegate::shared())
        app->updateTabBarItem3BackgroundImage(json::integerValue(info, "activityCount") > 0);
}

}
