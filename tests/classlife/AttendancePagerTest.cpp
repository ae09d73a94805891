// The teachers' attendance screen: its pages by rights and class, paging by button and by swipe,
// the counting spinner and the class choice's reload after a marking; and the main roads of a
// parent and of a teacher.
#include "tests/classlife/AttendanceFixture.h"
#include "tests/support/Drawings.h"
#include "tests/support/ImageTools.h"

#include "classlife/attendance/AttendanceManViewController.h"
#include "classlife/attendance/AttendanceManageItem.h"
#include "classlife/attendance/AttendanceManageView.h"
#include "classlife/attendance/AttendancePagerViewController.h"
#include "classlife/attendance/AttendanceSelClassView.h"
#include "classlife/attendance/AttendanceUserDetailViewController.h"
#include "classlife/attendance/AttendanceUserLidtViewController.h"
#include "classlife/attendance/AttendanceUserListView.h"

#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ViewRenderer.h"

#include <algorithm>

namespace vorlo::test {
namespace {

// The school has two classes, three children and two teachers not yet in, all set in the
// constructor because the pager starts loading as soon as it opens.
class AttendancePagerTest : public AttendanceFixture {
protected:
    AttendancePagerTest()
    {
        school->classes = Json::array({ Json { { "id", 5 }, { "className", "大一班" } }, Json { { "id", 6 }, { "className", "大二班" } } });
        setList(0, "notIn", people(601, 3));
        setList(1, "notIn", people(701, 2));
    }
    // Makes the screen by its name, with the rights as named values, the way the app's screen
    // table does. Mind the order: teachers come first here, while pagesFor and the case table put
    // students first.
    std::shared_ptr<AttendancePagerViewController> openPager(bool teachers, bool students)
    {
        auto screen = AppSeams::shared().screens.make(
            "AttendancePagerViewController", Json { { "haveTeacherPermission", teachers }, { "haveStudentsPermission", students } });
        return openOnHomeTab<AttendancePagerViewController>(screen);
    }
    // Both parts are needed: the count says that no page is waiting any more, the spinner that the
    // screen has acted on it.
    bool idle(const AttendancePagerViewController& pager) { return pager.progressCount() == 0 && !pager.rightProgress()->isAnimating(); }
};

TEST_F(AttendancePagerTest, ThePagesFollowTheRightsAndTheClass)
{
    using Page = AttendancePagerViewController::Page;
    // The three flags stand in the order of pagesFor; the titles and the pages describe the same
    // two places, once as text and once as content.
    struct Case {
        bool students, teachers, hasClass;
        const char* first;
        const char* second;
        Page firstPage, secondPage;
    };
    // The first page is the class choice with the students' right, else the user's own class if
    // there is one. The second is the teachers with their right, else the own days. Without a
    // class and without the students' right, the teachers move to the front and the own days
    // follow; with no right at all, the class choice and the teachers are shown.
    const Case cases[] = {
        { true, false, true, "学生", "我的", Page::ClassChoice, Page::OwnDays },
        { true, true, true, "学生", "老师", Page::ClassChoice, Page::Teachers },
        { false, false, true, "学生", "我的", Page::OwnClass, Page::OwnDays },
        { false, true, true, "学生", "老师", Page::OwnClass, Page::Teachers },
        { false, true, false, "老师", "我的", Page::Teachers, Page::OwnDays },
        { false, false, false, "学生", "老师", Page::ClassChoice, Page::Teachers },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.first) + c.second + (c.hasClass ? " with a class" : " without"));
        // The rights given at sign-in stay empty, so the pages can follow only from the two values
        // passed to openPager and from classId, where 0 means no class.
        signInTeacher("");
        UserInfo::sharedUserInfo()->classId = c.hasClass ? 5 : 0;
        auto pager = openPager(c.teachers, c.students);
        EXPECT_EQ(pager->fistPage()->currentTitle(), c.first);
        EXPECT_EQ(pager->secondPage()->currentTitle(), c.second);
        // The rule is checked by itself here and then against the views really built, so a fault
        // in either can be told apart.
        auto pages = AttendancePagerViewController::pagesFor(c.students, c.teachers, c.hasClass);
        EXPECT_EQ(pages.first, c.firstPage);
        EXPECT_EQ(pages.second, c.secondPage);
        // Works out a page's kind from its first subview. The children's and the teachers' lists
        // share one view class, so the type cannot separate them; the teachers' one is known by
        // being the pager's own teacherManageView.
        auto holds = [&](const std::shared_ptr<ScrollView>& page) -> Page {
            const auto& view = page->subviews().at(0);
            if (std::dynamic_pointer_cast<AttendanceSelClassView>(view))
                return Page::ClassChoice;
            if (std::dynamic_pointer_cast<AttendanceUserListView>(view))
                return Page::OwnDays;
            return view == pager->teacherManageView() ? Page::Teachers : Page::OwnClass;
        };
        EXPECT_EQ(holds(pager->firstView()), c.firstPage);
        EXPECT_EQ(holds(pager->secondView()), c.secondPage);
        if (pager->studentManageView()) {
            ASSERT_TRUE(waitFor([&] { return !sent("babyKaoqin", "classId").empty(); }));
            // The last request is the one to read, because the server still remembers those of the
            // earlier rounds.
            EXPECT_EQ(sent("babyKaoqin", "classId").back(), "5");
        }
        // The round ends only when its answers are in, so none of them arrives while the next
        // pager is being built.
        EXPECT_TRUE(waitFor([&] { return idle(*pager); }));
        navigation->popViewController(false);
        env.runUntilIdle();
    }
}

