// The day list and the day detail, driven through the window against the fake school.
#include "tests/classlife/AttendanceFixture.h"
#include "tests/support/Drawings.h"

#include "classlife/attendance/AttendanceRecord.h"
#include "classlife/attendance/AttendanceService.h"
#include "classlife/attendance/AttendanceUserDetailCellTableViewCell.h"
#include "classlife/attendance/AttendanceUserDetailViewController.h"
#include "classlife/attendance/AttendanceUserLidtViewController.h"
#include "classlife/attendance/AttendanceUserListCell.h"
#include "classlife/attendance/AttendanceUserListView.h"

#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewRenderer.h"

namespace vorlo::test {
namespace {

// Each test signs in a parent or teacher, sets up the fake school's days or events, then opens the
// screen and compares labels, rows, toasts and the queries the server received. Most go through
// openDays, which waits for the first page, and pullFooter, which waits for a further one; tests
// that hold answers back open the screen themselves. Sign-in and server data have to be in place
// before the screen opens, because opening it sends the first request. Request counts run over the
// whole test, so a second opening or pull expects a higher total.
class AttendanceDayListTest : public AttendanceFixture {
protected:
    // `answers` is the total of day-list requests since the test began, not the number this
    // opening adds: a first opening waits for 1, a reopening in the same test for 2. It cannot be
    // used while holdDays is set, since it waits for the progress indicator to stop.
    std::shared_ptr<AttendanceUserLidtViewController> openDays(std::size_t answers = 1)
    {
        auto screen = openOnHomeTab<AttendanceUserLidtViewController>(AppSeams::shared().screens.make("AttendanceUserLidtViewController"));
        EXPECT_TRUE(screen);
        EXPECT_TRUE(waitForRequests("GET", "entrance.do?kaoqinList", answers));
        EXPECT_TRUE(waitFor([&] { return !screen->rightProgress()->isAnimating(); }));
        env.runUntilIdle();
        return screen;
    }
    // Lays the table out first so that the cell exists when asked for. Gives null when there is no
    // cell or it is of another class, so callers assert on it before use.
    std::shared_ptr<AttendanceUserListCell> row(AttendanceUserListView& list, int index)
    {
        list.tableView->layoutIfNeeded();
        return std::dynamic_pointer_cast<AttendanceUserListCell>(list.tableView->cellForRowAtIndexPath(IndexPath::forRow(index, 0)));
    }
    // `answers` is again the running total, the first page included, so the first pull after
    // openDays passes 2. A failed ASSERT here returns from this helper alone; the calling test
    // carries on.
    void pullFooter(AttendanceUserListView& list, std::size_t answers)
    {
        list.tableView->footerBeginRefreshing();
        ASSERT_TRUE(waitForRequests("GET", "entrance.do?kaoqinList", answers));
        ASSERT_TRUE(waitFor([&] { return !list.tableView->isFooterRefreshing(); }));
        env.runUntilIdle();
    }
};

// The newest record fills the header and the table starts at the second one, so a single record
// leaves zero rows.
TEST_F(AttendanceDayListTest, OneRecordShowsInTheHeaderOnlyAndKeepsTheMonthLabel)
{
    signInParent();
    // Id 1 gives the weekday text 星期1, because the fixture builds it from id % 7. The empty out
    // time is what the header shows as －－.
    setDays(Json::array({ day(1, "2026-03-20", "08:05:00", "") }));
    auto screen = openDays();
    auto& list = *screen->userListView();
    const std::string monthLabel = list.listDate->text();
    EXPECT_EQ(list.todayDate->text(), "2026年03月");
    EXPECT_EQ(list.todayDay->text(), "20日");
    EXPECT_EQ(list.todayWeek->text(), "星期1");
    EXPECT_EQ(list.todayInTime->text(), "08:05");
    EXPECT_EQ(list.todayOutTime->text(), "－－");
    EXPECT_EQ(list.tableView->numberOfRowsInSection(0), 0);
    EXPECT_EQ(list.listDate->text(), monthLabel);
    // A parent's list is the child's.
    EXPECT_EQ(sent("kaoqinList", "requestUserId"), std::vector<std::string> { "41" });
    EXPECT_EQ(sent("kaoqinList", "page"), std::vector<std::string> { "1" });
}

TEST_F(AttendanceDayListTest, EightRecordsColourTheirRowsAndOnlyTheFirstSixOpen)
{
    signInTeacher("");
    setDays(days(8));
    // The fake school returns its events whatever date is asked, so an event of the 15th still
    // answers the request for the 14th. The date is checked on the query sent instead.
    school->events = Json::array({ Json { { "createTime", "2026-03-15 08:01:09" }, { "direct", 1 } } });
    auto screen = openDays();
    auto& list = *screen->userListView();
    // Eight days less the one in the header.
    ASSERT_EQ(list.tableView->numberOfRowsInSection(0), 7);
    for (int r = 0; r < 7; ++r) {
        SCOPED_TRACE(r);
        auto cell = row(list, r);
        ASSERT_TRUE(cell);
        // Rows 0 to 5 open a detail and have the darker grey; row 6, which does not open, has the
        // lighter one.
        EXPECT_EQ(cell->day->textColor(), r <= 5 ? Color::rgb(133, 133, 133) : Color::rgb(207, 207, 207));
        // Row r shows data[r + 1], since data[0] is in the header. Row 0 is therefore the 19th.
        EXPECT_EQ(cell->day->text(), AttendanceRecord::dayText(list.data[static_cast<std::size_t>(r + 1)], "DATE", "dd日"));
    }
    // The row that must not open is tapped first, while the day list is still on top, so an
    // unwanted push would show as a changed top controller.
    tapRow(*list.tableView, 6);
    env.runUntilIdle();
    EXPECT_EQ(navigation->topViewController(), screen);
    tapRow(*list.tableView, 5);
    ASSERT_TRUE(waitFor([&] { return top<AttendanceUserDetailViewController>() != nullptr; }));
    auto detail = top<AttendanceUserDetailViewController>();
    // Row 5 is data[6], six days back from 2026-03-20.
    EXPECT_EQ(detail->date(), "2026-03-14");
    ASSERT_TRUE(waitForRequests("GET", "entrance.do?kaoqinDetails", 1));
    // A teacher's own days, and their detail asks as a teacher.
    EXPECT_EQ(sent("kaoqinList", "requestUserId"), std::vector<std::string> { std::to_string(kTeacherId) });
    EXPECT_EQ(sent("kaoqinDetails", "requestUserId"), std::vector<std::string> { std::to_string(kTeacherId) });
    EXPECT_EQ(sent("kaoqinDetails", "requestUserType"), std::vector<std::string> { "1" });
    EXPECT_EQ(sent("kaoqinDetails", "date"), std::vector<std::string> { "2026-03-14" });
}

TEST_F(AttendanceDayListTest, TheMonthLabelFollowsTheTopRowWithinTheList)
{
    signInTeacher("");
    // Three different months tell header and rows apart: April is in the header, March is row 0
    // and February is row 1. A label taken from the header's record would read 04月.
    Json list3 = Json::array({ day(1, "2026-04-01"), day(2, "2026-03-31"), day(3, "2026-02-27") });
    setDays(list3);
    auto screen = openDays();
    auto& list = *screen->userListView();
    // As for a scroll to the top: the month of the first row.
    EXPECT_EQ(list.listDate->text(), "2026年03月");
    struct Case {
        double y;
        const char* shown;
    };
    // The label changes between 59 and 60, where row 1 reaches the top. The order of the cases
    // counts, as they share one list: the second 0 puts March back, so 181, past the end of the
    // list, is checked against a label that was not February just before.
    const Case cases[] = { { 0, "2026年03月" }, { 59, "2026年03月" }, { 60, "2026年02月" }, { 130, "2026年02月" }, { 0, "2026年03月" },
        { 181, "2026年03月" } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.y);
        list.tableView->setContentOffset({ 0, c.y });
        list.scrollViewDidScroll(*list.tableView);
        EXPECT_EQ(list.listDate->text(), c.shown);
    }
}

// With 3 days a page, 5 days give pages of 3 and 2, and page 3 is empty. The empty page adds
// nothing and does not move the pager on, so the next pull asks for page 3 again.
TEST_F(AttendanceDayListTest, EmptyPagesToastAndKeepWhatIsShown)
{
    signInTeacher("");
    school->pageSize = 3;
    setDays(days(5));
    auto screen = openDays();
    auto& list = *screen->userListView();
    EXPECT_EQ(list.data.size(), 3u);
    pullFooter(list, 2);
    EXPECT_EQ(list.data.size(), 5u);
    EXPECT_EQ(list.listPager().nextPage(), 3);
    pullFooter(list, 3);
    EXPECT_TRUE(toasted("考勤数据加载完毕"));
    EXPECT_EQ(list.data.size(), 5u);
    pullFooter(list, 4);
    EXPECT_EQ(sent("kaoqinList", "page"), (std::vector<std::string> { "1", "2", "3", "3" }));
    // Only page 1 was kept, under the signed-in teacher.
    EXPECT_EQ(AttendanceRecord::cachedDays().size(), 3u);
}

TEST_F(AttendanceDayListTest, AParentSeesCachedDaysUntilPageOneWithDaysReplacesThem)
{
    signInParent();
    // Stored under 3003, the value of kParentId, so that the cache belongs to the parent who is
    // signed in.
    DataManager::insertAttendanceData(Json::array({ day(9, "2026-01-09"), day(8, "2026-01-08") }), 3003);
    // From page 1 on means that no page has days, while the request itself still succeeds with
    // result 0.
    school->emptyFrom = 1;
    auto screen = openDays();
    auto& list = *screen->userListView();
    // An empty page 1: the cached days stay on screen and in the store.
    EXPECT_TRUE(toasted("暂无我的考勤数据"));
    EXPECT_EQ(list.todayDay->text(), "09日");
    EXPECT_EQ(AttendanceRecord::cachedDays().size(), 2u);
    navigation->popViewController(false);
    env.runUntilIdle();

    school->emptyFrom = 0;
    setDays(days(3));
    // The log still holds the request of the first opening, hence 2.
    auto again = openDays(2);
    EXPECT_EQ(again->userListView()->todayDay->text(), "20日");
    Json cached = AttendanceRecord::cachedDays();
    // Three and not five: page 1 took the place of the two cached January days instead of being
    // added to them.
    ASSERT_EQ(cached.size(), 3u);
    EXPECT_EQ(cached[0]["DATE"], "2026-03-20");
    EXPECT_EQ(cached[2]["DATE"], "2026-03-18");
}

TEST_F(AttendanceDayListTest, APullUpWhileTheFirstPageLoadsAsksNothingAndEachDayShowsOnce)
{
    signInParent();
    Json cached = Json::array();
    // Ids from 900 cannot be confused with the server's, which start at 100. The dates run from
    // the 28th down to the 17th, so the day has two digits without padding.
    for (int i = 0; i < 12; ++i)
        cached.push_back(day(900 + i, "2026-01-" + std::to_string(28 - i)));
    DataManager::insertAttendanceData(cached, kParentId);
    setDays(days(15));
    school->holdDays = true;
    // openDays would wait here for a progress indicator that cannot stop while the answer is held,
    // so the screen is opened directly.
    auto screen = openOnHomeTab<AttendanceUserLidtViewController>(AppSeams::shared().screens.make("AttendanceUserLidtViewController"));
    ASSERT_TRUE(screen);
    ASSERT_TRUE(waitForRequests("GET", "entrance.do?kaoqinList", 1));
    auto& list = *screen->userListView();
    ASSERT_EQ(list.data.size(), 12u);
    // The cached days show; a pull-up while the first page loads asks nothing.
    pullUp(*list.tableView);
    env.advanceBy(seconds(1));
    EXPECT_EQ(countOf("GET", "entrance.do?kaoqinList"), 1u);
    // Cleared before the release, because the server decides on holding as it builds each answer;
    // the second page asked for below would otherwise be held too.
    school->holdDays = false;
    server.releaseStalls();
    ASSERT_TRUE(waitFor([&] { return !list.listPager().isLoading(); }));
    env.runUntilIdle();
    auto ids = [&] {
        std::vector<long long> shown;
        for (const Json& record : list.data)
            shown.push_back(json::integerValue(record, "id"));
        return shown;
    };
    // Page 1 is ids 100 to 109, the first ten of fifteen. An exact match also shows that none of
    // the cached 900s remain and that no day appears twice.
    std::vector<long long> expected;
    for (long long id = 100; id < 110; ++id)
        expected.push_back(id);
    EXPECT_EQ(ids(), expected);
    // The next pull-up asks the second page.
    pullUp(*list.tableView);
    ASSERT_TRUE(waitForRequests("GET", "entrance.do?kaoqinList", 2));
    ASSERT_TRUE(waitFor([&] { return !list.listPager().isLoading(); }));
    env.runUntilIdle();
    // The second page has the remaining five, 110 to 114, added after the first ten.
    for (long long id = 110; id < 115; ++id)
        expected.push_back(id);
    EXPECT_EQ(ids(), expected);
    EXPECT_EQ(sent("kaoqinList", "page"), (std::vector<std::string> { "1", "2" }));
}

// Runs both kinds of answer twice, once with the screen left before the answer arrives and once
// with it still showing. The second run proves that the toast does appear when it should, so its
// absence in the first means something.
TEST_F(AttendanceDayListTest, AnAnswerThatComesAfterBackShowsNothingOverTheScreenBelow)
{
    signInTeacher("");
    setDays(Json::array());
    struct Case {
        const char* name;
        bool fails;
        const char* toast;
    };
    for (const Case& c : { Case { "an empty first page", false, "暂无我的考勤数据" }, Case { "a transport failure", true, "数据获取失败，请检查网络连接" } }) {
        SCOPED_TRACE(c.name);
        school->failDays = c.fails;
        for (bool leave : { true, false }) {
            env.toasts.clear();
            school->holdDays = true;
            // Requests of earlier rounds stay in the server's log, so each round waits for one
            // more than it found.
            const auto asked = countOf("GET", "entrance.do?kaoqinList");
            auto screen = openOnHomeTab<AttendanceUserLidtViewController>(AppSeams::shared().screens.make("AttendanceUserLidtViewController"));
            ASSERT_TRUE(screen);
            ASSERT_TRUE(waitForRequests("GET", "entrance.do?kaoqinList", asked + 1));
            if (leave) {
                ASSERT_TRUE(tapOn(*screen->backBtn()));
                // Gives the way back time to finish, so that the answer is released only once the
                // screen counts as left.
                env.advanceBy(seconds(1));
                ASSERT_TRUE(screen->hasBeenLeft());
            }
            school->holdDays = false;
            server.releaseStalls();
            ASSERT_TRUE(waitFor([&] { return !screen->userListView()->listPager().isLoading(); }));
            env.runUntilIdle();
            // Left, nothing shows over the screen below; still showing, the answer says so.
            EXPECT_EQ(toasted(c.toast), !leave) << (leave ? "left" : "shown");
            // The check before this looks for one text; a screen that was left may not show any
            // other toast either.
            if (leave) {
                EXPECT_TRUE(env.toasts.empty()) << env.toasts.front();
            }
            navigation->popToRootViewController(false);
            env.runUntilIdle();
        }
    }
}

// The counterpart of the parent's cache test: the stored day is under the teacher's own id and
// page 1 is empty, yet the list stays empty instead of falling back on it.
TEST_F(AttendanceDayListTest, ATeacherNeverSeesTheCache)
{
    signInTeacher("");
    DataManager::insertAttendanceData(Json::array({ day(9, "2026-01-09") }), static_cast<std::int32_t>(kTeacherId));
    school->emptyFrom = 1;
    auto screen = openDays();
    EXPECT_TRUE(screen->userListView()->data.empty());
    EXPECT_NE(screen->userListView()->todayDay->text(), "09日");
}

TEST_F(AttendanceDayListTest, TheDayDetailShowsBadgesAndTimesOfEachEvent)
{
    signInParent();
    // The third event covers the odd values: direct 2 gets the same badge and colour as 1, so 0
    // alone is shown as 出园, and an empty createTime becomes －－.
    school->events = Json::array({ Json { { "createTime", "2026-03-20 08:01:09" }, { "direct", 1 } },
        Json { { "createTime", "2026-03-20 17:30:05" }, { "direct", 0 } }, Json { { "createTime", "" }, { "direct", 2 } } });
    show(std::make_shared<ViewController>());
    // The detail is built directly, without a day list. The 41 and 0 given here are the
    // requestUserId and requestUserType expected in the query below.
    auto detail = std::make_shared<AttendanceUserDetailViewController>("2026-03-20", Json(41), Json(0));
    navigation->pushViewController(detail, false);
    ASSERT_TRUE(waitFor([&] { return detail->data().size() == 3; }));
    env.runUntilIdle();
    EXPECT_EQ(detail->dateLabel()->text(), "2026年03月20日");
    struct Row {
        const char* flag;
        Color colour;
        const char* time;
    };
    // Times are shown with full-width colons, unlike the 08:05 of the day list's header.
    const Row rows[] = { { "入园", Color::rgb(236, 190, 52), "08：01：09" }, { "出园", Color::rgb(111, 203, 250), "17：30：05" },
        { "入园", Color::rgb(236, 190, 52), "－－" } };
    detail->tableView()->layoutIfNeeded();
    for (int r = 0; r < 3; ++r) {
        SCOPED_TRACE(r);
        auto cell = std::dynamic_pointer_cast<AttendanceUserDetailCellTableViewCell>(detail->tableView()->cellForRowAtIndexPath(IndexPath::forRow(r, 0)));
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->flag->text(), rows[r].flag);
        EXPECT_EQ(cell->flag->backgroundColor(), rows[r].colour);
        EXPECT_EQ(cell->time->text(), rows[r].time);
    }
    EXPECT_EQ(sent("kaoqinDetails", "requestUserId"), std::vector<std::string> { "41" });
    EXPECT_EQ(sent("kaoqinDetails", "requestUserType"), std::vector<std::string> { "0" });
    EXPECT_FALSE(detail->rightProgress()->isAnimating());
    ASSERT_TRUE(ViewRenderer::writePng(*window, drawingPath("attendance/day-detail.png"), 2));
}

