// The ranking screen against the fake server: the two lists, their cache and own values, paging and
// its limits, the segment and the line.
#include "tests/mall/score/ScoreScreenFixture.h"

#include "mall/ranking/GrowthRankingController.h"
#include "mall/ranking/RankingViewController.h"
#include "mall/ranking/RankViewController.h"
#include "widgets/cells/RankingCell.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/JsonReaders.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/SegmentedControl.h"

#include <array>
#include <cstdio>
#include <fstream>

using namespace vorlo;
using namespace vorlo::test;

namespace {

// Checks the ranking screen's score and growth lists by what they show, what they request and what
// they leave on disk. Each test sets its server answers first, because showing the screen in
// open() already sends the first requests, and then waits on row counts and the pagers. The score
// paths are answered as GET requests with a query, while the growth paths carry JSON bodies. Both
// lists fill one cached table, so whichever was stored last supplies the starting rows of both at
// the next opening. Each user's own rank and values are kept separately, in the user defaults.
constexpr const char* parentPath = "member.do?memberScore";
constexpr const char* teacherPath = "member.do?teacherScore";
constexpr const char* ownScorePath = "member.do?currentScore";
constexpr const char* growthPath = "app/homePage/personalGrowRank";
constexpr const char* ownGrowthPath = "app/homePage/getMyGrowInfo";

// Scores fall as n rises (0 gives 1000, 2 gives 998), so the records are already in ranking order.
// Relation 1 shows as "的妈妈" after the name.
Json scoreRecord(int n) { return { { "babyName", "宝宝" + std::to_string(n) }, { "relation", 1 }, { "scoreNum", 1000 - n }, { "rankStatus", 0 }, { "logoUrl", "" } }; }
// Holds a scoreNum of 1 beside growValue, so a list reading the wrong field would show 1 instead
// of 500 - n. Relation 2 shows as "的爸爸".
Json growthRecord(int n) { return { { "babyName", "成长" + std::to_string(n) }, { "relation", 2 }, { "growValue", 500 - n }, { "scoreNum", 1 }, { "level", 3 } }; }
// Covers from up to, but not including, from + count: (scoreRecord, 20, 2) makes records 20 and
// 21. A count of 0 gives an empty array.
Json records(Json (*make)(int), int from, int count)
{
    Json list = Json::array();
    for (int n = from; n < from + count; ++n)
        list.push_back(make(n));
    return list;
}

// Runs a shell command and gives its output.
std::string run(const std::string& command)
{
    std::string out;
    // If the pipe cannot be opened the result is an empty string. The exit status and the error
    // output are not passed on, so callers compare the whole text.
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        // fgets takes at most 255 characters at a time; longer lines arrive in pieces and are
        // joined by the append.
        std::array<char, 256> buffer {};
        while (std::fgets(buffer.data(), buffer.size(), pipe))
            out += buffer.data();
        ::pclose(pipe);
    }
    return out;
}

class RankingTest : public ScoreScreenFixture {
protected:
    // Sets the own-value answers before any screen exists, so tests about the lists alone need
    // not. A test that wants these answers held back sets its own over them.
    RankingTest()
    {
        answerGet(ownScorePath, couponOk({ { "scoreNum", 860 }, { "currentRank", 12 } }));
        answer(ownGrowthPath, couponOk({ { "currentRank", 4 }, { "growValue", 377 } }));
    }