TEST_F(AttendancePagerTest, ATapAndASwipeSelectTheSamePage)
{
    auto pager = openPager(true, true);
    ASSERT_TRUE(waitFor([&] { return idle(*pager); }));
    const double w = pager->scroll()->bounds().width();
    // The page is the window's 667 less 108, which gives 559.
    EXPECT_EQ(pager->firstView()->frame(), (Rect { 0, 0, w, 667 - 108 }));
    EXPECT_EQ(pager->secondView()->frame().x(), w);
    EXPECT_EQ(pager->scroll()->contentSize().width, 2 * w);
    tapOn(*pager->secondPage());
    // One second on the test clock takes the paging animation to its end; before that the offset
    // would still be between 0 and the width.
    env.advanceBy(seconds(1));
    EXPECT_EQ(pager->currentTag(), 1);
    EXPECT_EQ(pager->scroll()->contentOffset().x, w);
    const auto tapped = drawingPath("attendance/pager-tapped.png");
    ASSERT_TRUE(ViewRenderer::writePng(*window, tapped, 1));

    // Back to the first page, or the swipe would end where it began and show nothing.
    tapOn(*pager->fistPage());
    env.advanceBy(seconds(1));
    EXPECT_EQ(pager->currentTag(), 0);
    // The swipe is imitated in two steps: the offset is moved to the second page, then the end of
    // the movement is reported by hand, which is when the pager reads the offset and selects the
    // page.
    pager->scroll()->setContentOffset({ w, 0 });
    pager->scrollViewDidEndDecelerating(*pager->scroll());
    env.advanceBy(seconds(1));
    EXPECT_EQ(pager->currentTag(), 1);
    const auto swiped = drawingPath("attendance/pager-swiped.png");
    ASSERT_TRUE(ViewRenderer::writePng(*window, swiped, 1));
    // The two drawings must agree byte for byte, so the buttons and any marker have to end up in
    // the same state whichever way the page was reached.
    EXPECT_EQ(readBytes(tapped), readBytes(swiped));
}

TEST_F(AttendancePagerTest, TheSpinnerRunsUntilEveryPageHasAnswered)
{
    // Held before the pager opens, so that no list can be answered before the test looks at the
    // spinner.
    school->holdLists = true;
    auto pager = openPager(true, true);
    ASSERT_TRUE(waitForRequests("GET", "entrance.do?class", 1));
    // One page is still waiting while the lists are held, and that alone has to keep the spinner
    // turning.
    ASSERT_TRUE(waitFor([&] { return pager->progressCount() == 1; }));
    EXPECT_TRUE(pager->rightProgress()->isAnimating());
    school->holdLists = false;
    server.releaseStalls();
    EXPECT_TRUE(waitFor([&] { return idle(*pager); }));
}

