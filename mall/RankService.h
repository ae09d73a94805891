// RankService: the ranking requests of the score mall. The own-score request is what the home page
// and the person centre send: its answer's "resultInfo" holds "scoreNum" and "currentRank" (or is
// null), delivered to the delegate under tag 3033. The ranking pages answer under 3027 (the
// parents' score ranking of a school) and 3028 (the teachers' score ranking, or the growth ranking:
// a screen sends only one of the two); the own growth values come back through a callback.
//
//     auto service = std::make_shared<RankService>(page);
//     service->userRankOfSignedInUser();
//     RankService::storeUserRank(json::member(answer, "resultInfo"));
#pragma once

#include "core/network/BaseService.h"
#include "platform/foundation/Json.h"

#include <functional>
#include <string>

namespace vorlo {

class RankService : public BaseService {
public:
    static constexpr RequestTagValue kUserRankTag = 3033;
    static constexpr RequestTagValue kParentRankTag = 3027;
    static constexpr RequestTagValue kTeacherRankTag = 3028;
    static constexpr RequestTagValue kGrowthRankTag = 3028;

    using BaseService::BaseService;

    // GET "member.do?currentScore&imei=..&userId=..&userType=..&schoolId=..", tag 3033.
    void userRank(const std::string& imei, const std::string& userId, const std::string& userType, const std::string& schoolId);
    // userRank for the signed-in user, from this device.
    void userRankOfSignedInUser();
    // Keeps an answer's "currentRank" and "scoreNum" as the signed-in user's rank and score.
    static void storeUserRank(const Json& info);
    // The same request as userRank (same address, same tag).
    void userGrowth(const std::string& imei, const std::string& userId, const std::string& userType, const std::string& schoolId);

    // GET "member.do?memberScore&imei=..&userId=..&userType=..&schoolId=..&pageNum=..", tag 3027.
    void parentRank(const std::string& imei, const std::string& userId, const std::string& userType, const std::string& schoolId,
        const std::string& pageNum);
    // GET "member.do?teacherScore&imei=..&userId=..&userType=..&pageNum=..", tag 3028.
    void teacherRank(const std::string& imei, const std::string& userId, const std::string& userType, const std::string& pageNum);
    // JSON POST of the session's "imei", "account", "userId", "userType", "schoolId", "classId" and
    // "pageIndex" to "app/homePage/personalGrowRank", tag 3028.
    void growthRank(int pageIndex);

    // The signed-in user's growth rank and value ("app/homePage/getMyGrowInfo", the common
    // parameters): `answered` gets the answer, or nothing after a transport failure.
    static void myGrowInfo(std::function<void(const Json* answer)> answered);

    // The address userRank sends to, relative to the server's base URL.
    static std::string userRankPath(const std::string& imei, const std::string& userId, const std::string& userType,
        const std::string& schoolId);
};

}
