// CouponProductType: the kinds of purchase a coupon may be spent on, and the test of a coupon's
// use-type list ("useType": a text of type values joined by commas, or one number). The list is kept
// wrapped in commas, so each member, the first and the last too, is found as ",n,".
//
//     std::string wrapped = CouponUseType::wrap(json::member(item, "useType"));   // ",1,3,"
//     CouponUseType::appliesTo(wrapped, CouponProductType::TimeAlbum);           // true
#pragma once

#include "platform/foundation/Json.h"

#include <string>
#include <string_view>

namespace vorlo {

enum class CouponProductType : int {
    OnlineVideo = 1,
    CustomAlbum = 2,
    TimeAlbum = 3,
    ScoreMall = 4,
};

class CouponUseType {
public:
    CouponUseType() = delete;

    // The value's text (a number in decimal) between two commas; a missing or null value gives ",,".
    static std::string wrap(const Json& useType);
    // Whether the wrapped list holds the product type.
    static bool appliesTo(std::string_view wrapped, CouponProductType type);
    static bool appliesTo(std::string_view wrapped, int type);
};

// A face value in whole yuan ("%d" of the value's integer part; a fraction is dropped for display).
std::string couponWholeYuan(const Json& value);

}
