// The coupon hall against the fake server: pages, the empty list, pulls, claims.
#include "tests/mall/coupons/CouponScreenFixture.h"

#include "mall/coupons/CouponRoomCell.h"
#include "mall/coupons/CouponRoomViewController.h"
#include "mall/coupons/CustomSlider.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/JsonReaders.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"

#include <climits>

using namespace vorlo;
using namespace vorlo::test;

namespace {

// Runs the coupon hall against scripted answers and checks how its list, pager and claim button
// change. A test sets the list's answer, opens the hall, waits for the pager to be idle, then asks
// for the next page with tableFooterLoad or for page 1 again with pullDown. A claim goes to its
// own path, and the counts in its answer update the coupon's record, from which the row's button,
// slider and badge are drawn. Answers must be set before the step that sends the request, since
// opening the hall already loads page 1.
constexpr const char* hallPath = "app/creditMall/getCouponList";
constexpr const char* claimPath = "app/creditMall/couponFetch";

// By default nothing is claimed of a limit of one, so the coupon can be claimed once. The id also
// serves as price and ends the describing text, which keeps rows distinguishable.
Json hallCoupon(int id, int alreadyNum = 0, int limitNum = 1)
{
    return { { "id", id }, { "use_describe", "满50减" + std::to_string(id) }, { "couponPrice", id }, { "beginTime", "2026-03-01" },
        { "endTime", "2026-06-30" }, { "couponName", "时光相册专用" }, { "rate", 20 }, { "relateProduct", "3" }, { "alreadyNum", alreadyNum },
        { "limitNum", limitNum }, { "couponPic", "pictures/logo.png" } };
}

class CouponHallTest : public CouponScreenFixture {
protected:
    // The hall is made by its registered name, so the registration is tested as well. Null if that
    // name yields another screen.
    std::shared_ptr<CouponRoomViewController> openHall()
    {
        auto hall = AppSeams::shared().screens.make("CouponRoomViewController");
        auto room = std::dynamic_pointer_cast<CouponRoomViewController>(hall);
        EXPECT_TRUE(room);
        show(hall);
        return room;
    }
    // Call it again after each change instead of keeping a cell: a reload may put a different cell
    // in the row.
    std::shared_ptr<CouponRoomCell> row(CouponRoomViewController& hall, int index)
    {
        window->layoutIfNeeded();
        return std::dynamic_pointer_cast<CouponRoomCell>(hall.tableview()->cellForRowAtIndexPath(IndexPath::forRow(index, 0)));
    }
    std::string noMore() const { return Bundle::localizedString("TOAST_NO_MORE_DATA", ""); }
    // A drag of 160 points is enough to start a refresh, which asks for page 1 whatever page the
    // pager has reached.
    void pullDown(CouponRoomViewController& hall) { hall.tableview()->dragBy({ 0, 160 }); }
};

}

TEST_F(CouponHallTest, TwoPagesThenAClaimTurnsItsRowToClaimed)
{
    // The three answers are used up in order: two rows for page 1, one row for page 2, and an
    // empty list for the last footer load.
    enqueue(hallPath, couponOk({ hallCoupon(1), hallCoupon(2) }));
    enqueue(hallPath, couponOk(Json::array({ hallCoupon(3, 0, 3) })));
    enqueue(hallPath, couponOk(Json::array()));
    auto hall = openHall();
    // Rows in the list do not prove that the pager is done, and the next footer load is meant to
    // start from an idle pager.
    ASSERT_TRUE(waitFor([&] { return hall->dataSource().size() == 2 && !hall->listPager().isLoading(); }));
    EXPECT_EQ(hall->titleLabel()->text(), "领券大厅");
    hall->tableFooterLoad();
    ASSERT_TRUE(waitFor([&] { return hall->dataSource().size() == 3 && !hall->listPager().isLoading(); }));
    // Pages 1 and 2 are in, so 3 is next. It is still 3 after the empty page below, because a page
    // without rows does not advance the pager.
    EXPECT_EQ(hall->listPager().nextPage(), 3);
    auto requests = sent(hallPath);
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].json()["pageIndex"], 1);
    EXPECT_EQ(requests[1].json()["pageIndex"], 2);
    EXPECT_EQ(requests[0].json()["account"], "13800000001");
    writePng("hall.png");

    // The claim's answer replaces the row's numbers: the rate goes from 20 to 25, and 1 claimed of
    // a limit of 1 leaves nothing, so the button turns to claimed and off.
    answer(claimPath, couponOk({ { "rate", 25 }, { "alreadyNum", 1 }, { "limitNum", 1 } }));
    auto first = row(*hall, 0);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->fatchButton->currentTitle(), "立即领取");
    tap(*first->fatchButton);
    ASSERT_TRUE(waitFor([&] { return row(*hall, 0)->fatchButton->currentTitle() == "已领取"; }));
    EXPECT_FALSE(row(*hall, 0)->fatchButton->isEnabled());
    EXPECT_EQ(row(*hall, 0)->slider->ValueLabel()->text(), "已领取25%");
    auto claim = sent(claimPath).at(0).json();
    EXPECT_EQ(claim["couponId"], 1);
    EXPECT_EQ(claim["account"], "13800000001");
    // The badge is the limit less the claimed count, 3 - 0, for the row that came with page 2; the
    // claim on row 0 leaves it alone.
    EXPECT_EQ(row(*hall, 2)->redLabel->text(), "3");

    // The last page: the toast, rows and page kept.
    hall->tableFooterLoad();
    ASSERT_TRUE(waitFor([&] { return toasted(noMore()); }));
    EXPECT_EQ(hall->dataSource().size(), 3u);
    EXPECT_EQ(hall->listPager().nextPage(), 3);
    // current() can still return a placeholder that has been taken off the screen, so its
    // superview decides whether it shows.
    EXPECT_FALSE(ListEmptyView::current() && ListEmptyView::current()->superview());
}

