/*
 * Packs the caller's values into a JSON form and posts it, each kind of request under its own tag.
 * The answer reaches the service's delegate with that tag, which is how PayPasswordForm tells a
 * code answer from a save or change answer. Nothing is checked or hashed here, so callers must do
 * both first.
 */
#include "account/codes/PayPasswordService.h"

#include "core/network/SendLedger.h"
#include "core/requests/AccountRequest.h"
#include "core/stores/UserInfo.h"

#include <nlohmann/json.hpp>

namespace vorlo {

// The user id is read at each call, so the key follows whoever is signed in at that moment.
std::string PayPasswordService::payPasswordKey() { return SendLedger::key("payPassword", UserInfo::sharedUserInfo()->userId); }

void PayPasswordService::getAuthCode(const std::string& imei, const std::string& account, const std::string& mobile,
    const std::string& title, const std::string& authCode, const std::string& type)
{
    Json form = { { "imei", imei }, { "account", account }, { "mobile", mobile }, { "title", title },
        { "authCode", authCode }, { "type", type } };
    sendPostHttpByParam(AccountRequest::url("app/scoreShop/getAuthCode"), codeTag, form);
}

void PayPasswordService::savePayPassword(const std::string& imei, const std::string& account, const Json& userId,
    const Json& userType, const std::string& payPasswordDigest, const std::string& authCode)
{
    Json form = { { "imei", imei }, { "account", account }, { "userId", userId }, { "userType", userType },
        { "payPasswd", payPasswordDigest }, { "authCode", authCode } };
    sendPostHttpByParam(AccountRequest::url("app/scoreShop/savePayPasswd"), saveTag, form);
}

void PayPasswordService::modifyPayPassword(const std::string& imei, const std::string& account, const Json& userId,
    const Json& userType, const std::string& oldDigest, const std::string& newDigest, const std::string& authCode)
{
    // These field names go out exactly as spelled and differ from payPasswd in the save form;
    // respelling one changes the request.
    Json form = { { "imei", imei }, { "account", account }, { "userId", userId }, { "userType", userType },
        { "oldPaswd", oldDigest }, { "newPaswd", newDigest }, { "authCode", authCode } };
    sendPostHttpByParam(AccountRequest::url("app/scoreShop/modifyPayPassword"), modifyTag, form);
}

}
