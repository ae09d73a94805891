// The sample school answers every coupon screen with its sample coupons.
#include "tests/mall/coupons/CouponScreenFixture.h"
#include "tests/support/SampleSchool.h"

#include "mall/coupons/CouponRoomViewController.h"
#include "mall/coupons/HistoryViewController.h"
#include "mall/coupons/UseDiscountCouponController.h"
#include "mall/coupons/VLCouponController.h"
#include "mall/coupons/VLMyCouponController.h"
#include "mall/coupons/canUseDiscountController.h"

using namespace vorlo;
using namespace vorlo::test;

namespace {

// Loads the sample school's data and lets it answer the fixture's server. The data is loaded
// before the school is installed, so the answers are complete when the test shows its first
// screen.
class SampleCouponsTest : public CouponScreenFixture {
protected:
    SampleCouponsTest()
    {
        EXPECT_TRUE(school.load(SampleSchool::defaultFolder()));
        school.install(server);
    }
    SampleSchool school;
};

}

TEST_F(SampleCouponsTest, EveryCouponScreenIsFilled)
{
    auto hub = std::make_shared<VLCouponController>();
    show(hub);
    // Waits for the data and for the end of the loading thread, so the hub's request is over
    // before the next screen is shown.
    ASSERT_TRUE(waitFor([&] { return hub->dataSource().contains("hallPhoto") && !hub->isThreadRunning(); }));

    auto hall = std::make_shared<CouponRoomViewController>();
    show(hall);
    ASSERT_TRUE(waitFor([&] { return hall->dataSource().size() == 3 && !hall->listPager().isLoading(); }));
    // The hall has its 3 rows, so this asks for a page beyond them. The row count must not move,
    // which is why the wait watches the pager and the toast instead.
    hall->tableFooterLoad();
    ASSERT_TRUE(waitFor([&] { return !hall->listPager().isLoading() && !env.toasts.empty(); }));
    EXPECT_EQ(hall->dataSource().size(), 3u) << "one page, then no more";

    auto mine = std::make_shared<VLMyCouponController>();
    show(mine);
    ASSERT_TRUE(waitFor([&] { return mine->dataSource().size() == 2 && !mine->listPager().isLoading(); }));
    auto history = std::make_shared<HistoryViewController>();
    show(history);
    ASSERT_TRUE(waitFor([&] { return history->dataSource().size() == 2 && !history->listPager().isLoading(); }));

    // Made by its registered name, so the cast below also proves which class the registry gives
    // for it. The count of 2 usable coupons agrees with the two entries awaited below.
    auto chooser = AppSeams::shared().screens.make("UseDiscountCouponController",
        Json { { "amount", 59.9 }, { "type", 3 }, { "cpID", 201 }, { "canUseCouponCount", 2 }, { "notUseCounponCount", 1 } });
    auto typed = std::dynamic_pointer_cast<UseDiscountCouponController>(chooser);
    ASSERT_TRUE(typed);
    show(chooser);
    ASSERT_TRUE(waitFor([&] { return typed->canUseDiscountVC()->discountArray().size() == 2 && typed->disCount() == 1; }));
    // The first usable coupon is chosen without a tap, which is why disCount() is already 1.
    EXPECT_TRUE(typed->canUseDiscountVC()->discountArray()[0].isSelected);
}
