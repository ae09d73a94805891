/*
 * Sends the login and the customer-service authority request, each under its own tag.
 */
#include "account/LoginService.h"

#include "platform/foundation/Settings.h"

#include <nlohmann/json.hpp>

namespace vorlo {

void LoginService::getService(const std::string& account, const std::string& password, const LoginDeviceFields& device)
{
    Json body = { { "account", account }, { "password", password } };
    // The device fields join the same object as the credentials, so they must be added before the
    // body is sent.
    device.addTo(body);
    sendPostHttpByBody(Settings::value(SettingKey::baseUrl) + "member.do?login", loginTag, body);
}

void LoginService::customServer(const std::string& imei, const std::string& account, const Json& schoolId)
{
    Json body = { { "account", account }, { "schoolId", schoolId }, { "imei", imei } };
    // This one goes through the parameter form of the POST, not the JSON body used for login.
    sendPostHttpByParam(Settings::value(SettingKey::baseUrl) + "app/customServer/authority", authorityTag, body);
}

}
