/*
 * Posts one JSON question about a teacher's account, whose answer is told from others by its tag.
 */
#include "account/ApplyMessageService.h"

#include "core/UserInfo.h"
#include "platform/foundation/Settings.h"

#include <nlohmann/json.hpp>

namespace vorlo {

void ApplyMessageService::teacherRedShow(const std::string& account, const Json& userId)
{
    // The account and id come from the caller, but the type is read from the session as the
    // request is built.
    Json body = { { "account", account }, { "userId", userId }, { "userType", UserInfo::sharedUserInfo()->userType } };
    sendPostHttpByBody(Settings::value(SettingKey::baseUrl) + "app/openRegister/teacherRedShow", teacherRedShowTag, body);
}

}
