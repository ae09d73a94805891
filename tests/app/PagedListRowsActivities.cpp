// The rows of the paging table for the activity and zone lists: the activity centre, an activity's
// page (all works), a work's comments, a user's works, the activity messages, the recommend-work
// chooser and the zone feed.
#include "tests/app/PagedListRows.h"

#include "activities/centre/VorloActivityViewController.h"
#include "activities/messages/ActivityMessageView.h"
#include "activities/messages/ActivityMessageViewController.h"
#include "activities/page/ActivityWorkHeadView.h"
#include "activities/page/ActivityWorkViewController.h"
#include "activities/recommend/SelectRecommandWorkViewController.h"
#include "activities/works/ActivityWorkDetailViewController.h"
#include "activities/works/MyActivityWorkViewController.h"
#include "activities/zone/MyZoneViewController.h"
#include "activities/zone/ZoneTypeSelectView.h"

#include "widgets/popups/ActivityFloorView.h"
#include "widgets/text/InputTextView.h"

#include "platform/foundation/Format.h"
#include "platform/foundation/JsonReaders.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextView.h"
#include "platform/ui/Window.h"

namespace vorlo::test {

namespace {

// Builds seven table entries for the activity and zone lists, each pairing a screen with the
// request its pages come from. One lambda reads the page number out of a request, another makes
// the ten records of that page, and a third reads the ids back from what the screen holds, so a
// test can compare them with idsOfPage. Building an entry opens no screen: the lambdas run when
// the test calls them and work on the screen, window and server handed to them. The optional hooks
// drive the screen with taps through the window. A hook handed another kind of screen throws,
// since the casts are to references.
constexpr int kActivityPageRows = 10;

// The fields of `extra` go beside resultInfo, not inside it. They are copied last, so a key that
// the envelope has already would be overwritten.
Json activityEnvelope(Json records, Json extra = Json::object())
{
    Json envelope = { { "result", 0 }, { "resultInfo", std::move(records) } };
    for (const auto& [key, value] : extra.items())
        envelope[key] = value;
    return envelope;
}

// The records of one page: `make` gives the record of id n.
Json pageRecords(int page, const std::function<Json(long id, int n)>& make)
{
    // Ids follow the page: page 2 carries 201 to 210, so an id alone tells which page and place a
    // row came from.
    Json records = Json::array();
    for (int n = 1; n <= kActivityPageRows; ++n)
        records.push_back(make(pageRecordId(page, n), n));
    return records;
}

// A row without a value under `key` is left out, so the result can be shorter than `rows` and its
// indexes need not match the rows' own.
std::vector<std::string> idsOf(const Json& rows, const char* key)
{
    std::vector<std::string> ids;
    for (const auto& row : rows)
        if (!json::isNull(json::member(row, key)))
            ids.push_back(json::text(row, key));
    return ids;
}

// One record serves the activity's works, a user's works, the recommend chooser, the work inside a
// message and the work whose comments are opened. Just the id and the description built from it
// differ, so a change to a field here reaches all of those lists.
Json work(long id)
{
    return { { "activityProductId", id }, { "activityId", 301 }, { "activityTitle", "我的家乡" }, { "activityUserId", 4004 },
        { "activityUserType", 0 }, { "productNickName", "小红妈妈" }, { "activityType", 2 }, { "activityProductDes", format("作品%d", id) },
        { "activityPraiseNum", 1 }, { "isPraise", 1 }, { "isCollection", 1 }, { "replyCount", 0 }, { "activityMakePublic", 0 },
        { "createTime", "2026-05-04 09:00" } };
}

// A finger on the middle of `view`, through the window, and what it started settled.
void tapThrough(Window& window, const View& view)
{
    // The middle is found in the view's own coordinates and then converted with no target view,
    // which gives the window coordinates tapAt takes. The view must be on screen at that point, or
    // the tap lands on whatever is there.
    const Rect bounds = view.bounds();
    window.tapAt(view.convertPoint({ bounds.width() / 2, bounds.height() / 2 }, nullptr));
    RunLoop::main().runUntilIdle();
}

// The screen is covered by the one `opener` pushes and shows again when the person goes back: its
// appearance asks again what it asks at each appearance. The clock is moved on for the pushes'
// animations (a page held by the server keeps the loop from moving it by itself).
void coverAndReturn(ViewController& screen, Window& window, const View& opener)
{
    // The screen must stand in a navigation controller. It is fetched before the tap, while the
    // screen is still the one on top.
    auto navigation = screen.navigationController();
    tapThrough(window, opener);
    RunLoop::main().advanceBy(seconds(1));
    auto cover = std::dynamic_pointer_cast<BaseViewController>(navigation->topViewController());
    // Nothing was pushed, or the cover has no back button: it stops here, and the screen does not
    // get the second appearance the caller counts on.
    if (!cover || cover.get() == &screen || !cover->backBtn())
        return;
    tapThrough(window, *cover->backBtn());
    RunLoop::main().advanceBy(seconds(1));
}

// Must run before the screen is covered, so that the requests of its next appearance meet the
// 500s. Neither target is one that pages are asked from, so a page on its way is still answered as
// usual.
void failAppearanceRequests(FakeSchoolServer& server)
{
    server.answer("POST", "app/action/getUnreadNewsCount", FakeSchoolServer::Answer::text("", "text/plain", 500));
    server.answer("GET", "member.do?currentScore", FakeSchoolServer::Answer::text("", "text/plain", 500));
}

PagedList activityCentre()
{
    // The method stays at the default POST, and the page number is read from "page"; other lists
    // here call it "currentPage".
    PagedList row;
    row.screen = "VorloActivityViewController";
    row.skipsHeldRows = true;
    row.keepsRowsOnAnEmptyRefresh = true;
    row.target = "app/action/getActivityList";
    row.pageOf = [](const FakeSchoolServer::Request& request) { return pageIn(request, "page"); };
    row.page = [](int page, const FakeSchoolServer::Request&) {
        return activityEnvelope(pageRecords(page, [](long id, int n) {
            return Json { { "activityId", id }, { "activityTitle", format("活动%d", n) }, { "activityType", 0 }, { "leftTime", 86400 },
                { "hasRight", 1 }, { "activityDetails", "<p>活动</p>" } };
        }));
    };
    row.idsOfPage = [](int page) { return pageIds(page, kActivityPageRows); };
    // The screen holds objects that wrap the server's record, not the JSON rows themselves, so
    // idsOf does not fit and the id is read through `record`.
    row.shownIds = [](ViewController& screen) {
        std::vector<std::string> ids;
        for (const auto& activity : dynamic_cast<VorloActivityViewController&>(screen).activityArr())
            ids.push_back(json::text(activity.record, "activityId"));
        return ids;
    };
    // The score and the unread count of an appearance fail while a page loads.
    row.failAnother = [](ViewController& screen, Window& window, FakeSchoolServer& server) {
        // The failing answers are set first, then the screen is left and shown again through its
        // right button, which must exist since it is dereferenced here.
        failAppearanceRequests(server);
        coverAndReturn(screen, window, *dynamic_cast<VorloActivityViewController&>(screen).rightBtn());
    };
    return row;
}

PagedList activityPage()
{
    PagedList row;
    row.screen = "ActivityWorkViewController";
    row.skipsHeldRows = true;
    // Without the right to take part: no join bar over the list's foot, where the finger pulls.
    row.arguments = { { "activityInfo",
        { { "activityId", 301 }, { "activityTitle", "我的家乡" }, { "leftTime", 1296000 }, { "hasRight", 0 }, { "activityDetails", "<p>活动</p>" } } } };
    row.target = "app/action/getProductList";
    row.pageOf = [](const FakeSchoolServer::Request& request) { return pageIn(request, "page"); };
    // pageNum goes through `extra`, so it stands beside resultInfo. The request is ignored, so the
    // works come with the same ids whatever order is asked.
    row.page = [](int page, const FakeSchoolServer::Request&) { return activityEnvelope(pageRecords(page, [](long id, int) { return work(id); }), { { "pageNum", 9 } }); };
    row.idsOfPage = [](int page) { return pageIds(page, kActivityPageRows); };
    row.shownIds = [](ViewController& screen) { return idsOf(dynamic_cast<ActivityWorkViewController&>(screen).workArr(), "activityProductId"); };
    // "点赞数": the works in another order, from the first page.
    row.changeQuery = [](ViewController& screen, Window& window) {
        // The list goes back to its top first, because the tap is aimed at where the button stands
        // in the window. No idsAfterQueryChange is set, so the first page's ids are expected
        // again, which fits a page that ignores the request.
        auto& page = dynamic_cast<ActivityWorkViewController&>(screen);
        page.table()->setContentOffset({ 0, 0 });
        tapThrough(window, *page.workHeadView()->type2Button);
    };
    // The unread count of an appearance fails while a page loads.
    row.failAnother = [](ViewController& screen, Window& window, FakeSchoolServer& server) {
        failAppearanceRequests(server);
        coverAndReturn(screen, window, *dynamic_cast<ActivityWorkViewController&>(screen).rightBtn());
    };
    // The page button, then page 3 of the jumper.
    row.jumpToThirdPage = [](ViewController& screen, Window& window) {
        auto& page = dynamic_cast<ActivityWorkViewController&>(screen);
        // A failed ASSERT leaves this lambda and not the test that called it, but it keeps the
        // null button from being dereferenced. The same holds for the two checks below.
        ASSERT_TRUE(page.pageButton());
        tapThrough(window, *page.pageButton());
        ASSERT_TRUE(page.floorView());
        // Items count from 0: item 0 is page 1, so item 2 is page 3.
        auto third = page.floorView()->cellForItem(2);
        ASSERT_TRUE(third);
        tapThrough(window, *third);
    };
    return row;
}

PagedList workComments()
{
    PagedList row;
    row.screen = "ActivityWorkDetailViewController";
    row.skipsHeldRows = true;
    // The work the screen opens on is an ordinary work record with isOver added. Its id, 8801,
    // lies far from the comment ids of the first pages (101 to 110, 201 to 210), so the two are
    // not mixed up.
    Json shown = work(8801);
    shown["isOver"] = 0;
    row.arguments = { { "workInfo", shown } };
    row.target = "app/action/productDetailReply";
    row.pageOf = [](const FakeSchoolServer::Request& request) { return pageIn(request, "currentPage"); };
    // Here resultInfo is an object with the comments under replyArray, so activityEnvelope, which
    // puts the records straight into resultInfo, is not used. The count stays 30 whatever page is
    // asked.
    row.page = [](int page, const FakeSchoolServer::Request&) {
        Json comments = pageRecords(page, [](long id, int n) {
            return Json { { "id", id }, { "user_id", 4004 }, { "user_type", 0 }, { "replyNickName", "豆豆" }, { "content", format("评论%d", n) },
                { "create_time", "05-04 10:00" }, { "createTime", "2026-05-04 10:00:00" } };
        });
        return Json { { "result", 0 }, { "resultInfo", { { "replyCount", 30 }, { "replyArray", comments }, { "activityEndTime", "2026-06-01 00:00:00" } } } };
    };
    row.idsOfPage = [](int page) { return pageIds(page, kActivityPageRows); };
    row.shownIds = [](ViewController& screen) { return idsOf(dynamic_cast<ActivityWorkDetailViewController&>(screen).commentArr(), "id"); };
    // No pull-down: a comment sent reloads the comments from the first page.
    row.refresh = [](ViewController& screen, Window& window, FakeSchoolServer&) {
        auto& detail = dynamic_cast<ActivityWorkDetailViewController&>(screen);
        auto textView = detail.inputTextView()->textView();
        // The field is tapped just when it is not being edited yet, so the text goes into an open
        // editor; sending comes last, once there is text to send. The server parameter is unused:
        // this row sets no answer of its own for the comment sent.
        if (!textView->isEditing())
            textView->tap();
        textView->insertText("好看");
        tapThrough(window, *detail.inputTextView()->sendBtn());
    };
    return row;
}

PagedList ownWorks()
{
    PagedList row;
    row.screen = "MyActivityWorkViewController";
    row.skipsHeldRows = true;
    row.arguments = { { "userId", 2001 }, { "userType", 0 }, { "isMyWork", true } };
    row.target = "app/action/getMyselfWorks";
    row.pageOf = [](const FakeSchoolServer::Request& request) { return pageIn(request, "page"); };
    // Built from the same work records as the activity's page, but without pageNum beside them.
    row.page = [](int page, const FakeSchoolServer::Request&) { return activityEnvelope(pageRecords(page, [](long id, int) { return work(id); })); };
    row.idsOfPage = [](int page) { return pageIds(page, kActivityPageRows); };
    row.shownIds = [](ViewController& screen) { return idsOf(dynamic_cast<MyActivityWorkViewController&>(screen).workArr(), "activityProductId"); };
    return row;
}

PagedList activityMessages()
{
    PagedList row;
    row.screen = "ActivityMessageViewController";
    row.skipsHeldRows = true;
    row.target = "app/action/myReplyList";
    row.pageOf = [](const FakeSchoolServer::Request& request) { return pageIn(request, "currentPage"); };
    row.page = [](int page, const FakeSchoolServer::Request&) {
        // The messages all carry the same work, 8801, inside productInfo. The ids compared are the
        // messages' own, so the shared work does not make rows look like duplicates.
        return activityEnvelope(pageRecords(page, [](long id, int n) {
            return Json { { "id", id }, { "nickName", "豆豆" }, { "content", format("评论%d", n) }, { "createTime", "2026-05-04 10:00:00" },
                { "productInfo", work(8801) } };
        }));
    };
    row.idsOfPage = [](int page) { return pageIds(page, kActivityPageRows); };
    // The rows are held by the reply view, which must exist by the time the ids are read.
    row.shownIds = [](ViewController& screen) { return idsOf(dynamic_cast<ActivityMessageViewController&>(screen).replyView()->messageArr(), "id"); };
    return row;
}

PagedList recommendChoice()
{
    PagedList row;
    row.screen = "SelectRecommandWorkViewController";
    row.skipsHeldRows = true;
    row.arguments = { { "activityId", 301 }, { "needScore", 50 } };
    row.target = "app/action/chooseRecommendProduct";
    row.pageOf = [](const FakeSchoolServer::Request& request) { return pageIn(request, "currentPage"); };
    // The request's activity and score are not looked at: the page number alone decides the works.
    row.page = [](int page, const FakeSchoolServer::Request&) { return activityEnvelope(pageRecords(page, [](long id, int) { return work(id); })); };
    row.idsOfPage = [](int page) { return pageIds(page, kActivityPageRows); };
    row.shownIds = [](ViewController& screen) { return idsOf(dynamic_cast<SelectRecommandWorkViewController&>(screen).zoneContentArr(), "activityProductId"); };
    // The chooser has no pull-down: its first page comes once, when it opens.
    row.refreshes = false;
    return row;
}

PagedList zoneFeed()
{
    PagedList row;
    row.screen = "MyZoneViewController";
    row.skipsHeldRows = true;
    row.target = "app/space/querySpaceContent";
    row.pageOf = [](const FakeSchoolServer::Request& request) { return pageIn(request, "currentPage"); };
    row.page = [](int page, const FakeSchoolServer::Request&) {
        // The ten posts of a page share one day, and each page is a day older: page 1 is
        // 2026-05-27, page 2 is 2026-05-26. The day stays a real date up to page 27.
        Json posts = pageRecords(page, [page](long id, int n) {
            return Json { { "id", id }, { "info_type", 0 }, { "content", format("记录%d", n) }, { "create_time", format("2026-05-%02d 10:00:00", 28 - page) },
                { "praise_num", 0 } };
        });
        return Json { { "result", 0 }, { "resultInfo", { { "totalCount", 100 }, { "spaceList", posts } } } };
    };
    row.idsOfPage = [](int page) { return pageIds(page, kActivityPageRows); };
    // The screen groups its posts by day, so the days are walked in order and their posts joined
    // into one flat list, the form idsOfPage gives.
    row.shownIds = [](ViewController& screen) {
        std::vector<std::string> ids;
        for (const auto& day : dynamic_cast<MyZoneViewController&>(screen).zoneContentArr())
            for (const auto& id : idsOf(json::member(day, "contentList"), "id"))
                ids.push_back(id);
        return ids;
    };
    // The kind filter: "文本".
    row.changeQuery = [](ViewController& screen, Window& window) {
        auto& zone = dynamic_cast<MyZoneViewController&>(screen);
        zone.table()->setContentOffset({ 0, 0 });
        tapThrough(window, *zone.btnSelectType());
        // The kind list is there once the button's tap has settled. If it did not open, the hook
        // ends without a change of filter.
        auto list = zone.typeView() ? zone.typeView()->table() : nullptr;
        if (!list)
            return;
        // Rows count from 0, so this is the fourth row of section 0. Its rectangle is converted to
        // window coordinates for the tap.
        const Rect text = list->convertRect(list->rectForRowAtIndexPath(IndexPath::forRow(3, 0)), nullptr);
        window.tapAt({ text.midX(), text.midY() });
        // The tap goes straight to the window and not through tapThrough, so the loop must be run
        // here for the new filter to take effect.
        RunLoop::main().runUntilIdle();
    };
    return row;
}

}

// A new row function joins the table by being named here; the entries are built afresh at each
// call.
std::vector<PagedList> activityPagedLists()
{
    return { activityCentre(), activityPage(), workComments(), ownWorks(), activityMessages(), recommendChoice(), zoneFeed() };
}

}
