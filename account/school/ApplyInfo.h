// ApplyInfo: one attempt at joining a class, carried from the class step to the application form:
// the chosen school and class, the names the form fills in, and the signed-in user's phone number.
#pragma once

#include "platform/foundation/Json.h"

#include <nlohmann/json.hpp>

#include <string>

namespace vorlo {

struct ApplyInfo {
    std::string schoolName;
    Json schoolId;
    std::string className;
    std::string classNickName;
    Json classId;
    std::string babyName;
    std::string parentName;
    std::string phoneNumber;
};

}
