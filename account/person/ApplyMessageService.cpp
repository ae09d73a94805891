/*
 * Posts a JSON body that joins the caller's account and id with the user type read from the
 * session at the moment of the call.
 */
#include "account/person/ApplyMessageService.h"

#include "core/requests/AccountRequest.h"
#include "core/stores/UserInfo.h"

#include <nlohmann/json.hpp>

namespace vorlo {

void ApplyMessageService::teacherRedShow(const std::string& account, const Json& userId)
{
    Json body = { { "account", account }, { "userId", userId }, { "userType", UserInfo::sharedUserInfo()->userType } };
    sendPostHttpByBody(AccountRequest::url("app/openRegister/teacherRedShow"), teacherRedShowTag, body);
}

}
