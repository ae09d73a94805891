// The rows of the notice and homework lists that page: the notice lists, the homework list, the
// comments and answers under a detail and the read records.
#include "tests/app/PagedListRows.h"

#include "notices/homework/HomeworkViewController.h"
#include "notices/homework/VLHomeWorkStudentCell.h"
#include "notices/homework/VLHomeworkDetailViewController.h"
#include "notices/notice/NoticeBrowseRecordView.h"
#include "notices/notice/NoticeBrowseRecordViewController.h"
#include "notices/notice/NoticeDetailViewController.h"
#include "notices/notice/VLNoticeListViewController.h"
#include "notices/older/HomeworkDetailCell.h"
#include "notices/older/HomeworkDetailViewController.h"
#include "notices/older/VorloNoticeViewController.h"
#include "widgets/cells/VLNoticeCell.h"

#include "widgets/forms/PublishRefreshDelegate.h"
#include "widgets/popups/PopDialogView.h"
#include "widgets/text/InputTextView.h"

#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/JsonReaders.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextView.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

#include <cmath>

namespace vorlo::test {
// A named namespace: the rows of every folder are built in one unit.
namespace noticerows {

// Builds the rows for the notice and homework screens, each a description of one list: how a
// request names its page, what the fake server answers, and how to read the shown ids back from
// the screen. The answers and the expected ids both come from a page number and a record number,
// so they can be compared as text. Most requests carry a page number, but the older notices page
// by the last id and the homework list by a date, so their pageOf works the page back out of that
// cursor. Some rows also tap cells, buttons and the comment bar through the window, where the
// target has to be laid out and in view first.
constexpr int kPageRows = 10;
constexpr long long kSampleTeacher = 2002;
// Used both to write publishDate and to parse the date a request sends back, so one change affects
// both directions. The newest day below has to match it as well, since the homework pages use its
// parsed value without a check.
constexpr const char* kDayFormat = "yyyy-MM-dd HH:mm:ss";
// The homework of the list's pages stand one a day, back from this day.
constexpr const char* kNewestHomework = "2020-06-30 12:00:00";

// Handed back by value, so a caller can still put a field beside resultInfo, as noticeComments
// does with amount and readRecords with total.
Json envelope(Json records) { return Json { { "result", 0 }, { "resultInfo", std::move(records) } }; }

// The ids come out as text, to match what tenIds gives. The key is for lists whose records name
// their id otherwise, such as feedbackId for answers and userId for read records.
std::vector<std::string> idsOf(const Json& records, const char* key = "id")
{
    std::vector<std::string> ids;
    for (const auto& record : records)
        ids.push_back(json::text(record, key));
    return ids;
}

std::vector<std::string> tenIds(int page) { return pageIds(page, kPageRows); }

// Searches depth first and tests the view itself before its children, so the first match in
// subview order wins. The view passed in must not be null; no match gives null, which callers have
// to check.
template <class T>
std::shared_ptr<T> findView(const std::shared_ptr<View>& view)
{
    if (auto found = std::dynamic_pointer_cast<T>(view))
        return found;
    for (const auto& child : view->subviews()) {
        if (auto found = findView<T>(child))
            return found;
    }
    return nullptr;
}

// The centre is converted to window coordinates and tapped there, so the view has to be on screen
// and uncovered: the tap goes to a place, not to the view itself.
void tapCenter(Window& window, View& view) { window.tapAt(view.convertPoint(view.bounds().center(), &window)); }

// Coming back to a screen: another screen is pushed over it and popped.
void comeBack(ViewController& screen, Window&, FakeSchoolServer&)
{
    // The screen must already stand in a navigation controller. Both moves are made without
    // animation, so the return does not wait for a transition, and the plain controller pushed
    // between them has no list of its own to ask for.
    auto navigation = screen.navigationController();
    navigation->pushViewController(std::make_shared<ViewController>(), false);
    navigation->popViewController(false);
}

// The cell of `row` in `section` of `table`, scrolled to the top.
std::shared_ptr<TableViewCell> cellAt(TableView& table, int row, int section = 0)
{
    // Scrolling comes first and the layout is forced at once, so the cell asked for next belongs
    // to the new position. The result may be null, and the callers assert on it.
    const IndexPath at = IndexPath::forRow(row, section);
    table.scrollToRowAtIndexPath(at, TableViewScrollPosition::Top, false);
    table.layoutIfNeeded();
    return table.cellForRowAtIndexPath(at);
}

// A tap on the row (which opens its detail).
void tapRow(Window& window, TableView& table, int row)
{
    auto cell = cellAt(table, row);
    // A failed ASSERT leaves only the function it stands in; a caller with more steps after this
    // one would go on with them.
    ASSERT_TRUE(cell);
    tapCenter(window, *cell);
}

// A comment typed into the bar of a detail and sent.
void typeAndSend(Window& window, InputTextView& bar)
{
    // Both callers tap an answer's comment button just before this, so the text goes into the bar
    // after that tap.
    bar.textView()->insertText("写得真好");
    tapCenter(window, *bar.sendBtn());
}

// The report of a publish screen that published at once.
void publishReported(ViewController& screen, Window&, FakeSchoolServer&) { dynamic_cast<PublishRefreshDelegate&>(screen).refreshContentList(Json::object()); }

// Pages by a plain pageIndex in the request. Its touchRow opens a notice's detail, while
// failAnother goes through the delete button and a confirming card.
PagedList noticeList()
{
    PagedList row;
    row.screen = "VLNoticeListViewController";
    row.teacher = true;
    row.target = "app/garden/getNoticeList";
    row.pageOf = [](const FakeSchoolServer::Request& request) { return pageIn(request, "pageIndex"); };
    row.page = [](int page, const FakeSchoolServer::Request&) {
        Json records = Json::array();
        for (int n = 1; n <= kPageRows; ++n) {
            records.push_back({ { "id", pageRecordId(page, n) }, { "title", format("第%d页的通知%d", page, n) }, { "content", "明天春游" },
                { "senderId", kSampleTeacher }, { "formatTime", "2026-12-01" }, { "browseTimes", n }, { "isTop", 1 } });
        }
        return envelope(records);
    };
    row.idsOfPage = tenIds;
    row.shownIds = [](ViewController& screen) { return idsOf(dynamic_cast<VLNoticeListViewController&>(screen).noticeArr()); };
    row.skipsHeldRows = true;
    row.touchRow = [](ViewController& screen, Window& window, int at) { tapRow(window, *dynamic_cast<VLNoticeListViewController&>(screen).table(), at); };
    // The delete of the first row, refused in transport: the row comes back, the page goes on loading.
    row.failAnother = [](ViewController& screen, Window& window, FakeSchoolServer& server) {
        // Only the delete is answered with a failure, and before anything is tapped; the list's
        // own target still serves its pages.
        server.answer("GET", "notice.do?deleteNotice", FakeSchoolServer::Answer::text("", "text/plain", 500));
        auto table = dynamic_cast<VLNoticeListViewController&>(screen).table();
        // Paging may have left the list far down. Going back to the top and laying out at once
        // puts row 0 and its delete button where the tap will land.
        table->setContentOffset({ 0, 0 });
        table->layoutIfNeeded();
        auto cell = std::dynamic_pointer_cast<VLNoticeCell>(table->cellForRowAtIndexPath(IndexPath::forRow(0, 0)));
        ASSERT_TRUE(cell);
        tapCenter(window, *cell->deleteButton());
        // The delete button brings up a card first. The search starts at the window, not at the
        // screen's view, so the card is found wherever in the window it was attached. The window
        // must be owned by a shared pointer for this call.
        auto card = findView<PopDialogView>(window.shared_from_this());
        ASSERT_TRUE(card);
        tapCenter(window, *card->rightBtn());
    };
    return row;
}

// The older notice list pages by the id of its last row.
PagedList olderNoticeList()
{
    PagedList row;
    row.screen = "VorloNoticeViewController";
    row.keepsRowsOnAnEmptyRefresh = true;
    row.method = "GET";
    row.target = "notice.do?list";
    row.make = [] { return std::make_shared<VorloNoticeViewController>(); };
    row.refresh = publishReported;
    row.pageOf = [](const FakeSchoolServer::Request& request) {
        // A request with no id, or with one that is not a number, reads as 0 and counts as the
        // first page.
        const long cursor = std::atol(request.queryValue("id").value_or("0").c_str());
        // Counts on the hundreds of a record's id being its page. A list that ends at id 110 asks
        // for what follows it: 110 / 100 + 1 is page 2, and a cursor of 210 gives page 3.
        return cursor <= 0 ? 1 : static_cast<int>(cursor / 100) + 1;
    };
    row.page = [](int page, const FakeSchoolServer::Request&) {
        Json records = Json::array();
        for (int n = 1; n <= kPageRows; ++n) {
            records.push_back({ { "id", pageRecordId(page, n) }, { "title", format("通知%d", n) }, { "content", "<p>春游</p>" },
                { "sendTime", "2026-12-01 09:00:00" }, { "isTop", 1 }, { "logoUrl", "" }, { "senderId", 1 } });
        }
        return envelope(records);
    };
    row.idsOfPage = tenIds;
    row.shownIds = [](ViewController& screen) { return idsOf(dynamic_cast<VorloNoticeViewController&>(screen).tableData()); };
    row.skipsHeldRows = true;
    row.cursorKey = "id";
    row.touchRow = [](ViewController& screen, Window& window, int at) { tapRow(window, *dynamic_cast<VorloNoticeViewController&>(screen).tableView(), at); };
    return row;
}

// The homework list pages by time: each page asks for the homework before the day before the last
// one shown, and the homework of page p, row n is (p − 1) × 10 + n − 1 days older than the newest.
PagedList homeworkList()
{
    PagedList row;
    row.screen = "HomeworkViewController";
    row.method = "GET";
    row.target = "homework.do?list";
    row.refresh = comeBack;
    row.pageOf = [](const FakeSchoolServer::Request& request) {
        DateFormatter formatter(kDayFormat);
        auto asked = formatter.dateFromString(request.queryValue("date").value_or(""));
        auto newest = formatter.dateFromString(kNewestHomework);
        // A missing or unreadable date and one later than the newest homework all mean the first
        // page, as when the list opens by asking from a day after every record.
        if (!asked || !newest || asked->secondsSince(*newest) > 0)
            return 1;
        // Page 1 ends 9 days back, on 2020-06-21, so the next request asks for 2020-06-20: 10 days
        // back, and 10 / 10 + 1 is page 2. Page 2 ends 19 days back and the next request is 20
        // days back, which is page 3. Rounding comes before the whole division, because 9.96 days
        // cut down to 9 would fall back to page 1.
        return static_cast<int>(std::lround(newest->secondsSince(*asked) / 86400.0)) / kPageRows + 1;
    };
    row.page = [](int page, const FakeSchoolServer::Request&) {
        DateFormatter formatter(kDayFormat);
        const Date newest = *formatter.dateFromString(kNewestHomework);
        Json records = Json::array();
        for (int n = 1; n <= kPageRows; ++n) {
            // Page 1, row 1 is the newest day itself; page 2, row 1 is 10 days back, at 2020-06-20
            // 12:00:00. Standing at noon, a record keeps its calendar day even if a clock change
            // moves it by an hour.
            const Date day = newest.adding(-86400.0 * ((page - 1) * kPageRows + n - 1));
            records.push_back({ { "id", pageRecordId(page, n) }, { "publishId", 1 }, { "publishDate", formatter.stringFromDate(day) },
                { "title", format("作业%d", n) }, { "teacherName", "王" }, { "feedbackNum", 0 } });
        }
        return envelope(records);
    };
    row.idsOfPage = tenIds;
    // This is the name of the field in a record; the request sends the date under the key date,
    // which pageOf reads.
    row.cursorKey = "publishDate";
    row.shownIds = [](ViewController& screen) {
        std::vector<std::string> ids;
        // The screen groups its homework by day, so the ids are gathered day by day in the order
        // shown.
        for (const auto& day : dynamic_cast<HomeworkViewController&>(screen).homeworkData()) {
            for (const auto& item : day.item) {
                // An item can hold something other than a record; such items have no id and are
                // passed over.
                if (const Json* record = std::get_if<Json>(&item))
                    ids.push_back(json::text(*record, "id"));
            }
        }
        return ids;
    };
    return row;
}

// Serves both homework details, which ask the same target and read the answers by feedbackId. The
// answers have no comments and no pictures of their own.
Json homeworkAnswers(int page)
{
    Json records = Json::array();
    for (int n = 1; n <= kPageRows; ++n) {
        records.push_back({ { "feedbackId", pageRecordId(page, n) }, { "memberName", format("孩子%d", n) }, { "content", "做完了" },
            { "praiseNum", 0 }, { "commentList", Json::array() }, { "urls", "" }, { "photoType", 0 } });
    }
    return envelope(records);
}

// A request without a page reads as 0 and not as 1, so it does not pass for the first page.
int homeworkPage(const FakeSchoolServer::Request& request) { return std::atoi(request.queryValue("page").value_or("0").c_str()); }

// The answers under the older homework detail; its post is asked first.
PagedList olderHomeworkDetail()
{
    PagedList row;
    row.screen = "HomeworkDetailViewController";
    row.keepsRowsOnAnEmptyRefresh = true;
    row.method = "GET";
    row.target = "homework.do?detail";
    // The id and the publisher given here are the ones the post served below carries.
    row.make = [] { return std::make_shared<HomeworkDetailViewController>(Json(7001), 1); };
    row.refresh = publishReported;
    // The post has a target of its own and is not a page, so it gets a fixed answer apart from the
    // paged ones.
    row.serve = [](FakeSchoolServer& server) {
        server.answer("GET", "homework.do?oneHomework", FakeSchoolServer::Answer::envelope({ { "result", 0 },
            { "resultInfo", { { "id", 7001 }, { "publishId", 1 }, { "title", "作业" }, { "content", "背诵" }, { "urls", "" } } } }));
    };
    row.pageOf = homeworkPage;
    row.page = [](int page, const FakeSchoolServer::Request&) { return homeworkAnswers(page); };
    row.idsOfPage = tenIds;
    row.shownIds = [](ViewController& screen) {
        // The post is left out because it is not part of any page. The size is checked first: with
        // no rows at all, stepping one past the beginning would leave the list, so an empty list
        // and a post alone both give no ids.
        const Json& rows = dynamic_cast<HomeworkDetailViewController&>(screen).homeworkData();
        // Row 0 is the post.
        return idsOf(rows.size() > 1 ? Json(rows.begin() + 1, rows.end()) : Json::array(), "feedbackId");
    };
    row.skipsHeldRows = true;
    // A praise, a recommendation and a comment on an answer (row 0 is the post).
    row.touchRow = [](ViewController& screen, Window& window, int at) {
        auto& detail = dynamic_cast<HomeworkDetailViewController&>(screen);
        // The comment button comes last, so the bar is open for that answer when the text is typed
        // after the loop.
        for (int control = 0; control < 3; ++control) {
            // The cell is looked up again for each button, since a tap may make the table reload
            // and put another cell in the row. Answer 0 stands in table row 1, after the post.
            auto cell = std::dynamic_pointer_cast<HomeworkDetailCell>(cellAt(*detail.tableView(), at + 1));
            ASSERT_TRUE(cell);
            tapCenter(window, control == 0 ? *cell->praiseButton() : control == 1 ? *cell->shareButton() : *cell->commentButton());
        }
        typeAndSend(window, *detail.inputTextView());
    };
    return row;
}

PagedList homeworkDetail()
{
    PagedList row;
    row.screen = "VLHomeworkDetailViewController";
    row.keepsRowsOnAnEmptyRefresh = true;
    row.arguments = { { "data", "6001" }, { "senderId", 1 }, { "classId", 201 } };
    row.method = "GET";
    row.target = "homework.do?detail";
    row.pageOf = homeworkPage;
    row.page = [](int page, const FakeSchoolServer::Request&) { return homeworkAnswers(page); };
    row.idsOfPage = tenIds;
    // Here homeworkData holds the answers alone, so nothing is skipped, unlike in
    // olderHomeworkDetail.
    row.shownIds = [](ViewController& screen) { return idsOf(dynamic_cast<VLHomeworkDetailViewController&>(screen).homeworkData(), "feedbackId"); };
    row.skipsHeldRows = true;
    // A praise and a comment on an answer.
    row.touchRow = [](ViewController& screen, Window& window, int at) {
        auto& detail = dynamic_cast<VLHomeworkDetailViewController&>(screen);
        for (int control = 0; control < 2; ++control) {
            // The answers have a section of their own, so the index is used as it is, without the
            // shift by one that the older detail needs.
            auto cell = std::dynamic_pointer_cast<VLHomeWorkStudentCell>(cellAt(*detail.homeworkTable(), at, detail.answerSection()));
            ASSERT_TRUE(cell);
            tapCenter(window, control == 0 ? *cell->praiseButton : *cell->commentButton);
        }
        typeAndSend(window, *detail.inputTextView());
    };
    return row;
}

PagedList noticeComments()
{
    PagedList row;
    row.screen = "NoticeDetailViewController";
    row.skipsHeldRows = true;
    row.keepsRowsOnAnEmptyRefresh = true;
    row.arguments = { { "noticeId", 5003 } };
    row.method = "GET";
    row.target = "notice.do?commentList";
    row.pageOf = [](const FakeSchoolServer::Request& request) { return std::atoi(request.queryValue("page").value_or("0").c_str()); };
    row.page = [](int page, const FakeSchoolServer::Request&) {
        Json records = Json::array();
        for (int n = 1; n <= kPageRows; ++n) {
            records.push_back({ { "id", pageRecordId(page, n) }, { "type", 0 }, { "content", format("评论%d", n) }, { "commentName", "小明的妈妈" },
                { "commentTime", "2026-12-01 09:00:00" } });
        }
        Json answer = envelope(records);
        // The total of all comments, three pages of ten. It is the same on each page and stands
        // beside resultInfo, not inside it.
        answer["amount"] = 30;
        return answer;
    };
    row.idsOfPage = tenIds;
    row.shownIds = [](ViewController& screen) { return idsOf(dynamic_cast<NoticeDetailViewController&>(screen).commentArr()); };
    return row;
}

// The unread page of the read records; the read page beside it asks the same target.
PagedList readRecords()
{
    PagedList row;
    row.screen = "NoticeBrowseRecordViewController";
    row.keepsRowsOnAnEmptyRefresh = true;
    // Both amounts are 30, the same as the total each answer reports.
    row.arguments = { { "contentId", 5003 }, { "browseType", 0 }, { "readAmount", 30 }, { "notReadAmount", 30 } };
    row.teacher = true;
    row.target = "app/garden/getReadUnReadList";
    row.skipsHeldRows = true;
    // Both pages ask one target, and only requests of type 1 belong to the unread list this row
    // follows. Without this the requests of the read page would be counted as pages of it too.
    row.counts = [](const FakeSchoolServer::Request& request) { return json::integerValue(request.json(), "type") == 1; };
    row.pageOf = [](const FakeSchoolServer::Request& request) { return pageIn(request, "pageIndex"); };
    // The type in the request is not looked at, so the read page is given the same people as the
    // unread one. That does not blur the result, because shownIds reads only the unread
    // collection.
    row.page = [](int page, const FakeSchoolServer::Request&) {
        Json records = Json::array();
        for (int n = 1; n <= kPageRows; ++n)
            records.push_back({ { "userId", pageRecordId(page, n) }, { "name", format("家长%d", n) }, { "className", "大一班" }, { "userType", 0 } });
        Json answer = envelope(records);
        answer["total"] = 30;
        return answer;
    };
    row.idsOfPage = tenIds;
    row.shownIds = [](ViewController& screen) {
        return idsOf(dynamic_cast<NoticeBrowseRecordViewController&>(screen).notReadCollectionView()->dataArr(), "userId");
    };
    return row;
}

}

// The using directive stays inside the function on purpose: other rows built in the same unit have
// their own kPageRows, tenIds, idsOf and tapCenter, and opening this namespace more widely could
// make those names ambiguous. A new row has to be added to the list here to be returned.
std::vector<PagedList> noticePagedLists()
{
    using namespace noticerows;
    return { noticeList(), olderNoticeList(), homeworkList(), olderHomeworkDetail(), homeworkDetail(), noticeComments(), readRecords() };
}

}
