/*
 * Copies named keys of a server item into plain records without converting or checking them, so
 * readers must allow for each value's type.
 */
#include "mall/coupons/CouponRecords.h"

#include "platform/foundation/JsonReaders.h"

namespace vorlo {

MyCouponModel MyCouponModel::modelWithDic(const Json& item)
{
    using json::member;
    // The fields are filled by position, so this order must follow the struct's declaration; all
    // are Json, and a swapped pair would still compile.
    return { member(item, "beginTime"), member(item, "endTime"), member(item, "couponName"), member(item, "couponPrice"),
        member(item, "couponPhoto"), member(item, "couponType"), member(item, "useType"), member(item, "isOverOrUsed"),
        member(item, "id") };
}

VLCanUsedCoupon VLCanUsedCoupon::modelWithDic(const Json& item)
{
    using json::member;
    // The closing false is isSelected, so a new record starts unselected.
    return { member(item, "id"), member(item, "price"), member(item, "couponName"), member(item, "description"),
        member(item, "beginTime"), member(item, "endTime"), false };
}

CouponRoomModel CouponRoomModel::modelWithDic(const Json& item)
{
    using json::member;
    return { member(item, "beginTime"), member(item, "couponName"), member(item, "couponPic"), member(item, "couponPrice"),
        member(item, "endTime"), member(item, "id"), member(item, "rate"), member(item, "relateProduct"), member(item, "useCondition"),
        member(item, "use_describe"), member(item, "alreadyNum"), member(item, "limitNum") };
}

}
