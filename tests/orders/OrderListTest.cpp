// The order lists against the fake school server with the manual clock: the pay countdown, the
// rows of each kind, paging, the kind filter, cancel and the detail hand-back.
#include "tests/orders/OrderRecordsFixture.h"

#include "orders/details/VLOrderDetailViewController.h"
#include "orders/details/VLProductRecordDetailController.h"
#include "orders/details/VLRecordDetailViewController.h"
#include "orders/payment/ChargeViewController.h"
#include "orders/confirm/CheckOrderViewController.h"
#include "orders/records/MyOrderViewController.h"
#include "orders/records/OrderRecord.h"
#include "orders/records/ProductRecordViewController.h"
#include "orders/records/VLMyOrderController.h"
#include "orders/records/VLRecordController.h"

#include "core/network/VLSessionManager.h"
#include "core/shell/AppDelegate.h"
#include "widgets/cells/ListEmptyView.h"

namespace vorlo::test {
namespace {

// Drives the order lists from outside: a test scripts pages, opens a list, moves the clock or taps
// a row, and compares the list's own records with what the cells show. The kind given to
// answerPage has to be the one the list asks for: VLRecordController asks for 3,
// MyOrderViewController for 1, and VLMyOrderController for 0, which is unfiltered, until a filter
// is chosen. A page that isn't scripted comes back empty with a total of 0. Several tests also
// count requests, to show whether an action stayed inside the app or reached the server.
class OrderListTest : public OrderRecordsFixture { };

TEST_F(OrderListTest, RemainingTimeReadsHoursUnwrapped)
{
    // Hours run past a day without wrapping: 90000 / 3600 = 25. 3725 = 3600 + 2 * 60 + 5 reads
    // 01:02:05.
    const std::pair<long long, const char*> cases[] = { { 2, "(剩00:00:02)" }, { 3725, "(剩01:02:05)" }, { 90000, "(剩25:00:00)" }, { 3661, "(剩01:01:01)" } };
    for (const auto& [seconds, text] : cases)
        EXPECT_EQ(OrderRecord::remainingText(seconds), text) << seconds;
}

TEST_F(OrderListTest, PendingRowsCountDownAndCloseWithoutARequest)
{
    answerPage(3, 1, { order(1, 3, "待支付", 2), order(2, 3, "待支付", 1), order(3, 3, "待支付", 0), order(4, 3, "已完成", 5), order(5, 3, "已发货", 1),
        order(6, 3, "退款中", 5) });
    auto list = openList<VLRecordController>();
    // Rows that count down are kept as indexes into the records. Row 2 is out because it has no
    // time left, rows 3 to 5 because of their status.
    EXPECT_EQ(list->leftTimeIndexArr(), (std::vector<std::size_t> { 0, 1 }));
    EXPECT_EQ(shownTime(*row<VoRecordCell>(*list, 0)), "(剩00:00:02)");
    EXPECT_EQ(shownTime(*row<VoRecordCell>(*list, 1)), "(剩00:00:01)");
    auto zero = row<VoRecordCell>(*list, 2);
    EXPECT_EQ(zero->statusButton->text(), "已关闭");
    EXPECT_EQ(zero->statusButton->textColor(), OrderRecord::kDarkGray);
    EXPECT_EQ(zero->statusButton->textAlignment(), TextAlignment::Right);
    EXPECT_TRUE(zero->goToPayBtn->isHidden());
    EXPECT_TRUE(zero->cancelBtn->isHidden());
    // A status the app does not know is shown as it came and offers nothing.
    auto unknown = row<VoRecordCell>(*list, 5);
    EXPECT_EQ(unknown->statusButton->text(), "退款中");
    EXPECT_TRUE(unknown->goToPayBtn->isHidden());
    EXPECT_EQ(shownTime(*unknown), "hidden");

    // Row 0 goes from 2 to 1, and row 1 from 1 to 0, which closes it in the same tick.
    tick();
    EXPECT_EQ(shownTime(*row<VoRecordCell>(*list, 0)), "(剩00:00:01)");
    EXPECT_EQ(row<VoRecordCell>(*list, 1)->statusButton->text(), "已关闭");
    tick();
    EXPECT_EQ(json::text(list->records()[0], "orderStatus"), "已关闭");
    // A paid or shipped order with a stray time never closes.
    tick(6);
    EXPECT_EQ(json::text(list->records()[3], "orderStatus"), "已完成");
    EXPECT_EQ(json::text(list->records()[4], "orderStatus"), "已发货");
    // Eight ticks have passed by now and the 5 is untouched, since this row isn't in the
    // countdown.
    EXPECT_EQ(json::integerValue(list->records()[3], "leftTime"), 5);
    // Time running out in the list changes the list's own record and sends nothing; it is the open
    // detail that sends a cancel at zero.
    EXPECT_EQ(countOf("POST", "app/creditMall/orderCancel"), 0u);
}

TEST_F(OrderListTest, ASecondPageRebuildsTheCountdownAndTheFirstPageGoesOn)
{
    answerPage(1, 1, { order(1, 1, "待支付", 10, { { "buyType", 2 } }) }, 2);
    auto list = openList<MyOrderViewController>();
    EXPECT_EQ(list->recordLabel()->text(), "全部记录（2）");
    // Takes the first record from 10 to 7 before the second page arrives, so a rebuild that
    // started again from 10 would show up below.
    tick(3);
    answerPage(1, 2, { order(2, 1, "待完成", 5, { { "buyType", 1 } }) }, 2);
    list->tableFooterLoad();
    waitForPages(*list, 2);
    EXPECT_EQ(list->leftTimeIndexArr(), (std::vector<std::size_t> { 0, 1 }));
    EXPECT_EQ(list->listPager().nextPage(), 3);
    tick();
    // 7 - 1 = 6 for the first page's record and 5 - 1 = 4 for the new one: a single tick counts
    // both, once.
    EXPECT_EQ(json::integerValue(list->records()[0], "leftTime"), 6);
    EXPECT_EQ(json::integerValue(list->records()[1], "leftTime"), 4);
    EXPECT_EQ(list->recordLabel()->text(), "全部记录（2）");
}

// An order comes as one record per good, and the unfiltered list numbers each kind's orders apart:
// each record shows. A record that shifted from the first page comes again on the second, its time
// and status moved on at the server meanwhile: it shows once, as the list has been counting it.
TEST_F(OrderListTest, ANextPageSkipsARecordTheListShowsAndKeepsEachRecordOfAnOrder)
{
    // Cup and umbrella share kind and order id and differ in the product name; the album has the
    // same id under another kind. So neither the id nor the id with the kind is enough to tell
    // records apart.
    const Json cup = order(1, 1, "待支付", 10, { { "buyType", 2 }, { "productName", "水杯" } });
    const Json umbrella = order(1, 1, "待支付", 10, { { "buyType", 2 }, { "productName", "雨伞" } });
    const Json album = order(1, 3, "已完成", 0, { { "productName", "相册" } });
    const Json pens = order(2, 1, "待支付", 10, { { "buyType", 2 }, { "productName", "画笔" } });
    answerPage(0, 1, { cup, umbrella, album, pens }, 5);
    auto list = openList<VLMyOrderController>();
    ASSERT_EQ(list->records().size(), 4u);
    tick(3);
    // The server now says 6 seconds and closed, while the list has counted its own copy from 10 to
    // 7 and keeps it.
    Json pensAgain = pens;
    pensAgain["leftTime"] = 6;
    pensAgain["orderStatus"] = "已关闭";
    const Json book = order(3, 1, "已完成", 0, { { "productName", "绘本" } });
    answerPage(0, 2, { pensAgain, book }, 5);
    list->tableFooterLoad();
    waitForPages(*list, 2);
    std::vector<std::string> shown;
    for (const Json& record : list->records())
        shown.push_back(json::text(record, "productName"));
    EXPECT_EQ(shown, (std::vector<std::string> { "水杯", "雨伞", "相册", "画笔", "绘本" }));
    EXPECT_EQ(json::integerValue(list->records()[3], "leftTime"), 7);
    // Index 3, the pens, still counts, so the closed status of the repeated record wasn't taken
    // over.
    EXPECT_EQ(list->leftTimeIndexArr(), (std::vector<std::size_t> { 0, 1, 3 }));
    EXPECT_EQ(list->listPager().nextPage(), 3);
}

TEST_F(OrderListTest, RowsShowEachKindAsItsRecordSays)
{
    // The price text depends on which part is above zero: 200 and 9.9 show both, 0 and 5 money
    // alone, 120 and 0 points alone, and 0 and 0 falls back to points.
    answerPage(0, 1,
        { order(1, 1, "待支付", 0, { { "buyType", 3 }, { "payScore", 200 }, { "price", 9.9 } }),
            order(2, 1, "已完成", 0, { { "buyType", 0 }, { "payScore", 0 }, { "price", 5 } }),
            order(3, 1, "待发货", 0, { { "buyType", 3 }, { "payScore", 120 }, { "price", 0 } }),
            order(4, 1, "已完成", 0, { { "buyType", 3 }, { "payScore", 0 }, { "price", 0 } }),
            order(5, 2, "待发货", 0, { { "months", 3 }, { "productName", "包季" } }),
            order(6, 4, "", 0, { { "photoNum", 40 } }) });
    auto list = openList<VLMyOrderController>();
    struct Expected {
        int row;
        const char* score;
        bool pink;
    };
    for (const Expected& expected : { Expected { 0, "200积分+9.90元", false }, Expected { 1, "5.00元", false }, Expected { 2, "120积分", true },
             Expected { 3, "0积分", false } }) {
        // row() gives null when the cell is of another class, so this checks the choice of cell
        // too.
        auto cell = row<VLexOrderCell>(*list, expected.row);
        ASSERT_TRUE(cell) << expected.row;
        EXPECT_EQ(cell->score->text(), expected.score);
        EXPECT_EQ(cell->orderState->textColor() == OrderRecord::kPink, expected.pink) << expected.row;
    }
    auto video = row<VLServiceRecordCell>(*list, 4);
    ASSERT_TRUE(video);
    EXPECT_EQ(video->recordName->text(), "包季（3）");
    ASSERT_TRUE(video->recordName->attributedText());
    EXPECT_EQ(video->statusButton->textColor(), OrderRecord::kPink);
    auto album = row<VLAlbumRecordName>(*list, 5);
    ASSERT_TRUE(album);
    EXPECT_EQ(album->recordName->text(), "商品6（40张）");
    EXPECT_EQ(album->statusButton->text(), " ");
}

TEST_F(OrderListTest, AReusedLotteryRowShowsARushBuyWithItsOwnActions)
{
    answerPage(0, 1, { order(1, 1, "待完成", 600, { { "buyType", 1 }, { "payScore", 600 } }) });
    auto list = openList<VLMyOrderController>();
    auto lottery = row<VLOrderCell>(*list, 0);
    ASSERT_TRUE(lottery);
    EXPECT_EQ(lottery->tagLabel->text(), "抽奖");
    EXPECT_EQ(lottery->score->text(), "600积分");
    EXPECT_EQ(lottery->goToPayBtn->currentTitle(), "去完成");
    EXPECT_TRUE(lottery->cancelBtn->isHidden());
    EXPECT_EQ(shownTime(*lottery), "(剩00:10:00)");

    // The filter's "积分商城" brings a rush buy into the same row.
    answerPage(1, 1, { order(2, 1, "待支付", 30, { { "buyType", 2 }, { "price", 19.9 } }) });
    ASSERT_TRUE(fingerTap(*list->filterButton()));
    ASSERT_TRUE(list->typeView() && list->typeView()->isShowing());
    // Choosing a kind sends the second request of the test, with type 1, which finds the page
    // scripted above.
    ASSERT_TRUE(tapRow(*list->typeView()->table(), 4));
    waitForPages(*list, 2);
    EXPECT_EQ(list->totalLabel()->text(), "积分商城");
    EXPECT_EQ(list->totalLabel()->frame(), (Rect { 40, 0, 70, 40 }));
    auto rush = row<VLOrderCell>(*list, 0);
    ASSERT_TRUE(rush);
    // The same cell object now shows another order, so what the lottery left on it, such as the
    // button title and the hidden cancel button, must be set anew.
    EXPECT_EQ(rush, lottery);
    EXPECT_EQ(rush->tagLabel->text(), "秒杀");
    EXPECT_EQ(rush->goToPayBtn->currentTitle(), VLOrderCell::kPayTitle);
    EXPECT_FALSE(rush->cancelBtn->isHidden());
    ASSERT_TRUE(fingerTap(*rush->goToPayBtn));
    auto charge = top<ChargeViewController>();
    ASSERT_TRUE(charge);
    EXPECT_EQ(charge->orderType(), 1);
    EXPECT_DOUBLE_EQ(charge->getRealPrice(), 19.9);
    EXPECT_EQ(navigation->viewControllers().size(), 3u);
}

TEST_F(OrderListTest, AFilterChoiceDropsTheStalledReplyOfAllKinds)
{
    answerPage(0, 1, { order(1, 3, "已完成") }, 1, true);
    // Opened by hand, because openList waits for loading to end and the stalled reply would keep
    // it waiting.
    auto list = std::make_shared<VLMyOrderController>();
    navigation->pushViewController(list, false);
    ASSERT_TRUE(waitForRequests("POST", "app/creditMall/myOrderList", 1));
    answerPage(1, 1, { order(2, 1, "已完成", 0, { { "buyType", 3 } }) }, 7);
    list->typeDidSelected(1, "积分商城");
    waitForPages(*list, 2);
    server.releaseStalls();
    // Waits until no request is under way, so the late reply has come in before the records are
    // checked. Otherwise the test could pass just because that reply was still missing.
    ASSERT_TRUE(waitFor([] { return VLSessionManager::sharedBusinessSession()->session().client()->inFlightCount() == 0; }));
    env.runUntilIdle();
    ASSERT_EQ(list->records().size(), 1u);
    EXPECT_EQ(json::integerValue(list->records()[0], "orderId"), 2);
    // The total tells the replies apart as well: 7 belongs to the filtered one, 1 to the late one.
    EXPECT_EQ(list->recordLabel()->text(), "全部记录（7）");
    EXPECT_EQ(bodiesTo("app/creditMall/myOrderList").at(1)["type"], 1);
}

TEST_F(OrderListTest, PagingAdvancesOnlyAfterRecordsAndSendsOnePullAtATime)
{
    // No page is scripted yet, so the reply is empty and the page number must stay at 1, or the
    // first records would be skipped.
    auto list = openList<VLMyOrderController>();
    EXPECT_TRUE(list->noDataView() && list->noDataView()->superview());
    EXPECT_EQ(list->recordLabel()->text(), "全部记录（0）");
    EXPECT_EQ(list->listPager().nextPage(), 1);
    answerPage(0, 1, { order(1, 2, "已完成") }, 1);
    // The second pull comes while the first is loading and is dropped; with the opening request
    // that makes two.
    list->tableFooterLoad();
    list->tableFooterLoad();
    waitForPages(*list, 2);
    EXPECT_EQ(countOf("POST", "app/creditMall/myOrderList"), 2u);
    EXPECT_FALSE(list->noDataView()->superview());
    EXPECT_EQ(list->recordLabel()->text(), "全部记录（1）");
    EXPECT_EQ(list->listPager().nextPage(), 2);
    list->tableFooterLoad();
    waitForPages(*list, 3);
    EXPECT_TRUE(toasted("没有更多数据啦"));
    // An empty page doesn't move the number on, so a later pull asks for page 2 again.
    EXPECT_EQ(list->listPager().nextPage(), 2);
    EXPECT_EQ(bodiesTo("app/creditMall/myOrderList").at(2)["pageIndex"], 2);
}

TEST_F(OrderListTest, CancelAsksFirstAndClosesOnlyWhatTheServerClosed)
{
    // The second order's id is replaced by a text. The cancel must send it back as it came,
    // checked below as "2" and not 2.
    answerPage(3, 1, { order(1, 3, "待支付", 100), order(2, 3, "待支付", 100, { { "orderId", "2" } }) });
    auto list = openList<VLRecordController>();
    card = Card::Rethink;
    ASSERT_TRUE(fingerTap(*row<VoRecordCell>(*list, 0)->cancelBtn));
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].message, "确认取消该订单吗？");
    EXPECT_EQ(dialogs[0].leftTitle, "确认取消");
    EXPECT_EQ(dialogs[0].rightTitle, "我再想想");
    EXPECT_EQ(countOf("POST", "app/creditMall/orderCancel"), 0u);

