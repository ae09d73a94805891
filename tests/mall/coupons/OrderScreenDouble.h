// A confirm-order screen double: a plain screen that adopts the coupon chooser's protocol and
// records the coupon ids it is handed.
#pragma once

#include "core/protocols/UseDiscountDelegate.h"

#include "platform/ui/ViewController.h"

#include <vector>

namespace vorlo::test {

class OrderScreenDouble : public ViewController, public UseDiscountDelegate {
public:
    void UseDiscountPassValue(int couponId) override { passed.push_back(couponId); }
    std::vector<int> passed;
};

}
