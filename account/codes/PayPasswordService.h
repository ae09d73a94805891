// PayPasswordService: the pay-password requests, all POSTs with form parameters: the code
// (tag 4010, "type" "new" or "modify"), the first pay password (4011) and its change (4019). Pay
// passwords travel only as the digests that the caller passes. The first pay password and its change
// are sends of the app's ledger under the one key of the signed-in person's pay password.
#pragma once

#include "core/network/BaseService.h"

#include <string>

namespace vorlo {

class PayPasswordService : public BaseService {
public:
    static constexpr RequestTagValue codeTag = 4010;
    static constexpr RequestTagValue saveTag = 4011;
    static constexpr RequestTagValue modifyTag = 4019;
    using BaseService::BaseService;

    // The ledger's key of a change of the signed-in person's pay password, from any screen.
    static std::string payPasswordKey();

    void getAuthCode(const std::string& imei, const std::string& account, const std::string& mobile, const std::string& title,
        const std::string& authCode, const std::string& type);
    void savePayPassword(const std::string& imei, const std::string& account, const Json& userId, const Json& userType,
        const std::string& payPasswordDigest, const std::string& authCode);
    void modifyPayPassword(const std::string& imei, const std::string& account, const Json& userId, const Json& userType,
        const std::string& oldDigest, const std::string& newDigest, const std::string& authCode);
};

}
