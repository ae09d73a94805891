// The coupon chooser at checkout, opened through the registry by a double order screen.
#include "tests/mall/coupons/CouponScreenFixture.h"

#include "tests/mall/coupons/OrderScreenDouble.h"

#include "core/protocols/UseDiscountDelegate.h"
#include "mall/coupons/canUseDiscountController.h"
#include "mall/coupons/DiscountCouponCells.h"
#include "mall/coupons/InstructionsController.h"
#include "mall/coupons/NotDiscountCouponController.h"
#include "mall/coupons/UseDiscountCouponController.h"

#include "platform/foundation/JsonReaders.h"
#include "platform/media/Image.h"
#include "platform/media/ImageResources.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/TableView.h"

#include <optional>

using namespace vorlo;
using namespace vorlo::test;

namespace {

// Plays a checkout from opening the coupon chooser to the id it hands back. openChooser puts a new
// order screen under a new navigation, pushes the chooser on it, and the tests then wait for both
// coupon lists, tap rows or the confirm button and read what arrived in order->passed. The
// server's answers have to be set before openChooser, because opening the screen is what sends the
// list requests. Every opening replaces order, window and navigation, so after a second opening
// these members describe the newest screen and not the first.
constexpr const char* offeredPath = "app/creditMall/getCanUsedCouponList";

// Only the id and price vary; the name is built from the id so that two coupons can be told apart.
// The description and dates are fixed because the first test compares the row's labels with them.
Json offered(int id, int price)
{
    return { { "id", id }, { "price", price }, { "couponName", "满减券" + std::to_string(id) }, { "description", "时光相册" },
        { "beginTime", "2026-03-01" }, { "endTime", "2026-06-30" }, { "useCondition", 30 } };
}

class CouponChooserTest : public CouponScreenFixture {
protected:
    // Both lists are asked for at one path, so the answer is picked from the request body:
    // couponType 0 gets the usable list, any other value the unusable one. This makes the order in
    // which the two requests arrive irrelevant.
    void answerPages(const Json& usable, const Json& unusable)
    {
        // The handler runs after this method has returned, so it holds copies of both answers;
        // references to the parameters would dangle.
        server.respond("POST", offeredPath, [usable, unusable](const FakeSchoolServer::Request& request) {
            return FakeSchoolServer::Answer::envelope(request.json()["couponType"] == 0 ? usable : unusable);
        });
    }
    // The order screen shown, and the chooser opened from it as the confirm-order screens open it.
    std::shared_ptr<UseDiscountCouponController> openChooser(int cpID, bool withOpener = true)
    {
        // pagesLoaded waits for exactly two requests. Without this, a second opening in the same
        // test would count 2 old and 2 new ones, and the wait could not succeed.
        server.clearRequests();
        order = std::make_shared<OrderScreenDouble>();
        navigation = std::make_shared<BaseUINavigationController>(order);
        window = env.showWindow(navigation);
        // The 2 goes into the first segment's title as it stands, even if the page loads no
        // coupon. The second title follows its own page: it reads 0 until that page arrives,
        // although notUseCounponCount is 1 here.
        ScreenArgs args(Json { { "amount", 59.9 }, { "type", 3 }, { "cpID", cpID }, { "canUseCouponCount", 2 }, { "notUseCounponCount", 1 } });
        // Left out, the chooser has nobody to hand a coupon to, which is the case the second half
        // of the back test needs.
        if (withOpener)
            args.setOpener<UseDiscountDelegate>(std::static_pointer_cast<UseDiscountDelegate>(order));
        EXPECT_TRUE(AppSeams::shared().screens.push(*order, "UseDiscountCouponController", args, false));
        env.runUntilIdle();
        // Null when the screen on top is not the chooser.
        return std::dynamic_pointer_cast<UseDiscountCouponController>(top());
    }
    // Says nothing of the unusable list, whose request may be out while its rows are still
    // missing. Tests that read the second title therefore wait for disCount() as well.
    bool pagesLoaded(const UseDiscountCouponController& chooser, std::size_t usable) const
    {
        return sent(offeredPath).size() == 2 && chooser.canUseDiscountVC()->discountArray().size() == usable;
    }
    // Lays the window out first so that the table has placed its rows before one is looked up.
    // Null if the row has no cell of this type.
    std::shared_ptr<canUseDiscountTableViewCell> usableRow(UseDiscountCouponController& chooser, int row)
    {
        window->layoutIfNeeded();
        return std::dynamic_pointer_cast<canUseDiscountTableViewCell>(chooser.canUseDiscountVC()->tableView()->cellForRowAtIndexPath(IndexPath::forRow(row, 0)));
    }
    // A missing image gives "-", so the comparison fails with a readable value instead of
    // dereferencing null.
    static std::string named(const std::shared_ptr<Image>& image) { return image ? ImageResources::nameOf(*image) : std::string("-"); }