// An empty page 1 is reported in two ways: by the placeholder, without a toast, when the list has
// no rows, and by the toast, with the rows kept, when it has some.
TEST_F(CouponHallTest, AnEmptyFirstPageShowsThePlaceholderAndAnEmptyPullKeepsTheRows)
{
    answer(hallPath, couponOk(Json::array()));
    auto hall = openHall();
    ASSERT_TRUE(waitFor([&] { return !hall->listPager().isLoading() && ListEmptyView::current(); }));
    // The placeholder sits in the table itself.
    EXPECT_EQ(ListEmptyView::current()->superview().get(), hall->tableview().get());
    EXPECT_EQ(ListEmptyView::current()->title()->text(), "亲，暂时木有优惠券哦");
    EXPECT_TRUE(env.toasts.empty());
    writePng("hall_empty.png");

    // Rows arrive on a pull, and a later empty pull keeps them with the toast.
    answer(hallPath, couponOk(Json::array({ hallCoupon(5) })));
    pullDown(*hall);
    ASSERT_TRUE(waitFor([&] { return hall->dataSource().size() == 1 && !hall->listPager().isLoading(); }));
    // The placeholder object is still current, but it has left the table now that there are rows.
    EXPECT_FALSE(ListEmptyView::current()->superview());
    answer(hallPath, couponOk(Json::array()));
    pullDown(*hall);
    ASSERT_TRUE(waitFor([&] { return toasted(noMore()); }));
    EXPECT_EQ(hall->dataSource().size(), 1u);
    EXPECT_EQ(sent(hallPath).back().json()["pageIndex"], 1);
}

TEST_F(CouponHallTest, RefusalsAndFailuresKeepTheListAndTheRecord)
{
    answer(hallPath, couponOk(Json::array({ hallCoupon(7, 0, 2) })));
    auto hall = openHall();
    ASSERT_TRUE(waitFor([&] { return hall->dataSource().size() == 1 && !hall->listPager().isLoading(); }));

    // A refusal shows the server's own failInfo and leaves the record alone: the count stays 0 and
    // the button still offers the claim.
    answer(claimPath, { { "result", 3 }, { "failInfo", "优惠券已被领完" } });
    tap(*row(*hall, 0)->fatchButton);
    ASSERT_TRUE(waitFor([&] { return toasted("优惠券已被领完"); }));
    EXPECT_EQ(hall->dataSource()[0].alreadyNum, 0);
    EXPECT_EQ(row(*hall, 0)->fatchButton->currentTitle(), "立即领取");

    // A dropped connection brings no failInfo, so the app's own network message appears. That this
    // tap sends a claim at all shows the refusal switched the button on again.
    drop(claimPath);
    tap(*row(*hall, 0)->fatchButton);
    ASSERT_TRUE(waitFor([&] { return toasted("数据获取失败，请检查网络连接"); }));

    answer(hallPath, { { "result", 2 }, { "failInfo", "服务器忙" } });
    hall->tableFooterLoad();
    ASSERT_TRUE(waitFor([&] { return toasted("服务器忙"); }));
    EXPECT_EQ(hall->dataSource().size(), 1u);
    // Page 2 was refused, so it stays the next page and the following footer load would ask for it
    // again.
    EXPECT_EQ(hall->listPager().nextPage(), 2);
}

