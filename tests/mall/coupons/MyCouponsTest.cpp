// The user's coupons and their history: pages, the empty list, pulls, the cards and the product
// sheet with its targets.
#include "tests/mall/coupons/CouponScreenFixture.h"

#include "mall/coupons/CouponCardCell.h"
#include "mall/coupons/CouponProductSheet.h"
#include "mall/coupons/HistoryViewController.h"
#include "mall/coupons/VLMyCouponController.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/JsonReaders.h"
#include "platform/media/Image.h"
#include "platform/media/ImageResources.h"
#include "platform/ui/Button.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

using namespace vorlo;
using namespace vorlo::test;

namespace {

// Drives the list of current coupons and the history list against the fake server. Both screens
// ask the same path and are told apart by the type they send, 0 for current and 1 for past, so an
// answer scripted here serves whichever screen asks next. A test scripts the answer, opens the
// screen, waits for its pager to go idle and then checks cards, requests and toasts. A tap on a
// current card opens the product sheet, whose lit buttons push screens that the fixture's doubles
// record; past cards do not react.
constexpr const char* listPath = "app/creditMall/myCouponList";

// The last three values are Json so that a test can send text, numbers or values the cards don't
// know. For example, myCoupon(8, 4, 7) has price 8, the number 4 as use type and the unknown
// coupon type 7.
Json myCoupon(int price, Json useType, Json couponType = 0, Json overUsed = 0)
{
    return { { "couponName", "优惠券" + std::to_string(price) }, { "couponPrice", price }, { "beginTime", "2026-03-01" },
        { "endTime", "2026-12-31" }, { "couponPhoto", "pictures/c.png" }, { "useType", std::move(useType) },
        { "couponType", std::move(couponType) }, { "isOverOrUsed", std::move(overUsed) } };
}

class MyCouponsTest : public CouponScreenFixture {
protected:
    // Each call builds a new navigation and window through show(), so a second open() in one test
    // replaces the first screen's stack.
    template <class Screen> std::shared_ptr<Screen> open()
    {
        auto screen = std::make_shared<Screen>();
        show(screen);
        return screen;
    }
    // Lays out first because the collection makes its cells during layout. Taking the common base
    // lets both lists use it.
    std::shared_ptr<CollectionViewCell> card(CouponCardsScreen& screen, int item)
    {
        window->layoutIfNeeded();
        return screen.collectionView()->cellForItemAtIndexPath(IndexPath::forItem(item, 0));
    }
    // The count alone is not enough: during a reload the old cards may still be there while the
    // request is out.
    bool settled(const CouponCardsScreen& screen, std::size_t count) const { return !screen.listPager().isLoading() && screen.dataSource().size() == count; }
    // A missing image gives "-", so it cannot pass for a picture's name.
    static std::string named(const std::shared_ptr<Image>& image) { return image ? ImageResources::nameOf(*image) : std::string("-"); }
    std::string noMore() const { return Bundle::localizedString("TOAST_NO_MORE_DATA", ""); }
};

}

