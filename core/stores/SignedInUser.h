// SignedInUser: the few fields of the signed-in user's session record that the shared helpers read
// (the ids of the per-user keys, the relation label, the picture base address). The session record
// installs its reader when it is built; until then every field reads empty.
//
//     SignedInUser::setReader([] { return SignedInUserFields { ... }; });
#pragma once

#include "platform/foundation/Json.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <string>

namespace vorlo {

struct SignedInUserFields {
    Json userId;    // a number in the record; printed with "%@"
    Json userType;  // 0 parent, 1 teacher
    Json relation;  // the parent's relation code to the child
    std::string babyName;
    std::string imgBaseUrl;
};

class SignedInUser {
public:
    using Reader = std::function<SignedInUserFields()>;

    // A null reader goes back to the empty fields.
    static void setReader(Reader reader);
    static SignedInUserFields current();
};

}