    card = Card::Confirm;
    answerCancel(1);
    ASSERT_TRUE(fingerTap(*row<VoRecordCell>(*list, 0)->cancelBtn));
    ASSERT_TRUE(waitForRequests("POST", "app/creditMall/orderCancel", 1));
    ASSERT_TRUE(waitFor([&] { return toasted("取消失败"); }));
    // The record changes after a reply that reports success, not on the tap, so a refusal leaves
    // it pending.
    EXPECT_EQ(json::text(list->records()[0], "orderStatus"), "待支付");

    answerCancel(0);
    ASSERT_TRUE(fingerTap(*row<VoRecordCell>(*list, 1)->cancelBtn));
    ASSERT_TRUE(waitForRequests("POST", "app/creditMall/orderCancel", 2));
    ASSERT_TRUE(waitFor([&] { return json::text(list->records()[1], "orderStatus") == "已关闭"; }));
    EXPECT_EQ(bodiesTo("app/creditMall/orderCancel").at(1)["orderId"], "2");
    EXPECT_EQ(bodiesTo("app/creditMall/orderCancel").at(1)["type"], 3);
    EXPECT_EQ(row<VoRecordCell>(*list, 1)->statusButton->text(), "已关闭");
}

TEST_F(OrderListTest, AHandBackClosesEveryRecordOfThatIdAndNoOther)
{
    answerPage(1, 1, { order(7, 1, "待支付", 50, { { "buyType", 2 } }), order(8, 1, "待支付", 50, { { "buyType", 2 } }),
                          order(7, 1, "待支付", 50, { { "buyType", 2 } }) });
    auto list = openList<MyOrderViewController>();
    list->passValue(99);
    for (const Json& record : list->records())
        EXPECT_EQ(json::text(record, "orderStatus"), "待支付");
    list->passValue(7);
    EXPECT_EQ(json::text(list->records()[0], "orderStatus"), "已关闭");
    EXPECT_EQ(json::text(list->records()[1], "orderStatus"), "待支付");
    EXPECT_EQ(json::text(list->records()[2], "orderStatus"), "已关闭");
    // The hand-back reports an order the server has already closed, so the list updates its
    // records without asking again.
    EXPECT_EQ(countOf("POST", "app/creditMall/orderCancel"), 0u);
}

