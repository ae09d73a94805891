/*
 * Forms full addresses by plain concatenation, adding no slash, and hashes the short device
 * identifier with MD5.
 */
#include "core/requests/AccountRequest.h"

#include "core/stores/DeviceIdTool.h"
#include "core/stores/MD5.h"
#include "platform/foundation/Settings.h"

namespace vorlo::AccountRequest {

std::string url(const std::string& path) { return Settings::value(SettingKey::baseUrl) + path; }

std::string deviceDigest() { return MD5::md5(DeviceIdTool::UDID16()); }

}
