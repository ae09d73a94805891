// The activity page with page counts at the ends of what an answer can hold: the jumper offers at
// most ActivityFloorView::maxPages pages, through the window, and asks the last one it offers.
#include "tests/activities/ActivityPageTestSupport.h"

#include "widgets/popups/ActivityFloorView.h"

#include "platform/ui/Button.h"

namespace vorlo::test {
namespace {

class ActivityPageNumbersTest : public ActivityPageFixture {
protected:
    // Two works on every page asked; the answer's "pageNum" is `pages` as it stands.
    void scriptPageCount(const Json& pages)
    {
        server.respond("POST", kWorkList, [pages](const FakeSchoolServer::Request& request) {
            const long long page = json::integerValue(request.json(), "page");
            Json works = Json::array({ sampleWork(page * 100 + 1), sampleWork(page * 100 + 2) });
            return FakeSchoolServer::Answer::envelope({ { "result", 0 }, { "pageNum", pages }, { "resultInfo", works } });
        });
    }
};

TEST_F(ActivityPageNumbersTest, AHugePageCountOffersTheJumperItsMostPages)
{
    struct Case {
        Json pages;
        std::string title;
    };
    const Case cases[] = {
        { 2000000000, "2000000000" },
        { "9223372036854775807", "9223372036854775807" },
        { 1e308, "9223372036854775807" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pages.dump());
        scriptPageCount(c.pages);
        auto page = openPage(pageActivity());
        ASSERT_TRUE(waitForPosts(kWorkList, 1));
        ASSERT_TRUE(listed(*page));
        ASSERT_TRUE(page->pageButton());
        EXPECT_EQ(page->pageButton()->titleForState(ControlState::Normal), "1/" + c.title);

        tap(*page->pageButton());
        auto jumper = page->floorView();
        ASSERT_TRUE(jumper);
        EXPECT_EQ(jumper->totalPage(), ActivityFloorView::maxPages);
        EXPECT_EQ(jumper->topTabNum(), ActivityFloorView::maxPages / ActivityFloorView::pagesPerTab);
        EXPECT_EQ(jumper->tabArr().size(), static_cast<std::size_t>(jumper->topTabNum()));
        EXPECT_EQ(jumper->numberOfItems(), ActivityFloorView::pagesPerTab);

        // "末页" asks the last page the jumper offers.
        const std::size_t before = posts(kWorkList).size();
        tap(*jumper->bar()->subviews()[2]);
        ASSERT_TRUE(waitForPosts(kWorkList, before + 1));
        ASSERT_TRUE(listed(*page));
        EXPECT_EQ(json::integerValue(posts(kWorkList).back().json(), "page"), ActivityFloorView::maxPages);
        EXPECT_EQ(page->pageButton()->titleForState(ControlState::Normal), std::to_string(ActivityFloorView::maxPages) + "/" + c.title);

        navigation->popViewController(false);
        env.runUntilIdle();
        server.clearRequests();
    }
}

}
}
