// The rank section on its own: the rows each list keeps of its answer, the requests it sends, and
// the ranking shown as titles are tapped and the box is swiped.
#include "tests/home/HomeSectionFixture.h"

#include "home/VLMainScoreRankSubview.h"
#include "home/VLMainScoreRankView.h"
#include "platform/media/ImageResources.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "widgets/cells/RankingCell.h"

using namespace vorlo;

namespace {

Json ranking(int count, const char* amountKey)
{
    Json list = Json::array();
    for (int i = 0; i < count; ++i)
        list.push_back({ { "currentRank", i + 1 }, { amountKey, 1000 - i }, { "level", 3 }, { "nickname", "家长" + std::to_string(i + 1) },
            { "logoUrl", "pictures/avatar1.jpg" } });
    return list;
}

class RankSection : public test::HomeSectionFixture {
protected:
    std::shared_ptr<VLMainScoreRankView> make()
    {
        auto section = VLMainScoreRankView::initWithFrame({});
        section->setFrame({ 0, 0, Screen::main().size().width, section->viewHeight() });
        return section;
    }
    bool loaded() { return countOf("scoreRank") == 1 && countOf("growRank") == 1; }
    static std::string tagName(const VLMainScoreRankView& section) { return ImageResources::nameOf(*section.tagImage()->image()); }
};

}

TEST_F(RankSection, ListsKeepAtMostFourRowsAndAnEmptyAnswerKeepsWhatWasShown)
{
    struct Case {
        int entries;
        int rows;
    };
    for (const Case& c : { Case { 10, 4 }, Case { 2, 2 }, Case { 0, 0 } }) {
        SCOPED_TRACE(c.entries);
        m_server.clearRequests();
        answer("scoreRank", ok(ranking(c.entries, "scoreNum")));
        answer("growRank", ok(ranking(c.entries, "growValue")));
        auto section = make();
        ASSERT_TRUE(settle());
        ASSERT_TRUE(loaded());
        for (int type = 0; type < 2; ++type) {
            auto& list = *section->list(type);
            EXPECT_EQ(list.tableView()->numberOfRowsInSection(0), c.rows);
            EXPECT_EQ(list.tableData().size(), static_cast<std::size_t>(c.rows));
        }
        if (c.rows > 0) {
            auto first = std::dynamic_pointer_cast<RankingCell>(section->list(0)->tableView()->cellForRowAtIndexPath({ 0, 0 }));
            ASSERT_TRUE(first);
            EXPECT_EQ(first->rank->text(), "第1名");
            EXPECT_EQ(first->amount->text(), "1000");
            auto growth = std::dynamic_pointer_cast<RankingCell>(section->list(1)->tableView()->cellForRowAtIndexPath({ 0, 0 }));
            ASSERT_TRUE(growth);
            EXPECT_EQ(growth->rank->text(), "LV3");
        }
    }
    // A later empty or refused answer leaves the rows as they were.
    // The list sends its own request as it is made: its answer is handled first, so that nothing of
    // this test is still under way when the next one starts.
    auto held = VLMainScoreRankSubview::initWithFrame({ 0, 0, 375, 288 }, 0);
    ASSERT_TRUE(settle());
    auto& list = *held;
    list.readAnswer(ok(ranking(3, "scoreNum")));
    list.readAnswer(ok(Json::array()));
    list.readAnswer({ { "result", 1 }, { "failInfo", "出错了" } });
    EXPECT_EQ(list.tableData().size(), 3u);
    EXPECT_TRUE(env.toasts.empty());
}

TEST_F(RankSection, EachListPostsItsRankingWithTheCommonParametersAndPageOne)
{
    answer("scoreRank", ok(ranking(1, "scoreNum")));
    answer("growRank", ok(ranking(1, "growValue")));
    auto section = make();
    ASSERT_TRUE(env.runUntil([&] { return loaded(); }));
    for (const char* action : { "scoreRank", "growRank" }) {
        const Json body = m_server.requestsTo("POST", std::string("app/homePage/") + action).at(0).json();
        EXPECT_EQ(body["pageNum"], 1) << action;
        EXPECT_EQ(body["userId"], 2001) << action;
        EXPECT_EQ(body["schoolId"], 101) << action;
        EXPECT_TRUE(body.contains("imei")) << action;
    }
    EXPECT_DOUBLE_EQ(section->viewHeight(), 318);
}

TEST_F(RankSection, TitlesAndSwipesChooseTheRankingShown)
{
    answer("scoreRank", ok(ranking(4, "scoreNum")));
    answer("growRank", ok(ranking(4, "growValue")));
    auto section = make();
    auto window = show(section);
    ASSERT_TRUE(settle());
    EXPECT_EQ(section->curSubViewType(), 0);
    EXPECT_EQ(tagName(*section), "main-rank-tag-bg1");
    draw(window, "rank-score");

    // A tap on the growth title scrolls to the second page and swaps the tag picture.
    window->tapAt(section->growthTitle()->convertPoint({ 50, 11 }, nullptr));
    env.advanceBy(seconds(1));
    EXPECT_EQ(section->curSubViewType(), 1);
    EXPECT_EQ(tagName(*section), "main-rank-tag-bg2");
    EXPECT_DOUBLE_EQ(section->pagedBox()->contentOffset().x, Screen::main().size().width);
    draw(window, "rank-growth");

    // Swiping back to the first page sets the score ranking again, without a scroll of its own.
    section->pagedBox()->dragBy({ Screen::main().size().width * 0.8, 0 });
    env.advanceBy(seconds(1));
    EXPECT_DOUBLE_EQ(section->pagedBox()->contentOffset().x, 0);
    EXPECT_EQ(section->curSubViewType(), 0);
    EXPECT_EQ(tagName(*section), "main-rank-tag-bg1");
}
