// BankCardService: the bank-card requests: the bound card (tag 4034), the codes for binding (4033)
// and deleting (4038) sent as form parameters, and the bind (4035) and delete (4037) with the typed
// code. The session values come from the session record. The bind and the delete are sends of the
// app's ledger, keyed by the signed-in person whose card they change.
#pragma once

#include "core/network/BaseService.h"

#include <string>

namespace vorlo {

class BankCardService : public BaseService {
public:
    static constexpr RequestTagValue bindCodeTag = 4033;
    static constexpr RequestTagValue researchTag = 4034;
    static constexpr RequestTagValue createTag = 4035;
    static constexpr RequestTagValue deleteTag = 4037;
    static constexpr RequestTagValue deleteCodeTag = 4038;
    using BaseService::BaseService;

    // The ledger's keys of the signed-in person's card bind and delete.
    static std::string createKey();
    static std::string deleteKey();

    void researchBankCard();
    void getAuthCode(const std::string& imei, const std::string& account, const std::string& mobile, const std::string& authCode);
    void addBankCard(const std::string& accountName, const std::string& bankCard, const std::string& bankName,
        const std::string& authCode);
    void getDeleteAuthCode(const std::string& imei, const std::string& account, const std::string& mobile,
        const std::string& authCode);
    void deleteBankCard(const std::string& authCode);

private:
    Json sessionFields(bool withSchool) const;
};

}
