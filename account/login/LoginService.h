// LoginService: the login request ("member.do?login", JSON body, tag 1000) and the custom-service
// right of a parent ("app/customServer/authority", form, tag 4030).
//
//     auto service = std::make_shared<LoginService>(screen);
//     service->getService(account, password, LoginDeviceFields::current());
#pragma once

#include "core/network/BaseService.h"
#include "core/requests/LoginDeviceFields.h"

#include <string>

namespace vorlo {

class LoginService : public BaseService {
public:
    static constexpr RequestTagValue loginTag = RequestTag::login;
    static constexpr RequestTagValue authorityTag = 4030;
    using BaseService::BaseService;

    void getService(const std::string& account, const std::string& password, const LoginDeviceFields& device);
    // "imei" is the digest of the short device identifier.
    void customServer(const std::string& imei, const std::string& account, const Json& schoolId);
    // The right asked for the signed-in user.
    void askForAuthority();
    // Its answer: on a success with a "resultInfo" object, the custom-service menu shows when
    // "hasAuthority" is set and the user is no teacher; any other answer changes nothing.
    static void takeAuthority(const Json& answer);
};

}