TEST_F(MyCouponsTest, CurrentCardsAndTheirProductSheet)
{
    // Coupon type 0 takes the purple card and 1 the blue one, while 7 leaves the picture the
    // layout came with.
    answer(listPath, couponOk({ myCoupon(12, "1,3", 0), myCoupon(5, "", 1), myCoupon(8, 4, 7) }));
    recordScreens({ "VLTimePhotoController", "AlbumProductViewController", "ServiceDetailViewController", "ScoreMallViewController" });
    auto mine = open<VLMyCouponController>();
    ASSERT_TRUE(waitFor([&] { return settled(*mine, 3); }));
    EXPECT_EQ(mine->titleLabel()->text(), "我的优惠券");
    auto request = sent(listPath).at(0).json();
    EXPECT_EQ(request["type"], 0);
    EXPECT_EQ(request["pageIndex"], 1);

    auto first = std::dynamic_pointer_cast<VLCouponViewCell>(card(*mine, 0));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->priceLB->text(), "12");
    EXPECT_EQ(first->timeLabel->text(), "有效期2026-03-01至2026-12-31");
    // The card holds the list already wrapped in commas, ready for whole-member matching.
    EXPECT_EQ(first->type(), ",1,3,");
    EXPECT_EQ(named(first->backImage->image()), "coupon_my_coupon_purple");
    EXPECT_TRUE(first->overdueImage->isHidden());
    EXPECT_EQ(named(std::dynamic_pointer_cast<VLCouponViewCell>(card(*mine, 1))->backImage->image()), "coupon_my_coupon_blue.png");
    EXPECT_EQ(named(std::dynamic_pointer_cast<VLCouponViewCell>(card(*mine, 2))->backImage->image()), "coupon_my_coupon_purple")
        << "another value keeps the layout's background";
    EXPECT_EQ(mine->collectionView()->frameForItemAtIndexPath(IndexPath::forItem(0, 0)), (Rect { 10, 10, 355, 200 }));

    // Types 1 and 3 light the online-video and time-album buttons only.
    tap(*first);
    auto sheet = mine->productSheet();
    ASSERT_TRUE(sheet);
    const auto& buttons = sheet->buttons();
    const bool lit[] = { true, false, true, false };
    const char* icons[] = { "main-service-icon-2", "main-service-icon-3-gray", "main-service-icon-1", "main-service-icon-7-gray" };
    // Four buttons and five gaps of 25 fill the width: (375 - 125) / 4 = 62.5. The buttons
    // therefore start at 25, 112.5, 200 and 287.5.
    const double b = (375.0 - 125) / 4;
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(buttons[i]->isEnabled(), lit[i]);
        EXPECT_EQ(named(buttons[i]->currentImage()), icons[i]);
        const Rect frame = buttons[i]->frame();
        EXPECT_DOUBLE_EQ(frame.x(), 25 + static_cast<double>(i) * (b + 25));
        // Compared with a tolerance because a third of 667 has no exact binary value.
        EXPECT_NEAR(frame.y(), (667.0 / 3 - b - 30) / 4, 1e-9);
        EXPECT_DOUBLE_EQ(frame.width(), b);
        EXPECT_DOUBLE_EQ(frame.height(), b + 30);
    }
    EXPECT_EQ(sheet->popView()->frame(), (Rect { 0, 667.0 * 2 / 3, 375, 667.0 / 3 }));
    writePng("my_coupons_sheet.png");
    tap(*buttons[1]);
    EXPECT_TRUE(opened.empty()) << "a grey button opens nothing";
    tap(*buttons[0]);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].className, "VLTimePhotoController");
    EXPECT_EQ(opened[0].values, Json::object());

    // Back on the list the sheet is gone.
    navigation->popViewController(false);
    env.runUntilIdle();
    EXPECT_FALSE(mine->productSheet());
    writePng("my_coupons.png");

    // An empty use type: four grey buttons. A tap on the dimming view closes the sheet.
    tap(*card(*mine, 1));
    ASSERT_TRUE(mine->productSheet());
    for (const auto& button : mine->productSheet()->buttons())
        EXPECT_FALSE(button->isEnabled());
    // The sheet begins at two thirds of the height, about 444.7, so a tap at y 200 lands on the
    // dimming view above it.
    window->tapAt({ 100, 200 });
    EXPECT_FALSE(mine->productSheet());
}

