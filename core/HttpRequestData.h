// HttpRequestData: the parameters that say who asks, pre-filled for a request: "imei" (the digest
// of the device identifier), "account", "userType", "userId", "schoolId" and "classId" from the
// session record as it is when the object is made. Callers add their own keys to data.
//
//     HttpRequestData request;
//     request.data["pageIndex"] = 1;
#pragma once

#include "platform/foundation/Json.h"

#include <nlohmann/json.hpp>

#include <string>

namespace vorlo {

class HttpRequestData {
public:
    HttpRequestData();

    // A parameter as the text of a query item: numbers as they print, texts as they are, and an
    // empty text for a field the session record lacks.
    static std::string queryValue(const Json& value);

    Json data = Json::object();
};

}
