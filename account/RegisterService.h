// RegisterService: the registration requests, each a JSON body: the registration code
// (tag 4104), a phone registration (4105) and the login or registration of a social account
// (4110). The last two send the short device identifier itself as "imei".
#pragma once

#include "core/network/BaseService.h"

#include <optional>
#include <string>

namespace vorlo {

class RegisterService : public BaseService {
public:
    static constexpr RequestTagValue codeTag = 4104;
    static constexpr RequestTagValue phoneRegisterTag = 4105;
    static constexpr RequestTagValue thirdUserTag = RequestTag::socialLogin;
    using BaseService::BaseService;

    // The ledger's keys of the registration of `phone`, and of the social account `uid` of `type`.
    static std::string phoneRegisterKey(const std::string& phone);
    static std::string thirdRegisterKey(const std::string& uid, int type);

    void getRegisterCode(const std::string& imei, const std::string& phone, const std::string& code);
    // `authCode` is the code the user typed; a registration after unbinding sends none.
    void phoneRegister(const std::string& imei, const std::string& phone, const std::string& nickName,
        const std::string& password, const std::optional<std::string>& authCode = std::nullopt);
    // "password" goes only when it is not empty.
    void thirdUserRegister(const std::string& uid, int type, const std::string& nickName, const std::string& logoUrl,
        const std::string& password);
};

}
