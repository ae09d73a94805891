// The list pager: which answers count, what a refresh, a load-more and a failure do to the page,
// and the two rules of moving on.
#include "core/network/ListPager.h"
#include "platform/foundation/JsonReaders.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <optional>
#include <vector>

namespace vorlo::test {
namespace {

TEST(ListPagerTest, PagesFollowOneAnotherAndOnlyTheAskLoadingCounts)
{
    ListPager pager;
    auto first = pager.refresh();
    EXPECT_EQ(first.page, 1);
    EXPECT_TRUE(first.replaces);
    EXPECT_TRUE(pager.isLoading());
    // A pull-up while page 1 loads asks nothing.
    EXPECT_FALSE(pager.loadMore());
    EXPECT_TRUE(pager.received(first, 20));
    EXPECT_FALSE(pager.isLoading());
    EXPECT_EQ(pager.loadedPage(), 1);

    auto second = pager.loadMore();
    ASSERT_TRUE(second);
    EXPECT_EQ(second->page, 2);
    EXPECT_FALSE(second->replaces);
    // The same answer twice counts once.
    EXPECT_TRUE(pager.received(*second, 20));
    EXPECT_FALSE(pager.received(*second, 20));
    EXPECT_EQ(pager.nextPage(), 3);
}

TEST(ListPagerTest, ARefreshDuringALoadSupersedesIt)
{
    ListPager pager;
    pager.received(pager.refresh(), 20);
    auto more = *pager.loadMore();
    auto refresh = pager.refresh();
    // The page-2 answer that arrives after the refresh was asked is dropped, whatever it holds.
    EXPECT_FALSE(pager.isCurrent(more));
    EXPECT_FALSE(pager.received(more, 20));
    EXPECT_TRUE(pager.isLoading());
    EXPECT_TRUE(pager.received(refresh, 20));
    EXPECT_EQ(pager.nextPage(), 2);
    // A new query does the same, and the ask carries it.
    auto older = *pager.loadMore();
    auto filtered = pager.refresh(Json { { "type", 3 } });
    EXPECT_FALSE(pager.isCurrent(older));
    EXPECT_EQ(filtered.query, (Json { { "type", 3 } }));
    EXPECT_EQ(pager.query(), filtered.query);
    EXPECT_EQ(filtered.page, 1);
}

TEST(ListPagerTest, AFailureEndsTheLoadAndKeepsThePage)
{
    ListPager pager;
    pager.received(pager.refresh(), 20);
    auto more = *pager.loadMore();
    pager.failed(more);
    EXPECT_FALSE(pager.isLoading());
    EXPECT_EQ(pager.nextPage(), 2);
    EXPECT_EQ(pager.loadedPage(), 1);
    // A failure of a superseded ask does not end the load that replaced it.
    auto again = *pager.loadMore();
    auto refresh = pager.refresh();
    pager.failed(again);
    EXPECT_TRUE(pager.isCurrent(refresh));
}

TEST(ListPagerTest, TheRuleOfMovingOnIsASetting)
{
    struct Case {
        ListPager::Advance advance;
        std::size_t rows;
        int next;
    };
    const Case cases[] = {
        { ListPager::Advance::OnRows, 0, 2 },
        { ListPager::Advance::OnRows, 5, 3 },
        { ListPager::Advance::OnSuccess, 0, 3 },
        { ListPager::Advance::OnSuccess, 5, 3 },
    };
    for (const auto& c : cases) {
        ListPager pager(1, c.advance);
        pager.received(pager.refresh(), 5);
        pager.received(*pager.loadMore(), c.rows);
        EXPECT_EQ(pager.nextPage(), c.next) << int(c.advance) << " rows " << c.rows;
    }
    // Lists whose first page is 0.
    ListPager zero(0);
    EXPECT_EQ(zero.refresh().page, 0);
    EXPECT_EQ(zero.loadedPage(), -1);
    // An empty first page leaves the next pull-up asking it again, replacing the list.
    ListPager empty;
    empty.received(empty.refresh(), 0);
    auto retry = *empty.loadMore();
    EXPECT_EQ(retry.page, 1);
    EXPECT_TRUE(retry.replaces);
}

TEST(ListPagerTest, APageJumpReplacesTheListAndMovesOnFromThere)
{
    ListPager pager;
    pager.received(pager.refresh(), 20);
    auto slow = *pager.loadMore();
    auto jump = pager.jumpTo(7);
    EXPECT_TRUE(jump.replaces);
    EXPECT_FALSE(pager.received(slow, 20));
    pager.received(jump, 20);
    EXPECT_EQ(pager.nextPage(), 8);
}

TEST(ListPagerTest, AfterAJumpThePagesBeforeGoInFrontAndThePagesAfterBehind)
{
    ListPager pager(1, ListPager::Advance::OnSuccess);
    // Nothing held yet, and then page 1 held: a pull-down there is a refresh.
    EXPECT_FALSE(pager.loadBefore());
    pager.received(pager.refresh(), 20);
    EXPECT_FALSE(pager.loadBefore());
    pager.received(pager.jumpTo(3), 20);
    EXPECT_EQ(pager.firstLoadedPage(), 3);
    auto before = pager.loadBefore();
    ASSERT_TRUE(before);
    EXPECT_EQ(before->page, 2);
    EXPECT_TRUE(before->prepends);
    EXPECT_FALSE(before->replaces);
    // One load at a time, whichever end it fills.
    EXPECT_FALSE(pager.loadMore());
    EXPECT_FALSE(pager.loadBefore());
    // An empty page before still counts as held; the end of the list stays where it was.
    EXPECT_TRUE(pager.received(*before, 0));
    EXPECT_EQ(pager.firstLoadedPage(), 2);
    EXPECT_EQ(pager.loadedPage(), 3);
    EXPECT_EQ(pager.nextPage(), 4);
    auto after = pager.loadMore();
    ASSERT_TRUE(after);
    EXPECT_EQ(after->page, 4);
    EXPECT_FALSE(after->prepends);
    pager.received(*after, 20);
    EXPECT_EQ(pager.firstLoadedPage(), 2);
    // A refresh supersedes a page before and starts the list again at page 1.
    auto slow = *pager.loadBefore();
    auto refresh = pager.refresh();
    EXPECT_FALSE(pager.received(slow, 20));
    pager.received(refresh, 20);
    EXPECT_EQ(pager.firstLoadedPage(), 1);
    EXPECT_EQ(pager.nextPage(), 2);
}

TEST(ListPagerTest, ANewQueryWhoseFirstPageFailedAsksItsFirstPageAgain)
{
    ListPager pager;
    pager.received(pager.refresh(), 20);
    pager.received(*pager.loadMore(), 20);
    auto filtered = pager.refresh(Json { { "type", 3 } });
    pager.failed(filtered);
    auto again = pager.loadMore();
    ASSERT_TRUE(again);
    EXPECT_EQ(again->page, 1);
    EXPECT_TRUE(again->replaces);
    EXPECT_EQ(again->query, (Json { { "type", 3 } }));
    // The same query again keeps the pages.
    pager.received(*again, 20);
    pager.received(*pager.loadMore(), 20);
    pager.failed(pager.refresh(Json { { "type", 3 } }));
    EXPECT_EQ(pager.nextPage(), 3);
}

TEST(ListPagerTest, TheRuleOfMovingOnCanChangeWithTheTab)
{
    ListPager pager(1, ListPager::Advance::OnSuccess);
    pager.received(pager.refresh(), 0);
    EXPECT_EQ(pager.nextPage(), 2);
    pager.setAdvance(ListPager::Advance::OnRows);
    pager.received(pager.refresh(Json { { "tab", 2 } }), 0);
    EXPECT_EQ(pager.nextPage(), 1);
}

TEST(ListPagerTest, AnAnswerOfAServiceNamesItsAskThroughTheCarriedKeys)
{
    ListPager pager;
    auto older = pager.refresh();
    Json olderAnswer = older.carried();
    olderAnswer["result"] = 0;
    auto current = pager.refresh();
    Json currentAnswer = current.carried();
    currentAnswer["result"] = 0;
    EXPECT_FALSE(pager.askOf(olderAnswer));
    ASSERT_TRUE(pager.askOf(currentAnswer));
    EXPECT_EQ(pager.askOf(currentAnswer)->generation, current.generation);
    // An answer that carries nothing, or another type, names no ask.
    EXPECT_FALSE(pager.askOf(Json { { "result", 0 } }));
    EXPECT_FALSE(pager.askOf(Json { { "result", 0 }, { "listPagerGeneration", "2" } }));
    EXPECT_FALSE(pager.askOf(Json::array()));
}

TEST(ListPagerTest, AFailureIsAwaitedOnlyWhileItsPagerLoadsItsAsk)
{
    // A request that is no page is always someone's.
    EXPECT_TRUE(ListPager::isAwaited(Json()));
    EXPECT_TRUE(ListPager::isAwaited(Json { { "albumId", 4 } }));

    std::optional<ListPager::Ask> older;
    {
        ListPager pager;
        pager.received(pager.refresh(), 20);
        older = pager.loadMore();
        ASSERT_TRUE(older);
        Json failure = older->carried();
        failure["error"] = "timed out";
        EXPECT_TRUE(ListPager::isAwaited(failure));
        // A refresh supersedes it: its failure is nobody's to show, the refresh's is.
        auto refresh = pager.refresh();
        EXPECT_FALSE(ListPager::isAwaited(failure));
        EXPECT_TRUE(ListPager::isAwaited(refresh.carried()));
        // Another pager's asks never stand for this one's, and a copy waits for what it copied.
        ListPager other;
        auto otherAsk = other.refresh();
        EXPECT_NE(otherAsk.generation, older->generation);
        EXPECT_NE(otherAsk.generation, refresh.generation);
        ListPager copy = pager;
        pager.failed(refresh);
        EXPECT_TRUE(ListPager::isAwaited(refresh.carried()));
        copy.cancel();
        EXPECT_FALSE(ListPager::isAwaited(refresh.carried()));
        older = otherAsk;
    }
    // A pager that has gone waits for nothing.
    EXPECT_FALSE(ListPager::isAwaited(older->carried()));
}

TEST(ListPagerTest, AnAppendedPageSkipsTheRowsTheListHolds)
{
    struct Case {
        const char* what;
        Json list;
        Json page;
        Json expected;
        std::size_t appended;
    };
    const Case cases[] = {
        { "a row published between the pages comes again", Json::parse(R"([{"id":1},{"id":2}])"),
            Json::parse(R"([{"id":2},{"id":3}])"), Json::parse(R"([{"id":1},{"id":2},{"id":3}])"), 1 },
        { "a row twice in one page", Json::array(), Json::parse(R"([{"id":"a"},{"id":"a"},{"id":"b"}])"),
            Json::parse(R"([{"id":"a"},{"id":"b"}])"), 2 },
        { "rows without the id are all kept", Json::parse(R"([{"title":"x"}])"), Json::parse(R"([{"title":"x"},{"id":null}])"),
            Json::parse(R"([{"title":"x"},{"title":"x"},{"id":null}])"), 2 },
        { "an id of another type is another id", Json::parse(R"([{"id":1}])"), Json::parse(R"([{"id":"1"}])"),
            Json::parse(R"([{"id":1},{"id":"1"}])"), 1 },
        { "no page", Json::parse(R"([{"id":1}])"), Json(), Json::parse(R"([{"id":1}])"), 0 },
        { "no list yet", Json(), Json::parse(R"([{"id":1}])"), Json::parse(R"([{"id":1}])"), 1 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Json list = c.list;
        EXPECT_EQ(ListPager::appendNew(list, c.page, "id"), c.appended);
        EXPECT_EQ(list, c.expected);

        // The same rule over typed rows.
        struct Row {
            Json record;
        };
        const auto rowsOf = [](const Json& records) {
            std::vector<Row> rows;
            if (records.is_array())
                for (const auto& record : records)
                    rows.push_back({ record });
            return rows;
        };
        std::vector<Row> typed = rowsOf(c.list);
        EXPECT_EQ(ListPager::appendNew(typed, rowsOf(c.page), [](const Row& row) { return json::member(row.record, "id"); }), c.appended);
        Json typedRecords = Json::array();
        for (const auto& row : typed)
            typedRecords.push_back(row.record);
        EXPECT_EQ(typedRecords, c.expected);
    }
}

TEST(ListPagerTest, APageKeptAsSentKeepsItsEqualRecordsAndSkipsTheHeldOnes)
{
    const auto orderAndGood = [](const Json& record) { return Json::array({ json::member(record, "order"), json::member(record, "good") }); };
    Json list = Json::parse(R"([{"order":1,"good":"a"},{"order":1,"good":"b"}])");
    const Json page = Json::parse(R"([{"order":1,"good":"b"},{"order":2,"good":"c"},{"order":2,"good":"c"},{"order":1,"good":"d"}])");
    EXPECT_EQ(ListPager::appendNew(list, page, orderAndGood, ListPager::WithinPage::AsSent), 3u);
    EXPECT_EQ(list, Json::parse(R"([{"order":1,"good":"a"},{"order":1,"good":"b"},{"order":2,"good":"c"},{"order":2,"good":"c"},{"order":1,"good":"d"}])"));
}

}
}
