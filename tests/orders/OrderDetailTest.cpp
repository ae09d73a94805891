// The order details against the fake school server with the manual clock: the blocks by kind,
// the countdown that cancels once at zero, cancel and its hand-back, going to pay.
#include "tests/orders/OrderRecordsFixture.h"

#include "orders/details/VLOrderDetailViewController.h"
#include "orders/details/VLProductRecordDetailController.h"
#include "orders/details/VLRecordDetailViewController.h"
#include "orders/confirm/CheckOrderViewController.h"
#include "orders/payment/ChargeViewController.h"

#include "platform/ui/ScrollView.h"

#include <climits>

namespace vorlo::test {
namespace {

// Checks the order detail screens from outside: a test scripts the server's reply, opens a detail
// on a record made by order(), and reads its labels, frames and buttons. The reply has to be
// scripted before the push, because opening the screen sends the request for it. Seconds pass
// through tick(), so a countdown can be followed to zero and beyond. What a detail tells its list
// lands in the ids kept here.
struct HandBacks : VLOrderDetailViewDelegate, VLRecordDetailViewDelegate {
    std::vector<std::int32_t> ids;
    void passValue(std::int32_t orderId) override { ids.push_back(orderId); }
};

class OrderDetailTest : public OrderRecordsFixture {
protected:
    // Returns once the reply has been applied: the record block is visible, or a toast has come
    // up, which also ends the wait. The checks are EXPECT ones because the ASSERT macros return
    // nothing and can't stand in a function with a return value.
    template<class Detail> std::shared_ptr<Detail> openDetail(const Json& record)
    {
        auto detail = std::make_shared<Detail>(record);
        // The product detail is opened without a delegate, and if constexpr keeps the call from
        // being compiled for it.
        if constexpr (!std::is_same_v<Detail, VLProductRecordDetailController>)
            detail->setDelegate(handBacks);
        navigation->pushViewController(detail, false);
        EXPECT_TRUE(waitForRequests("POST", "app/creditMall/myOrderDetail", 1));
        EXPECT_TRUE(waitFor([&] { return !detail->recordInfoView->isHidden() || !env.toasts.empty(); }));
        env.runUntilIdle();
        return detail;
    }
    std::shared_ptr<HandBacks> handBacks = std::make_shared<HandBacks>();
};

TEST_F(OrderDetailTest, APendingRushBuyCountsDownAndPaysItsPrice)
{
    // The record itself carries a leftTime of 0, so the countdown comes from this reply: 3661 =
    // 3600 + 60 + 1 reads 01:01:01.
    answerDetail({ { "leftTime", 3661 }, { "amount", 1990 }, { "orderCode", "SC1" }, { "createTime", "2026-12-17 09:30:12" } });
    auto detail = openDetail<VLOrderDetailViewController>(order(5, 1, "待支付", 0, { { "buyType", 2 }, { "price", 19.9 } }));
    ASSERT_TRUE(detail->waitToPay);
    EXPECT_EQ(detail->waitToPay->text(), "(剩01:01:01)");
    EXPECT_EQ(detail->waitToPay->frame().x(), 375 - 95);
    tick();
    EXPECT_EQ(detail->waitToPay->text(), "(剩01:01:00)");
    EXPECT_EQ(detail->buyTime->text(), "2026-12-17 09:30");
    EXPECT_EQ(detail->orderPayAmount->text(), "0元");
    EXPECT_EQ(detail->needToPayMoney->text(), "19.90元");
    EXPECT_TRUE(detail->discountView->isHidden());
    // With no coupon in the reply the record block moves up to 140, the place the discount block
    // takes when it shows.
    EXPECT_EQ(detail->recordInfoView->frame().y(), 140);
    EXPECT_EQ(detail->needtoPayView->frame().y(), detail->recordInfoView->frame().maxY());
    EXPECT_EQ(detail->goToPayBtn->currentTitle(), "去支付");
    ASSERT_TRUE(fingerTap(*detail->goToPayBtn));
    auto charge = top<ChargeViewController>();
    ASSERT_TRUE(charge);
    EXPECT_DOUBLE_EQ(charge->getRealPrice(), 19.9);
    EXPECT_EQ(charge->orderType(), 1);
}

TEST_F(OrderDetailTest, NoTimeLeftClosesAtOnceAndCancelsOnceASecondLater)
{
    answerDetail({ { "leftTime", 0 }, { "amount", 990 }, { "couponPrice", 5 }, { "couponName", "满减券" } });
    auto detail = openDetail<VLRecordDetailViewController>(order(6, 3, "待支付", 0, { { "num", 2 } }));
    EXPECT_TRUE(detail->isClosed());
    EXPECT_EQ(detail->statusButton->text(), "已关闭");
    EXPECT_TRUE(detail->needtoPayView->isHidden());
    EXPECT_TRUE(detail->discountView->isHidden());
    EXPECT_EQ(detail->recordInfoView->frame().y(), 140);
    // The order closes on screen first; the cancel request goes out with the next tick.
    EXPECT_EQ(countOf("POST", "app/creditMall/orderCancel"), 0u);
    tick();
    ASSERT_TRUE(waitForRequests("POST", "app/creditMall/orderCancel", 1));
    env.runUntilIdle();
    // Three more seconds would send further cancels if the countdown still ran after zero.
    tick(3);
    EXPECT_EQ(countOf("POST", "app/creditMall/orderCancel"), 1u);
    // A cancel sent by the countdown isn't handed back, unlike one the user taps.
    EXPECT_TRUE(handBacks->ids.empty());
}

TEST_F(OrderDetailTest, TheLeastTimeLeftAnAnswerCanHoldCountsAsNoneLeft)
{
    // One below LLONG_MIN doesn't fit a long long, and signed overflow is undefined, so the value
    // must be treated like 0 and not counted down.
    answerDetail({ { "leftTime", LLONG_MIN }, { "amount", 990 } });
    auto detail = openDetail<VLOrderDetailViewController>(order(7, 1, "待支付", 0, { { "buyType", 2 } }));
    EXPECT_TRUE(detail->isClosed());
    // Each tick counts from there, none below it.
    tick();
    ASSERT_TRUE(waitForRequests("POST", "app/creditMall/orderCancel", 1));
    env.runUntilIdle();
    tick(3);
    EXPECT_EQ(countOf("POST", "app/creditMall/orderCancel"), 1u);
    EXPECT_TRUE(detail->isClosed());
}

TEST_F(OrderDetailTest, AUsersCancelIsToldToTheListOnlyWhenTheServerClosedIt)
{
    // The test doesn't tick through the 600 seconds, so the order can close here through the tap
    // alone.
    answerDetail({ { "leftTime", 600 }, { "amount", 7980 } });
    auto detail = openDetail<VLRecordDetailViewController>(order(9, 3, "待支付", 0, { { "amount", 7980 } }));
    answerCancel(1);
    ASSERT_TRUE(fingerTap(*detail->cancelBtn));
    ASSERT_TRUE(waitFor([&] { return toasted("取消失败"); }));
    EXPECT_TRUE(handBacks->ids.empty());
    // A refused cancel leaves the order open and the button usable, so the same button is tapped
    // again below.
    EXPECT_FALSE(detail->isClosed());
    answerCancel(0);
    ASSERT_TRUE(fingerTap(*detail->cancelBtn));
    ASSERT_TRUE(waitFor([&] { return detail->isClosed(); }));
    EXPECT_EQ(handBacks->ids, (std::vector<std::int32_t> { 9 }));
    // A countdown left running would reach zero later and cancel an order that is already closed.
    EXPECT_FALSE(detail->isCounting());
}

TEST_F(OrderDetailTest, APoppedDetailSendsNothingMore)
{
    answerDetail({ { "leftTime", 3 } });
    auto detail = openDetail<VLOrderDetailViewController>(order(4, 1, "待支付", 0, { { "buyType", 2 } }));
    ASSERT_TRUE(detail->isCounting());
    navigation->popViewController(false);
    env.runUntilIdle();
    // Ten ticks go well past the 3 seconds, when a running countdown would have sent its cancel.
    // The test still holds the detail, so leaving the navigation has to stop it, not destruction.
    tick(10);
    EXPECT_EQ(countOf("POST", "app/creditMall/orderCancel"), 0u);
}

TEST_F(OrderDetailTest, TheTimeAlbumDetailLeftForPaymentComesBackWithoutCountdown)
{
    answerDetail({ { "leftTime", 100 }, { "amount", 7980 } });
    auto detail = openDetail<VLRecordDetailViewController>(order(3, 3, "待支付", 0, { { "amount", 7980 } }));
    ASSERT_TRUE(detail->waitToPay);
    ASSERT_TRUE(fingerTap(*detail->goToPayBtn));
    auto charge = top<ChargeViewController>();
    ASSERT_TRUE(charge);
    // The charge follows the amount, 7980 hundredths = 79.8, and not the record's default price of
    // 9.9.
    EXPECT_DOUBLE_EQ(charge->getRealPrice(), 79.8);
    EXPECT_EQ(charge->orderType(), 3);
    navigation->popViewController(false);
    env.runUntilIdle();
    // Going to pay ends the countdown. Coming back doesn't restore the label, and the order still
    // reads as pending.
    EXPECT_FALSE(detail->waitToPay);
    EXPECT_FALSE(detail->isCounting());
    EXPECT_EQ(detail->statusButton->text(), "待支付");
}

TEST_F(OrderDetailTest, ALotteryPrizeIsCompletedInTheOrderConfirmation)
{
    answerDetail({ { "leftTime", 100 } });
    // A payScore of 600 with a price of 0 reads as points alone, and the button leads to the order
    // confirmation in place of the payment page.
    auto detail = openDetail<VLOrderDetailViewController>(order(12, 1, "待完成", 0, { { "buyType", 1 }, { "payScore", 600 }, { "price", 0 } }));
    EXPECT_EQ(detail->goToPayBtn->currentTitle(), "去完成");
    EXPECT_TRUE(detail->cancelBtn->isHidden());
    EXPECT_EQ(detail->orderPayAmount->text(), "600积分");
    ASSERT_TRUE(fingerTap(*detail->goToPayBtn));
    EXPECT_TRUE(top<CheckOrderViewController>());
}

TEST_F(OrderDetailTest, AnExchangeShowsScoreAndMoney)
{
    answerDetail({ { "amount", 50 }, { "couponPrice", 3 }, { "couponName", "满减券" } });
    auto detail = openDetail<VLOrderDetailViewController>(order(13, 1, "待发货", 0, { { "buyType", 3 }, { "payScore", 100 }, { "price", 0.5 } }));
    EXPECT_FALSE(detail->exchangeProView->isHidden());
    EXPECT_TRUE(detail->productView->isHidden());
    EXPECT_EQ(detail->exRecordPrice->text(), "100积分+0.50元");
    EXPECT_EQ(detail->orderPayAmount->text(), "100积分+0.50元");
    EXPECT_EQ(detail->discountPrice->text(), "￥3");
    EXPECT_EQ(detail->discountView->frame().y(), 140);
    EXPECT_EQ(detail->recordInfoView->frame().y(), detail->discountView->frame().maxY());
}

TEST_F(OrderDetailTest, ServiceDetailsPlaceTheirBlocksByKind)
{
    // A coupon price without a coupon name isn't shown, so the discount block stays hidden for
    // this detail. The start time is cut to the day, while the shorter 2026-12 stays whole.
    answerDetail({ { "amount", 2990 }, { "startTime", "2026-09-01 00:00:00" }, { "endTime", "2026-12" }, { "couponPrice", 5 } });
    auto video = openDetail<VLProductRecordDetailController>(order(20, 2, "已完成", 0, { { "months", 3 } }));
    EXPECT_FALSE(video->buyTimeView->isHidden());
    EXPECT_EQ(video->startTime->text(), "2026-09-01");
    EXPECT_EQ(video->endTime->text(), "2026-12");
    EXPECT_TRUE(video->discountView->isHidden());
    EXPECT_EQ(video->recordInfoView->frame().y(), 220);
    EXPECT_TRUE(video->expressView->isHidden());
    EXPECT_EQ(video->orderPayAmount->text(), "29.90元");
    navigation->popViewController(false);

    answerDetail({ { "amount", 5900 }, { "couponPrice", 5 }, { "couponName", "相册券" } });
    // Opened by hand, because openDetail waits for one request and the video's has already been
    // counted.
    auto album = std::make_shared<VLProductRecordDetailController>(order(21, 4, "已发货", 0, { { "photoNum", 40 } }));
    navigation->pushViewController(album, false);
    ASSERT_TRUE(waitForRequests("POST", "app/creditMall/myOrderDetail", 2));
    ASSERT_TRUE(waitFor([&] { return !album->recordInfoView->isHidden(); }));
    EXPECT_TRUE(album->buyTimeView->isHidden());
    EXPECT_EQ(album->discountView->frame().y(), 140);
    EXPECT_EQ(album->recordInfoView->frame().y(), album->discountView->frame().maxY());
    EXPECT_FALSE(album->expressView->isHidden());
    EXPECT_EQ(album->expressView->frame().y(), album->recordInfoView->frame().maxY());
}

}
}
