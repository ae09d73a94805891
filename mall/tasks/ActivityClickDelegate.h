// ActivityClickDelegate: what an activity card of the score tasks tells its screen when tapped.
#pragma once

#include "platform/foundation/Json.h"

namespace vorlo {

struct ActivityClickDelegate {
    virtual ~ActivityClickDelegate() = default;
    // The activity record the card shows.
    virtual void onClick(const Json& activityInfo) = 0;
};

}