// Covers a refusal by the school, which shows the server's own failInfo, and an HTTP 500, which
// shows the general connection text. After both, the three days stay and page 2 is still the next
// one, so a later pull can ask for it again.
TEST_F(AttendanceDayListTest, FailuresToastAndKeepTheDays)
{
    signInTeacher("");
    setDays(days(3));
    auto screen = openDays();
    auto& list = *screen->userListView();
    // Takes over from the fixture's paged answers for this path, so it is set after the first page
    // has loaded.
    server.answer("GET", "entrance.do?kaoqinList", Answer::envelope({ { "result", 1 }, { "failInfo", "考勤查询失败" } }));
    pullFooter(list, 2);
    EXPECT_TRUE(toasted("考勤查询失败"));
    server.answer("GET", "entrance.do?kaoqinList", Answer::text("", "text/plain", 500));
    pullFooter(list, 3);
    EXPECT_TRUE(waitFor([&] { return toasted("数据获取失败，请检查网络连接"); }));
    EXPECT_EQ(list.data.size(), 3u);
    EXPECT_EQ(list.listPager().nextPage(), 2);
    // An answer of another request's tag changes nothing.
    list.dataComplete({ { "result", 0 }, { "resultInfo", days(2) } }, AttendanceService::kaoqinDetailTag);
    // That answer was a successful one with two days, so the tag is the one reason for it to be
    // ignored; taken as a page, it would have changed the size or the next page.
    EXPECT_EQ(list.data.size(), 3u);
    EXPECT_EQ(list.listPager().nextPage(), 2);
    EXPECT_FALSE(screen->rightProgress()->isAnimating());
    ASSERT_TRUE(ViewRenderer::writePng(*window, drawingPath("attendance/day-list.png"), 2));
}

}
}
