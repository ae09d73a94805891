/*
 * Finds a product type in a coupon's comma-wrapped use-type text and formats face values as whole
 * yuan.
 */
#include "mall/coupons/CouponProductType.h"

#include "platform/foundation/Format.h"
#include "platform/foundation/JsonReaders.h"

namespace vorlo {

std::string CouponUseType::wrap(const Json& useType) { return "," + json::text(useType) + ","; }

bool CouponUseType::appliesTo(std::string_view wrapped, CouponProductType type) { return appliesTo(wrapped, static_cast<int>(type)); }

bool CouponUseType::appliesTo(std::string_view wrapped, int type)
{
    // With both commas in the search text, type 1 is not found inside ",11,".
    return wrapped.find("," + std::to_string(type) + ",") != std::string_view::npos;
}

std::string couponWholeYuan(const Json& value) { return format("%d", json::intValue(value)); }

}