    std::shared_ptr<OrderScreenDouble> order;
};

}

// Coupon 32 is the second row, so a chooser that merely preselected the first row would fail here.
TEST_F(CouponChooserTest, OpenedWithAUsableCouponsIdThatRowIsChosenAndConfirmHandsItBack)
{
    // A single coupon is wrapped in Json::array because braces around one value may be read as
    // that value itself, not as a list of one.
    answerPages(couponOk({ offered(31, 10), offered(32, 5) }), couponOk(Json::array({ offered(40, 50) })));
    auto chooser = openChooser(32);
    ASSERT_TRUE(chooser);
    EXPECT_EQ(chooser->titleLabel()->text(), "使用优惠券");
    EXPECT_EQ(chooser->segmentControl()->titleForSegment(0), "可使用优惠券(2)");
    ASSERT_TRUE(waitFor([&] { return pagesLoaded(*chooser, 2) && chooser->disCount() == 1; }));
    EXPECT_EQ(chooser->segmentControl()->titleForSegment(1), "不可使用优惠券(1)");

    // Both bodies: the kind of page, the product type and the amount with its fraction.
    auto bodies = sent(offeredPath);
    // The requests may reach the server in either order; sorted by couponType, index i is also the
    // kind expected at i.
    std::sort(bodies.begin(), bodies.end(), [](const auto& a, const auto& b) { return a.json()["couponType"] < b.json()["couponType"]; });
    for (int i = 0; i < 2; ++i) {
        const Json body = bodies[static_cast<std::size_t>(i)].json();
        EXPECT_EQ(body["couponType"], i);
        EXPECT_EQ(body["type"], 3);
        EXPECT_DOUBLE_EQ(body["amount"].get<double>(), 59.9);
        EXPECT_EQ(body["account"], "13800000001");
    }

    auto second = usableRow(*chooser, 1);
    // The chosen row's button shows choose_02.png and the other one u3645.png, so the pictures
    // tell which row is selected.
    EXPECT_EQ(named(second->choseButton->currentImage()), "choose_02.png");
    EXPECT_EQ(named(usableRow(*chooser, 0)->choseButton->currentImage()), "u3645.png");
    EXPECT_EQ(second->discountPrice->text(), "¥ 5");
    EXPECT_EQ(second->discountScope->text(), "使用范围：时光相册");
    EXPECT_EQ(second->discountTime->text(), "使用期限：2026-03-01至2026-06-30");
    writePng("chooser.png");

    tap(*chooser->canUseDiscountVC()->sureButton());
    env.runUntilIdle();
    EXPECT_EQ(order->passed, std::vector<int> { 32 });
    EXPECT_EQ(top(), order);
    EXPECT_TRUE(env.toasts.empty());
}

