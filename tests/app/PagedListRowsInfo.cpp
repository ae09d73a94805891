// The rows of the information, account and chat lists that page: the feedback records, the
// school search, the articles, an article's comments and the join applications.
#include "tests/app/PagedListRows.h"

#include "account/school/AddSchoolViewController.h"
#include "chat/list/ChatListViewController.h"
#include "core/requests/ApplyAttendMode.h"
#include "info/articles/VorloInfoDetailViewController.h"
#include "info/articles/VorloInfoViewController.h"
#include "info/feedback/FeedbackHistory.h"
#include "widgets/cells/AddApplyTableViewCell.h"
#include "widgets/text/InputTextView.h"

#include "platform/foundation/Format.h"
#include "platform/foundation/JsonReaders.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Button.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextView.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace vorlo::test {
// A named namespace: the rows of every folder are built in one unit.
namespace inforows {

constexpr int kPageRows = 10;

std::vector<std::string> tenIds(int page) { return pageIds(page, kPageRows); }

void tapCenter(Window& window, View& view) { window.tapAt(view.convertPoint(view.bounds().center(), &window)); }

// The ids of the records' `key`, in order.
std::vector<std::string> idsOf(const Json& records, const char* key = "id")
{
    std::vector<std::string> ids;
    for (const auto& record : records)
        ids.push_back(json::text(record, key));
    return ids;
}

// Waits until the server has had one more request to `target` than `before`: the tap that should
// have sent it was not swallowed.
void waitForAnotherRequest(FakeSchoolServer& server, const std::string& method, const std::string& target, std::size_t before)
{
    EXPECT_TRUE(RunLoop::main().runUntil([&] { return server.requestsTo(method, target).size() > before; }, seconds(60))) << target << " was not asked";
}

// Scrolls `scroll` until `view` (inside it) stands near the window's top, then taps it.
void scrollToAndTap(Window& window, ScrollView& scroll, View& view)
{
    const Point inContent = view.convertPoint(view.bounds().center(), &scroll);
    scroll.setContentOffset({ 0, std::max(0.0, inContent.y - 120) });
    window.layoutIfNeeded();
    tapCenter(window, view);
}

// The feedback records: a footer alone, nothing refreshes them.
PagedList feedbackRecords()
{
    PagedList row;
    row.screen = "feedbackHistoryViewController";
    row.make = [] { return std::make_shared<feedbackHistoryViewController>(); };
    row.refreshes = false;
    row.method = "GET";
    row.target = "infor/getFeedBackList";
    row.skipsHeldRows = true;
    row.pageOf = [](const FakeSchoolServer::Request& request) { return std::atoi(request.queryValue("pageNo").value_or("0").c_str()); };
    row.page = [](int page, const FakeSchoolServer::Request&) {
        Json records = Json::array();
        for (int n = 1; n <= kPageRows; ++n) {
            records.push_back({ { "feedbackId", pageRecordId(page, n) }, { "feedbackState", 0 }, { "feedbackTime", "2026-12-01 09:00" },
                { "feedbackType", "建议" }, { "feedbackUrl", "" }, { "feedbackContent", format("反馈%d", n) } });
        }
        return Json { { "result", 0 }, { "resultInfo", records } };
    };
    row.idsOfPage = tenIds;
    row.shownIds = [](ViewController& screen) {
        std::vector<std::string> ids;
        for (const auto& record : dynamic_cast<feedbackHistoryViewController&>(screen).feedbackHistoryArr())
            ids.push_back(std::to_string(record.feedbackId));
        return ids;
    };
    return row;
}

// A county of the school search's grid, chosen through the window: 0 is the whole city.
void chooseCounty(ViewController& screen, Window& window, int item)
{
    auto& search = dynamic_cast<AddSchoolViewController&>(screen);
    if (!search.isCountyGridShown())
        tapCenter(window, *search.btnCounty());
    ASSERT_TRUE(search.countyGrid());
    search.countyGrid()->layoutIfNeeded();
    auto cell = search.countyGrid()->cellForItemAtIndexPath(IndexPath::forItem(item, 0));
    ASSERT_TRUE(cell);
    tapCenter(window, *cell);
}

// The schools of a city: the footer pages, a county (or the whole city again) starts them again.
PagedList schoolSearch()
{
    PagedList row;
    row.screen = "AddSchoolViewController";
    row.arguments = { { "flag", false } };
    row.target = "app/openRegister/querySchoolByCityCounty";
    row.skipsHeldRows = true;
    // The counties of the city asked (the screen opens on city 0), so that the whole city chosen
    // again is the query the list opened with: a refresh, not a new filter.
    row.serve = [](FakeSchoolServer& server) {
        server.answer("POST", "app/openRegister/queryCountyByCity", FakeSchoolServer::Answer::envelope({ { "result", 0 },
            { "resultInfo", { { "county", Json::array({ { { "id", 102 }, { "area_name", "洪山区" }, { "parent_id", 0 } } }) } } } }));
    };
    row.refresh = [](ViewController& screen, Window& window, FakeSchoolServer&) { chooseCounty(screen, window, 0); };
    row.changeQuery = [](ViewController& screen, Window& window) { chooseCounty(screen, window, 1); };
    row.pageOf = [](const FakeSchoolServer::Request& request) { return pageIn(request, "currentPage"); };
    row.page = [](int page, const FakeSchoolServer::Request&) {
        Json schools = Json::array();
        for (int n = 1; n <= kPageRows; ++n)
            schools.push_back({ { "id", pageRecordId(page, n) }, { "school_name", format("幼儿园%d", n) }, { "area_name", "洪山区" } });
        return Json { { "result", 0 }, { "resultInfo", { { "school", schools } } } };
    };
    row.idsOfPage = tenIds;
    row.shownIds = [](ViewController& screen) {
        std::vector<std::string> ids;
        for (const auto& school : dynamic_cast<AddSchoolViewController&>(screen).schoolList())
            ids.push_back(json::text(school, "id"));
        return ids;
    };
    return row;
}

// The articles: cards stand oldest at the top, and a pull-down asks the next (older) page; nothing
// asks the first page again. The server sends each page newest first.
PagedList articles()
{
    PagedList row;
    row.screen = "VorloInfoViewController";
    row.skipsHeldRows = true;
    row.refreshes = false;
    row.pagesAtTop = true;
    row.method = "GET";
    row.target = "infor.do?window";
    row.pageOf = [](const FakeSchoolServer::Request& request) { return std::atoi(request.queryValue("page").value_or("0").c_str()); };
    row.page = [](int page, const FakeSchoolServer::Request&) {
        Json records = Json::array();
        for (int n = 1; n <= kPageRows; ++n) {
            const int age = (page - 1) * kPageRows + n;
            records.push_back({ { "id", pageRecordId(page, n) }, { "window_id", pageRecordId(page, n) }, { "isFirst", 1 },
                { "title", format("资讯%d", age) }, { "logoUrl", "" }, { "sendTime", format("2026-12-01 %02d:%02d:00", 23 - age / 60, 59 - age % 60) } });
        }
        return Json { { "result", 0 }, { "resultInfo", records } };
    };
    row.idsOfPage = tenIds;
    // From the bottom up: the newest first, as the server sent them.
    row.shownIds = [](ViewController& screen) {
        auto ids = idsOf(dynamic_cast<VorloInfoViewController&>(screen).infoListArr());
        std::reverse(ids.begin(), ids.end());
        return ids;
    };
    return row;
}

// The comments under an article: the footer of the article's page asks the next page, a comment
// sent asks the first again.
PagedList articleComments()
{
    PagedList row;
    row.screen = "VorloInfoDetailViewController";
    row.arguments = { { "inforId", 601 }, { "inforLogoUrl", "" } };
    row.method = "GET";
    row.target = "infor.do?list";
    row.skipsHeldRows = true;
    row.pageOf = [](const FakeSchoolServer::Request& request) { return std::atoi(request.queryValue("page").value_or("0").c_str()); };
    row.page = [](int page, const FakeSchoolServer::Request&) {
        Json comments = Json::array();
        for (int n = 1; n <= kPageRows; ++n) {
            comments.push_back({ { "id", pageRecordId(page, n) }, { "content", format("评论%d", n) }, { "commentTime", "12-01 10:00" },
                { "accountNick", "小明妈妈" }, { "accountName", "" }, { "logoUrl", "" }, { "level", 1 } });
        }
        return Json { { "result", 0 }, { "amount", 30 }, { "resultInfo", comments } };
    };
    row.idsOfPage = tenIds;
    row.shownIds = [](ViewController& screen) { return idsOf(dynamic_cast<VorloInfoDetailViewController&>(screen).commentArr()); };
    row.list = [](ViewController& screen) { return dynamic_cast<VorloInfoDetailViewController&>(screen).infoScrollView(); };
    row.refresh = [](ViewController& screen, Window& window, FakeSchoolServer&) {
        auto& detail = dynamic_cast<VorloInfoDetailViewController&>(screen);
        auto textView = detail.inputTextView()->textView();
        if (!textView->isEditing())
            textView->tap();
        textView->insertText("好看");
        tapCenter(window, *detail.inputTextView()->sendBtn());
    };
    // The share link fails: a toast, and the comments' page still loads.
    row.failAnother = [](ViewController& screen, Window& window, FakeSchoolServer& server) {
        server.answer("POST", "inforStatic/shareInfor", FakeSchoolServer::Answer::text("", "text/plain", 500));
        auto& detail = dynamic_cast<VorloInfoDetailViewController&>(screen);
        const auto before = server.requestsTo("POST", "inforStatic/shareInfor").size();
        scrollToAndTap(window, *detail.infoScrollView(), *detail.btnShare());
        waitForAnotherRequest(server, "POST", "inforStatic/shareInfor", before);
    };
    return row;
}

// The join applications of a teacher with the right, on the second tab of the message list: the
// footer pages; an application agreed to asks the first page again.
PagedList joinApplications()
{
    PagedList row;
    row.screen = "ChatListViewController";
    row.teacher = true;
    row.target = "app/openRegister/queryApplyInfo";
    row.skipsHeldRows = true;
    row.pageOf = [](const FakeSchoolServer::Request& request) { return pageIn(request, "currentPage"); };
    row.page = [](int page, const FakeSchoolServer::Request&) {
        Json records = Json::array();
        for (int n = 1; n <= kPageRows; ++n) {
            records.push_back({ { "id", pageRecordId(page, n) }, { "is_pass", 0 }, { "type", 0 }, { "baby_name", format("宝宝%d", n) },
                { "school_name", "阳光实验幼儿园" }, { "class_name", "大一班" }, { "gaurdian_name", "王女士" }, { "gaurdian_phone", "13800000009" },
                { "applyTime", "2026-12-01 09:00" }, { "baby_photo", "" }, { "image_logo_url", "" } });
        }
        return Json { { "result", 0 }, { "resultInfo", records } };
    };
    row.idsOfPage = tenIds;
    row.shownIds = [](ViewController& screen) {
        std::vector<std::string> ids;
        for (const auto& record : dynamic_cast<ChatListViewController&>(screen).ApplyAttendArr())
            ids.push_back(std::to_string(record->applyId()));
        return ids;
    };
    row.reveal = [](ViewController& screen, Window& window) {
        auto& messages = dynamic_cast<ChatListViewController&>(screen);
        ASSERT_TRUE(messages.bt2());
        tapCenter(window, *messages.bt2());
        EXPECT_EQ(messages.tabIdengtify(), ChatListViewController::ApplicationTab);
    };
    auto agreeFirst = [](ViewController& screen, Window& window, FakeSchoolServer& server) {
        auto table = dynamic_cast<ChatListViewController&>(screen).tableView();
        table->setContentOffset({ 0, 0 });
        window.layoutIfNeeded();
        auto cell = std::dynamic_pointer_cast<AddApplyTableViewCell>(table->cellForRowAtIndexPath(IndexPath::forRow(0, 0)));
        ASSERT_TRUE(cell);
        const auto before = server.requestsTo("POST", "app/openRegister/handleApplyInfo").size();
        tapCenter(window, *cell->agreeBt);
        waitForAnotherRequest(server, "POST", "app/openRegister/handleApplyInfo", before);
    };
    row.refresh = [agreeFirst](ViewController& screen, Window& window, FakeSchoolServer& server) {
        server.answer("POST", "app/openRegister/handleApplyInfo", FakeSchoolServer::Answer::envelope({ { "result", 0 } }));
        agreeFirst(screen, window, server);
    };
    row.refreshTakesFirstRow = true;
    // The agreement is lost on the way: a toast, nothing asked again.
    row.failAnother = [agreeFirst](ViewController& screen, Window& window, FakeSchoolServer& server) {
        server.answer("POST", "app/openRegister/handleApplyInfo", FakeSchoolServer::Answer::text("", "text/plain", 500));
        agreeFirst(screen, window, server);
    };
    return row;
}

}

std::vector<PagedList> infoPagedLists()
{
    using namespace inforows;
    return { feedbackRecords(), schoolSearch(), articles(), articleComments(), joinApplications() };
}

}
