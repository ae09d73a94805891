// The pay-password screen against the fake school server: the entry limit, one request per pay,
// only the digest leaves the screen (the system's md5sum agrees), the three endings of an exchange,
// the recommend slot's way back, and a log that never holds the password, its digest or a charge.
#include "tests/orders/OrdersFixture.h"
#include "tests/support/LogCapture.h"

#include "orders/payment/ChargeViewController.h"
#include "orders/payment/PaymentViewController.h"

#include "core/stores/MD5.h"
#include "platform/ui/Button.h"
#include "platform/ui/TextField.h"

namespace vorlo::test {
namespace {

// Drives the pay-password screen by typing and tapping, then checks what reached the server and
// which screen followed. The constructor puts a root screen on the stack and a default answer on
// the server; open() pushes a payment screen built from an order dictionary, type() fills its
// field, and pay() confirms and waits for the answer. Tests that look at the screen while an order
// is out skip pay() and stall the answer until they release it. The stack, the server's request
// list and the captured log last for a whole test, so counts run on from one payment to the next.
class PaymentTest : public OrdersFixture {
protected:
    PaymentTest()
    {
        show(std::make_shared<ViewController>());
        server.answer("POST", "app/creditMall/orderCreate", Answer::envelope({ { "result", 0 }, { "resultInfo", 70001 } }));
    }
    // The screen is made by its registered name, with the order under extraData and the score
    // marked as enough. Without a money or activity flag in the order, its amount comes from
    // pureScore.
    std::shared_ptr<PaymentViewController> open(const Json& orderDic)
    {
        auto screen = std::dynamic_pointer_cast<PaymentViewController>(
            AppSeams::shared().screens.make("PaymentViewController", Json { { "scoreIsEnoughForPay", true }, { "extraData", orderDic } }));
        navigation->pushViewController(screen, false);
        env.runUntilIdle();
        return screen;
    }
    // Text goes in through the field's typing path, which is what lets the entry limit act on it.
    void type(PaymentViewController& screen, const std::string& text) { typeText(*screen.pwdTextField, text); }
    // The requests argument is the running total for the path, not the number this tap adds: a
    // second payment in the same test passes 2. A failed ASSERT here leaves only this helper, and
    // the calling test goes on.
    void pay(PaymentViewController& screen, std::size_t requests, const std::string& path = "app/creditMall/orderCreate")
    {
        ASSERT_TRUE(fingerTap(*screen.payButton));
        ASSERT_TRUE(waitForRequests("POST", path, requests));
        // The request's arrival at the server does not mean its answer was handled, so the
        // screen's busy state must end before a test looks at what opened.
        waitFor([&] { return !screen.isThreadRunning(); });
        env.runUntilIdle();
    }
    LogCapture log;
};

TEST_F(PaymentTest, EntryAndOnlyTheDigestLeaves)
{
    auto screen = open({ { "pureScore", 500 }, { "productId", 801 }, { "addressId", 501 }, { "productPrice", "0.00" } });
    EXPECT_EQ(screen->payScore->text(), "500积分");
    draw("payment");
    // The field is still empty, so this tap may only raise the toast. A request sent here would
    // show up in the count of one further down.
    ASSERT_TRUE(fingerTap(*screen->payButton));
    EXPECT_TRUE(toasted("请输入支付密码"));
    // Seven characters are typed against a limit of six: the seventh is dropped, the first six
    // stay, and the toast names the limit.
    type(*screen, "135790x");
    EXPECT_EQ(screen->pwdTextField->text(), "135790");
    EXPECT_TRUE(toasted("最多输入6位"));
    // Two quick taps send one order (the second lands on the loading overlay or the busy button).
    ASSERT_TRUE(fingerTap(*screen->payButton));
    // Converting to a null view gives window coordinates, which tapAt needs; the touch then goes
    // to whatever lies on top at that point.
    const Rect button = screen->payButton->convertRect(screen->payButton->bounds(), nullptr);
    window->tapAt({ button.midX(), button.midY() });
    env.runUntilIdle();
    // Calling the handler directly goes past any overlay or disabled button, so the single order
    // must also hold in the handler itself.
    screen->payButtonClickAction();
    ASSERT_TRUE(waitForRequests("POST", "app/creditMall/orderCreate", 1));
    waitFor([&] { return !screen->isThreadRunning(); });
    env.runUntilIdle();
    EXPECT_EQ(countOf("POST", "app/creditMall/orderCreate"), 1u);
    const Json body = bodiesTo("app/creditMall/orderCreate").at(0);
    // printf adds no newline, which would change the digest. md5sum prints 32 hex digits followed
    // by a file name, so only the first 32 characters are kept.
    const std::string md5sum = run("printf '%s' 135790 | md5sum").substr(0, 32);
    EXPECT_EQ(body["payPasswd"], md5sum);
    EXPECT_EQ(body["needScore"], 500);
    // An order for points alone sends 0 as its money and leaves the coupon key out altogether,
    // rather than sending it empty.
    EXPECT_EQ(body["payMoney"], 0);
    EXPECT_EQ(body["type"], 0);
    EXPECT_FALSE(body.contains("couponId"));
    EXPECT_EQ(body["productPrice"], "0.00");
    for (const auto& line : log.lines()) {
        EXPECT_EQ(line.find("135790"), std::string::npos) << line;
        EXPECT_EQ(line.find(md5sum), std::string::npos) << line;
    }
    auto results = madeOf("ExchangeResultViewController");
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0]->args.values["resultCode"], 0);
}

