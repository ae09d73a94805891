// How the two pages of the coupon chooser report to it: the usable page hands the chosen coupon id
// (CanuseDiscountDelegate), the unusable page the number of its coupons (NotCanuseDiscountDelegate).
#pragma once

namespace vorlo {

struct CanuseDiscountDelegate {
    virtual ~CanuseDiscountDelegate() = default;
    virtual void passValue(int couponId) = 0;
};

struct NotCanuseDiscountDelegate {
    virtual ~NotCanuseDiscountDelegate() = default;
    virtual void passCount(double count) = 0;
};

}