TEST_F(OrderListTest, TapsOpenTheDetailOfTheRecordsOwnKind)
{
    answerDetail(Json::object());
    answerPage(0, 1, { order(1, 1, "已完成", 0, { { "buyType", 3 } }), order(2, 2, "已完成"), order(3, 3, "已完成"), order(4, 4, "已完成") });
    auto list = openList<VLMyOrderController>();
    ASSERT_TRUE(tapRow(*list->tableView(), 0));
    EXPECT_TRUE(top<VLOrderDetailViewController>());
    // Popping puts the list back on top, so the next tap lands on it and top() can't find the
    // previous detail.
    navigation->popViewController(false);
    ASSERT_TRUE(tapRow(*list->tableView(), 1));
    EXPECT_TRUE(top<VLProductRecordDetailController>());
    navigation->popViewController(false);
    ASSERT_TRUE(tapRow(*list->tableView(), 2));
    EXPECT_TRUE(top<VLRecordDetailViewController>());
    navigation->popViewController(false);
    ASSERT_TRUE(tapRow(*list->tableView(), 3));
    EXPECT_TRUE(top<VLProductRecordDetailController>());
}

TEST_F(OrderListTest, TheFirstListToAppearTakesTheRefreshMark)
{
    answerPage(3, 1, { order(1, 3, "已完成") });
    auto list = openList<VLRecordController>();
    ASSERT_EQ(list->records().size(), 1u);
    AppDelegate::shared()->flags().isRecordListNeedRefresh = true;
    // Starts a pull for page 2 without waiting for its reply, so the refresh has to cope with a
    // load under way.
    list->tableFooterLoad();
    navigation->pushViewController(std::make_shared<ViewController>(), false);
    navigation->popViewController(false);
    // The mark is cleared as the list appears, before the reply is waited for, so a list that
    // appears later finds it gone.
    EXPECT_FALSE(AppDelegate::shared()->flags().isRecordListNeedRefresh);
    // Three requests: the opening one, the pull and the refresh. The refresh asks for page 1
    // again, and its record must not be added to the one already shown.
    waitForPages(*list, 3);
    env.runUntilIdle();
    EXPECT_EQ(list->records().size(), 1u);
    EXPECT_EQ(bodiesTo("app/creditMall/myOrderList").back()["pageIndex"], 1);
}

