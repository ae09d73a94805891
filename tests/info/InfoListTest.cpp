// The information list: the cached copy first, page 1 in its place, the cards of one window,
// the answers that change nothing, and the device's cache as the sqlite3 command line reads it.
#include "tests/info/InfoFixture.h"

#include "info/articles/InfoListCell.h"
#include "info/articles/VorloInfoDetailViewController.h"
#include "info/articles/VorloInfoViewController.h"

#include "widgets/cells/ListEmptyView.h"

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"

#include <atomic>
#include <fstream>
#include <map>
#include <mutex>

namespace vorlo::test {
namespace {

// Drives the list screen against a fake server that picks its answer by the page asked for, then
// checks the cards, the page the pager asks next, the toasts and the rows in the device's cache. A
// test gives its answers, and any cached cards, before open() pushes the screen, because page 1 is
// requested from there. The answers sit in one shared Pages object that the server's handler reads
// under a mutex, and its hold flag stalls an answer until releaseStalls(). Records are compared as
// nested lists of ids, so one expectation covers both the grouping and the order.
Json article(int id, int window, const std::string& sendTime, int isFirst = 0, const std::string& title = "")
{
    // An empty title becomes 资讯 and the id, so article(11, ...) is titled 资讯11, the text the cache
    // check expects.
    return { { "id", id }, { "window_id", window }, { "isFirst", isFirst }, { "title", title.empty() ? "资讯" + std::to_string(id) : title },
        { "logoUrl", "pic/" + std::to_string(id) + ".jpg" }, { "sendTime", sendTime } };
}

// Reduces cards to their ids and keeps both orders. A group without records still gives an empty
// list, because the entry is added before its records are read.
std::vector<std::vector<int>> idsOf(const Json& groups)
{
    std::vector<std::vector<int>> ids;
    for (const Json& group : groups) {
        ids.emplace_back();
        for (const Json& record : group)
            ids.back().push_back(record["id"].get<int>());
    }
    return ids;
}

class InfoListTest : public InfoFixture {
protected:
    // The plain screen stays at the bottom of the stack, so popToRootViewController can take a
    // list away again.
    InfoListTest() { show(std::make_shared<ViewController>()); }

