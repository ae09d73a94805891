// ActivityRequest: what the activity services put in every request: the device digest sent as
// "imei", the session's "imei", "account", "userId" and "userType" as the session record holds them
// at the moment of sending, and absolute URLs on the server's base address.
#pragma once

#include "platform/foundation/Json.h"

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

namespace vorlo::ActivityRequest {

std::string deviceDigest();
// {"imei", "account", "userId", "userType"} of the signed-in user.
Json sessionParams();
std::string url(std::string_view path);

}
