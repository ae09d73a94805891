// RecommendSlotOrder: the dictionary with which buying a recommend slot goes on to the pay-password
// screens: the activity, the chosen work, the mark that it pays a slot, and the slot's price.
//
//     Json order = RecommendSlotOrder::make(activityId, work["activityProductId"], 30);
//     // {"activityId": .., "productId": .., "isFromActivity": true, "activityScore": 30}
#pragma once

#include "platform/foundation/Json.h"

#include <nlohmann/json_fwd.hpp>

namespace vorlo {

struct RecommendSlotOrder {
    static Json make(const Json& activityId, const Json& productId, long long activityScore);
};

}