    // Each page's answer, by the page the request asks for; a page without one repeats the last given.
    struct Pages {
        std::mutex mutex;
        // A JSON null stored for a page makes the handler answer with status 500 instead of an
        // envelope.
        std::map<int, Json> answers;
        Json last = Json { { "result", 0 }, { "resultInfo", Json::array() } };
        // Atomic because tests switch it without taking the mutex, while the handler reads it for
        // an answer.
        std::atomic<bool> hold { false };
    };
    // Stores the answer for its page and as the fallback, then registers the handler. After
    // answerPage(2, x) a request for page 5 also gets x, unless page 5 has an answer of its own.
    // The handler captures the shared Pages and not the fixture.
    void answerPage(int page, Json answer)
    {
        {
            std::lock_guard lock(m_pages->mutex);
            // Copied here and moved on the next line; the other way round the page would be given
            // an emptied value.
            m_pages->answers[page] = answer;
            m_pages->last = std::move(answer);
        }
        server.respond("GET", "infor.do?window", [pages = m_pages](const FakeSchoolServer::Request& request) {
            std::lock_guard lock(pages->mutex);
            const int page = std::stoi(request.queryValue("page").value_or("1"));
            auto found = pages->answers.find(page);
            if (found != pages->answers.end() && found->second.is_null())
                return Answer::text("", "text/plain", 500);
            Answer answer = Answer::envelope(found == pages->answers.end() ? pages->last : found->second);
            // The flag is read when the request is handled. Clearing hold later changes only later
            // answers; one already stalled needs releaseStalls().
            answer.stall = pages->hold.load();
            return answer;
        });
    }
    void answerAll(Json answer) { answerPage(1, std::move(answer)); }
    std::size_t pageRequests(int page) const
    {
        std::size_t count = 0;
        for (const auto& request : server.requestsTo("GET", "infor.do?window"))
            count += request.queryValue("page") == std::to_string(page);
        return count;
    }
    std::shared_ptr<Pages> m_pages = std::make_shared<Pages>();
    // With wait false it returns while page 1 may still be on its way, which lets a test see the
    // cached cards. The main loop runs once before the wait, so that a load not yet begun is not
    // taken for one that has ended.
    std::shared_ptr<VorloInfoViewController> open(bool wait = true)
    {
        auto list = std::dynamic_pointer_cast<VorloInfoViewController>(AppSeams::shared().screens.make("VorloInfoViewController"));
        navigation->pushViewController(list, false);
        env.runUntilIdle();
        if (wait) {
            EXPECT_TRUE(waitFor([&] { return !list->listPager().isLoading(); }));
            env.runUntilIdle();
        }
        return list;
    }
    // The SQL goes through a script file on standard input, so its own quotes need no escaping for
    // the shell. Fields come back parted by | and each row ends with a newline.
    std::string sqlite(const std::string& sql)
    {
        const auto script = env.root() / "query.sql";
        std::ofstream(script) << sql << "\n";
        return runCommand("sqlite3 -batch -noheader -separator '|' '" + DataManager::databasePath() + "' < '" + script.string() + "'");
    }
    // Lays the table out before asking for the cell. The result is null when the row has no
    // InfoListCell, so callers assert it first.
    std::shared_ptr<InfoListCell> card(VorloInfoViewController& list, int row)
    {
        list.tableView()->layoutIfNeeded();
        return std::dynamic_pointer_cast<InfoListCell>(list.tableView()->cellForRowAtIndexPath(IndexPath::forRow(row, 0)));
    }
};

TEST_F(InfoListTest, CachedCardsShowFirstAndPageOneReplacesThemScrolledToTheNewest)
{
    // Ids 1 and 2 do not occur in page 1, so a cached card left behind would show in the later
    // comparison.
    DataManager::insertInformationData(Json::array({ Json::array({ article(1, 1, "2026-01-01 08:00:00") }),
        Json::array({ article(2, 2, "2026-01-02 08:00:00") }) }));
    // Curly and straight quotes together: the title must come back unchanged from the label and
    // from the database.
    const std::string quoted = "“春游”通知：带上\"水壶\"";
    Json page1 = Json::array({ article(10, 7, "2026-03-01 08:00:00", 1, quoted), article(11, 7, "2026-03-01 08:00:01"),
        article(12, 8, "2026-03-02 08:00:00"), article(13, 9, "2026-03-03 08:00:00", 1) });
    // Set before the screen opens; otherwise page 1 could replace the cached cards before they are
    // checked.
    m_pages->hold = true;
    answerPage(1, { { "result", 0 }, { "resultInfo", page1 } });
    auto list = open(false);
    EXPECT_EQ(idsOf(list->infoGroupedArr()), (std::vector<std::vector<int>> { { 1 }, { 2 } })) << "the cached cards while page 1 loads";
    // The request must have reached the server before the release. Released earlier, there would
    // be nothing to free, and the answer would stall afterwards because hold is still set.
    ASSERT_TRUE(waitForRequests("GET", "infor.do?window", 1));
    server.releaseStalls();
    ASSERT_TRUE(waitFor([&] { return !list->listPager().isLoading(); }));
    env.runUntilIdle();
    EXPECT_EQ(idsOf(list->infoGroupedArr()), (std::vector<std::vector<int>> { { 10, 11 }, { 12 }, { 13 } }));
    auto table = list->tableView();
    // The list rests at its end, where the newest card is. The next check makes sure the content
    // is taller than the table, since otherwise the offset would be 0 and show nothing.
    EXPECT_EQ(table->contentOffset().y, std::max(0.0, table->contentSize().height - table->frame().height()));
    EXPECT_GT(table->contentSize().height, table->frame().height());
    const auto request = server.requestsTo("GET", "infor.do?window").front();
    auto user = UserInfo::sharedUserInfo();
    EXPECT_EQ(request.queryValue("userId"), std::to_string(user->userId.get<long long>()));
    EXPECT_EQ(request.queryValue("imei"), NoticeRequest::deviceDigest());
    EXPECT_EQ(request.queryValue("page"), "1");
    // The first two cards only, as the command line reads them.
    EXPECT_EQ(sqlite("SELECT inforId, window_id, isFirst, title FROM information_info;"),
        "10|7|1|" + quoted + "\n11|7|0|资讯11\n12|8|0|资讯12\n");
    draw("info-list");

    // The card's first item opens its article with its picture path.
    auto first = card(*list, 0);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->firstLabel->text(), quoted);
    // The second button stands for the card's second record, so article 11 opens and not the
    // headline 10.
    ASSERT_TRUE(fingerTap(*first->secondBtn));
    auto detail = top<VorloInfoDetailViewController>();
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->infoId(), 11);
    EXPECT_EQ(detail->inforLogoUrl(), "pic/11.jpg");
}

