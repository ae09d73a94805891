/*
 * Sends the login request and the custom-service request, each under its own tag, by which the
 * delegate tells the answers apart. askForAuthority takes its values from the shared UserInfo, so
 * the session record must be filled before it is called; takeAuthority later writes the outcome
 * back to that record.
 */
#include "account/login/LoginService.h"

#include "core/network/ResponseEnvelope.h"
#include "core/stores/DeviceIdTool.h"
#include "core/stores/MD5.h"
#include "core/stores/UserInfo.h"

#include "platform/foundation/JsonReaders.h"
#include "platform/foundation/Settings.h"

#include <nlohmann/json.hpp>

namespace vorlo {

void LoginService::getService(const std::string& account, const std::string& password, const LoginDeviceFields& device)
{
    Json body = { { "account", account }, { "password", password } };
    // The device fields join the account and password in the same JSON object.
    device.addTo(body);
    sendPostHttpByBody(Settings::value(SettingKey::baseUrl) + "member.do?login", loginTag, body);
}

void LoginService::customServer(const std::string& imei, const std::string& account, const Json& schoolId)
{
    Json body = { { "account", account }, { "schoolId", schoolId }, { "imei", imei } };
    sendPostHttpByParam(Settings::value(SettingKey::baseUrl) + "app/customServer/authority", authorityTag, body);
}

void LoginService::askForAuthority()
{
    auto user = UserInfo::sharedUserInfo();
    customServer(MD5::md5(DeviceIdTool::UDID16()), user->account, user->schoolId);
}

void LoginService::takeAuthority(const Json& answer)
{
    const Json& info = json::member(answer, "resultInfo");
    // On a refusal or a missing "resultInfo" the flag keeps its value, which a fresh login has set
    // to false.
    if (!ResponseEnvelope::hasSuccessResult(answer) || !info.is_object())
        return;
    auto user = UserInfo::sharedUserInfo();
    // A success can also turn the menu off: "hasAuthority" 0 gives false, and so does
    // "hasAuthority" 1 with userType 1.
    user->showServiceMenu = json::integerValue(info, "hasAuthority") != 0 && json::integerValue(user->userType) != 1;
}

}
