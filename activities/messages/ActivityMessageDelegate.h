// ActivityMessageDelegate: what a message list tells its screen: a comment row was tapped (to answer
// it), or a row's work part was tapped (to open the work).
#pragma once

#include "platform/foundation/Json.h"

#include <nlohmann/json_fwd.hpp>

namespace vorlo {

struct ActivityMessageDelegate {
    virtual ~ActivityMessageDelegate() = default;
    virtual void itemClickAction(const Json& message) = 0;
    virtual void workDetailClickAction(const Json& message) = 0;
};

}
