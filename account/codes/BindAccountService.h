// BindAccountService: every binding request of the account screens: the phone codes and binds
// (tags 4020, 4021 bind, 4022 change) and the e-mail ones (4027, 4025 bind, 4026 change) as form
// parameters; the unbinding of a phone during registration (4106 code, 4107 unbind) and the social
// bind (4108) and unbind (4139) as JSON bodies.
#pragma once

#include "core/network/BaseService.h"

#include <string>

namespace vorlo {

class BindAccountService : public BaseService {
public:
    static constexpr RequestTagValue phoneCodeTag = 4020;
    static constexpr RequestTagValue bindPhoneTag = 4021;
    static constexpr RequestTagValue changePhoneTag = 4022;
    static constexpr RequestTagValue bindEmailTag = 4025;
    static constexpr RequestTagValue changeEmailTag = 4026;
    static constexpr RequestTagValue emailCodeTag = 4027;
    static constexpr RequestTagValue unbindCodeTag = 4106;
    static constexpr RequestTagValue unbindPhoneTag = 4107;
    static constexpr RequestTagValue bindThirdTag = 4108;
    static constexpr RequestTagValue unbindThirdTag = 4139;
    using BaseService::BaseService;

    // The ledger's key of the unbinding of `phone` from its account.
    static std::string unbindPhoneKey(const std::string& phone);
    // The ledger's keys of the signed-in account's phone and e-mail binds (a first bind or a
    // change of the bound one).
    static std::string bindPhoneKey();
    static std::string bindEmailKey();
    // The ledger's key of the bind or the unbind of the signed-in account's social account of `type`.
    static std::string socialBindKey(int type);

    // The title is not sent.
    void getAuthCode(const std::string& imei, const std::string& account, const std::string& mobile, const std::string& title,
        const std::string& authCode);
    // To "member/phoneBind/insert" for tag 4021, else "member/phoneBind/modify".
    void bindMobilePhone(const std::string& imei, const std::string& account, const std::string& mobile, const Json& userType,
        const Json& userId, const std::string& authCode, RequestTagValue tag);
    // To "member/emailBind/insert" for tag 4025, else "member/emailBind/modify".
    void bindEmail(const std::string& imei, const std::string& account, const std::string& email, const Json& userType,
        const Json& userId, const std::string& authCode, RequestTagValue tag);
    // The code goes as "ecode"; the title is not sent.
    void getEmailAuthCode(const std::string& imei, const std::string& account, const std::string& email,
        const std::string& title, const std::string& authCode);
    void getUnBindPhoneAuthCode(const std::string& imei, const std::string& phone, const std::string& authCode);
    void unBindPhone(const std::string& imei, const std::string& phone, const std::string& authCode);
    // "logoUrl" is left out when the account has no icon.
    void bindThirdPlatformAccount(const std::string& imei, const Json& userId, const std::string& thirdAccount,
        const std::string& thirdNickName, const std::string& thirdLogo, int type);
    void unBindThirdPlatformAccount(int type);

private:
    void sendForm(const char* path, RequestTagValue tag, const Json& form);
};

}
