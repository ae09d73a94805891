// The confirm-order screen against the fake school server: the product row and total of each kind,
// the confirm of each kind, the addresses and their hand-backs, the back table, the quantity of a
// time album and the coupon line (a coupon never makes a sum below 0).
#include "tests/orders/CheckOrderFixture.h"

#include "orders/OrdersText.h"
#include "widgets/cells/GiftCell.h"

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"

#include <climits>
#include <utility>

namespace vorlo::test {
namespace {

// Exercises CheckOrderViewController through its three ways in: a product with its kind, the id of
// an order already made, and a time album. A test scripts the server's answers before it opens the
// screen, because the layout waits for the address or order reply; coupons come by a reply of
// their own and are awaited through hasList. Pages the screen opens are recorded doubles, whose
// args hold what was passed on and whose opener takes the choice handed back. Request counts and
// recorded screens add up over a whole test, so later steps expect totals.
class CheckOrderTest : public CheckOrderFixture { };

// One product is opened as four kinds, and the kind picks which of its prices is used: 0 points
// for the lottery, rushPrice 19.9 for the rush, pureScore 1200 for points alone, partOfScore 100
// with partOfpay 30.00 for both. The row, priceText and orderScore must agree on it.
TEST_F(CheckOrderTest, ProductRowAndTotalFollowTheKind)
{
    struct Case {
        const char* name;
        int productType;
        bool needMoney;
        const char* tag;   // nullptr: hidden
        const char* price;
        bool couponLine;
    };
    // productType 1 is the lottery and 2 the rush; 0 is the exchange, which needMoney splits into
    // points alone and points with money. Only the kind with both has a coupon line.
    const Case cases[] = {
        { "lottery", 1, false, "抽奖", "0积分", false },
        { "rush", 2, false, "秒杀", "19.9元", false },
        { "score", 0, false, nullptr, "1200积分", false },
        { "score and money", 0, true, nullptr, "100积分+30.00元", true },
    };
    const double w = Screen::main().size().width;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        answerAddresses(Json::array({ sampleAddress() }));
        auto screen = openMall(giftInfo(), c.productType, c.needMoney);
        auto row = screen->productRow();
        ASSERT_TRUE(row);
        // The y is taken from the row itself, so this line checks x, width and height; the next
        // one fixes the y at 10 below the address block.
        EXPECT_EQ(row->frame(), (Rect { 0, row->frame().y(), w, 110 }));
        EXPECT_EQ(row->frame().y(), screen->userAddressView->frame().maxY() + 10);
        EXPECT_EQ(row->title->text(), "儿童绘本套装");
        EXPECT_EQ(row->tagLabel->isHidden(), c.tag == nullptr);
        // A hidden label may hold any text, so the text is compared only where a tag is shown.
        if (c.tag) {
            EXPECT_EQ(row->tagLabel->text(), c.tag);
        }
        EXPECT_EQ(row->score->text(), c.price);
        EXPECT_EQ(screen->priceText(), c.price);
        EXPECT_EQ(screen->orderScore->text(), c.price);
        EXPECT_EQ(screen->coupons().couponView() != nullptr, c.couponLine);
        // The row is seen in the window, and the picture comes from the product's thumbnail.
        EXPECT_TRUE(fingerTap(*row));
        EXPECT_EQ(row->pic->imageUrl(), server.baseUrl() + "pic/gift.png");
        // The picture loads on its own after the row is laid out, so the image is read only once
        // loading has ended.
        EXPECT_TRUE(waitFor([&] { return !row->pic->isLoadingImage(); }));
        env.runUntilIdle();
        // Stays 1 through all four rounds although the server's count is not reset: the later
        // screens show the picture without asking for it again.
        EXPECT_EQ(countOf("GET", "pic/gift.png"), 1u);
        EXPECT_TRUE(row->pic->image());
        if (c.needMoney)
            draw("check-order-exchange");
        navigation->popToRootViewController(false);
        env.runUntilIdle();
    }
}

// Follows an exchange for points and money from the coupon to the payment page. Coupon 71 takes 10
// off from 30 upwards, and 30.00 just meets that; coupon 72 needs 200, so one is usable. Choosing
// 71 leaves 30.00 - 10 = 20.00.
TEST_F(CheckOrderTest, ExchangeWithCouponHandsThePayPasswordScreenTheReducedSum)
{
    answerAddresses(Json::array({ sampleAddress() }));
    answerCoupons(Json::array({ coupon(71, 10, 30), coupon(72, 50, 200) }));
    auto screen = openMall(giftInfo(), 0, true);
    // openMall waits only for the layout, which depends on the address reply; the coupon reply may
    // still be on its way.
    ASSERT_TRUE(waitFor([&] { return screen->coupons().hasList(); }));
    env.runUntilIdle();
    // An exchange asks for its coupons with type 4, a time album with 3.
    EXPECT_EQ(bodiesTo("app/creditMall/getCanUsedCouponList").at(0)["type"], 4);
    EXPECT_EQ(screen->coupons().couponStateLabel()->text(), "1张可用");
    // The chooser opens with the money part; it hands back the coupon chosen.
    ASSERT_TRUE(fingerTap(*screen->coupons().couponView()));
    auto choosers = madeOf("UseDiscountCouponController");
    ASSERT_EQ(choosers.size(), 1u);
    EXPECT_EQ(choosers[0]->args.values["amount"], 30.0);
    EXPECT_EQ(choosers[0]->args.values["type"], 4);
    // The opener is held weakly, so it is locked and checked before the choice is handed back
    // through it.
    auto chooserDelegate = choosers[0]->args.opener<UseDiscountDelegate>().lock();
    ASSERT_TRUE(chooserDelegate);
    navigation->popViewController(false);
    env.runUntilIdle();
    // The hand-back carries the coupon's id, and the total has to be right as soon as the call
    // returns, with no wait in between.
    chooserDelegate->UseDiscountPassValue(71);
    EXPECT_EQ(screen->orderScore->text(), "100积分+20.00元");

    // This flag decides where the confirm goes: to PaymentViewController with a password set, to
    // SetPayPasswordViewController without one. It has to be in place before the tap.
    UserInfo::sharedUserInfo()->hasPayPasswd = true;
    ASSERT_TRUE(fingerTap(*screen->checkButton));
    auto payments = madeOf("PaymentViewController");
    ASSERT_EQ(payments.size(), 1u);
    const Json order = payments[0]->args.values["extraData"];
    EXPECT_EQ(payments[0]->args.values["scoreIsEnoughForPay"], true);
    // partOfpay is the money left after the coupon and productPrice the money before it, so the
    // two must not be swapped.
    EXPECT_EQ(order["partOfpay"], "20.00");
    EXPECT_EQ(order["productPrice"], "30.00");
    EXPECT_EQ(order["couponId"], 71);
    EXPECT_EQ(order["addressId"], 501);
    EXPECT_EQ(order["needMoney"], true);
    EXPECT_EQ(order["productId"], 801);
    EXPECT_FALSE(screen->isThreadRunning());
}

// With points alone, needMoney is false, productPrice is 0.00 and the couponId key is absent
// altogether. partOfpay still holds the product's 30.00, so whoever reads this order has to go by
// needMoney.
TEST_F(CheckOrderTest, ExchangeWithoutPayPasswordSetsOneFirst)
{
    answerAddresses(Json::array({ sampleAddress() }));
    auto screen = openMall(giftInfo(), 0, false);
    UserInfo::sharedUserInfo()->hasPayPasswd = false;
    ASSERT_TRUE(fingerTap(*screen->checkButton));
    auto setters = madeOf("SetPayPasswordViewController");
    ASSERT_EQ(setters.size(), 1u);
    const Json order = setters[0]->args.values["orderInfo"];
    EXPECT_EQ(order["productPrice"], "0.00");
    EXPECT_EQ(order["needMoney"], false);
    EXPECT_FALSE(order.contains("couponId"));
    EXPECT_EQ(order["partOfpay"], "30.00");
    EXPECT_TRUE(madeOf("PaymentViewController").empty());
}

// A coupon worth more than the money part leaves 0 to pay, never a negative sum.
TEST_F(CheckOrderTest, CouponWorthMoreThanTheMoneyStopsAtZero)
{
    answerAddresses(Json::array({ sampleAddress() }));
    // The condition of 20 is met by 30.00, so the coupon is usable; 30.00 - 50 would be -20.00,
    // and the total stops at 0.00.
    answerCoupons(Json::array({ coupon(73, 50, 20) }));
    auto screen = openMall(giftInfo(), 0, true);
    ASSERT_TRUE(waitFor([&] { return screen->coupons().hasList(); }));
    env.runUntilIdle();
    screen->UseDiscountPassValue(73);
    EXPECT_EQ(screen->orderScore->text(), "100积分+0.00元");
    UserInfo::sharedUserInfo()->hasPayPasswd = true;
    ASSERT_TRUE(fingerTap(*screen->checkButton));
    auto payments = madeOf("PaymentViewController");
    ASSERT_EQ(payments.size(), 1u);
    EXPECT_EQ(payments[0]->args.values["extraData"]["partOfpay"], "0.00");
    // The price before the coupon stays 30.00 even when nothing is left to pay.
    EXPECT_EQ(payments[0]->args.values["extraData"]["productPrice"], "30.00");
}

// A coupon's condition is held against the money with its cents cut off: 99.99 counts as 99 and
// misses 100, where rounding would have let it through. 100.00 meets the condition exactly, so the
// limit itself is included.
TEST_F(CheckOrderTest, CouponConditionAgainstTheWholeYuanOfTheMoney)
{
    struct Case {
        const char* partOfpay;
        const char* state;
    };
    for (const auto& c : { Case { "99.99", "无可用" }, Case { "100.00", "1张可用" } }) {
        SCOPED_TRACE(c.partOfpay);
        answerAddresses(Json::array({ sampleAddress() }));
        answerCoupons(Json::array({ coupon(74, 10, 100) }));
        // A copy of the product in which only the money part differs between the two rounds.
        Json info = giftInfo();
        info["partOfpay"] = c.partOfpay;
        auto screen = openMall(info, 0, true);
        ASSERT_TRUE(waitFor([&] { return screen->coupons().hasList(); }));
        env.runUntilIdle();
        EXPECT_EQ(screen->coupons().couponStateLabel()->text(), c.state);
        navigation->popToRootViewController(false);
        env.runUntilIdle();
    }
}

// Two quick taps on confirm must make one order. The reply is stalled, so the second tap falls
// into the time when the first order is still being made. The id replied, 9101, goes to the charge
// screen, and a later confirm uses it again.
TEST_F(CheckOrderTest, RushBuyDoubleTapCreatesOneOrderAndOpensTheChargeScreen)
{
    answerAddresses(Json::array({ sampleAddress() }));
    Answer created = Answer::envelope({ { "result", 0 }, { "resultInfo", 9101 } });
    created.stall = true;
    server.answer("POST", "app/creditMall/orderCreate", created);
    auto screen = openMall(giftInfo(), 2, false);
    ASSERT_TRUE(fingerTap(*screen->checkButton));
    // fingerTap is not used for the second tap because something may cover the button by now; this
    // one hits the same spot whatever lies there.
    tapWhereItShows(*screen->checkButton);
    ASSERT_TRUE(waitForRequests("POST", "app/creditMall/orderCreate", 1));
    server.releaseStalls();
    ASSERT_TRUE(waitFor([&] { return !madeOf("ChargeViewController").empty(); }));
    env.runUntilIdle();
    EXPECT_EQ(countOf("POST", "app/creditMall/orderCreate"), 1u);
    const Json body = bodiesTo("app/creditMall/orderCreate").at(0);
    EXPECT_EQ(body["type"], 2);
    // The rush price travels as the product's own text, 19.9, into the order and again to the
    // charge screen.
    EXPECT_EQ(body["payMoney"], "19.9");
    EXPECT_EQ(body["addressId"], 501);
    EXPECT_EQ(body["productId"], 801);
    const Json values = madeOf("ChargeViewController").at(0)->args.values;
    EXPECT_EQ(values["orderId"], 9101);
    EXPECT_EQ(values["productName"], "儿童绘本套装");
    EXPECT_EQ(values["payMoney"], "19.9");
    // The charge screen's kind for mall orders, not the product type, which is 2 here.
    EXPECT_EQ(values["orderType"], 1);
    // Back from the payment and confirm again: the order made is paid, not made again.
    navigation->popToViewController(screen, false);
    env.runUntilIdle();
    ASSERT_TRUE(fingerTap(*screen->checkButton));
    env.runUntilIdle();
    EXPECT_EQ(countOf("POST", "app/creditMall/orderCreate"), 1u);
    ASSERT_EQ(madeOf("ChargeViewController").size(), 2u);
    EXPECT_EQ(madeOf("ChargeViewController").at(1)->args.values["orderId"], 9101);
}

// A rush buy's order is paid again only while the confirmation shows its address; another address
// makes an order of its own.
TEST_F(CheckOrderTest, ARushBuyWhoseAddressChangedMakesItsOwnOrder)
{
    answerAddresses(Json::array({ sampleAddress() }));
    server.answer("POST", "app/creditMall/orderCreate", Answer::envelope({ { "result", 0 }, { "resultInfo", 9101 } }));
    auto screen = openMall(giftInfo(), 2, false);
    ASSERT_TRUE(fingerTap(*screen->checkButton));
    ASSERT_TRUE(waitFor([&] { return !madeOf("ChargeViewController").empty(); }));
    // The confirm screen is the same object as before the payment, so it can still know order
    // 9101; the address change below is what must set that order aside.
    navigation->popToViewController(screen, false);
    env.runUntilIdle();

    ASSERT_TRUE(fingerTap(*screen->userAddressButton));
    auto lists = madeOf("AddressListViewController");
    ASSERT_EQ(lists.size(), 1u);
    navigation->popViewController(false);
    env.runUntilIdle();
    Json other = sampleAddress();
    // Only the id differs from the first address, so the id alone has to be enough for a new
    // order.
    other["id"] = 503;
    // Action 0 is a choice from the list. The list has been popped, but its recorded double still
    // leads to the opener.
    lists[0]->args.opener<CommonTransferDataBackDelegate>().lock()->putTransferData(other, 0);
    // A new order number lets the last check tell the second order from the first; paying the old
    // one again would show 9101.
    server.answer("POST", "app/creditMall/orderCreate", Answer::envelope({ { "result", 0 }, { "resultInfo", 9102 } }));
    ASSERT_TRUE(fingerTap(*screen->checkButton));
    ASSERT_TRUE(waitFor([&] { return madeOf("ChargeViewController").size() == 2; }));
    ASSERT_EQ(countOf("POST", "app/creditMall/orderCreate"), 2u);
    EXPECT_EQ(bodiesTo("app/creditMall/orderCreate").at(1)["addressId"], 503);
    EXPECT_EQ(madeOf("ChargeViewController").at(1)->args.values["orderId"], 9102);
}

// An order opened by id takes its product and receiver from myOrderDetail. Because that reply
// names a receiver, no address is asked for; the confirm sends the reply's address 502 back
// unchanged and returns to the mall lower in the stack.
TEST_F(CheckOrderTest, WonPrizeWithReceiverSavesTheSameAddressAndReturnsToTheMall)
{
    recordScreen<RoleDouble<ScoreMallScreen>>("ScoreMallViewController");
    // The mall has to lie below the prize for the return to have a target; the last check
    // recognises it by its role.
    navigation->pushViewController(AppSeams::shared().screens.make("ScoreMallViewController"), false);
    answerOrderDetail({ { "orderId", 70001 }, { "buyType", 1 }, { "name", "毛绒小熊" }, { "thumbnail", "pictures/gift2.jpg" },
        { "addressId", 502 }, { "receiverName", "李妈妈" }, { "receiverPhone", "13900000002" }, { "receiverAddress", "上海市浦东新区世纪大道1号" } });
    server.answer("POST", "app/creditMall/saveOrderAddress", Answer::envelope({ { "result", 0 } }));
    // Built by hand, as the fixture's open helpers cover only the product and album forms.
    auto screen = std::make_shared<CheckOrderViewController>(Json(70001), 1);
    navigation->pushViewController(screen, false);
    ASSERT_TRUE(waitFor([&] { return screen->productRow() != nullptr; }));
    env.runUntilIdle();
    EXPECT_EQ(bodiesTo("app/creditMall/myOrderDetail").at(0)["orderId"], 70001);
    EXPECT_EQ(bodiesTo("app/creditMall/myOrderDetail").at(0)["type"], 1);
    EXPECT_EQ(countOf("POST", "app/scoreShop/addressCrud/query"), 0u);
    EXPECT_EQ(screen->userInfo->text(), "收货人：李妈妈   13900000002");
    EXPECT_EQ(screen->userAddress->text(), "上海市浦东新区世纪大道1号");
    EXPECT_EQ(screen->productRow()->tagLabel->text(), "抽奖");
    EXPECT_EQ(screen->productRow()->title->text(), "毛绒小熊");
    ASSERT_TRUE(fingerTap(*screen->checkButton));
    ASSERT_TRUE(waitFor([&] { return toasted("领取成功，请耐心等待！"); }));
    env.runUntilIdle();
    const Json body = bodiesTo("app/creditMall/saveOrderAddress").at(0);
    EXPECT_EQ(body["orderId"], 70001);
    EXPECT_EQ(body["addressId"], 502);
    EXPECT_TRUE(ScreenRoles::is<ScoreMallScreen>(navigation->topViewController()));
}

// A "buyType" past the range of int is clamped, so it never wraps round to the lottery or rush kind.
TEST_F(CheckOrderTest, ABuyTypeOutOfRangeNeverReadsAsAnotherKind)
{
    // Cut down to 32 bits, 4294967297 would become 1, the lottery, and both 4294967298 and
    // -4294967294 would become 2, the rush. Clamping gives INT_MAX or INT_MIN, which are neither.
    const std::pair<long long, int> cases[] = { { 4294967297LL, INT_MAX }, { 4294967298LL, INT_MAX }, { -4294967294LL, INT_MIN } };
    for (const auto& [buyType, kind] : cases) {
        SCOPED_TRACE(buyType);
        answerOrderDetail({ { "orderId", 70003 }, { "buyType", buyType }, { "name", "毛绒小熊" }, { "addressId", 502 },
            { "receiverName", "李妈妈" }, { "receiverPhone", "13900000002" }, { "receiverAddress", "上海市浦东新区世纪大道1号" } });
        auto screen = std::make_shared<CheckOrderViewController>(Json(70003), 1);
        navigation->pushViewController(screen, false);
        ASSERT_TRUE(waitFor([&] { return screen->productRow() != nullptr; }));
        env.runUntilIdle();
        EXPECT_EQ(screen->productType(), kind);
        EXPECT_NE(screen->productRow()->tagLabel->text(), "抽奖");
        EXPECT_NE(screen->productRow()->tagLabel->text(), "秒杀");
        navigation->popViewController(false);
    }
}

// The detail names no receiver, so the screen falls back to the address query. The address found
// this way is shown with the prefix 收货地址：, unlike the receiver address of an order, which is shown
// as it came.
TEST_F(CheckOrderTest, WonPrizeWithoutReceiverAsksForTheDefaultAddress)
{
    answerOrderDetail({ { "orderId", 70002 }, { "buyType", 1 }, { "name", "毛绒小熊" } });
    answerAddresses(Json::array({ sampleAddress() }));
    auto screen = std::make_shared<CheckOrderViewController>(Json(70002), 1);
    navigation->pushViewController(screen, false);
    ASSERT_TRUE(waitFor([&] { return screen->productRow() != nullptr; }));
    env.runUntilIdle();
    EXPECT_EQ(bodiesTo("app/scoreShop/addressCrud/query").at(0)["isDefault"], 0);
    EXPECT_EQ(screen->userAddress->text(), "收货地址：浙江省杭州市西湖区文三路90号");
}

// Walks one screen through its address states: none, one added in the editor, another chosen from
// the list, and the selection lost. Addresses handed back are shown bare, while one the screen
// fetched itself has the prefix 收货人：, so the text tells which way it came.
TEST_F(CheckOrderTest, AddressesAndTheirHandBacks)
{
    answerAddresses(Json::array());
    auto screen = openMall(giftInfo(), 0, false);
    ASSERT_FALSE(screen->noAddressTipView->isHidden());
    // Without an address the confirm stops at a toast, before the pay password matters, so neither
    // of the two pages that depend on it may open.
    ASSERT_TRUE(fingerTap(*screen->checkButton));
    EXPECT_TRUE(toasted(OrdersText::local("kVorloToastStringNoAddress")));
    EXPECT_TRUE(madeOf("SetPayPasswordViewController").empty());
    EXPECT_TRUE(madeOf("PaymentViewController").empty());

    // The tip opens the editor to add; the new address comes back as action 1, without prefixes.
    ASSERT_TRUE(fingerTap(*screen->noAddressTipButton));
    auto editors = madeOf("AddAndEditAddressViewController");
    ASSERT_EQ(editors.size(), 1u);
    EXPECT_EQ(editors[0]->args.values["actionType"], 1);
    auto back = editors[0]->args.opener<CommonTransferDataBackDelegate>().lock();
    ASSERT_TRUE(back);
    navigation->popViewController(false);
    env.runUntilIdle();
    back->putTransferData(sampleAddress(), 1);
    EXPECT_TRUE(screen->noAddressTipView->isHidden());
    EXPECT_EQ(screen->userInfo->text(), "张爸爸   13800000001");
    EXPECT_EQ(screen->userAddress->text(), "浙江省杭州市西湖区文三路90号");

    // The block opens the list with the address chosen; its choice (action 0) has no prefixes either.
    ASSERT_TRUE(fingerTap(*screen->userAddressButton));
    auto lists = madeOf("AddressListViewController");
    ASSERT_EQ(lists.size(), 1u);
    // The list is told which address is current, here the one the editor has just handed back.
    EXPECT_EQ(lists[0]->args.values["selectAddressId"], 501);
    navigation->popViewController(false);
    env.runUntilIdle();
    Json other = sampleAddress();
    other["id"] = 503;
    other["name"] = "王奶奶";
    lists[0]->args.opener<CommonTransferDataBackDelegate>().lock()->putTransferData(other, 0);
    EXPECT_EQ(screen->userInfo->text(), "王奶奶   13800000001");
    EXPECT_EQ(screen->addrDic()["id"], 503);

    // A lost selection (nil) rebuilds the screen from the default address.
    answerAddresses(Json::array({ sampleAddress() }));
    // Holding the old row keeps its memory from being reused, so the wait below can tell the new
    // row from it by pointer.
    const auto oldRow = screen->productRow();
    lists[0]->args.opener<CommonTransferDataBackDelegate>().lock()->putTransferData(nullptr, 0);
    // The first query was made on opening, so the rebuild brings the total to 2.
    ASSERT_TRUE(waitForRequests("POST", "app/scoreShop/addressCrud/query", 2));
    ASSERT_TRUE(waitFor([&] { return screen->productRow() != oldRow; }));
    env.runUntilIdle();
    EXPECT_EQ(screen->userInfo->text(), "收货人：张爸爸   13800000001");
    EXPECT_EQ(screen->addrDic()["id"], 501);
    // The old row must have left the view tree, or the rebuilt screen would hold two product rows.
    EXPECT_FALSE(oldRow->superview());
}

// A refused address query shows the server's reason and builds neither product row nor scroll
// view. The screen is pushed by hand, since the fixture's open waits for a product row, which
// never comes here.
TEST_F(CheckOrderTest, RefusedDefaultAddressLeavesTheScreenWithoutLayout)
{
    server.answer("POST", "app/scoreShop/addressCrud/query", Answer::envelope({ { "result", 1 }, { "failInfo", "地址查询失败" } }));
    auto screen = std::make_shared<CheckOrderViewController>(giftInfo(), 0, false);
    navigation->pushViewController(screen, false);
    ASSERT_TRUE(waitFor([&] { return toasted("地址查询失败"); }));
    env.runUntilIdle();
    EXPECT_FALSE(screen->productRow());
    EXPECT_FALSE(screen->scrollView());
}

// Back from a prize goes to the screen below when that is one of the order screens; otherwise
// MyOrderViewController is brought in. With SomeOtherScreen over the mall, that screen is dropped
// and the mall stays; with only the root below, the order page is put straight on it.
TEST_F(CheckOrderTest, BackFromAWonPrizeFollowsTheStack)
{
    // The order page's double has the name the screen itself opens, so `after` shows which class
    // is there, not whether it was found or newly made.
    recordScreen<RoleDouble<ScoreMallScreen>>("ScoreMallViewController");
    recordScreen<RoleDouble<MallOrderListScreen>>("MyOrderViewController");
    recordScreen<RoleDouble<OrderCentreScreen>>("VLMyOrderController");
    recordScreen<RoleDouble<MallOrderDetailScreen>>("VLOrderDetailViewController");
    recordScreen("SomeOtherScreen");
    struct Case {
        std::vector<const char*> below; // over the root, bottom first
        std::vector<std::string> after; // the class names over the root afterwards
    };
    const Case cases[] = {
        { {}, { "MyOrderViewController" } },
        { { "ScoreMallViewController", "MyOrderViewController" }, { "ScoreMallViewController", "MyOrderViewController" } },
        { { "ScoreMallViewController", "VLMyOrderController" }, { "ScoreMallViewController", "VLMyOrderController" } },
        { { "ScoreMallViewController", "VLOrderDetailViewController" }, { "ScoreMallViewController", "VLOrderDetailViewController" } },
        { { "ScoreMallViewController", "SomeOtherScreen" }, { "ScoreMallViewController", "MyOrderViewController" } },
    };
    answerOrderDetail({ { "orderId", 70001 }, { "buyType", 1 }, { "name", "毛绒小熊" }, { "addressId", 502 }, { "receiverName", "李妈妈" },
        { "receiverPhone", "13900000002" }, { "receiverAddress", "上海市浦东新区世纪大道1号" } });
    for (const auto& c : cases) {
        // An empty list has no back(), hence the separate name for the first case.
        SCOPED_TRACE(c.below.size() ? c.below.back() : "root only");
        navigation->popToRootViewController(false);
        for (const char* name : c.below)
            navigation->pushViewController(AppSeams::shared().screens.make(name), false);
        auto screen = std::make_shared<CheckOrderViewController>(Json(70001), 1);
        navigation->pushViewController(screen, false);
        ASSERT_TRUE(waitFor([&] { return screen->productRow() != nullptr; }));
        env.runUntilIdle();
        ASSERT_TRUE(fingerTap(*screen->backBtn()));
        // Runs on until the prize screen has left the top, for at most 30 seconds, so the stack is
        // not read while the way back is still under way.
        env.runUntil([&] { return navigation->topViewController() != screen; }, seconds(30));
        env.runUntilIdle();
        std::vector<std::string> after;
        const auto stack = navigation->viewControllers();
        // Starts at 1 to leave out the root, which the expected lists do not name.
        for (std::size_t i = 1; i < stack.size(); ++i) {
            auto screenDouble = std::dynamic_pointer_cast<ScreenDouble>(stack[i]);
            after.push_back(screenDouble ? screenDouble->className : std::string("other"));
        }
        EXPECT_EQ(after, c.after);
    }
    // Any other order simply goes back.
    navigation->popToRootViewController(false);
    answerAddresses(Json::array({ sampleAddress() }));
    auto exchange = openMall(giftInfo(), 0, false);
    ASSERT_TRUE(fingerTap(*exchange->backBtn()));
    env.runUntil([&] { return navigation->viewControllers().size() == 1; }, seconds(30));
    EXPECT_EQ(navigation->viewControllers().size(), 1u);
}

// The album costs 39.90 a piece and the total follows the number: 2 gives 79.80, 3 gives 119.70.
// The buttons, typing and leaving the field are each tried, because each changes the number in its
// own way.
TEST_F(CheckOrderTest, QuantityStaysBetweenOneAndNineHundredNinetyNine)
{
    answerAddresses(Json::array({ sampleAddress() }));
    auto order = albumOrder(39.9, 0);
    auto screen = openAlbum(order);
    auto& field = *screen->amountTextField;
    EXPECT_EQ(field.text(), "1");
    EXPECT_EQ(screen->orderScore->text(), "39.90元");
    // 1 minus stays 1; plus gives 2 and the money follows.
    ASSERT_TRUE(fingerTap(*screen->minusButton));
    EXPECT_EQ(field.text(), "1");
    ASSERT_TRUE(fingerTap(*screen->plusButton));
    EXPECT_EQ(field.text(), "2");
    EXPECT_EQ(screen->orderScore->text(), "79.80元");
    // 999 plus stays 999.
    field.setText("999");
    ASSERT_TRUE(fingerTap(*screen->plusButton));
    EXPECT_EQ(field.text(), "999");
    // Typing a fourth digit gives 999 and the toast.
    field.becomeFirstResponder();
    field.setText("100");
    // Puts the caret behind the 100, so that the inserted 0 would make 1000; the number stops at
    // 999 and a toast says so.
    field.setSelectedRange({ 3, 0 });
    field.insertText("0");
    env.runUntilIdle();
    EXPECT_EQ(field.text(), "999");
    EXPECT_TRUE(toasted("超过最大数量限制"));
    // An emptied field becomes 1 when the keyboard goes.
    field.setText("");
    field.resignFirstResponder();
    env.runUntilIdle();
    EXPECT_EQ(field.text(), "1");
    EXPECT_EQ(screen->orderScore->text(), "39.90元");
    // A tap on the screen commits what was typed.
    field.becomeFirstResponder();
    field.setText("3");
    // The tap lands on the product row, outside the field; it ends the editing, takes over the 3
    // and brings the total to 3 x 39.90.
    ASSERT_TRUE(fingerTap(*screen->productRow()));
    EXPECT_EQ(screen->orderScore->text(), "119.70元");
    EXPECT_FALSE(field.isFirstResponder());
}

TEST_F(CheckOrderTest, LoweringTheQuantityDropsTheChosenCoupon)
{
    answerAddresses(Json::array({ sampleAddress() }));
    answerCoupons(Json::array({ coupon(81, 10, 100), coupon(82, 5, 30) }));
    auto screen = openAlbum(albumOrder(39.9, 0));
    ASSERT_TRUE(waitFor([&] { return screen->coupons().hasList(); }));
    env.runUntilIdle();
    EXPECT_EQ(bodiesTo("app/creditMall/getCanUsedCouponList").at(0)["type"], 3);
    EXPECT_EQ(screen->coupons().couponStateLabel()->text(), "1张可用");
    for (int i = 0; i < 2; ++i)
        ASSERT_TRUE(fingerTap(*screen->plusButton));
    EXPECT_EQ(screen->coupons().couponStateLabel()->text(), "2张可用");
    screen->UseDiscountPassValue(81);
    EXPECT_EQ(screen->orderScore->text(), "109.70元");
    // 79.80: the chosen coupon goes although the other stays usable.
    ASSERT_TRUE(fingerTap(*screen->minusButton));
    // The coupon is dropped, not replaced: 82 still fits but is not chosen in its place, so the
    // total is the full 79.80.
    EXPECT_FALSE(screen->coupons().hasCoupon());
    EXPECT_EQ(screen->coupons().couponStateLabel()->text(), "1张可用");
    EXPECT_EQ(screen->orderScore->text(), "79.80元");
    // A hand-back of 0 leaves no coupon chosen.
    screen->UseDiscountPassValue(82);
    // 0 stands for no coupon, so it takes away the one chosen just before.
    screen->UseDiscountPassValue(0);
    EXPECT_FALSE(screen->coupons().hasCoupon());
    EXPECT_EQ(screen->coupons().couponUselabel()->text(), "未使用");
}

}
}
