#include "mall/MallInstall.h"

#include "mall/UseDiscountDelegate.h"
#include "mall/coupons/CouponRoomViewController.h"
#include "mall/coupons/UseDiscountCouponController.h"
#include "mall/coupons/VLCouponController.h"

#include "core/AppSeams.h"

#include "platform/foundation/JsonReaders.h"

namespace vorlo {

void installMallFeature(AppSeams& seams)
{
    // The person centre's coupon item.
    seams.screens.registerScreenIfAbsent("VLCouponController", [](const ScreenArgs&) { return std::make_shared<VLCouponController>(); });
    seams.gallery.add("VLCouponController");
    // The home page's banner of type 4 and the hub.
    seams.screens.registerScreenIfAbsent("CouponRoomViewController", [](const ScreenArgs&) { return std::make_shared<CouponRoomViewController>(); });
    seams.gallery.add("CouponRoomViewController");
    // The confirm-order screens: "amount" (yuan), "type" (the product type), "cpID" (the coupon chosen
    // so far, 0 for none), the two counts, and the order screen as the opener that gets the answer.
    seams.screens.registerScreenIfAbsent("UseDiscountCouponController", [](const ScreenArgs& args) {
        auto chooser = std::make_shared<UseDiscountCouponController>();
        chooser->setAmount(json::doubleValue(args.values, "amount"));
        chooser->setType(json::intValue(args.values, "type"));
        chooser->setCpID(json::intValue(args.values, "cpID"));
        chooser->setDelegate(args.opener<UseDiscountDelegate>());
        chooser->setCanUseCouponCount(json::intValue(args.values, "canUseCouponCount"));
        chooser->setNotUseCounponCount(json::intValue(args.values, "notUseCounponCount"));
        return chooser;
    });
    seams.gallery.add("UseDiscountCouponController",
        { { "amount", 59.9 }, { "type", 3 }, { "cpID", 201 }, { "canUseCouponCount", 2 }, { "notUseCounponCount", 1 } });
}

}
