// The service product page and the service order confirmation against the fake school server: the
// purchase window, end dates, gallery and description; the coupon row, the free order (placed once
// per confirm) and the coupon that is worth more than the package.
#include "tests/orders/OrdersFixture.h"

#include "orders/services/CheckServiceOrdderViewController.h"
#include "orders/services/ServiceDetailViewController.h"

#include "core/protocols/UseDiscountDelegate.h"
#include "core/shell/AppDelegate.h"
#include "core/stores/UserInfo.h"
#include "orders/OrdersText.h"
#include "tests/support/SampleOrders.h"
#include "widgets/text/MonthCalendar.h"

#include "platform/ui/Button.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/Label.h"
#include "platform/ui/WebView.h"
#include "platform/media/Image.h"
#include "platform/ui/HtmlTextView.h"
#include "platform/ui/ViewRenderer.h"

namespace vorlo::test {
namespace {

// Opens the service product page and the order confirmation on the fake server and follows a
// purchase from choosing a package to the order sent. Detail tests call answerDetail() before
// openDetail(), and confirmation tests call answerCoupons() before openConfirm(), because each
// screen loads its data as it opens. The video calendar is replaced by a recorder that keeps its
// limit, start day and callback, so a test picks a day by calling pick(). Screens that would open
// next are recorded too, and their arguments show what was handed on. Recorded calendars, toasts
// and requests pile up until a test clears them.
class ServiceOrderTest : public OrdersFixture {
protected:
    ServiceOrderTest()
    {
        show(std::make_shared<ViewController>());
        // Stands in for the calendar: the opening is noted and nothing is shown.
        AppSeams::shared().showVideoCalendar = [this](const std::shared_ptr<ViewController>&, int limit, const std::string& start,
                                                   std::function<void(const std::string&)> pick) {
            calendars.push_back({ limit, start });
            // The lambda's parameter hides the member of the same name, so this-> is needed to
            // store the callback in the fixture.
            this->pick = std::move(pick);
        };
        recordScreen("UseDiscountCouponController");
    }

    // Package i is named 套餐(i+1), costs 29.9 * (i+1) and runs 1, 3, 6 or 12 months in turn, so
    // index 1 is three months for 59.8. A null orderTime leaves that key out of the reply.
    void answerDetail(const Json& orderTime, const std::string& photos = "p1.jpg,p2.jpg,p3.jpg", int packages = 3)
    {
        Json list = Json::array();
        const int months[] = { 1, 3, 6, 12 };
        for (int i = 0; i < packages; ++i)
            list.push_back({ { "name", "套餐" + std::to_string(i + 1) }, { "type", months[i % 4] }, { "packagePrice", 29.9 * (i + 1) } });
        Json info = { { "packageInfo", { { "priceRange", "29.9-89.7" }, { "packageInfo", list } } },
            { "productDetailInfo", { { "photos", photos }, { "productDetail", "<ul><li>看得见的成长</li></ul><p style=\"margin-left:4px\">说明</p>" } } } };
        if (!orderTime.is_null())
            info["orderTime"] = orderTime;
        server.answer("POST", "app/customServer/packageDetail", Answer::envelope({ { "result", 0 }, { "resultInfo", info } }));
    }
    // EXPECT is used here since an ASSERT can't stand in a function that returns a value; a page
    // that never finishes loading is reported and then returned all the same.
    std::shared_ptr<ServiceDetailViewController> openDetail()
    {
        auto screen = std::make_shared<ServiceDetailViewController>(1, "视频套餐");
        navigation->pushViewController(screen, false);
        EXPECT_TRUE(waitFor([&] { return !screen->isThreadRunning(); }));
        env.runUntilIdle();
        return screen;
    }
    // The grid builds its cells during layout, so the layout is forced before the cell is looked
    // up and tapped.
    void choosePackage(ServiceDetailViewController& screen, int index)
    {
        auto& grid = *screen.collectionTable();
        grid.layoutIfNeeded();
        auto cell = grid.cellForItemAtIndexPath({ 0, index });
        ASSERT_TRUE(cell);
        fingerTap(*cell);
    }
    void answerCoupons(const Json& list)
    {
        server.answer("POST", "app/creditMall/getCanUsedCouponList", Answer::envelope({ { "result", 0 }, { "resultInfo", list } }));
    }
    // Waits for the coupon request and then for the list to be taken in, because the coupon row
    // and the price are only worth checking after both. The request count is a total, so in a
    // second call within one test that first wait would already be met.
    std::shared_ptr<CheckServiceOrdderViewController> openConfirm(const Json& package, int kind)
    {
        auto screen = std::make_shared<CheckServiceOrdderViewController>(package, kind);
        navigation->pushViewController(screen, false);
        EXPECT_TRUE(waitForRequests("POST", "app/creditMall/getCanUsedCouponList", 1));
        EXPECT_TRUE(waitFor([&] { return screen->coupons().hasList(); }));
        env.runUntilIdle();
        return screen;
    }
    // A season package, type 3, whose months appear in the name on the confirmation as 3个月.
    static Json videoPackage(double price)
    {
        return { { "name", "包季套餐" }, { "type", 3 }, { "packagePrice", price }, { "startTime", "2026-03-01" }, { "endTime", "2026-06-01" } };
    }

