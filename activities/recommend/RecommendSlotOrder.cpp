/*
 * Builds the order as one JSON object, passing both ids through in whatever JSON type they arrive.
 */
#include "activities/recommend/RecommendSlotOrder.h"

#include <nlohmann/json.hpp>

namespace vorlo {

Json RecommendSlotOrder::make(const Json& activityId, const Json& productId, long long activityScore)
{
    return { { "activityId", activityId }, { "productId", productId }, { "isFromActivity", true }, { "activityScore", activityScore } };
}

}
