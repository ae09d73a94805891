/*
 * Turns the binding actions of the account screens into tagged POST requests. A sending method
 * packs its arguments into a JSON object, picks the path and hands both to the base service with a
 * tag, by which the receiver of the answer can tell the requests apart. The static key functions
 * send nothing: they name an operation for the send ledger, so that screens asking about the same
 * key mean the same send. Arguments go out as given, so checking them is up to the callers.
 */
#include "account/codes/BindAccountService.h"

#include "core/network/SendLedger.h"
#include "core/requests/AccountRequest.h"
#include "core/stores/UserInfo.h"
#include "platform/foundation/JsonReaders.h"

#include <nlohmann/json.hpp>

namespace vorlo {

// Keyed by the phone and not by the session's user, as the unbind request carries no user id.
std::string BindAccountService::unbindPhoneKey(const std::string& phone) { return SendLedger::key("phoneUnbind", phone); }

// The new number is not part of the key, so binds of two different numbers under one account count
// as the same operation. The user id is read at each call.
std::string BindAccountService::bindPhoneKey() { return SendLedger::key("phoneBind", UserInfo::sharedUserInfo()->userId); }

std::string BindAccountService::bindEmailKey() { return SendLedger::key("emailBind", UserInfo::sharedUserInfo()->userId); }

std::string BindAccountService::socialBindKey(int type)
{
    // The id becomes text so that the type can be appended: id 57 and type 1 give "57/1". Each
    // social type of a user thus has a key of its own.
    return SendLedger::key("socialBind", json::text(UserInfo::sharedUserInfo()->userId) + "/" + std::to_string(type));
}

void BindAccountService::sendForm(const char* path, RequestTagValue tag, const Json& form)
{
    sendPostHttpByParam(AccountRequest::url(path), tag, form);
}

void BindAccountService::getAuthCode(const std::string& imei, const std::string& account, const std::string& mobile,
    const std::string&, const std::string& authCode)
{
    sendForm("member/phoneBindAuthCode", phoneCodeTag,
        { { "imei", imei }, { "account", account }, { "mobile", mobile }, { "authCode", authCode } });
}

void BindAccountService::bindMobilePhone(const std::string& imei, const std::string& account, const std::string& mobile,
    const Json& userType, const Json& userId, const std::string& authCode, RequestTagValue tag)
{
    // The tag does two jobs: it picks the path here, and it goes with the request, so that the
    // answer's handler can tell a first bind from a change.
    sendForm(tag == bindPhoneTag ? "member/phoneBind/insert" : "member/phoneBind/modify", tag,
        { { "imei", imei }, { "account", account }, { "userType", userType }, { "userId", userId }, { "mobile", mobile },
            { "authCode", authCode } });
}

void BindAccountService::bindEmail(const std::string& imei, const std::string& account, const std::string& email,
    const Json& userType, const Json& userId, const std::string& authCode, RequestTagValue tag)
{
    sendForm(tag == bindEmailTag ? "member/emailBind/insert" : "member/emailBind/modify", tag,
        { { "imei", imei }, { "account", account }, { "userType", userType }, { "userId", userId }, { "email", email },
            { "authCode", authCode } });
}

void BindAccountService::getEmailAuthCode(const std::string& imei, const std::string& account, const std::string& email,
    const std::string&, const std::string& authCode)
{
    sendForm("member/emailValidator", emailCodeTag, { { "imei", imei }, { "account", account }, { "email", email }, { "ecode", authCode } });
}

void BindAccountService::getUnBindPhoneAuthCode(const std::string& imei, const std::string& phone, const std::string& authCode)
{
    Json body = { { "imei", imei }, { "phone", phone }, { "authCode", authCode } };
    sendPostHttpByBody(AccountRequest::url("app/openRegister/getUnbindPhoneCode"), unbindCodeTag, body);
}

void BindAccountService::unBindPhone(const std::string& imei, const std::string& phone, const std::string& authCode)
{
    // The same three fields as in the code request; the path and the tag alone tell the server and
    // the delegate which step this is.
    Json body = { { "imei", imei }, { "phone", phone }, { "authCode", authCode } };
    sendPostHttpByBody(AccountRequest::url("app/openRegister/saveUnbindPhone"), unbindPhoneTag, body);
}

void BindAccountService::bindThirdPlatformAccount(const std::string& imei, const Json& userId, const std::string& thirdAccount,
    const std::string& thirdNickName, const std::string& thirdLogo, int type)
{
    // The user type comes from the session but the user id from the caller, so the id passed must
    // be the signed-in user's for the two to match.
    Json body = { { "imei", imei }, { "userId", userId }, { "userType", UserInfo::sharedUserInfo()->userType },
        { "uid", thirdAccount }, { "nickName", thirdNickName }, { "type", type } };
    if (!thirdLogo.empty())
        body["logoUrl"] = thirdLogo;
    sendPostHttpByBody(AccountRequest::url("app/openRegister/bindAccount"), bindThirdTag, body);
}

void BindAccountService::unBindThirdPlatformAccount(int type)
{
    // The user is read from the session when the request is built. The social account itself is
    // not named in the body; the type stands for it.
    auto user = UserInfo::sharedUserInfo();
    Json body = { { "imei", AccountRequest::deviceDigest() }, { "userId", user->userId }, { "userType", user->userType },
        { "account", user->account }, { "type", type } };
    sendPostHttpByBody(AccountRequest::url("app/openRegister/thirdAccountUnbind"), unbindThirdTag, body);
}

}