// The amount left to pay decides the ending: 19.90 leads to the online payment, while 0.00 goes
// straight to the result page although needMoney is still set.
TEST_F(PaymentTest, AnExchangeWithMoneyEndsOnlineOrOnTheResultPage)
{
    const Json due = { { "needMoney", true }, { "partOfScore", 300 }, { "partOfpay", "19.90" }, { "productId", 801 }, { "addressId", 501 },
        { "couponId", 12 }, { "productPrice", "29.90" }, { "name", "儿童绘本" } };
    auto screen = open(due);
    EXPECT_EQ(screen->payScore->text(), "300积分");
    type(*screen, "2468");
    pay(*screen, 1);
    const Json body = bodiesTo("app/creditMall/orderCreate").at(0);
    EXPECT_EQ(body["needScore"], 300);
    // The money goes out as the text it came in, "19.90"; only the charge screen turns it into the
    // number 19.9.
    EXPECT_EQ(body["payMoney"], "19.90");
    EXPECT_EQ(body["couponId"], 12);
    auto charge = std::dynamic_pointer_cast<ChargeViewController>(navigation->topViewController());
    ASSERT_TRUE(charge);
    EXPECT_EQ(charge->orderType(), 1);
    EXPECT_DOUBLE_EQ(charge->getRealPrice(), 19.9);

    Json covered = due;
    covered["partOfpay"] = "0.00";
    auto second = open(covered);
    type(*second, "2468");
    // The first order is already in the server's list, so this one is the second request.
    pay(*second, 2);
    auto results = madeOf("ExchangeResultViewController");
    // One result page after two payments also shows that the first payment opened none.
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0]->args.values["resultCode"], 5);
    EXPECT_EQ(results[0]->args.values["resultInfo"], "支付成功");
}

TEST_F(PaymentTest, TheRecommendSlotGoesBackToTheLowestActivityPage)
{
    recordScreen<RoleDouble<ActivityPageScreen>>("ActivityPageDouble");
    server.answer("POST", "app/action/saveRecommendProduct", Answer::envelope({ { "result", 0 } }));
    auto lowest = AppSeams::shared().screens.make("ActivityPageDouble");
    // The stack holds two activity pages, at index 1 and index 3, and the payment screen goes on
    // top. Ending on the lower one tells the lowest page apart from the nearest.
    navigation->setViewControllers({ std::make_shared<ViewController>(), lowest, std::make_shared<ViewController>(),
                                       AppSeams::shared().screens.make("ActivityPageDouble") },
        false);
    // The isFromActivity flag changes both the score that is read, activityScore, and the path the
    // payment is sent to.
    auto screen = open({ { "isFromActivity", true }, { "activityId", 77 }, { "productId", 501 }, { "activityScore", 200 } });
    EXPECT_EQ(screen->payScore->text(), "200积分");
    type(*screen, "112233");
    pay(*screen, 1, "app/action/saveRecommendProduct");
    env.advanceBy(seconds(1));
    env.runUntilIdle();
    // This path carries the digest under payPassword, whereas orderCreate names the field
    // payPasswd.
    EXPECT_EQ(bodiesTo("app/action/saveRecommendProduct").at(0)["payPassword"], MD5::md5("112233"));
    EXPECT_TRUE(m_delegate->flags().workListNeedRefresh);
    EXPECT_TRUE(toasted("您已成功抢到推荐位"));
    EXPECT_EQ(navigation->topViewController(), lowest);
}


