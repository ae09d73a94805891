// ActivityWorkServoce (the name is spelled so): the requests about the works of one activity: a
// page of works in an order (4202), the awarded works (4211), one work (4138), its comments (4133),
// a comment or a reply (4134), the check before buying a recommend slot (4137) and the user's works
// to choose a slot's work from (4222). Every body carries the session's "imei", "account",
// "userId" and "userType"; the two work lists carry the caller's instead.
//
//     auto service = std::make_shared<ActivityWorkServoce>(screen);
//     service->getCommentList(work["activityProductId"], 1);
#pragma once

#include "core/network/BaseService.h"

#include <optional>
#include <string>

namespace vorlo {

class ActivityWorkServoce : public BaseService {
public:
    static constexpr RequestTagValue workListTag = 4202;
    static constexpr RequestTagValue awardWorkListTag = 4211;
    static constexpr RequestTagValue workDetailTag = 4138;
    static constexpr RequestTagValue commentListTag = 4133;
    static constexpr RequestTagValue saveCommentTag = 4134;
    static constexpr RequestTagValue recommendJudgeTag = 4137;
    static constexpr RequestTagValue selectRecommendWorkTag = 4222;
    // The award list's order, whatever its caller passes.
    static constexpr long long awardSortFlag = 2;
    using BaseService::BaseService;

    void getWorkListService(const std::string& imei, const std::string& account, long long userType, long long userId, long long sortFlag,
        long long page, long long activityId);
    void getAwardWorkListService(const std::string& imei, const std::string& account, long long userType, long long userId,
        long long sortFlag, long long page, long long activityId);
    void getWorkDetal(const Json& productId);
    void getCommentList(const Json& productId, const Json& currentPage);
    // The key of a comment on the work in the app's ledger of sends: one at a time per work,
    // whichever screen sends it.
    static std::string commentKey(const Json& productId);
    // The ledger's key of a reply to the comment `replyId` (whichever work it is under).
    static std::string replyKey(const Json& replyId);
    // A plain comment passes no target: its body has no "toUserId", "toUserType" or "replyId".
    void saveComment(const Json& productId, const std::optional<Json>& toUserId, const std::optional<Json>& toUserType,
        const std::string& content, const std::optional<Json>& replyId);
    void activityRecommendJudge(const Json& activityId);
    void selectRecommandWork(const Json& activityId, const Json& currentPage);

private:
    void sendWorkList(RequestTagValue tag, const std::string& imei, const std::string& account, long long userType, long long userId,
        long long sortFlag, long long page, long long activityId);
    void sendWith(const char* path, RequestTagValue tag, Json extra);
};

}