    // The values become the screen's arguments; with none, the score page comes first. The check
    // is an EXPECT because gtest's ASSERT macros cannot be used in a function that returns a
    // value.
    std::shared_ptr<RankViewController> open(Json values = Json::object())
    {
        auto made = std::dynamic_pointer_cast<RankViewController>(AppSeams::shared().screens.make("RankViewController", ScreenArgs(values)));
        EXPECT_TRUE(made);
        show(made);
        return made;
    }
    // Closes the screen and drains what it still had in flight.
    void close()
    {
        // The screen leaves first and the held answers are released afterwards, so they arrive
        // with the screen already popped and do not spill into the next opening.
        navigation->popToRootViewController(false);
        server.releaseStalls();
        env.runUntilIdle();
    }
    // Row 0 of either list holds the user's own values, and the first label with text is taken as
    // that line. The layout pass comes first so that the table has made its cells; with no cell
    // the result is empty.
    std::string header(RankListController& list)
    {
        window->layoutIfNeeded();
        auto cell = list.table()->cellForRowAtIndexPath(IndexPath::forRow(0, 0));
        for (const auto& view : cell ? cell->contentView()->subviews() : std::vector<std::shared_ptr<View>> {})
            if (auto label = std::dynamic_pointer_cast<Label>(view); label && !label->text().empty())
                return label->text();
        return {};
    }
    // Positions count ranking entries from 0, one row behind the table because row 0 is the
    // header: position 4 is table row 5. The result is null if the row has no RankingCell at the
    // moment.
    std::shared_ptr<RankingCell> row(RankListController& list, int position)
    {
        window->layoutIfNeeded();
        return std::dynamic_pointer_cast<RankingCell>(list.table()->cellForRowAtIndexPath(IndexPath::forRow(position + 1, 0)));
    }
    // The row count alone is not enough: cached rows can give the right number while the request
    // is still running.
    bool loaded(RankListController& list, std::size_t count) { return list.tableData().size() == count && !list.listPager().isLoading(); }
};

}

TEST_F(RankingTest, FirstOpeningShowsZerosThenOwnValuesAndLaterOpeningsStartFromTheCache)
{
    // The score page comes first, the growth page (stored last) after it; the own values wait.
    answerGet(parentPath, couponOk(records(scoreRecord, 0, 3)));
    // The held answers keep the own values at zero until releaseStalls(), so the first display can
    // be checked without a race.
    stallGet(ownScorePath, couponOk({ { "scoreNum", 860 }, { "currentRank", 12 } }));
    stall(ownGrowthPath, couponOk({ { "currentRank", 4 }, { "growValue", 377 } }));
    stall(growthPath, couponOk(records(growthRecord, 0, 2)));
    auto screen = open();
    ASSERT_TRUE(screen->rankingVC() && screen->growthRankingVC());
    EXPECT_EQ(screen->titleLabel()->text(), "排行榜");
    EXPECT_EQ(header(*screen->rankingVC()), "我的排名：0    我的积分：0");
    EXPECT_EQ(header(*screen->growthRankingVC()), "我的排名：0    我的成长值：0");
    ASSERT_TRUE(waitFor([&] { return loaded(*screen->rankingVC(), 3); }));
    // The rows are in, but the own values are still held, so the header must not have changed.
    EXPECT_EQ(header(*screen->rankingVC()), "我的排名：0    我的积分：0");

    // From here on new requests are answered at once; the release below lets go of those already
    // held.
    answer(growthPath, couponOk(records(growthRecord, 0, 2)));
    answer(ownGrowthPath, couponOk({ { "currentRank", 4 }, { "growValue", 377 } }));
    answerGet(ownScorePath, couponOk({ { "scoreNum", 860 }, { "currentRank", 12 } }));
    server.releaseStalls();
    ASSERT_TRUE(waitFor([&] { return loaded(*screen->growthRankingVC(), 2); }));
    ASSERT_TRUE(waitFor([&] { return screen->rankingVC()->userCurRank() == 12 && screen->growthRankingVC()->userCurRank() == 4; }));
    env.runUntilIdle();
    EXPECT_EQ(header(*screen->rankingVC()), "我的排名：12    我的积分：860");
    EXPECT_EQ(header(*screen->growthRankingVC()), "我的排名：4    我的成长值：377");
    // Both the parent's pages and the own values went out with the parent's ids.
    auto page = gets(parentPath).at(0);
    // Query values are text, while the growth request below carries numbers in its JSON body.
    EXPECT_EQ(page.queryValue("pageNum"), "1");
    EXPECT_EQ(page.queryValue("userId"), "11");
    EXPECT_EQ(page.queryValue("schoolId"), "3");
    // The own score is a single record, so its request has no page number.
    EXPECT_FALSE(gets(ownScorePath).at(0).queryValue("pageNum"));
    auto growth = sent(growthPath).at(0).json();
    EXPECT_EQ(growth["pageIndex"], 1);
    EXPECT_EQ(growth["classId"], 5);
    EXPECT_EQ(growth["account"], "13800000001");
    writeScorePng("score-page.png");
    close();

    // Opened again while the pages are on their way: the cached rows and the kept own values show.
    stallGet(parentPath, couponOk(records(scoreRecord, 0, 3)));
    stall(growthPath, couponOk(records(growthRecord, 0, 2)));
    auto again = open();
    // Read straight after opening, with no wait: these values can only be the kept ones.
    EXPECT_EQ(again->rankingVC()->userCurRank(), 12);
    EXPECT_EQ(again->growthRankingVC()->userCurGrowth(), 377);
    // Storing the two growth rows replaced the three score rows, so the score list starts with
    // two.
    ASSERT_EQ(again->rankingVC()->tableData().size(), 2u) << "the growth list stored last";
    auto first = row(*again->rankingVC(), 0);
    ASSERT_TRUE(first);
    // growthRecord(0) has growValue 500, which the cache keeps in its scoreNum column; the score
    // list therefore shows 500 and not 1000.
    EXPECT_EQ(first->amount->text(), "500");
    EXPECT_EQ(first->name->text(), "成长0的爸爸");
    EXPECT_EQ(row(*again->growthRankingVC(), 1)->amount->text(), "499");
    writeScorePng("score-page-cached.png");

    // The cache file and the defaults as other programs read them.
    const std::string rows = run("sqlite3 '" + DataManager::databasePath() + "' 'select babyName, scoreNum, userId, userType from sys_rank order by id'");
    // Each row ends with the user id 11 and user type 0, the parent signed in here.
    EXPECT_EQ(rows, "成长0|500|11|0\n成长1|499|11|0\n");
    // Writes the defaults to their file, since the Python process sees only what is on disk.
    UserDefaults::standard().synchronize();
    // The script has only single quotes inside because the shell command puts it in double quotes.
    const std::string script = "import plistlib,sys; d=plistlib.load(open(sys.argv[1],'rb')); "
                               "print(d['userCurRank011'], d['userCurScore011'], d['userCurGrowthRank011'], d['userCurGrow011'])";
    EXPECT_EQ(run("python3 -c \"" + script + "\" '" + UserDefaults::standardPath().string() + "'"), "12 860 4 377\n");
}

