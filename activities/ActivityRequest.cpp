/*
 * Supplies the identity parameters and addresses for the activity requests, reading session and
 * settings anew on each call.
 */
#include "activities/ActivityRequest.h"

#include "core/stores/DeviceIdTool.h"
#include "core/stores/MD5.h"
#include "core/stores/UserInfo.h"

#include "platform/foundation/Settings.h"

namespace vorlo::ActivityRequest {

std::string deviceDigest() { return MD5::md5(DeviceIdTool::UDID16()); }

Json sessionParams()
{
    auto user = UserInfo::sharedUserInfo();
    return { { "imei", deviceDigest() }, { "account", user->account }, { "userId", user->userId }, { "userType", user->userType } };
}

// Plain joining adds no slash: callers pass paths such as "static/shareProduct", so the base
// address must end with one.
std::string url(std::string_view path) { return Settings::value(SettingKey::baseUrl) + std::string(path); }

}
