// The paging table's rows of the score mall: its two areas, the coupon lists and the rankings.
#include "tests/app/PagedListRows.h"

#include "mall/coupons/CouponRoomCell.h"
#include "mall/coupons/CouponRoomViewController.h"
#include "mall/coupons/HistoryViewController.h"
#include "mall/coupons/VLMyCouponController.h"
#include "mall/home/ScoreMallViewController.h"
#include "mall/product/VLMallActivityProductCell.h"
#include "mall/ranking/GrowthRankingController.h"
#include "mall/ranking/RankingViewController.h"

#include "platform/foundation/Format.h"
#include "platform/foundation/JsonReaders.h"
#include "platform/ui/Button.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"

namespace vorlo::test {

namespace {

// Builds the rows that describe the mall's paging screens: the target to answer, what each page
// holds and which ids the screen then shows. A row's pageOf reads the page number out of a
// request, its page makes the answer for that number, and its shownIds reads the ids back from the
// screen's data, in the form idsOfPage gives them. Answers and expected ids both come from the
// page number and this row count, so the two sides have to change together. Where a row has
// failAnother, a request to a different target fails while the list's own target keeps its answer.
constexpr int kMallRows = 10;

// The function handed back holds the pointer, not a copy of the text, so key has to outlive the
// row. The callers here pass string literals, and so do those that reach it through ranking.
std::function<int(const FakeSchoolServer::Request&)> pageKey(const char* key)
{
    return [key](const FakeSchoolServer::Request& request) { return pageIn(request, key); };
}

// An envelope whose "resultInfo" lists the page's records, each made by `record` from its id.
std::function<Json(int, const FakeSchoolServer::Request&)> pageOf(std::function<Json(long id, int page, int n)> record)
{
    // The row's field of the same name turns a request into a page number; this goes the other
    // way, from a page number to an answer. The maker is copied into the result because the row
    // calls it after this function has returned. The request is ignored, so a page asked twice
    // gets the same ten records, and no page number gets a short or empty answer.
    return [record](int page, const FakeSchoolServer::Request&) {
        Json records = Json::array();
        for (int n = 1; n <= kMallRows; ++n)
            records.push_back(record(pageRecordId(page, n), page, n));
        return Json { { "result", 0 }, { "resultInfo", records } };
    };
}

// A tap in the middle of `view`, through the window.
void tapMiddle(Window& window, View& view)
{
    // The bounds are in the view's own coordinates, the tap in the window's. A button at (20, 100)
    // in the window, 80 wide and 40 high, is tapped at (60, 120).
    Rect frame = view.convertRect(view.bounds(), &window);
    window.tapAt({ frame.midX(), frame.midY() });
}

void failTarget(FakeSchoolServer& server, const std::string& method, const std::string& target)
{
    // Status 500 with an empty body, for this method and target alone.
    server.answer(method, target, FakeSchoolServer::Answer::text("", "text/plain", 500));
}

// Shares its screen with mallExchanges; the two rows are told apart by the target they answer.
PagedList mallActivities()
{
    PagedList row;
    row.screen = "ScoreMallViewController";
    row.target = ScoreMallViewController::kActivityListPath;
    row.skipsHeldRows = true;
    row.pageOf = pageKey("pageIndex");
    row.page = pageOf([](long id, int page, int n) {
        return Json { { "id", id }, { "productId", id }, { "type", 1 }, { "name", format("第%d页的奖品%d", page, n) }, { "canBuy", true },
            { "pscore", 0 }, { "oscore", 10 }, { "convertNum", 0 }, { "inum", 0 }, { "pnum", 0 }, { "thumbnail", "" } };
    });
    row.idsOfPage = [](int page) { return pageIds(page, kMallRows); };
    row.shownIds = [](ViewController& screen) { return textsIn(dynamic_cast<ScoreMallViewController&>(screen).activityProductArr(), "id"); };
    // A draw on the first row, which fails: not a page.
    row.failAnother = [](ViewController& screen, Window& window, FakeSchoolServer& server) {
        // Set before the tap, so that the draw meets the failing answer as soon as the button
        // sends it.
        failTarget(server, "POST", ScoreMallViewController::kLotteryDrawPath);
        auto& mall = dynamic_cast<ScoreMallViewController&>(screen);
        // Paging may have left the first row scrolled away, and a tap by window coordinates
        // reaches only what stands in view.
        mall.tableView()->scrollToRowAtIndexPath(IndexPath::forRow(0, 0), TableViewScrollPosition::Top, false);
        auto cell = std::dynamic_pointer_cast<VLMallActivityProductCell>(mall.tableView()->cellForRowAtIndexPath(IndexPath::forRow(0, 0)));
        if (cell)
            tapMiddle(window, *cell->rushButton);
    };
    return row;
}

PagedList mallExchanges()
{
    PagedList row;
    row.screen = "ScoreMallViewController";
    // The screen is the same as in mallActivities, so this row carries a name of its own; the
    // argument below selects the other area.
    row.name = "ScoreMallViewControllerExchangeArea";
    row.arguments = { { "showExchangeArea", true } };
    row.target = ScoreMallViewController::kExchangeListPath;
    row.skipsHeldRows = true;
    row.pageOf = pageKey("pageIndex");
    row.page = pageOf([](long id, int page, int n) {
        return Json { { "id", id }, { "productId", id }, { "name", format("第%d页的礼品%d", page, n) }, { "converWay", 1 }, { "pureScore", 100 },
            { "canBuy", true }, { "is_exchange", 1 }, { "thumbnail", "" } };
    });
    row.idsOfPage = [](int page) { return pageIds(page, kMallRows); };
    row.shownIds = [](ViewController& screen) { return textsIn(dynamic_cast<ScoreMallViewController&>(screen).giftArr(), "id"); };
    return row;
}

PagedList couponHall()
{
    PagedList row;
    row.screen = "CouponRoomViewController";
    row.keepsRowsOnAnEmptyRefresh = true;
    row.target = "app/creditMall/getCouponList";
    row.skipsHeldRows = true;
    row.pageOf = pageKey("pageIndex");
    row.page = pageOf([](long id, int page, int n) {
        return Json { { "id", id }, { "couponName", format("第%d页的券%d", page, n) }, { "price", 5 }, { "limitNum", 3 }, { "alreadyNum", 0 },
            { "rate", 0 }, { "useCondition", 10 }, { "beginTime", "2026-12-01" }, { "endTime", "2026-12-31" } };
    });
    row.idsOfPage = [](int page) { return pageIds(page, kMallRows); };
    // The screen keeps typed coupons, not the records of the answer, so the ids are gathered from
    // a_id instead of with textsIn.
    row.shownIds = [](ViewController& screen) {
        std::vector<std::string> ids;
        for (const auto& coupon : dynamic_cast<CouponRoomViewController&>(screen).dataSource())
            ids.push_back(json::text(coupon.a_id));
        return ids;
    };
    // A claim on the first row, which fails: not a page.
    row.failAnother = [](ViewController& screen, Window& window, FakeSchoolServer& server) {
        failTarget(server, "POST", "app/creditMall/couponFetch");
        auto& hall = dynamic_cast<CouponRoomViewController&>(screen);
        // The list has to be a table for its first row to be reached. With none found, or one of
        // another kind, the cast gives null and no claim is tapped.
        auto table = std::dynamic_pointer_cast<TableView>(firstPagedList(*hall.view()));
        if (!table)
            return;
        table->scrollToRowAtIndexPath(IndexPath::forRow(0, 0), TableViewScrollPosition::Top, false);
        if (auto cell = std::dynamic_pointer_cast<CouponRoomCell>(table->cellForRowAtIndexPath(IndexPath::forRow(0, 0))))
            tapMiddle(window, *cell->fatchButton);
    };
    return row;
}

// The user's coupons or their history: cards named by the coupon.
PagedList couponCards(std::string screen, std::function<std::shared_ptr<ViewController>()> make)
{
    // One body serves both screens because they ask the same target and share the base
    // CouponCardsScreen. A screen without that base would make the reference cast in shownIds
    // throw.
    PagedList row;
    row.screen = std::move(screen);
    row.keepsRowsOnAnEmptyRefresh = true;
    row.skipsHeldRows = true;
    row.make = std::move(make);
    row.target = "app/creditMall/myCouponList";
    row.pageOf = pageKey("pageIndex");
    row.page = pageOf([](long id, int, int) {
        // The id is written into couponName too, since that is the field shownIds reads back:
        // record 105 is a coupon named "105".
        return Json { { "id", id }, { "couponName", std::to_string(id) }, { "couponPrice", 5 }, { "couponType", 0 }, { "useType", 1 }, { "isOverOrUsed", 0 },
            { "beginTime", "2026-12-01" }, { "endTime", "2026-12-31" }, { "couponPhoto", "" } };
    });
    row.idsOfPage = [](int page) { return pageIds(page, kMallRows); };
    row.shownIds = [](ViewController& screen) {
        std::vector<std::string> ids;
        for (const auto& coupon : dynamic_cast<CouponCardsScreen&>(screen).dataSource())
            ids.push_back(json::text(coupon.couponName));
        return ids;
    };
    return row;
}

// A ranking standing alone: pulled up only (the footer), as far as the parent's last page.
PagedList ranking(std::string screen, std::function<std::shared_ptr<ViewController>()> make, std::string method, std::string target,
    const char* pageKeyName, const char* valueKey)
{
    PagedList row;
    row.screen = std::move(screen);
    row.make = std::move(make);
    row.refreshes = false;
    row.skipsHeldRows = true;
    row.method = std::move(method);
    row.target = std::move(target);
    row.pageOf = pageKey(pageKeyName);
    // The name carries the id for shownIds. The value falls from 999 at n = 1 to 990 at n = 10
    // while the rank rises from 1 to 10, and both start again on the next page, so the name alone
    // tells the first record of page 2 from that of page 1.
    row.page = pageOf([valueKey](long id, int, int n) {
        return Json { { "name", std::to_string(id) }, { valueKey, 1000 - n }, { "currentRank", n }, { "rankStatus", 0 }, { "logoUrl", "" } };
    });
    row.idsOfPage = [](int page) { return pageIds(page, kMallRows); };
    row.shownIds = [](ViewController& screen) { return textsIn(dynamic_cast<RankListController&>(screen).tableData(), "name"); };
    return row;
}

}

std::vector<PagedList> mallPagedLists()
{
    // Each make runs when it is called, so it gives a new controller every time. The two rankings
    // differ in method, target, page key and value key, which is why ranking takes all four.
    return { mallActivities(), mallExchanges(), couponHall(),
        couponCards("VLMyCouponController", [] { return std::make_shared<VLMyCouponController>(); }),
        couponCards("HistoryViewController", [] { return std::make_shared<HistoryViewController>(); }),
        ranking("RankingViewController", [] { return std::make_shared<RankingViewController>(); }, "GET", "member.do?memberScore", "pageNum",
            "scoreNum"),
        ranking("GrowthRankingController", [] { return std::make_shared<GrowthRankingController>(); }, "POST", "app/homePage/personalGrowRank",
            "pageIndex", "growValue") };
}

}
