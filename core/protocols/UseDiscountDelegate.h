// UseDiscountDelegate: how the coupon chooser hands an order screen the coupon chosen for it. The
// confirm-order screens adopt it and open the chooser with themselves as its opener.
//
//     ScreenArgs args(Json { { "amount", 59.9 }, { "type", 3 }, { "cpID", 0 } });
//     args.setOpener<UseDiscountDelegate>(weakOrderScreen);
//     AppSeams::shared().screens.push(*this, "UseDiscountCouponController", args);
#pragma once

namespace vorlo {

struct UseDiscountDelegate {
    virtual ~UseDiscountDelegate() = default;
    // The coupon id the user confirmed, 0 for none (the order then carries no coupon).
    virtual void UseDiscountPassValue(int couponId) = 0;
};

}
