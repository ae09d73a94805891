// ActivityService: the activity requests of lists and joining: the school's activities (4200), a
// user's works (4203), joining with a work (4204), the check for new activities (4207, a form), the
// hot recommendations (4221) and buying a recommend slot (4223). Answers reach the delegate with
// the tag; success is ResponseEnvelope::hasSuccessResult.
//
//     auto service = std::make_shared<ActivityService>(screen);
//     service->getMyWorkListService(1, user->userId, user->userType, std::nullopt);
#pragma once

#include "core/network/BaseService.h"

#include <optional>
#include <string>

namespace vorlo {

class ActivityService : public BaseService {
public:
    static constexpr RequestTagValue activityListTag = 4200;
    static constexpr RequestTagValue myWorkListTag = 4203;
    static constexpr RequestTagValue commitWorkTag = 4204;
    static constexpr RequestTagValue newActivityTag = 4207;
    static constexpr RequestTagValue hotRecommendTag = 4221;
    static constexpr RequestTagValue saveRecommendTag = 4223;
    using BaseService::BaseService;

    // "imei", "account", "schoolId" and "page" (numbers) as given; "userId" and "userType" of the
    // session (the user-type argument is not sent).
    void getService(const std::string& imei, const std::string& account, long long schoolId, const Json& userType, long long page);
    // "account" of the session, the device digest, the arguments as given; "activityId" only when given.
    void getMyWorkListService(const Json& page, const Json& userId, const Json& userType, const std::optional<Json>& activityId);
    struct Work {
        long long activityId { 0 };
        long long userId { 0 };
        long long userType { 0 };
        long long activityType { 0 };
        std::string activityVideoLogoUrl;
        std::string activityProductDes;
        std::string activityProductUrl;
        std::string username;
    };
    void commitWorkService(const std::string& imei, const std::string& account, const Work& work);
    // Sends the session's "account", "imei", "userId", "userType", "schoolId" and "time" (the
    // empty text when none is given).
    void getNewActivity(const std::optional<std::string>& time);
    // The check every screen that shows the activity tab's dot sends: with the time of the last
    // update kept in the user defaults.
    void askForNewActivity();
    // Its answer: on a success with a "resultInfo" object, the user's "latestTime" is kept and the
    // activity tab's dot follows "activityCount"; any other answer changes nothing.
    static void takeNewActivity(const Json& answer);
    void activityHotRecommend(const Json& activityId, const Json& currentPage);
    // `payPasswordDigest` goes only into the body, which is never logged.
    void activitysaveRecommend(const Json& activityId, const Json& productId, const std::string& payPasswordDigest);
};

}
