// FindPasswordService: the login-password requests: the code for finding the password (tag 4116),
// the new password saved with that code (4117), both JSON bodies, and the change of a signed-in
// user's password with the old one (GET 3114, both passwords percent-encoded in the query). The new
// password is a send of the app's ledger keyed by the phone, the change one under the signed-in
// person's key, though it goes as a GET.
#pragma once

#include "core/network/BaseService.h"

#include <string>

namespace vorlo {

class FindPasswordService : public BaseService {
public:
    static constexpr RequestTagValue codeTag = 4116;
    static constexpr RequestTagValue saveTag = 4117;
    static constexpr RequestTagValue changeTag = 3114;
    using BaseService::BaseService;

    // The ledger's key of a change of the signed-in person's login password, from any screen.
    static std::string changeKey();
    // The ledger's key of a new password saved for the account of `phone`.
    static std::string saveKey(const std::string& phone);

    void getPasswordCode(const std::string& imei, const std::string& code, const std::string& phone);
    void saveNewPassword(const std::string& imei, const std::string& phone, const std::string& newPwd, const std::string& authCode);
    void changePwdWith(const std::string& imei, const Json& userId, const Json& userType, const std::string& oldPwd,
        const std::string& newPwd);
};

}