TEST_F(CouponHallTest, APullDownWhileAPageRunsSupersedesIt)
{
    enqueue(hallPath, couponOk(Json::array({ hallCoupon(1) })));
    auto hall = openHall();
    ASSERT_TRUE(waitFor([&] { return hall->dataSource().size() == 1 && !hall->listPager().isLoading(); }));
    // This answer serves both requests that follow, page 2 and the repeated page 1. Coupon 2 in
    // place of 1 then proves the list was replaced, and one row instead of two proves the late
    // page 2 was not appended.
    stall(hallPath, couponOk(Json::array({ hallCoupon(2) })));
    hall->tableFooterLoad();
    ASSERT_TRUE(waitFor([&] { return sent(hallPath).size() == 2; }));
    pullDown(*hall);
    ASSERT_TRUE(waitFor([&] { return sent(hallPath).size() == 3; }));
    EXPECT_EQ(json::integerValue(sent(hallPath)[2].json(), "pageIndex"), 1);
    server.releaseStalls();
    ASSERT_TRUE(waitFor([&] { return !hall->listPager().isLoading(); }));
    // Gives the older answer time to arrive before the rows are counted; otherwise a late append
    // could go unnoticed.
    env.runUntilIdle();
    // The first page asked again replaced the list; the older second page was dropped.
    ASSERT_EQ(hall->dataSource().size(), 1u);
    EXPECT_EQ(hall->dataSource()[0].a_id, 2);
    EXPECT_EQ(hall->listPager().nextPage(), 2);
}

// A second tap on a coupon whose claim is out sends nothing: its button stays off until the answer.
TEST_F(CouponHallTest, ACouponIsClaimedOncePerTap)
{
    // With a limit of 3, one claim does not use the coupon up, so a button that is off can only be
    // waiting for the answer.
    answer(hallPath, couponOk(Json::array({ hallCoupon(7, 0, 3) })));
    auto hall = openHall();
    ASSERT_TRUE(waitFor([&] { return hall->dataSource().size() == 1 && !hall->listPager().isLoading(); }));
    stall(claimPath, couponOk({ { "alreadyNum", 1 }, { "limitNum", 3 }, { "rate", 30 } }));
    tap(*row(*hall, 0)->fatchButton);
    ASSERT_TRUE(waitFor([&] { return sent(claimPath).size() == 1; }));
    EXPECT_FALSE(row(*hall, 0)->fatchButton->isEnabled());
    tap(*row(*hall, 0)->fatchButton);
    server.releaseStalls();
    ASSERT_TRUE(waitFor([&] { return !hall->dataSource().empty() && json::integerValue(hall->dataSource()[0].alreadyNum) == 1; }));
    // A second claim, had the extra tap sent one, would reach the server during this run and be
    // counted below.
    env.runUntilIdle();
    EXPECT_EQ(sent(claimPath).size(), 1u);
    // Answered, it can be claimed again (the limit is 3).
    EXPECT_TRUE(row(*hall, 0)->fatchButton->isEnabled());
}

// Counts at the ends of what an answer holds: the badge shows what is left, cut to the range of
// int, and a rate far beyond 100 shows the coupon as gone.
TEST_F(CouponHallTest, ExtremeCountsGiveABadgeWithinRange)
{
    // The counts are Json so that one table can hold integers, strings and floating values. An
    // empty badge means that the label is hidden.
    struct Case {
        Json limitNum;
        Json alreadyNum;
        Json rate;
        std::string badge;
        std::string title;
    };
    // Plain cases give limit less claimed, 5 - 2 = 3. LLONG_MAX - (-1) does not fit 64 bits, and
    // 2000000000 - (-2000000000) = 4000000000 fits 64 bits but not int; both show 2147483647. The
    // strings must behave like the numbers. A rate of 1e308 counts as gone although 3 are left,
    // while -1e308 does not.
    const Case cases[] = {
        { 5, 2, 20, "3", "立即领取" },
        { LLONG_MAX, -1, 20, "2147483647", "立即领取" },
        { "9223372036854775807", "-1", 20, "2147483647", "立即领取" },
        { LLONG_MIN, 1, 20, "-2147483648", "立即领取" },
        { 2000000000, -2000000000, 20, "2147483647", "立即领取" },
        { 1e308, -1e308, 20, "2147483647", "立即领取" },
        { 3, 0, 1e308, "", "已领完" },
        { 3, 0, -1e308, "3", "立即领取" },
    };
    for (const auto& c : cases) {
        // The cases have no names, so a failure is identified by its three values.
        SCOPED_TRACE(c.limitNum.dump() + " " + c.alreadyNum.dump() + " " + c.rate.dump());
        Json coupon = hallCoupon(1);
        coupon["limitNum"] = c.limitNum;
        coupon["alreadyNum"] = c.alreadyNum;
        coupon["rate"] = c.rate;
        server.answer("POST", hallPath, FakeSchoolServer::Answer::envelope(couponOk(Json::array({ coupon }))));
        auto hall = openHall();
        ASSERT_TRUE(waitFor([&] { return hall->dataSource().size() == 1 && !hall->listPager().isLoading(); }));
        auto cell = row(*hall, 0);
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->fatchButton->currentTitle(), c.title);
        EXPECT_EQ(cell->redLabel->isHidden(), c.badge.empty());
        if (!c.badge.empty()) {
            EXPECT_EQ(cell->redLabel->text(), c.badge);
        }
    }
}
