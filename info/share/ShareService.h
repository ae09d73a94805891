// ShareService: tells the server of a successful share, which credits the user's share score
// ("static/addShareScore", tag 4124).
//
//     auto service = std::make_shared<ShareService>(panel);
//     service->addShareScore(imei, user->account, user->userId, user->userType, user->schoolId, user->classId);
#pragma once

#include "core/network/BaseService.h"

#include <string>

namespace vorlo {

class ShareService : public BaseService {
public:
    static constexpr RequestTagValue shareScoreTag = 4124;

    using BaseService::BaseService;

    // The ledger's key of the signed-in person's share score.
    static std::string shareScoreKey();

    // Posts "imei", "account", "userId", "userType", "schoolId" and "classId" as JSON.
    void addShareScore(const std::string& imei, const std::string& account, const Json& userId, const Json& userType, const Json& schoolId,
        const Json& classId);
};

}