// A teacher with both rights: the class choice and the teachers; a class marked; back, the class
// choice loads again.
TEST_F(AttendancePagerTest, MainRoadOfATeacherMarkingChildrenIn)
{
    signInTeacher("sch:attendance:student,sch:attendance:teacher");
    auto pager = openPager(true, true);
    EXPECT_EQ(pager->fistPage()->currentTitle(), "学生");
    EXPECT_EQ(pager->secondPage()->currentTitle(), "老师");
    ASSERT_TRUE(waitFor([&] { return idle(*pager); }));
    // The class list, the school's children count, the teachers and their count.
    EXPECT_EQ(sent("class", "schoolId"), std::vector<std::string> { "3" });
    // The two counts are asked at once, so they reach the server in either order.
    auto counts = sent("kaoqinCount", "type");
    std::sort(counts.begin(), counts.end());
    EXPECT_EQ(counts, (std::vector<std::string> { "0", "1" }));
    EXPECT_EQ(sent("teacherKaoqin", "schoolId"), std::vector<std::string> { "3" });
    auto choice = pager->selClassView();
    // The parts add up to 218, and the page's content height has to follow that sum or the lower
    // end could not be scrolled to.
    EXPECT_EQ(choice->frame().height(), 80 + 9 + 120 + 9);
    EXPECT_EQ(pager->firstView()->contentSize().height, choice->frame().height());
    EXPECT_EQ(choice->inNumLabel->text(), "0人");
    ASSERT_TRUE(ViewRenderer::writePng(*window, drawingPath("attendance/pager.png"), 2));

    // Row 0 is the class with id 5, the first of the two set in the constructor.
    tapRow(*choice->tableView, 0);
    ASSERT_TRUE(waitFor([&] { return top<AttendanceManViewController>() != nullptr; }));
    auto classScreen = top<AttendanceManViewController>();
    auto& manage = *classScreen->studentManageView();
    // Both sections are awaited, since the taps below need the grid in its final place.
    ASSERT_TRUE(waitFor([&] { return !manage.loading && manage.in.shown && manage.out.shown; }));
    env.runUntilIdle();
    tapOn(*manage.in.itemAllBtn);
    ASSERT_TRUE(manage.in.views);
    // All three children are checked by the tap before; this one takes out index 1, which is 602,
    // leaving 601 and 603.
    tapOn(*(*manage.in.views)[1]->logo);
    tapOn(*manage.in.itemCancelBtn);
    ASSERT_TRUE(waitFor([&] { return toasted("操作成功"); }));
    EXPECT_EQ(sent("update", "ids"), std::vector<std::string> { "601,603" });
    EXPECT_EQ(sent("update", "direct"), std::vector<std::string> { "1" });
    // The first list request came from opening the class, the second from the successful marking.
    ASSERT_TRUE(waitForRequests("GET", "entrance.do?babyKaoqin", 2));
    EXPECT_TRUE(AppDelegate::shared()->flags().isStuNeedRefresh);

    // Going back brings the pager forward again: it finds the flag raised, lowers it and asks for
    // the classes a second time.
    navigation->popViewController(false);
    env.runUntilIdle();
    EXPECT_FALSE(AppDelegate::shared()->flags().isStuNeedRefresh);
    EXPECT_TRUE(waitForRequests("GET", "entrance.do?class", 2));
    // The school's children counted again (before: theirs and the teachers').
    EXPECT_TRUE(waitFor([&] {
        // The counts asked by the class screen carry class 5 and so stay out of this sum. The
        // three without a class are the children and the teachers at the start, and the children
        // once more after the return.
        const auto classes = sent("kaoqinCount", "classId");
        return std::count(classes.begin(), classes.end(), "<none>") == 3;
    }));
}

// A parent from the home page's entry: the cached days at once, then page 1 in their place; the
// second day opens its events.
TEST_F(AttendancePagerTest, MainRoadOfAParentReadingTheChildsDays)
{
    signInParent();
    // The cached days lie in January and the server's in March, so the day shown tells where it
    // came from: "09日" is the cache, "20日" the answer.
    DataManager::insertAttendanceData(Json::array({ day(9, "2026-01-09"), day(8, "2026-01-08") }), static_cast<std::int32_t>(kParentId));
    setDays(days(4));
    school->events = Json::array({ Json { { "createTime", "2026-03-19 08:01:09" }, { "direct", 1 } },
        Json { { "createTime", "2026-03-19 17:30:05" }, { "direct", 0 } } });
    school->holdLists = false;
    auto screen = AppSeams::shared().screens.make("AttendanceUserLidtViewController");
    // The home page opens the day list for a parent; with the answer held the cached days show.
    server.answer("GET", "entrance.do?kaoqinList", [&] {
        // This answer is a success with four days, but it is stalled: it reaches the client only
        // on releaseStalls.
        Answer held = Answer::envelope({ { "result", 0 }, { "resultInfo", days(4) } });
        held.stall = true;
        return held;
    }());
    // Counted before the screen opens, so the wait below means the request of this very screen.
    const auto asked = countOf("GET", "entrance.do?kaoqinList");
    auto list = openOnHomeTab<ViewController>(screen);
    auto& days = *std::dynamic_pointer_cast<AttendanceUserLidtViewController>(list)->userListView();
    EXPECT_EQ(days.todayDay->text(), "09日");
    // A release before the request has reached the server would leave it held.
    ASSERT_TRUE(waitForRequests("GET", "entrance.do?kaoqinList", asked + 1));
    server.releaseStalls();
    ASSERT_TRUE(waitFor([&] { return days.todayDay->text() == "20日"; }));
    // The rows are read straight from the database file with the sqlite3 command, past the app's
    // own code. The user 3003 is the parent, and the four March days have replaced the two from
    // January.
    EXPECT_EQ(runCommand("sqlite3 " + test::quoted(std::filesystem::path(DataManager::databasePath())) + " 'select DATE from attendance_info where userId=3003 order by id'"),
        "2026-03-20\n2026-03-19\n2026-03-18\n2026-03-17\n");
    env.advanceBy(seconds(1));
    env.runUntilIdle();
    // The newest day, the 20th, stands in the head of the list, so row 0 of the table is already
    // the second day, the 19th.
    tapRow(*days.tableView, 0);
    ASSERT_TRUE(waitFor([&] { return top<AttendanceUserDetailViewController>() && top<AttendanceUserDetailViewController>()->data().size() == 2; }));
    // The events are asked for user 41 and not for the parent who is signed in, 3003.
    EXPECT_EQ(sent("kaoqinDetails", "requestUserId"), std::vector<std::string> { "41" });
    EXPECT_EQ(sent("kaoqinDetails", "date"), std::vector<std::string> { "2026-03-19" });
}

}
}
