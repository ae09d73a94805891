// HttpRequestData: the parameters that say who asks, pre-filled for a request: "imei" (the digest
// of the device identifier), "account", "userType", "userId", "schoolId" and "classId" from the
// session record as it is when the object is made. Callers add their own keys to data.
//
//     HttpRequestData request;
//     request.data["pageIndex"] = 1;
#pragma once

#include "platform/foundation/Json.h"

#include <nlohmann/json.hpp>

namespace vorlo {

class HttpRequestData {
public:
    HttpRequestData();

    Json data = Json::object();
};

}
