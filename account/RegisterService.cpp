/*
 * Builds the bodies of the registration requests and the ledger keys that identify a registration.
 * The key functions send nothing and the requests do not consult them, so the ledger is the
 * caller's business.
 */
#include "account/RegisterService.h"

#include "core/network/SendLedger.h"
#include "core/requests/LoginDeviceFields.h"
#include "platform/foundation/Settings.h"

#include <nlohmann/json.hpp>

namespace vorlo {

namespace {

std::string url(const char* path) { return Settings::value(SettingKey::baseUrl) + path; }

}

std::string RegisterService::phoneRegisterKey(const std::string& phone) { return SendLedger::key("phoneRegister", phone); }

std::string RegisterService::thirdRegisterKey(const std::string& uid, int type)
{
    // The type is part of the key, so the same uid from two social services stays apart: type 2
    // with uid "abc" gives "2/abc".
    return SendLedger::key("thirdUserRegister", std::to_string(type) + "/" + uid);
}

void RegisterService::getRegisterCode(const std::string& imei, const std::string& phone, const std::string& code)
{
    Json body = { { "imei", imei }, { "phone", phone }, { "authCode", code } };
    sendPostHttpByBody(url("app/openRegister/getPhoneRegisterCode"), codeTag, body);
}

void RegisterService::phoneRegister(const std::string&, const std::string& phone, const std::string& nickName,
    const std::string& password, const std::optional<std::string>& authCode)
{
    Json body = { { "phone", phone }, { "nickName", nickName }, { "password", password } };
    // The device fields are read at the moment of sending, not taken from the caller.
    LoginDeviceFields::current().addTo(body);
    // Without a code the key is left out altogether; a code that is present but empty would still
    // be sent.
    if (authCode)
        body["authCode"] = *authCode;
    sendPostHttpByBody(url("app/openRegister/savePhoneRegister"), phoneRegisterTag, body);
}

void RegisterService::thirdUserRegister(const std::string& uid, int type, const std::string& nickName,
    const std::string& logoUrl, const std::string& password)
{
    Json body = { { "uid", uid }, { "type", type }, { "nickName", nickName }, { "logoUrl", logoUrl } };
    if (!password.empty())
        body["password"] = password;
    LoginDeviceFields::current().addTo(body);
    sendPostHttpByBody(url("member/thirdUserRegisterLogin"), thirdUserTag, body);
}

}
