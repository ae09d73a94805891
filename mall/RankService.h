// RankService: the ranking requests of the score mall. The own-score request is what the home page
// and the person centre send: its answer's "resultInfo" holds "scoreNum" and "currentRank" (or is
// null), delivered to the delegate under tag 3033.
//
//     auto service = std::make_shared<RankService>(page);
//     service->userRankOfSignedInUser();
//     RankService::storeUserRank(json::member(answer, "resultInfo"));
#pragma once

#include "core/BaseService.h"
#include "platform/foundation/Json.h"

#include <string>

namespace vorlo {

class RankService : public BaseService {
public:
    static constexpr RequestTagValue kUserRankTag = 3033;

    using BaseService::BaseService;

    // GET "member.do?currentScore&imei=..&userId=..&userType=..&schoolId=..", tag 3033.
    void userRank(const std::string& imei, const std::string& userId, const std::string& userType, const std::string& schoolId);
    // userRank for the signed-in user, from this device.
    void userRankOfSignedInUser();
    // Keeps an answer's "currentRank" and "scoreNum" as the signed-in user's rank and score.
    static void storeUserRank(const Json& info);
    // The address userRank sends to, relative to the server's base URL.
    static std::string userRankPath(const std::string& imei, const std::string& userId, const std::string& userType,
        const std::string& schoolId);
};

}
