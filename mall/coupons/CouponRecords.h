// The client's coupon records, each made from one item of a server list and kept as received (a
// value may be a text or a number; readers take its text or its integer value):
// - MyCouponModel: one of the user's coupons ("app/creditMall/myCouponList");
// - VLCanUsedCoupon: one coupon offered for an order ("app/creditMall/getCanUsedCouponList"), with
//   the chooser's selection;
// - CouponRoomModel: one coupon of the hall ("app/creditMall/getCouponList").
// A missing key leaves its property null, which reads as the empty text and 0.
//
//     MyCouponModel coupon = MyCouponModel::modelWithDic(item);
//     label->setText(couponWholeYuan(coupon.couponPrice));
#pragma once

#include "platform/foundation/Json.h"

#include <nlohmann/json.hpp>

namespace vorlo {

struct MyCouponModel {
    Json beginTime;
    Json endTime;
    Json couponName;
    Json couponPrice;
    Json couponPhoto;
    Json couponType;
    Json type;      // "useType"
    Json overUsed;  // "isOverOrUsed"
    Json couponId;  // "id": names the coupon's row

    static MyCouponModel modelWithDic(const Json& item);
};

struct VLCanUsedCoupon {
    Json couponId;  // "id"
    Json price;
    Json couponName;
    Json content;   // "description"
    Json beginTime;
    Json endTime;
    bool isSelected { false };

    static VLCanUsedCoupon modelWithDic(const Json& item);
};

struct CouponRoomModel {
    Json beginTime;
    Json couponName;
    Json couponPic;
    Json couponPrice;
    Json endTime;
    Json a_id;  // "id"
    Json rate;
    Json relateProdout;  // "relateProduct"
    Json useCondition;
    Json use_describe;
    Json alreadyNum;
    Json limitNum;

    static CouponRoomModel modelWithDic(const Json& item);
};

}