TEST_F(RankingTest, LoadMoreStopsAtTheUserTypesLastPageOrAtAnEarlyEmptyPage)
{
    // fullPages is how many pages the server fills; lastAsked is the highest page the list may
    // request. The expected rows and toasts follow from these two.
    struct Case {
        const char* name;
        bool teacher;
        int fullPages;
        int lastAsked;
    };
    // With two rows a page, the parent ends with 5 pages and 10 rows, the teacher with 10 pages
    // and 20 rows. In the third case page 3 is empty, which leaves 4 rows.
    const Case cases[] = {
        { "a parent stops at page 5", false, 9, 5 },
        { "a teacher stops at page 10", true, 12, 10 },
        { "an empty page 3 ends it early", false, 2, 3 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases run in one fixture, so requests and toasts of the previous case would
        // otherwise be counted again.
        server.clearRequests();
        env.toasts.clear();
        // The type is set in both branches because the third case is a parent again, straight
        // after the teacher.
        if (c.teacher)
            signInTeacher();
        else
            UserInfo::sharedUserInfo()->userType = 0;
        const char* path = c.teacher ? teacherPath : parentPath;
        // The page count is copied into the handler, so it does not depend on the loop variable.
        // Page 3 starts at record 30, so no two pages share a record.
        server.respond("GET", path, [full = c.fullPages](const FakeSchoolServer::Request& request) {
            const int number = std::stoi(request.queryValue("pageNum").value_or("0"));
            return FakeSchoolServer::Answer::envelope(couponOk(number <= full ? records(scoreRecord, number * 10, 2) : Json::array()));
        });
        answer(growthPath, couponOk(Json::array()));
        auto screen = open();
        auto& list = *screen->rankingVC();
        ASSERT_TRUE(waitFor([&] { return loaded(list, 2); }));
        // Ten pages need nine pulls, so twelve tries are enough and the missing footer ends the
        // loop. The bound keeps a footer that never goes from looping for ever.
        for (int tries = 0; tries < 12 && list.table()->footer(); ++tries) {
            // Counted before the pull, so the wait below cannot be satisfied by an earlier
            // request.
            const std::size_t asked = gets(path).size();
            list.footerRefreshing();
            ASSERT_TRUE(waitFor([&] { return gets(path).size() > asked && !list.listPager().isLoading(); }));
        }
        env.runUntilIdle();
        EXPECT_FALSE(list.table()->footer());
        EXPECT_EQ(gets(path).back().queryValue("pageNum"), std::to_string(c.lastAsked));
        // An empty page adds no rows: min(9, 5) = 5 pages give 10 rows, min(2, 3) = 2 give 4.
        const int kept = std::min(c.fullPages, c.lastAsked);
        EXPECT_EQ(list.tableData().size(), static_cast<std::size_t>(kept * 2));
        // The toast belongs to an empty page, not to the page limit: 2 < 3 expects one, 9 < 5 is
        // false and expects none.
        EXPECT_EQ(toastCount(Bundle::localizedString("TOAST_NO_MORE_DATA", "")), c.fullPages < c.lastAsked ? 1u : 0u);
        close();
    }
}

TEST_F(RankingTest, AnEmptyFirstPageShowsTheEmptyPanelOnlyWithNothingCached)
{
    // One list gets an empty array and the other a null payload; both must count as an empty page.
    answerGet(parentPath, couponOk(Json::array()));
    answer(growthPath, couponOk(nullptr));
    auto screen = open();
    // The row counts stay at 0 here, so only the pagers can tell that both answers are in.
    ASSERT_TRUE(waitFor([&] { return !screen->rankingVC()->listPager().isLoading() && !screen->growthRankingVC()->listPager().isLoading(); }));
    env.runUntilIdle();
    ASSERT_TRUE(ListEmptyView::current());
    // There is one current panel for both lists and the order of the two answers is not fixed, so
    // either list's view is accepted.
    EXPECT_TRUE(ListEmptyView::current()->superview() == screen->growthRankingVC()->view()
        || ListEmptyView::current()->superview() == screen->rankingVC()->view());
    EXPECT_FALSE(screen->rankingVC()->table()->footer());
    EXPECT_FALSE(screen->growthRankingVC()->table()->footer());
    EXPECT_FALSE(toasted(Bundle::localizedString("TOAST_NO_MORE_DATA", "")));
    close();
    // The panel is reached through a static accessor and must be gone before the second half can
    // check that none appears.
    ListEmptyView::dismiss();

    // Two rows are put straight into the cache for user 11 of type 0, so both lists open with
    // content.
    DataManager::insertRankData(records(scoreRecord, 0, 2), 11, 0);
    auto cached = open();
    ASSERT_TRUE(waitFor([&] { return !cached->rankingVC()->listPager().isLoading() && !cached->growthRankingVC()->listPager().isLoading(); }));
    env.runUntilIdle();
    EXPECT_FALSE(ListEmptyView::current());
    EXPECT_EQ(cached->rankingVC()->tableData().size(), 2u);
    // Both lists start with the cached rows and each reports its empty first page, which makes
    // two. The first half showed none.
    EXPECT_EQ(toastCount(Bundle::localizedString("TOAST_NO_MORE_DATA", "")), 2u);
}

TEST_F(RankingTest, AFailedOrRefusedLoadMoreAsksForTheSamePageAgain)
{
    answer(growthPath, couponOk(Json::array()));
    // The queue is used up in order: page 1, a dropped connection, a refusal, page 2, page 3. Page
    // 2 is therefore asked for three times.
    enqueueGet(parentPath, couponOk(records(scoreRecord, 0, 2)));
    FakeSchoolServer::Answer dropped;
    // A lost connection and an answer with result 1 are different failures: the first shows a
    // general network message, the second the server's own failInfo.
    dropped.dropConnection = true;
    server.enqueue("GET", parentPath, dropped);
    enqueueGet(parentPath, { { "result", 1 }, { "failInfo", "排行榜维护中" } });
    enqueueGet(parentPath, couponOk(records(scoreRecord, 2, 2)));
    enqueueGet(parentPath, couponOk(records(scoreRecord, 4, 1)));
    auto screen = open();
    auto& list = *screen->rankingVC();
    ASSERT_TRUE(waitFor([&] { return loaded(list, 2); }));

    // A second pull while one is on its way sends nothing more.
    list.footerRefreshing();
    // Were this sent too, it would use up the queued refusal and the request count would pass 2.
    list.footerRefreshing();
    ASSERT_TRUE(waitFor([&] { return gets(parentPath).size() == 2 && !list.listPager().isLoading(); }));
    EXPECT_TRUE(toasted("数据获取失败，请检查网络连接"));
    list.footerRefreshing();
    ASSERT_TRUE(waitFor([&] { return gets(parentPath).size() == 3 && !list.listPager().isLoading(); }));
    EXPECT_TRUE(toasted("排行榜维护中"));
    list.footerRefreshing();
    ASSERT_TRUE(waitFor([&] { return loaded(list, 4); }));
    list.footerRefreshing();
    ASSERT_TRUE(waitFor([&] { return loaded(list, 5); }));

    std::vector<std::string> asked;
    for (const auto& request : gets(parentPath))
        asked.push_back(request.queryValue("pageNum").value_or("?"));
    // The page number moves on only after a successful answer, so both failures repeat page 2.
    EXPECT_EQ(asked, (std::vector<std::string> { "1", "2", "2", "2", "3" }));
    EXPECT_EQ(list.listPager().loadedPage(), 3);
    window->layoutIfNeeded();
    // Table row 5 is position 4 behind the header; it is scrolled into view so that the table has
    // a cell for it.
    list.table()->scrollToRowAtIndexPath(IndexPath::forRow(5, 0), TableViewScrollPosition::Bottom, false);
    window->layoutIfNeeded();
    EXPECT_EQ(row(list, 4)->rank->text(), "第5名");
    EXPECT_EQ(row(list, 4)->name->text(), "宝宝4的妈妈");
}

TEST_F(RankingTest, TheGrowthPageOpensSelectedAndTheLineMovesOnlyOnceTheOtherPageIsReached)
{
    answerGet(parentPath, couponOk(records(scoreRecord, 0, 2)));
    answer(growthPath, couponOk(records(growthRecord, 0, 2)));
    auto screen = open({ { "showScoreRank", false } });
    EXPECT_FALSE(screen->firstShowScoreRank());
    env.runUntilIdle();
    EXPECT_EQ(screen->segmentControl()->selectedSegmentIndex(), 1);
    // The two lists lie side by side, each 375 wide, so this offset is the second page.
    EXPECT_DOUBLE_EQ(screen->scrollView()->contentOffset().x, 375);
    // The line is inset by 30 on both sides of its half: it starts at 187.5 + 30 = 217.5 and is
    // 127.5 wide.
    EXPECT_DOUBLE_EQ(screen->lineView()->frame().origin.x, 375 * 0.5 + 30);
    EXPECT_DOUBLE_EQ(screen->lineView()->frame().size.width, 375 * 0.5 - 60);
    ASSERT_TRUE(waitFor([&] { return loaded(*screen->rankingVC(), 2) && loaded(*screen->growthRankingVC(), 2); }));

    // A tap on "积分榜" scrolls back to the score page.
    auto segment = screen->segmentControl();
    // A quarter of the width, 93.75, is the middle of the left segment. The tap takes window
    // coordinates, hence the conversion.
    window->tapAt(segment->convertPoint({ 375 * 0.25, 25 }, window.get()));
    ASSERT_TRUE(waitFor([&] { return screen->scrollView()->contentOffset().x == 0; }));
    env.runUntilIdle();
    EXPECT_EQ(segment->selectedSegmentIndex(), 0);
    EXPECT_DOUBLE_EQ(screen->lineView()->frame().origin.x, 30);

    // A finger most of the way over: line and selection stay until the growth page is reached.
    screen->scrollView()->beginDrag();
    // Moving the finger 300 to the left raises the offset from 0 to 300, still short of the 375
    // where the growth page is reached.
    screen->scrollView()->moveDrag({ -300, 0 });
    EXPECT_DOUBLE_EQ(screen->scrollView()->contentOffset().x, 300);
    EXPECT_EQ(segment->selectedSegmentIndex(), 0);
    EXPECT_DOUBLE_EQ(screen->lineView()->frame().origin.x, 30);
    screen->scrollView()->endDrag({ -2000, 0 });
    // The end of the deceleration is awaited too, so the line and the selection are read only once
    // the scroll has come to rest.
    ASSERT_TRUE(waitFor([&] { return screen->scrollView()->contentOffset().x == 375 && !screen->scrollView()->isDecelerating(); }));
    EXPECT_EQ(segment->selectedSegmentIndex(), 1);
    EXPECT_DOUBLE_EQ(screen->lineView()->frame().origin.x, 375 * 0.5 + 30);
    writeScorePng("growth-selected.png");
}