TEST_F(InfoListTest, RecordsAreGroupedByAdjacentWindowsOfAtMostFourHeadlineFirst)
{
    struct Case {
        const char* name;
        Json records;
        std::vector<std::vector<int>> groups;
    };
    const std::vector<Case> cases {
        { "five of one window", Json::array({ article(1, 5, "01"), article(2, 5, "02"), article(3, 5, "03"), article(4, 5, "04"), article(5, 5, "05") }),
            { { 1, 2, 3, 4 }, { 5 } } },
        { "interleaved windows", Json::array({ article(1, 5, "01"), article(2, 6, "02"), article(3, 5, "03"), article(4, 6, "04") }),
            { { 1 }, { 2 }, { 3 }, { 4 } } },
        { "a later headline leads", Json::array({ article(1, 5, "01"), article(2, 5, "02"), article(3, 5, "03", 1) }), { { 3, 1, 2 } } },
        { "sorted by time first", Json::array({ article(3, 5, "03"), article(1, 5, "01"), article(2, 6, "02") }), { { 1 }, { 2 }, { 3 } } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Sorting comes before grouping, and the last case shows why. In the order given, 3 and 1
        // share window 5 and would form one card; by time the windows run 5, 6, 5, which makes
        // three cards. In the headline case record 3 moves to the front, and 1 and 2 keep their
        // order behind it.
        EXPECT_EQ(idsOf(VorloInfoViewController::groupRecords(VorloInfoViewController::sortedRecords(c.records))), c.groups);
    }
    for (std::size_t n = 1; n <= 4; ++n)
        EXPECT_EQ(InfoListCell::rowHeight(n), 186 + 56 * double(n));

    // Row heights and collapsed items as the table shows them.
    answerAll({ { "result", 0 }, { "resultInfo", Json::array({ article(1, 5, "01"), article(2, 6, "02"), article(3, 6, "03"), article(4, 6, "04"),
                                                    article(5, 6, "05") }) } });
    auto list = open();
    ASSERT_EQ(list->infoGroupedArr().size(), 2u);
    // One record: 186 + 56 * 1 = 242. The second row holds four: 186 + 56 * 4 = 410.
    EXPECT_EQ(list->tableView()->rectForRowAtIndexPath(IndexPath::forRow(0, 0)).height(), 242);
    EXPECT_EQ(list->tableView()->rectForRowAtIndexPath(IndexPath::forRow(1, 0)).height(), 410);
    auto single = card(*list, 0);
    ASSERT_TRUE(single);
    // A card of one record hides its second button and first line and gives the fourth picture no
    // height, in keeping with the shorter row.
    EXPECT_TRUE(single->secondBtn->isHidden());
    EXPECT_EQ(single->fourthImage->frame().height(), 0);
    EXPECT_TRUE(single->line1->isHidden());
}

TEST_F(InfoListTest, AnswersThatBringNoRecordsKeepTheListAndThePage)
{
    const Json two = Json::array({ article(1, 1, "01"), article(2, 2, "02") });
    struct Case {
        const char* name;
        bool cached;
        Json answer;
        // Null means that no toast at all may appear, not just that the text is unknown.
        const char* toast;
        bool emptyPanel;
    };
    const std::vector<Case> cases {
        { "result 5", true, { { "result", 5 } }, "此账号已在其他手机登录，请退出重新登录！", false },
        { "another failure under cards", true, { { "result", 1 }, { "failInfo", "x" } }, nullptr, false },
        { "another failure without cards", false, { { "result", 1 }, { "failInfo", "x" } }, nullptr, true },
        { "an empty page 1 under cached cards", true, { { "result", 0 }, { "resultInfo", Json::array() } }, "没有更多数据啦", false },
        { "no resultInfo", true, { { "result", 0 } }, nullptr, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one fixture, so toasts, the empty panel and the cache are cleared before
        // each; leftovers of one case would decide the next.
        env.toasts.clear();
        ListEmptyView::dismiss();
        DataManager::clearInformationData();
        if (c.cached)
            DataManager::insertInformationData(Json::array({ Json::array({ two[0] }), Json::array({ two[1] }) }));
        answerAll(c.answer);
        auto list = open();
        EXPECT_EQ(list->infoGroupedArr().size(), c.cached ? 2u : 0u);
        // The answer arrived, yet page 1 is still the next to ask for, because it brought no
        // records.
        EXPECT_EQ(list->listPager().nextPage(), 1);
        EXPECT_EQ(!env.toasts.empty(), c.toast != nullptr);
        if (c.toast) {
            EXPECT_TRUE(toasted(c.toast));
        }
        // The panel counts as shown only when it exists and hangs in a view.
        EXPECT_EQ(ListEmptyView::current() && ListEmptyView::current()->superview(), c.emptyPanel);
        navigation->popToRootViewController(false);
        env.runUntilIdle();
    }
}

TEST_F(InfoListTest, LaterPagesPullWhileIdleAndAFailureKeepsWhatIsShown)
{
    answerPage(1, { { "result", 0 }, { "resultInfo", Json::array({ article(1, 1, "01") }) } });
    answerPage(2, { { "result", 0 }, { "resultInfo", Json::array() } });
    auto list = open();
    ASSERT_EQ(list->listPager().nextPage(), 2);
    // The cache keeps up to two cards here, and one card is no reason to store nothing.
    EXPECT_EQ(sqlite("SELECT inforId FROM information_info;"), "1\n") << "one card: every card loaded is cached";
    list->headerRereshing();
    ASSERT_TRUE(waitFor([&] { return !list->listPager().isLoading(); }));
    env.runUntilIdle();
    EXPECT_TRUE(toasted("没有更多数据啦"));
    // An empty page does not move the pager on, so the next pull asks page 2 again.
    EXPECT_EQ(list->listPager().nextPage(), 2);

    // A pull while a page is on its way sends nothing.
    m_pages->hold = true;
    // The time "00" sorts before "01", so a record merged by time lands above the card already
    // shown, while one merely appended would land below.
    answerPage(2, { { "result", 0 }, { "resultInfo", Json::array({ article(0, 3, "00") }) } });
    list->headerRereshing();
    // The count is 2 because the earlier empty page 2 was the first request. The pull that follows
    // must leave it there.
    ASSERT_TRUE(waitFor([&] { return pageRequests(2) == 2; }));
    list->headerRereshing();
    // Cleared before the release, so that requests made from here on are not stalled.
    m_pages->hold = false;
    server.releaseStalls();
    ASSERT_TRUE(waitFor([&] { return !list->listPager().isLoading(); }));
    env.runUntilIdle();
    EXPECT_EQ(pageRequests(2), 2u);
    EXPECT_EQ(idsOf(list->infoGroupedArr()), (std::vector<std::vector<int>> { { 0 }, { 1 } })) << "a later page merges in time order";
    EXPECT_EQ(list->listPager().nextPage(), 3);

    // The null makes the server answer 500. The pager stays at 3 and both cards remain.
    answerPage(3, nullptr);
    list->headerRereshing();
    ASSERT_TRUE(waitFor([&] { return !list->listPager().isLoading(); }));
    env.runUntilIdle();
    EXPECT_TRUE(toasted("获取数据失败，请检查网络连接"));
    EXPECT_EQ(list->listPager().nextPage(), 3);
    EXPECT_EQ(list->infoGroupedArr().size(), 2u);
}

}
}