TEST_F(MyCouponsTest, EachSheetTargetOpensWithItsValues)
{
    answer(listPath, couponOk(Json::array({ myCoupon(12, "1,2,3,4") })));
    recordScreens({ "VLTimePhotoController", "AlbumProductViewController", "ServiceDetailViewController", "ScoreMallViewController" });
    auto mine = open<VLMyCouponController>();
    ASSERT_TRUE(waitFor([&] { return settled(*mine, 1); }));
    // Runs parallel to CouponProductSheet::targets() and to the button order. A change to the
    // targets has to be made here at the same position.
    const Json expected[] = {
        Json::object(),
        { { "productId", 6 }, { "productName", Bundle::localizedString("kVorloViewTextAlbumProduct", "") } },
        { { "productId", 1 }, { "productName", Bundle::localizedString("kVorloViewTextVideoProduct", "") } },
        { { "showExchangeArea", true } },
    };
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        // Emptied in each round, so the size check below counts only this round's push.
        opened.clear();
        tap(*card(*mine, 0));
        ASSERT_TRUE(mine->productSheet());
        tap(*mine->productSheet()->buttons()[i]);
        ASSERT_EQ(opened.size(), 1u);
        EXPECT_EQ(opened[0].className, CouponProductSheet::targets()[i].className);
        EXPECT_EQ(opened[0].values, expected[i]);
        // The card must be uncovered again before the next round can tap it.
        navigation->popViewController(false);
        env.runUntilIdle();
    }
    // Expected and actual names come from the same localized key, so two empty texts would compare
    // equal. This rules that out for the album name.
    EXPECT_FALSE(json::text(expected[1], "productName").empty());
}

TEST_F(MyCouponsTest, NoCouponsAtAllThenPastTheLastPage)
{
    answer(listPath, couponOk(Json::array()));
    auto mine = open<VLMyCouponController>();
    // Counts the request as well: a pager that has not started yet is idle too, and an empty list
    // gives no other sign that the answer came.
    ASSERT_TRUE(waitFor([&] { return !mine->listPager().isLoading() && sent(listPath).size() == 1; }));
    ASSERT_TRUE(ListEmptyView::current());
    // The empty view is reached through a static accessor, so its superview is checked to tie it
    // to this list.
    EXPECT_EQ(ListEmptyView::current()->superview().get(), mine->collectionView().get());
    EXPECT_EQ(ListEmptyView::current()->title()->text(), "亲，暂时木有优惠券哦");
    writePng("my_coupons_empty.png");
    // A pull-up asks page 1 again and shows the same view, no toast.
    mine->tableFooterLoad();
    ASSERT_TRUE(waitFor([&] { return !mine->listPager().isLoading() && sent(listPath).size() == 2; }));
    // An empty answer does not move the pager on, so page 1 is still the next one to ask for.
    EXPECT_EQ(sent(listPath)[1].json()["pageIndex"], 1);
    EXPECT_TRUE(env.toasts.empty());

    answer(listPath, couponOk(Json::array({ myCoupon(3, "3") })));
    mine->tableHeaderRefresh();
    ASSERT_TRUE(waitFor([&] { return settled(*mine, 1); }));
    // The shared view may still exist after coupons arrive. What counts is that it is no longer
    // attached to anything.
    EXPECT_FALSE(ListEmptyView::current() && ListEmptyView::current()->superview());
    answer(listPath, couponOk(Json::array()));
    // Toasts add up across the pulls, so each round waits for one more. The next page stays at 2
    // because an empty page doesn't advance it, and the one card stays.
    for (int pull = 1; pull <= 2; ++pull) {
        mine->tableFooterLoad();
        ASSERT_TRUE(waitFor([&] { return toastCount(noMore()) == static_cast<std::size_t>(pull); }));
        EXPECT_EQ(mine->dataSource().size(), 1u);
        EXPECT_EQ(mine->listPager().nextPage(), 2);
    }
    // An empty first page under shown cards keeps them, with the toast.
    mine->tableHeaderRefresh();
    ASSERT_TRUE(waitFor([&] { return toastCount(noMore()) == 3; }));
    EXPECT_EQ(mine->dataSource().size(), 1u);
}

