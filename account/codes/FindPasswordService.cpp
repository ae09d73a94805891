/*
 * Builds the login-password requests and the ledger keys that go with the two that alter a
 * password. Each request carries its own tag, by which the delegate tells the replies apart. The
 * methods only send; busy checks and input checks are left to the callers.
 */
#include "account/codes/FindPasswordService.h"

#include "core/network/SendLedger.h"
#include "core/requests/AccountRequest.h"
#include "core/stores/UserInfo.h"
#include "platform/foundation/JsonReaders.h"
#include "platform/foundation/Url.h"

#include <nlohmann/json.hpp>

namespace vorlo {

std::string FindPasswordService::changeKey() { return SendLedger::key("passwordChange", UserInfo::sharedUserInfo()->userId); }

std::string FindPasswordService::saveKey(const std::string& phone) { return SendLedger::key("passwordSave", phone); }

void FindPasswordService::getPasswordCode(const std::string& imei, const std::string& code, const std::string& phone)
{
    Json body = { { "imei", imei }, { "authCode", code }, { "phone", phone } };
    sendPostHttpByBody(AccountRequest::url("app/openRegister/getFindPwdCode"), codeTag, body);
}

void FindPasswordService::saveNewPassword(const std::string& imei, const std::string& phone, const std::string& newPwd,
    const std::string& authCode)
{
    Json body = { { "imei", imei }, { "phone", phone }, { "password", newPwd }, { "authCode", authCode } };
    sendPostHttpByBody(AccountRequest::url("app/openRegister/updatePasswordByPhone"), saveTag, body);
}

// The path already has its "?", so the encoded parameters follow an "&". The id and type come as
// Json and are turned into text first, since a query holds only strings.
void FindPasswordService::changePwdWith(const std::string& imei, const Json& userId, const Json& userType,
    const std::string& oldPwd, const std::string& newPwd)
{
    std::string query = Url::queryString({ { "oldPassword", oldPwd }, { "newPassword", newPwd },
        { "userId", json::description(userId) }, { "userType", json::description(userType) }, { "imei", imei } });
    sendGetHttp(AccountRequest::url("member.do?updatePassword&" + query), changeTag);
}

}
