// The paged swipe view: items made and reused by the data source, wrapping both ways, paging by
// drags, the shortest way round when told to scroll, taps selecting an item, and a size change.
#include "tests/ui/UiTestSupport.h"

#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/SwipeView.h"

#include <gtest/gtest.h>

namespace vorlo {
namespace {

// Data source and delegate in one object. The counters tell created views from reused ones, and
// drags from the page changes they lead to.
struct Source : SwipeViewDataSource, SwipeViewDelegate {
    int numberOfItemsInSwipeView(SwipeView&) override { return count; }
    std::shared_ptr<View> viewForItemAtIndex(SwipeView&, int index, std::shared_ptr<View> reusingView) override
    {
        // The cast gives null for a null view as well as for one of another type, so a new label
        // is made in both cases and made counts only real creations.
        auto label = std::dynamic_pointer_cast<Label>(reusingView);
        if (!label) {
            label = std::make_shared<Label>();
            ++made;
        }
        label->setText("item " + std::to_string(index));
        return label;
    }
    void swipeViewCurrentItemIndexDidChange(SwipeView& view) override { changes.push_back(view.currentItemIndex()); }
    void swipeViewDidSelectItemAtIndex(SwipeView&, int index) override { selected.push_back(index); }
    void swipeViewWillBeginDragging(SwipeView&) override { ++drags; }
    void swipeViewDidEndDragging(SwipeView&, bool) override { ++dragEnds; }

    int count { 3 };
    int made { 0 };
    int drags { 0 };
    int dragEnds { 0 };
    std::vector<int> changes;
    std::vector<int> selected;
};

// Gives the text of the current item's view, or an empty string when that item has no view, so a
// missing view fails a comparison instead of crashing the test.
std::string shownText(SwipeView& view)
{
    auto item = view.itemViewAtIndex(view.currentItemIndex());
    return item ? item->debugText() : std::string();
}

class SwipeViewTest : public ::testing::Test {
protected:
    // Wrapping and the source are set before reloadData, so the first load already knows of three
    // items in a ring. The members are initialised before this body runs, whatever their place in
    // the class.
    SwipeViewTest()
    {
        swipe->setDataSource(source);
        swipe->setDelegate(source);
        swipe->setWrapEnabled(true);
        swipe->reloadData();
    }

    test::UiEnvironment env;
    std::shared_ptr<Source> source = std::make_shared<Source>();
    std::shared_ptr<SwipeView> swipe = std::make_shared<SwipeView>(Rect { 0, 0, 200, 100 });
};

TEST_F(SwipeViewTest, DragsPageOnAndWrapBothWays)
{
    EXPECT_EQ(swipe->numberOfItems(), 3);
    EXPECT_EQ(shownText(*swipe), "item 0");
    struct Step {
        double dx;
        int index;
    };
    // With three items the index goes 0, 1, 2, then wraps forward to 0 and back to 2, then 1. The
    // last drag covers 60 of 200 points, less than half a page, so the view returns to item 1.
    for (const Step& step : { Step { -200, 1 }, Step { -200, 2 }, Step { -200, 0 }, Step { 200, 2 }, Step { 200, 1 }, Step { -60, 1 } }) {
        swipe->dragBy({ step.dx, 0 });
        EXPECT_EQ(swipe->currentItemIndex(), step.index) << step.dx;
        EXPECT_EQ(shownText(*swipe), "item " + std::to_string(step.index));
        // With wrapping the offset need not be index times 200, so only the remainder is checked:
        // zero means that the view rests exactly on a page.
        EXPECT_EQ(std::fmod(swipe->scrollView()->contentOffset().x, 200), 0) << "at rest on a page";
    }
    // Six drags give five changes, because the short last one ends on the item it started from.
    EXPECT_EQ(source->changes, std::vector<int>({ 1, 2, 0, 2, 1 }));
    EXPECT_EQ(source->drags, 6);
    EXPECT_EQ(source->dragEnds, 6);
    EXPECT_LE(source->made, 4) << "views leaving the screen are reused";
}

TEST_F(SwipeViewTest, ScrollingToAnItemGoesTheShortestWayRound)
{
    swipe->scrollToItemAtIndex(2, 0);
    EXPECT_EQ(swipe->currentItemIndex(), 2);
    double at = swipe->scrollView()->contentOffset().x;
    // From item 2 to item 0 is one page forward across the end or two pages back. The expected
    // offset grows by one page of 200 points, and index and offset are checked before the clock
    // moves, so both must hold the target as soon as the scroll starts.
    swipe->scrollToItemAtIndex(0, 0.4);
    EXPECT_EQ(swipe->currentItemIndex(), 0);
    EXPECT_EQ(swipe->scrollView()->contentOffset().x, at + 200) << "forward across the end, not back over every item";
    env.advanceBy(seconds(1));
    EXPECT_EQ(shownText(*swipe), "item 0");
}

TEST_F(SwipeViewTest, WithoutWrappingOrWithOneItemTheRowEnds)
{
    for (bool wrap : { false, true }) {
        SCOPED_TRACE(wrap);
        // The first round has two items without wrapping, the second a single item with wrapping
        // on. A drag to the right from item 0 asks for an item before it, and in both rounds there
        // is none to go to.
        source->count = wrap ? 1 : 2;
        swipe->setWrapEnabled(wrap);
        swipe->reloadData();
        swipe->dragBy({ 200, 0 });
        EXPECT_EQ(swipe->currentItemIndex(), 0);
        EXPECT_EQ(swipe->scrollView()->contentOffset().x, 0);
    }
}

TEST_F(SwipeViewTest, ATapSelectsTheItemUnderIt)
{
    // Pages to item 1 first, so that the selected index shows the tap found the current item and
    // not just the first one.
    swipe->dragBy({ -200, 0 });
    auto window = env.showWindow();
    window->addSubview(swipe);
    window->tapAt({ 50, 50 });
    EXPECT_EQ(source->selected, std::vector<int>({ 1 }));
}

TEST_F(SwipeViewTest, ASizeChangeKeepsTheCurrentItem)
{
    swipe->dragBy({ -200, 0 });
    // Only the height changes. The width stays at 200, and both the item and the inner scroll view
    // must take the new height after layout.
    swipe->setFrame({ 0, 0, 200, 180 });
    swipe->layoutIfNeeded();
    EXPECT_EQ(swipe->currentItemIndex(), 1);
    auto item = swipe->itemViewAtIndex(1);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->frame().height(), 180);
    EXPECT_EQ(swipe->scrollView()->frame().height(), 180);
}

}
}