    // One opening of the calendar, with the two arguments the tests compare.
    struct Calendar {
        int limit;
        std::string start;
    };
    std::vector<Calendar> calendars;
    std::function<void(const std::string&)> pick;
};

// The calendar starts on the later of today and the server's minTime, and the days offered are
// what is left of 30 counted from today. With today 06-10, a minTime of 06-20 uses up 10 and
// leaves 20; 07-10 is 30 days off, leaves none and blocks the buy; 06-01 is past, so it starts
// today with all 30.
TEST_F(ServiceOrderTest, ThePurchaseWindowFollowsTheServersDays)
{
    struct Case {
        const char* now;
        const char* min;
        const char* start;
        int days;
        bool canBuy;
    } cases[] = {
        { "2015-06-10", "2015-06-20", "2015-06-20", 20, true },
        { "2015-06-10", "2015-07-10", "2015-07-10", 30, false },
        { "2015-06-10", "2015-06-01", "2015-06-10", 30, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.min);
        // Openings and toasts from the case before would satisfy this case's checks, so both are
        // emptied first.
        calendars.clear();
        env.toasts.clear();
        answerDetail({ { "nowTime", c.now }, { "minTime", c.min }, { "maxTime", "2016-12-31" } });
        auto screen = openDetail();
        EXPECT_EQ(screen->startDate(), c.start);
        EXPECT_EQ(screen->userCanBuyProductCombor(), c.canBuy);
        choosePackage(*screen, 0);
        fingerTap(*screen->startTimeButton);
        if (c.canBuy) {
            ASSERT_EQ(calendars.size(), 1u);
            EXPECT_EQ(calendars[0].limit, c.days);
            EXPECT_EQ(calendars[0].start, c.start);
        } else {
            EXPECT_TRUE(calendars.empty());
            EXPECT_TRUE(toasted(OrdersText::local("kVorloToastStringCanNotBuyCombor")));
            // The start button has just raised the same toast; emptying the list makes sure the
            // next one comes from the exchange button.
            env.toasts.clear();
            fingerTap(*screen->exchangeButton);
            EXPECT_TRUE(toasted(OrdersText::local("kVorloToastStringCanNotBuyCombor")));
        }
        // Takes the page off, so that each case starts from the root screen.
        navigation->popToRootViewController(false);
        env.runUntilIdle();
    }
}

TEST_F(ServiceOrderTest, EndDaysRunByCalendarMonthsAndTheLatestEndLimitsTheBuy)
{
    // When the target month is shorter, the end falls on its last day: 30 November plus three
    // months is 29 February in the leap year 2016, and 31 January plus one month is 28 February
    // 2015.
    EXPECT_EQ(ServiceDetailViewController::endDayAfterMonths("2015-11-30", 3), "2016-02-29");
    EXPECT_EQ(ServiceDetailViewController::endDayAfterMonths("2015-01-31", 1), "2015-02-28");
    answerDetail({ { "nowTime", "2015-06-10" }, { "minTime", "2015-06-10" }, { "maxTime", "2015-09-09" } });
    auto screen = openDetail();
    // With no package chosen, the button answers with its own toast before any day is looked at.
    EXPECT_TRUE(fingerTap(*screen->exchangeButton));
    EXPECT_TRUE(toasted(OrdersText::local("kVorloToastStringNoServiceSelected")));
    choosePackage(*screen, 1);  // 3 months
    fingerTap(*screen->startTimeButton);
    ASSERT_TRUE(pick);
    // Plays the user's choice in the calendar. Three months from 06-10 end on 09-10, and the end
    // label shows that day even though it can't be bought.
    pick("2015-06-10");
    EXPECT_EQ(screen->endTime->text(), "2015-09-10");  // one day after the latest end
    fingerTap(*screen->exchangeButton);
    EXPECT_TRUE(toasted(OrdersText::local("kVorloToastStringValideComborTime")));
    EXPECT_TRUE(madeOf("CheckServiceOrdderViewController").empty());
    // A start one day earlier ends on 09-09, the same day as maxTime, which is still allowed: the
    // limit is inclusive.
    pick("2015-06-09");
    recordScreen("CheckServiceOrdderViewController");
    fingerTap(*screen->exchangeButton);
    auto confirms = madeOf("CheckServiceOrdderViewController");
    ASSERT_EQ(confirms.size(), 1u);
    EXPECT_EQ(confirms[0]->args.values["orderType"], 2);
    EXPECT_EQ(confirms[0]->args.values["orderInfo"]["startTime"], "2015-06-09");
    EXPECT_EQ(confirms[0]->args.values["orderInfo"]["endTime"], "2015-09-09");
    // The expected price is built by the same multiplication as in answerDetail(), so the two
    // doubles match exactly.
    EXPECT_EQ(confirms[0]->args.values["orderInfo"]["packagePrice"], 29.9 * 2);
}

TEST_F(ServiceOrderTest, GalleryPackagesAndDescriptionFillThePage)
{
    std::vector<std::pair<std::vector<BrowserPhoto>, int>> browsed;
    AppSeams::shared().showPhotoBrowser = [&](std::vector<BrowserPhoto> photos, int index, bool bars) {
        EXPECT_FALSE(bars);
        browsed.push_back({ std::move(photos), index });
    };
    // The photo list has empty pieces before and after its one name. They must be dropped, or the
    // gallery would get blank pages and the index passed to the browser would be off.
    answerDetail({ { "nowTime", "2015-06-10" }, { "minTime", "2015-06-10" }, { "maxTime", "" } }, ",p1.jpg,,");
    // Cleared first, so that the true value checked after opening can only come from the page.
    AppDelegate::shared()->flags().isVideoListNeedRefresh = false;
    auto screen = openDetail();
    EXPECT_TRUE(AppDelegate::shared()->flags().isVideoListNeedRefresh);
    EXPECT_EQ(screen->giftBannerArr(), std::vector<std::string> { "p1.jpg" });
    // The packages sit two to a row, so three of them need two rows, the second half filled.
    EXPECT_EQ(screen->collectionTable()->frame().height(), 2 * ServiceDetailViewController::kPackageRowHeight);
    // The description as loaded: no list openings, indented margins, sized by its page height.
    const std::string html = ServiceDetailViewController::preparedDescription("<ul><li>a</li></ul><p style=\"margin-left:4px\">b</p>");
    EXPECT_EQ(html.find("<ul>"), std::string::npos);
    EXPECT_EQ(html.find("<li>"), std::string::npos);
    EXPECT_NE(html.find("</li></ul>"), std::string::npos);
    EXPECT_NE(html.find("margin-left:15pt;4px"), std::string::npos);
    ASSERT_TRUE(screen->infoWeb());
    // The description begins right where the package block ends, so a change in the number of
    // package rows moves it.
    EXPECT_EQ(screen->infoWeb()->frame().minY(), screen->selectComboView()->frame().maxY());
    // Answers the page's height query with 800, which keeps the sizes below independent of how the
    // text is really laid out.
    screen->infoWeb()->setScriptResponder([](const std::string& script) { return script == "document.body.scrollHeight;" ? "800" : ""; });
    screen->webViewDidFinishLoad(*screen->infoWeb());
    EXPECT_EQ(screen->infoWeb()->frame().height(), 800);
    // The scrolled content reaches 60 points past the end of the description: 800 for the text
    // plus 60 makes 860.
    EXPECT_EQ(screen->scrollView()->contentSize().height, screen->infoWeb()->frame().minY() + 860);
    // A tap on the picture opens the browser on every picture at that index.
    screen->swipeViewDidSelectItemAtIndex(*screen->giftHeadInfoSwipeView, 0);
    ASSERT_EQ(browsed.size(), 1u);
    EXPECT_EQ(browsed[0].second, 0);
    ASSERT_EQ(browsed[0].first.size(), 1u);
    EXPECT_EQ(browsed[0].first[0].url, UserInfo::getImgUrl(std::string("p1.jpg")));
    draw("service-detail");
}

// The grid as a person sees it: each package's name centred in its white box on the grouped
// background, the chosen one white on green; the description's lines start at the labels' margin.
TEST_F(ServiceOrderTest, EachPackageSitsInItsBoxAndTheChosenOneReadsWhiteOnGreen)
{
    answerDetail({ { "nowTime", "2015-06-10" }, { "minTime", "2015-06-10" }, { "maxTime", "" } });
    auto screen = openDetail();
    choosePackage(*screen, 1);
    env.runUntilIdle();
    auto& grid = *screen->collectionTable();
    grid.layoutIfNeeded();
    // Drawn at scale 1, one point is one pixel, so the positions below can be read as view
    // coordinates.
    auto picture = Image::withSurface(ViewRenderer::render(grid, 1));
    ASSERT_TRUE(picture);
    const double cell = grid.bounds().width() / 2;
    const Rgba grouped { 239, 239, 244, 255 };
    const Rgba white { 255, 255, 255, 255 };
    const Rgba green { 141, 205, 112, 255 };
    for (int column : { 0, 1 }) {
        // Names the column in any failure, since both go through the same checks.
        SCOPED_TRACE(column);
        const int left = static_cast<int>(column * cell);
        const int right = static_cast<int>((column + 1) * cell) - 1;
        // Four pixels in from the cell's edge is still background, while eleven is already inside
        // the box, so the two probes hold the box's edge between them.
        EXPECT_EQ(picture->pixelAt(left + 4, 30), grouped) << "outside the box";
        EXPECT_EQ(picture->pixelAt(left + 11, 11), column == 1 ? green : white) << "the box's corner";
        EXPECT_EQ(picture->pixelAt(right - 11, 49), column == 1 ? green : white) << "the box's far corner";
        // The name's ink lies inside the box, about its middle.
        const Rgba box = column == 1 ? green : white;
        // Scans column by column from the left. The first pixel that differs from the box colour
        // fixes the left end of the ink, and each later one moves the right end; -1 means that
        // nothing was found.
        int first = -1;
        int last = -1;
        for (int x = left + 11; x <= right - 11; ++x)
            for (int y = 11; y < 49; ++y)
                if (picture->pixelAt(x, y) != box) {
                    if (first < 0)
                        first = x;
                    last = x;
                }
        ASSERT_GE(first, 0) << "no name drawn in the box";
        // Compares the middle of the ink with the middle of the cell. Three pixels are allowed,
        // because glyphs don't fill their advance evenly on both sides.
        EXPECT_NEAR((first + last) / 2.0, left + cell / 2, 3);
    }
    ASSERT_TRUE(screen->infoWeb());
    // The web view is wider than the label by its inner margin on each side, which brings the text
    // itself in line with the label.
    EXPECT_EQ(screen->infoWeb()->frame().minX() + HtmlTextView::kMargin, screen->giftDetail->frame().minX());
    EXPECT_EQ(screen->infoWeb()->frame().maxX() - HtmlTextView::kMargin, screen->giftDetail->frame().maxX());
}

TEST_F(ServiceOrderTest, TheGalleryTurnsEveryThreeSecondsUntilDraggedOrLeft)
{
    answerDetail({ { "nowTime", "2015-06-10" }, { "minTime", "2015-06-10" }, { "maxTime", "" } });
    auto screen = openDetail();
    auto& gallery = *screen->giftHeadInfoSwipeView;
    EXPECT_TRUE(screen->isTimerRunning());
    // Three pictures are shown by default, so the index goes 1, 2 and back to 0.
    for (int expected : { 1, 2, 0 }) {
        env.advanceBy(seconds(3));
        // The extra half second puts each check clearly after a turn. It adds up to 1.5 seconds
        // over the three rounds, still less than one more turn: 10.5 seconds hold the turns at 3,
        // 6 and 9.
        env.advanceBy(milliseconds(500));
        env.runUntilIdle();
        EXPECT_EQ(gallery.currentItemIndex(), expected);
    }
    // The drag callbacks are called directly: the start of a drag stops the timer and its end
    // starts it again.
    screen->swipeViewWillBeginDragging(gallery);
    EXPECT_FALSE(screen->isTimerRunning());
    screen->swipeViewDidEndDragging(gallery, false);
    EXPECT_TRUE(screen->isTimerRunning());
    // Leaving must stop the timer as well; the local pointer still holds the page, so its
    // destruction can't be what stopped it.
    navigation->popViewController(false);
    env.runUntilIdle();
    EXPECT_FALSE(screen->isTimerRunning());
}

// The head is 110 points taller than the gallery at each of the three widths: 290 and 180, 320 and
// 210, 340 and 230.
TEST_F(ServiceOrderTest, HeadHeightsFollowTheScreenWidth)
{
    EXPECT_EQ(ServiceDetailViewController::headHeightForWidth(320), 290);
    EXPECT_EQ(ServiceDetailViewController::swipeHeightForWidth(320), 180);
    EXPECT_EQ(ServiceDetailViewController::headHeightForWidth(375), 320);
    EXPECT_EQ(ServiceDetailViewController::swipeHeightForWidth(375), 210);
    EXPECT_EQ(ServiceDetailViewController::headHeightForWidth(414), 340);
    EXPECT_EQ(ServiceDetailViewController::swipeHeightForWidth(414), 230);
}

TEST_F(ServiceOrderTest, CouponsAreCountedInWholeYuanAndTheCoveringOneOrdersForFree)
{
    // The price of 29.90 counts as 29 whole yuan. That meets the condition of 29 but not the one
    // of 30, so one coupon is usable and one isn't; rounding up to 30 would have let both in.
    answerCoupons({ { { "id", 11 }, { "price", 29 }, { "useCondition", 29 } }, { { "id", 12 }, { "price", 50 }, { "useCondition", 30 } } });
    auto screen = openConfirm(videoPackage(29.9), 2);
    EXPECT_EQ(screen->coupons().couponStateLabel()->text(), "1张可用");
    EXPECT_EQ(screen->orderPrice->text(), "29.90元");
    EXPECT_EQ(screen->comboName->text(), "包季套餐（3个月）");
    EXPECT_NE(screen->noteLabel()->text().find("到期前无法变更"), std::string::npos);
    fingerTap(*screen->coupons().couponView());
    auto chooser = madeOf("UseDiscountCouponController");
    ASSERT_EQ(chooser.size(), 1u);
    EXPECT_EQ(chooser[0]->args.values["type"], 1);
    EXPECT_EQ(chooser[0]->args.values["canUseCouponCount"], 1);
    EXPECT_EQ(chooser[0]->args.values["notUseCounponCount"], 1);
    // A coupon worth more than the package: the sum stops at 0 and the order is free.
    auto opener = chooser[0]->args.opener<UseDiscountDelegate>().lock();
    ASSERT_TRUE(opener);
    // Passes the id straight to the screen, so the choice isn't held to the usable count: 29.90
    // less 50 would be below zero and is shown as 0.00.
    opener->UseDiscountPassValue(12);
    EXPECT_EQ(screen->orderPrice->text(), "0.00元");
    // Reset here so that the true value at the end is known to come from the free order.
    AppDelegate::shared()->flags().VideoListNeedRefresh = false;
    navigation->popToViewController(screen, false);
    server.answer("POST", "app/pay/certificate/new", Answer::envelope({ { "result", 0 }, { "resultInfo", { { "id", "order-1" } } } }));
    fingerTap(*screen->checkButton);
    window->tapAt(screen->checkButton->convertRect(screen->checkButton->bounds(), nullptr).center());  // while the first is out
    ASSERT_TRUE(waitFor([&] { return !madeOf("ExchangeResultViewController").empty(); }));
    env.runUntilIdle();
    EXPECT_EQ(countOf("POST", "app/pay/certificate/new"), 1u);
    // The charge body travels encrypted, so it is decrypted before its fields are compared.
    auto body = SampleOrders::decryptChargeBody(server.requestsTo("POST", "app/pay/certificate/new").back().body);
    ASSERT_TRUE(body);
    EXPECT_EQ((*body)["channel"], "");
    EXPECT_EQ((*body)["amount"], 0);
    EXPECT_EQ((*body)["couponId"], 12);
    EXPECT_EQ(madeOf("ExchangeResultViewController")[0]->args.values["resultCode"], 3);
    EXPECT_TRUE(AppDelegate::shared()->flags().VideoListNeedRefresh);
    // A free order must not pass through the online payment at all.
    EXPECT_TRUE(madeOf("ChargeViewController").empty());
}

// A free order is placed once per confirm: taps while it is out send nothing more and change
// nothing on the record; once it is refused or fails, a new confirm places it again.
TEST_F(ServiceOrderTest, AFreeOrderIsPlacedOncePerConfirm)
{
    struct Case {
        const char* name;
        Answer answer;
        const char* toast;
    };
    Answer refused = Answer::envelope({ { "result", 1 }, { "failInfo", "优惠券已失效" } });
    Answer broken;
    broken.dropConnection = true;
    // Both answers are held back, giving the test time to tap again and change the coupon while
    // the order is out.
    refused.stall = broken.stall = true;
    // The failed case has no text from a server to show, so its toast is null and the general
    // network failure text is expected instead.
    const Case cases[] = { { "refused", refused, "优惠券已失效" }, { "failed", broken, nullptr } };
    answerCoupons({ { { "id", 12 }, { "price", 50 }, { "useCondition", 30 } } });
    auto screen = openConfirm(videoPackage(29.9), 2);
    screen->UseDiscountPassValue(12);
    // Counts orders over the whole test, because the server's list isn't emptied between cases: 1
    // after the refused one, 2 after the failed one, and 3 at the end.
    std::size_t placed = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.answer("POST", "app/pay/certificate/new", c.answer);
        env.toasts.clear();
        fingerTap(*screen->checkButton);
        ASSERT_TRUE(waitForRequests("POST", "app/pay/certificate/new", ++placed));
        EXPECT_TRUE(screen->isThreadRunning());
        EXPECT_FALSE(screen->checkButton->isEnabled());
        // The coupon is taken off meanwhile: the order out keeps the record it was placed with.
        screen->UseDiscountPassValue(0);
        for (int again = 0; again < 2; ++again)
            window->tapAt(screen->checkButton->convertRect(screen->checkButton->bounds(), nullptr).center());
        env.runUntilIdle();
        EXPECT_EQ(countOf("POST", "app/pay/certificate/new"), placed);
        EXPECT_TRUE(madeOf("ChargeViewController").empty());
        // The fallback of 0 makes a record that lost its coupon fail here instead of going
        // unnoticed.
        EXPECT_EQ(screen->serviceInfoDic().value("couponId", 0), 12);
        server.releaseStalls();
        ASSERT_TRUE(waitFor([&] { return !screen->isThreadRunning(); }));
        env.runUntilIdle();
        EXPECT_TRUE(screen->checkButton->isEnabled());
        EXPECT_TRUE(madeOf("ExchangeResultViewController").empty());
        ASSERT_FALSE(env.toasts.empty());
        EXPECT_EQ(env.toasts.back(), std::string(c.toast ? c.toast : OrdersText::networkFailure));
        // Puts the coupon back, so that the next confirm is a free order again and not a payment
        // of 29.90.
        screen->UseDiscountPassValue(12);
    }
    // Answered, a confirm is a new order.
    server.answer("POST", "app/pay/certificate/new", Answer::envelope({ { "result", 0 }, { "resultInfo", { { "id", "order-2" } } } }));
    fingerTap(*screen->checkButton);
    ASSERT_TRUE(waitFor([&] { return !madeOf("ExchangeResultViewController").empty(); }));
    EXPECT_EQ(countOf("POST", "app/pay/certificate/new"), placed + 1);
}

// The discount is worked out afresh for each confirm. With the coupon, 99.5 less 10 goes out as
// the text "89.50"; once it is removed, the package's own 99.5 must be back, with no couponId left
// over from the first time.
TEST_F(ServiceOrderTest, ARemovedCouponPaysTheFullPriceNextTime)
{
    recordScreen("ChargeViewController");
    answerCoupons({ { { "id", 11 }, { "price", 10 }, { "useCondition", 20 } } });
    auto screen = openConfirm({ { "name", "定制相册A" }, { "photoNum", 40 }, { "packagePrice", 99.5 } }, 4);
    EXPECT_EQ(screen->albumName->text(), "定制相册A（40张）");
    EXPECT_NE(screen->noteLabel()->text().find("感谢您的配合"), std::string::npos);
    draw("service-confirm-album");
    screen->UseDiscountPassValue(11);
    fingerTap(*screen->checkButton);
    auto charges = madeOf("ChargeViewController");
    ASSERT_EQ(charges.size(), 1u);
    EXPECT_EQ(charges[0]->args.values["orderInfo"]["couponId"], 11);
    EXPECT_EQ(charges[0]->args.values["orderInfo"]["packagePrice"], "89.50");
    EXPECT_EQ(charges[0]->args.values["orderType"], 4);
    // Goes back from the recorded charge screen, as a user would who didn't pay.
    navigation->popToViewController(screen, false);
    screen->UseDiscountPassValue(0);
    fingerTap(*screen->checkButton);
    charges = madeOf("ChargeViewController");
    // The recorder keeps both openings, so the second confirm is at index 1.
    ASSERT_EQ(charges.size(), 2u);
    EXPECT_FALSE(charges[1]->args.values["orderInfo"].contains("couponId"));
    EXPECT_EQ(charges[1]->args.values["orderInfo"]["packagePrice"], 99.5);
    EXPECT_EQ(charges[1]->args.values["orderInfo"]["productPrice"], "99.50");
}

}
}