// A pull-down while the first page is out asks it again: the older answer no longer counts.
TEST_F(MyCouponsTest, APullDownDuringARequestAsksTheFirstPageAgain)
{
    // The held answer keeps the first request open, so the drag below happens while the list is
    // still loading.
    stall(listPath, couponOk(Json::array({ myCoupon(9, "1") })));
    auto mine = open<VLMyCouponController>();
    ASSERT_TRUE(waitFor([&] { return sent(listPath).size() == 1; }));
    mine->collectionView()->dragBy({ 0, 160 });
    ASSERT_TRUE(waitFor([&] { return sent(listPath).size() == 2; }));
    EXPECT_EQ(sent(listPath)[1].json()["pageIndex"], 1);
    // Lets both held answers go, each with one coupon. If the older one counted as well, the list
    // could end up with two.
    server.releaseStalls();
    ASSERT_TRUE(waitFor([&] { return settled(*mine, 1); }));
    // Gives a late answer time to arrive before the final checks, which could otherwise pass too
    // early.
    env.runUntilIdle();
    EXPECT_EQ(mine->dataSource().size(), 1u);
    EXPECT_EQ(sent(listPath).size(), 2u);
}

TEST_F(MyCouponsTest, UnreachableLists)
{
    drop(listPath);
    auto mine = open<VLMyCouponController>();
    ASSERT_TRUE(waitFor([&] { return !mine->listPager().isLoading() && sent(listPath).size() == 1; }));
    EXPECT_EQ(toastCount("数据获取失败，请检查网络连接"), 1u);

    // Drops the first screen's toast so that the next check sees only what the history screen
    // shows.
    env.toasts.clear();
    auto history = open<HistoryViewController>();
    // The server's log still holds the first screen's request, so the history's own is the second.
    ASSERT_TRUE(waitFor([&] { return !history->listPager().isLoading() && sent(listPath).size() == 2; }));
    // The history stays silent when the connection drops, unlike the current list. An answer with
    // a failure code does show its failInfo, as checked next.
    EXPECT_TRUE(env.toasts.empty());
    answer(listPath, { { "result", 4 }, { "failInfo", "请稍后再试" } });
    history->tableHeaderRefresh();
    ASSERT_TRUE(waitFor([&] { return toasted("请稍后再试"); }));
}

TEST_F(MyCouponsTest, TheHistoryButtonAndThePastCards)
{
    answer(listPath, couponOk(Json::array()));
    auto mine = open<VLMyCouponController>();
    ASSERT_TRUE(waitFor([&] { return !mine->listPager().isLoading(); }));
    ASSERT_FALSE(mine->rightBtn()->isHidden());
    EXPECT_EQ(mine->rightBtn()->currentTitle(), "历史");
    EXPECT_EQ(mine->rightBtn()->frame(), (Rect { 310, 8, 55, 30 }));

    // Replaced before the tap, because opening the history sends its request at once.
    answer(listPath, couponOk({ myCoupon(20, "3", 0, 0), myCoupon(30, "3", 0, 1), myCoupon(40, "3", 0, "9") }));
    tap(*mine->rightBtn());
    auto history = std::dynamic_pointer_cast<HistoryViewController>(top());
    ASSERT_TRUE(history);
    ASSERT_TRUE(waitFor([&] { return settled(*history, 3); }));
    EXPECT_EQ(history->titleLabel()->text(), "优惠券历史");
    EXPECT_EQ(sent(listPath).back().json()["type"], 1);
    EXPECT_EQ(sent(listPath).back().json()["pageIndex"], 1);
    // Only the value 1 brings use1.png. Both 0 and the unknown text "9" show use.png.
    const char* stamps[] = { "use.png", "use1.png", "use.png" };
    for (int i = 0; i < 3; ++i) {
        auto past = std::dynamic_pointer_cast<VLHistoryViewCell>(card(*history, i));
        ASSERT_TRUE(past);
        EXPECT_EQ(named(past->backImage->image()), "coupon_my_coupon_grey.png");
        EXPECT_EQ(named(past->overdueImage->image()), stamps[i]);
    }
    writePng("history.png");
    tap(*card(*history, 0));
    EXPECT_EQ(top(), history) << "past cards do nothing";
}
