// AccountRequest: what the account services put in every request: the server address of a path
// and the device-identifier digest sent as "imei".
#pragma once

#include <string>

namespace vorlo::AccountRequest {

// The settings' base URL followed by the path.
std::string url(const std::string& path);
// The lower-case hex MD5 of the short device identifier.
std::string deviceDigest();

}