// One confirmation makes one order: a second tap while it is out sends nothing; the created order
// spends the typed password, so back from the online payment (the swipe passes its back button) a
// confirm opens that order's payment again instead of making another.
TEST_F(PaymentTest, AnOrderIsMadeOncePerConfirmationThroughBackAndAgain)
{
    Answer created = Answer::envelope({ { "result", 0 }, { "resultInfo", 70001 } });
    // A stalled answer is held until releaseStalls(), which keeps the order out long enough to
    // check the busy state and tap again.
    created.stall = true;
    server.answer("POST", "app/creditMall/orderCreate", created);
    auto screen = open({ { "needMoney", true }, { "partOfScore", 300 }, { "partOfpay", "19.90" }, { "productId", 801 }, { "addressId", 501 },
        { "couponId", 0 }, { "productPrice", "19.90" }, { "name", "儿童绘本" } });
    type(*screen, "2468");
    ASSERT_TRUE(fingerTap(*screen->payButton));
    ASSERT_TRUE(waitForRequests("POST", "app/creditMall/orderCreate", 1));
    EXPECT_TRUE(screen->isThreadRunning());
    const Rect button = screen->payButton->convertRect(screen->payButton->bounds(), nullptr);
    window->tapAt({ button.midX(), button.midY() });
    server.releaseStalls();
    ASSERT_TRUE(waitFor([&] { return std::dynamic_pointer_cast<ChargeViewController>(navigation->topViewController()) != nullptr; }));
    env.runUntilIdle();
    EXPECT_EQ(countOf("POST", "app/creditMall/orderCreate"), 1u);
    EXPECT_EQ(screen->pwdTextField->text(), "");
    // Swipe back from the online payment.
    ASSERT_TRUE(navigation->interactivePopGestureRecognizer()->pan({ 5, 300 }, { { 80, 0 }, { 200, 0 } }));
    env.runUntilIdle();
    ASSERT_EQ(navigation->topViewController(), screen);
    ASSERT_TRUE(fingerTap(*screen->payButton));
    EXPECT_TRUE(toasted("请输入支付密码"));
    type(*screen, "2468");
    ASSERT_TRUE(fingerTap(*screen->payButton));
    env.runUntilIdle();
    // The password was asked for and typed afresh, yet the count stays at one: the charge screen
    // on top belongs to the order already made.
    EXPECT_EQ(countOf("POST", "app/creditMall/orderCreate"), 1u);
    auto charge = std::dynamic_pointer_cast<ChargeViewController>(navigation->topViewController());
    ASSERT_TRUE(charge);
    EXPECT_EQ(charge->getRealPrice(), 19.9);
}

// A screen that leaves its stack while its order is out keeps no password, but the order's send
// stays the app's until its answer, which opens nothing.
TEST_F(PaymentTest, LeavingTheStackClearsThePasswordButNotTheSending)
{
    Answer created = Answer::envelope({ { "result", 0 }, { "resultInfo", 70002 } });
    created.stall = true;
    server.answer("POST", "app/creditMall/orderCreate", created);
    auto screen = open({ { "pureScore", 500 }, { "productId", 801 }, { "addressId", 501 }, { "productPrice", "0.00" } });
    type(*screen, "135790");
    ASSERT_TRUE(fingerTap(*screen->payButton));
    ASSERT_TRUE(waitForRequests("POST", "app/creditMall/orderCreate", 1));
    ASSERT_TRUE(fingerTap(*screen->backBtn()));
    // Moves the clock on so that the way back is finished before the stack is checked.
    env.advanceBy(seconds(1));
    ASSERT_NE(navigation->topViewController(), screen);
    EXPECT_EQ(screen->pwdTextField->text(), "");
    // The local pointer keeps the screen alive after it left the stack, so its busy state can
    // still be read.
    EXPECT_TRUE(screen->isThreadRunning());
    server.releaseStalls();
    ASSERT_TRUE(waitFor([&] { return !screen->isThreadRunning(); }));
    env.runUntilIdle();
    EXPECT_EQ(countOf("POST", "app/creditMall/orderCreate"), 1u);
    EXPECT_TRUE(madeOf("ExchangeResultViewController").empty());
}
}
}