TEST_F(OrderListTest, TheExchangeRecordsGoBackToTheMallOrSimplyPop)
{
    auto list = openList<MyOrderViewController>();
    EXPECT_TRUE(ListEmptyView::current() && ListEmptyView::current()->superview());
    // Below the list is just the base screen, with no mall page to return to, so going back ends
    // there.
    list->backClick();
    env.runUntilIdle();
    EXPECT_EQ(navigation->topViewController(), navigation->viewControllers().front());
}

TEST_F(OrderListTest, BackFromAPaymentMyOrdersShowsAllKindsAgain)
{
    server.answer("POST", "app/pay/certificate/new",
        Answer::envelope({ { "result", 0 }, { "resultInfo", { { "id", "ch1" }, { "channel", "wx" }, { "credential", { { "wx", "a" } } } } } }));
    // Opening the list asks for kind 0, which isn't scripted yet and comes back empty; the rush
    // buy shows once the filter asks for kind 1.
    answerPage(1, 1, { order(1, 1, "待支付", 100, { { "buyType", 2 }, { "price", 19.9 } }) }, 1);
    auto list = openList<VLMyOrderController>();
    list->typeDidSelected(1, "积分商城");
    waitForPages(*list, 2);
    // Kind 1 keeps its page with one record and a total of 1, so the 2 records and the total of 9
    // at the end prove that the list went back to kind 0.
    answerPage(0, 1, { order(1, 1, "已完成", 0, { { "buyType", 2 } }), order(2, 3, "已完成") }, 9);
    ASSERT_TRUE(fingerTap(*row<VLOrderCell>(*list, 0)->goToPayBtn));
    auto charge = top<ChargeViewController>();
    ASSERT_TRUE(charge);
    env.runUntilIdle();
    // The orders fixture sets the payment client to succeed, so this tap runs through to the
    // result page.
    ASSERT_TRUE(tapRow(*charge->payTable(), 0));
    // The result page's way back leads to the list.
    ASSERT_TRUE(waitFor([&] { return !madeOf("ExchangeResultViewController").empty(); }));
    env.runUntilIdle();
    navigation->popToViewController(list, false);
    waitForPages(*list, 3);
    EXPECT_EQ(list->productType(), 0);
    EXPECT_EQ(list->totalLabel()->text(), "全部");
    EXPECT_EQ(list->recordLabel()->text(), "全部记录（9）");
    EXPECT_EQ(list->records().size(), 2u);
    EXPECT_FALSE(AppDelegate::shared()->flags().isRecordListNeedRefresh);
}

}
}