TEST_F(CouponChooserTest, TapsChooseAtMostOneCoupon)
{
    answerPages(couponOk({ offered(31, 10), offered(32, 5) }), couponOk(Json::array()));
    struct Case {
        const char* name;
        int cpID;
        std::vector<int> taps;
        int handed;
    };
    // In the first case nothing is chosen at first, row 0 selects 31 and row 1 moves the choice to
    // 32. In the second, 31 is chosen on opening and the tap on its row clears it, so confirm
    // hands back 0 and shows the toast.
    const Case cases[] = {
        { "A then B", 0, { 0, 1 }, 32 },
        { "the chosen one again", 31, { 0 }, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Toasts outlive a case, and a leftover one would spoil the check that no toast appears
        // when a coupon was chosen.
        env.toasts.clear();
        auto chooser = openChooser(c.cpID);
        ASSERT_TRUE(waitFor([&] { return pagesLoaded(*chooser, 2); }));
        // The row is looked up again for each tap, so the tap lands on the cell shown at that
        // moment.
        for (int row : c.taps)
            tap(*usableRow(*chooser, row));
        const auto& coupons = chooser->canUseDiscountVC()->discountArray();
        EXPECT_LE(std::count_if(coupons.begin(), coupons.end(), [](const auto& coupon) { return coupon.isSelected; }), 1);
        tap(*chooser->canUseDiscountVC()->sureButton());
        env.runUntilIdle();
        EXPECT_EQ(order->passed, std::vector<int> { c.handed });
        EXPECT_EQ(toasted("您未选择任何一张优惠券"), c.handed == 0);
        EXPECT_EQ(top(), order);
    }
}

// With no usable coupon the id 27 comes back unchanged, whereas clearing a chosen coupon hands
// back 0. The two outcomes must not be merged.
TEST_F(CouponChooserTest, NoUsableCouponHandsBackTheOpeningIdAndTheSecondTitleWaitsForItsPage)
{
    server.respond("POST", offeredPath, [](const FakeSchoolServer::Request& request) {
        auto answer = FakeSchoolServer::Answer::envelope(couponOk(request.json()["couponType"] == 0 ? Json::array() : Json { offered(40, 50), offered(41, 60) }));
        // Only the unusable page is held back, which leaves time to read the second title before
        // its count is known.
        answer.stall = request.json()["couponType"] == 1;
        return answer;
    });
    auto chooser = openChooser(27);
    // The placeholder shows that the empty usable page has been applied; two sent requests alone
    // would not.
    ASSERT_TRUE(waitFor([&] { return sent(offeredPath).size() == 2 && ListEmptyView::current(); }));
    EXPECT_EQ(ListEmptyView::current()->title()->text(), "暂无可用优惠券");
    EXPECT_EQ(chooser->segmentControl()->titleForSegment(1), "不可使用优惠券(0)");
    EXPECT_EQ(chooser->segmentControl()->titleForSegment(0), "可使用优惠券(2)") << "the order's count, whatever the page loads";
    server.releaseStalls();
    ASSERT_TRUE(waitFor([&] { return chooser->disCount() == 2; }));
    EXPECT_EQ(chooser->segmentControl()->titleForSegment(1), "不可使用优惠券(2)");

    tap(*chooser->canUseDiscountVC()->sureButton());
    env.runUntilIdle();
    EXPECT_EQ(order->passed, std::vector<int> { 27 });
}

// Back closes the chooser without handing over an id, not even 0, so passed stays empty.
TEST_F(CouponChooserTest, BackCallsNothingAndAChooserWithoutOpenerStillCloses)
{
    answerPages(couponOk(Json::array({ offered(31, 10) })), couponOk(Json::array()));
    auto chooser = openChooser(0);
    ASSERT_TRUE(waitFor([&] { return pagesLoaded(*chooser, 1); }));
    tap(*chooser->backBtn());
    env.runUntilIdle();
    EXPECT_EQ(top(), order);
    EXPECT_TRUE(order->passed.empty());

    auto lone = openChooser(0, false);
    ASSERT_TRUE(waitFor([&] { return pagesLoaded(*lone, 1); }));
    tap(*usableRow(*lone, 0));
    tap(*lone->canUseDiscountVC()->sureButton());
    env.runUntilIdle();
    EXPECT_EQ(top(), order);
    EXPECT_TRUE(order->passed.empty());
    // The tapped coupon is still recorded in the chooser, 31 in place of the opening 0; lone keeps
    // the closed screen alive to be read.
    EXPECT_EQ(lone->cpID(), 31);
}

TEST_F(CouponChooserTest, TheSegmentAndASwipeMoveTheLine)
{
    answerPages(couponOk(Json::array({ offered(31, 10) })), couponOk(Json::array({ offered(40, 50) })));
    auto chooser = openChooser(0);
    ASSERT_TRUE(waitFor([&] { return pagesLoaded(*chooser, 1) && chooser->disCount() == 1; }));
    // Each segment is half of 375, that is 187.5 wide, and the line leaves 30 free on both sides:
    // 127.5 wide, starting at 30 and later at 217.5.
    EXPECT_EQ(chooser->lineView()->frame(), (Rect { 30, 45, 375.0 / 2 - 60, 5 }));
    EXPECT_EQ(chooser->scrollView()->contentSize().width, 750);

    // The point lies in the right half of the control and is converted because the window takes
    // taps in its own coordinates.
    window->tapAt(chooser->segmentControl()->convertPoint({ 300, 25 }, window.get()));
    // The condition is never true, so this simply lets 400 ms pass for the scrolling to finish.
    env.runUntil([] { return false; }, milliseconds(400));
    EXPECT_DOUBLE_EQ(chooser->scrollView()->contentOffset().x, 375);
    EXPECT_DOUBLE_EQ(chooser->lineView()->frame().x(), 30 + 375.0 / 2);
    EXPECT_EQ(chooser->segmentControl()->selectedSegmentIndex(), 1);
    writePng("chooser_unusable.png");

    // A rightward fling returns from the second page to the first, and the line and the selected
    // segment have to follow the scroll view.
    chooser->scrollView()->flingBy({ 200, 0 }, { 800, 0 });
    env.runUntil([] { return false; }, milliseconds(600));
    EXPECT_DOUBLE_EQ(chooser->scrollView()->contentOffset().x, 0);
    EXPECT_DOUBLE_EQ(chooser->lineView()->frame().x(), 30);
    EXPECT_EQ(chooser->segmentControl()->selectedSegmentIndex(), 0);
}

TEST_F(CouponChooserTest, TheRulesPage)
{
    answerPages(couponOk(Json::array()), couponOk(Json::array()));
    auto chooser = openChooser(0);
    ASSERT_EQ(chooser->rightBtn()->currentTitle(), "使用说明");
    EXPECT_EQ(chooser->rightBtn()->frame(), (Rect { 305, 8, 60, 30 }));
    tap(*chooser->rightBtn());
    env.runUntilIdle();
    auto rules = std::dynamic_pointer_cast<InstructionsController>(top());
    ASSERT_TRUE(rules);
    EXPECT_EQ(rules->titleLabel()->text(), "优惠券使用说明");
    EXPECT_EQ(rules->pageTitle()->text(), "优惠券使用说明");
    // The whole text is compared, including the spaces before some line breaks and the one before
    // item 2, so a change of whitespace fails too.
    EXPECT_EQ(rules->rules()->text(),
        "1、购买商品时（除特例商品外），优惠券可抵优惠券券面显示的现金价值；\n"
        " 2、每张订单只能使用一张优惠券，且不得与其他优惠方式同时使用； \n"
        "3、本券不得兑换现金不设找零；\n"
        "4、退货时，本券价值不予退还现金；\n"
        "5、优惠券不参与积分计算、不能抵扣运费、不开发票、仅限本人使用； \n"
        "6、最终解释权归Vorlo网所有。 \n");
    EXPECT_FALSE(rules->rules()->isUserInteractionEnabled());
    writePng("rules.png");
}
