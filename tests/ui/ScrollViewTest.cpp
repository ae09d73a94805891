/*
 * Drives a scroll view with simulated drags, flings and pinches, then checks where the content
 * comes to rest and what the delegate heard. The fixture starts with a view 400 high over content
 * 1000 high, so the vertical offset rests between 0 and 600. A finger moving up has a negative
 * distance and raises the offset. Drags and flings have settled when their call returns, while
 * animated scrolling needs the environment's clock to be advanced.
 */
#include "tests/ui/UiTestSupport.h"

#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"

#include <gtest/gtest.h>

using namespace vorlo;
using namespace vorlo::test;

namespace {

// Logs the calls in order, so that a test can compare a whole gesture at once.
struct LoggingScrollDelegate : ScrollViewDelegate {
    Log log;
    // Null until a test sets it, which means that there is nothing to zoom.
    std::shared_ptr<View> zoomed;

    void scrollViewDidScroll(ScrollView&) override { add("scroll"); }
    void scrollViewWillBeginDragging(ScrollView&) override { log.push_back("willBeginDragging"); }
    void scrollViewDidEndDragging(ScrollView&, bool decelerate) override { log.push_back(decelerate ? "didEndDragging decelerate" : "didEndDragging"); }
    void scrollViewWillBeginDecelerating(ScrollView&) override { log.push_back("willBeginDecelerating"); }
    void scrollViewDidEndDecelerating(ScrollView&) override { log.push_back("didEndDecelerating"); }
    void scrollViewDidEndScrollingAnimation(ScrollView&) override { log.push_back("didEndScrollingAnimation"); }
    std::shared_ptr<View> viewForZoomingInScrollView(ScrollView&) override { return zoomed; }
    void scrollViewWillBeginZooming(ScrollView&, View*) override { log.push_back("willBeginZooming"); }
    void scrollViewDidZoom(ScrollView&) override { add("zoom"); }
    // Cuts the scale to three characters: 2.0 is printed as "2.000000" and logged as "2.0".
    void scrollViewDidEndZooming(ScrollView&, View*, double scale) override { log.push_back("didEndZooming " + std::to_string(scale).substr(0, 3)); }

    // Runs of did-scroll (or did-zoom) calls are logged once.
    void add(const std::string& call)
    {
        // Merges neighbours alone. A scroll during the drag and another during the deceleration
        // stay two entries, because other calls lie between them.
        if (log.empty() || log.back() != call)
            log.push_back(call);
    }
};

class ScrollViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        scroll->setContentSize({ 320, 1000 });
        // Set after the content size, so the log starts without anything the sizing may cause.
        scroll->setDelegate(delegate);
    }

    // Declared first, so the environment is there before the scroll view is built and is still
    // there when it is destroyed.
    UiEnvironment env;
    std::shared_ptr<ScrollView> scroll { std::make_shared<ScrollView>(Rect { 0, 0, 320, 400 }) };
    std::shared_ptr<LoggingScrollDelegate> delegate { std::make_shared<LoggingScrollDelegate>() };
};

}

TEST_F(ScrollViewTest, ADragCallsTheDelegateInThePlatformsOrder)
{
    scroll->dragBy({ 0, -100 });
    // Released without speed and inside the edges, the content is already at rest, so no
    // deceleration follows.
    EXPECT_EQ(delegate->log, (Log { "willBeginDragging", "scroll", "didEndDragging" }));
    EXPECT_EQ(scroll->contentOffset(), (Point { 0, 100 }));
    EXPECT_FALSE(scroll->isDragging());
}

TEST_F(ScrollViewTest, AFlingDeceleratesToItsProjectionInsideTheEdges)
{
    scroll->flingBy({ 0, -50 }, { 0, -400 });
    EXPECT_EQ(delegate->log, (Log { "willBeginDragging", "scroll", "didEndDragging decelerate", "willBeginDecelerating", "scroll", "didEndDecelerating" }));
    // The drag gives 50 and the speed carries the content another 199.6, to 249.6.
    EXPECT_NEAR(scroll->contentOffset().y, 50 + 400 * 0.499, 0.01);
    // From 249.6 this fling would run some 4000 points further, so the edge decides where it
    // stops.
    scroll->flingBy({ 0, -50 }, { 0, -8000 });
    EXPECT_EQ(scroll->contentOffset().y, 600);   // the bottom edge: 1000 - 400
}

TEST_F(ScrollViewTest, DraggedBeyondTheEdgeItBouncesBackUnlessBouncingIsOff)
{
    // Pulling down at the top takes the offset below 0. The way back counts as deceleration even
    // though the finger had no speed.
    scroll->dragBy({ 0, 80 });
    EXPECT_EQ(delegate->log, (Log { "willBeginDragging", "scroll", "didEndDragging decelerate", "willBeginDecelerating", "scroll", "didEndDecelerating" }));
    EXPECT_EQ(scroll->contentOffset().y, 0);
    delegate->log.clear();
    scroll->setBounces(false);
    scroll->dragBy({ 0, 80 });
    // Without bouncing the offset cannot leave 0, so there is no scroll to tell and nothing to
    // decelerate.
    EXPECT_EQ(delegate->log, (Log { "willBeginDragging", "didEndDragging" }));
}

TEST_F(ScrollViewTest, PagingSnapsToThePageInTheFlingsDirection)
{
    // Four pages as wide as the view, and no taller than it, so there is room to scroll sideways
    // alone.
    scroll->setContentSize({ 320 * 4, 400 });
    scroll->setPagingEnabled(true);
    // Each case starts from the page where the last one ended. Without speed the nearest page
    // wins: 320 + 60 = 380 goes back to 320, while 320 + 200 = 520 goes on to 640. With speed the
    // direction decides: 640 - 100 = 540 goes back to 320. Even the fast last fling, let go at
    // 330, moves on by a single page.
    struct Case { double drag; double velocity; double page; } cases[] = { { -100, -300, 320 }, { -60, 0, 320 }, { -200, 0, 640 }, { 100, 300, 320 }, { -10, -5000, 640 } };
    for (const Case& c : cases) {
        scroll->flingBy({ c.drag, 0 }, { c.velocity, 0 });
        EXPECT_EQ(scroll->contentOffset().x, c.page) << c.drag << " " << c.velocity;
    }
}

TEST_F(ScrollViewTest, InsetsWidenTheRestingOffsets)
{
    // The top inset lowers the smallest offset to -64 and the bottom one raises the largest from
    // 600 to 649.
    scroll->setContentInset({ 64, 0, 49, 0 });
    EXPECT_EQ(scroll->minimumContentOffset(), (Point { 0, -64 }));
    EXPECT_EQ(scroll->maximumContentOffset(), (Point { 0, 1000 + 49 - 400 }));
    scroll->setContentOffset({ 0, 300 }, true);
    // The first scroll is told at once, but the end of the animation waits for the clock.
    EXPECT_EQ(delegate->log, (Log { "scroll" }));
    env.advanceBy(milliseconds(300));
    EXPECT_EQ(delegate->log, (Log { "scroll", "didEndScrollingAnimation" }));
}

TEST_F(ScrollViewTest, PinchZoomsTheViewWithinTheLimits)
{
    auto photo = std::make_shared<View>(Rect { 0, 0, 320, 400 });
    scroll->addSubview(photo);
    scroll->setContentSize({ 320, 400 });
    scroll->pinch(2);
    EXPECT_EQ(scroll->zoomScale(), 1);   // no view for zooming yet
    delegate->zoomed = photo;
    scroll->setMaximumZoomScale(3);
    delegate->log.clear();
    scroll->pinch(2);
    EXPECT_EQ(delegate->log.front(), "willBeginZooming");
    EXPECT_EQ(delegate->log.back(), "didEndZooming 2.0");
    // Searched for and not compared as a whole log, because scroll calls may come between the zoom
    // calls.
    EXPECT_NE(std::find(delegate->log.begin(), delegate->log.end(), "zoom"), delegate->log.end());
    EXPECT_DOUBLE_EQ(scroll->zoomScale(), 2);
    // The content size grows with the scale: 320 by 400 times 2.
    EXPECT_EQ(scroll->contentSize(), (Size { 640, 800 }));
    // The centre stays under the fingers.
    EXPECT_NEAR(scroll->contentOffset().x, 160, 1e-9);
    // The middle of the content, (160, 200), lies at (320, 400) after doubling. Taking off half
    // the view, 160 by 200, leaves the offset (160, 200).
    EXPECT_NEAR(scroll->contentOffset().y, 200, 1e-9);
    scroll->pinch(4);
    // A pinch by 4 would go past the maximum, so the scale stops at 3.
    EXPECT_DOUBLE_EQ(scroll->zoomScale(), 3);
    scroll->zoomToRect({ 0, 0, 160, 200 }, false);
    // The rectangle fills the view at 320 / 160 = 2, which is also 400 / 200.
    EXPECT_DOUBLE_EQ(scroll->zoomScale(), 2);
    EXPECT_EQ(scroll->contentOffset(), (Point { 0, 0 }));
}

TEST_F(ScrollViewTest, PullingTheHeaderPastItsHeightRefreshes)
{
    int refreshed = 0;
    scroll->addHeader([&] { ++refreshed; });
    // The pull has to go beyond the header's height; exactly that height is not enough. A pull
    // that falls short settles back at the top, so the next one is again measured from 0.
    struct Case { double pull; bool refreshes; } cases[] = { { 40, false }, { RefreshView::kHeight, false }, { RefreshView::kHeight + 1, true } };
    for (const Case& c : cases) {
        int before = refreshed;
        scroll->dragBy({ 0, c.pull });
        EXPECT_EQ(refreshed - before, c.refreshes ? 1 : 0) << c.pull;
        EXPECT_EQ(scroll->isHeaderRefreshing(), c.refreshes) << c.pull;
    }
    // Refreshing, the header stays in view; the delegate still heard the whole drag.
    EXPECT_EQ(scroll->contentInset().top, RefreshView::kHeight);
    EXPECT_EQ(scroll->contentOffset().y, -RefreshView::kHeight);
    // The header sits directly above the content, at a negative y, and the larger top inset is
    // what keeps it in view.
    EXPECT_EQ(scroll->header()->frame().y(), -RefreshView::kHeight);
    scroll->dragBy({ 0, 200 });
    EXPECT_EQ(refreshed, 1);   // no second start while refreshing
    // Ending takes the added inset away again, and the content returns to 0.
    scroll->headerEndRefreshing();
    EXPECT_EQ(scroll->contentInset().top, 0);
    EXPECT_EQ(scroll->contentOffset().y, 0);
    EXPECT_FALSE(scroll->isHeaderRefreshing());
}

TEST_F(ScrollViewTest, PullingPastTheEndLoadsMoreUntilTheFooterIsRemoved)
{
    int loads = 0;
    scroll->addFooter([&] { ++loads; });
    // Starting at the largest offset makes the length of each drag the distance pulled past the
    // end.
    scroll->setContentOffset({ 0, 600 });   // at the bottom
    scroll->dragBy({ 0, -30 });
    EXPECT_EQ(loads, 0);
    scroll->dragBy({ 0, -(RefreshView::kHeight + 10) });
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(scroll->contentInset().bottom, RefreshView::kHeight);
    // The footer follows the content directly, at 1000, and the bottom inset makes room to rest on
    // it.
    EXPECT_EQ(scroll->footer()->frame().y(), 1000);
    scroll->footerEndRefreshing();
    EXPECT_EQ(scroll->contentInset().bottom, 0);
    scroll->removeFooter();
    EXPECT_FALSE(scroll->footer());
    scroll->setContentOffset({ 0, 600 });
    // The same kind of pull, and a longer one, no longer loads once the footer is gone.
    scroll->dragBy({ 0, -200 });
    EXPECT_EQ(loads, 1);
    scroll->footerBeginRefreshing();   // gone: nothing happens
    EXPECT_EQ(loads, 1);
}

TEST_F(ScrollViewTest, ATablesRefreshHeaderAndItsDelegateBothHearTheDrag)
{
    // One object is both data source and delegate. The table's delegate also receives the scroll
    // calls, so the log shows that the header does not take the drag away from it.
    struct Source : TableViewDataSource, TableViewDelegate {
        Log log;
        int numberOfRowsInSection(TableView&, int) override { return 30; }
        std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView&, const IndexPath&) override { return std::make_shared<TableViewCell>(); }
        void scrollViewDidEndDragging(ScrollView&, bool) override { log.push_back("didEndDragging"); }
    };
    auto source = std::make_shared<Source>();
    auto table = std::make_shared<TableView>(Rect { 0, 0, 320, 400 });
    table->setDataSource(source);
    table->setDelegate(source);
    bool refreshing = false;
    table->addHeader([&] { refreshing = true; });
    // The rows are loaded before the drag, so the table is pulled with its content in place.
    table->reloadData();
    table->dragBy({ 0, 100 });
    EXPECT_TRUE(refreshing);
    EXPECT_EQ(source->log, (Log { "didEndDragging" }));
}

namespace {

// Hears the finger lift and moves the resting offset where it is told to.
struct TargetingScrollDelegate : ScrollViewDelegate {
    // Velocity and resting offset as the scroll view proposed them, stored before moveTo replaces
    // the target.
    std::vector<std::pair<Point, Point>> lifts;
    // When empty, the proposed target stands.
    std::optional<Point> moveTo;
    std::vector<std::string> order;

    void scrollViewWillEndDragging(ScrollView&, Point velocity, Point& target) override
    {
        lifts.emplace_back(velocity, target);
        order.push_back("willEndDragging");
        if (moveTo)
            target = *moveTo;
    }
    void scrollViewDidEndDragging(ScrollView&, bool) override { order.push_back("didEndDragging"); }
};

}

TEST_F(ScrollViewTest, WillEndDraggingTellsTheVelocityAndTheRestingOffsetWhichItMayMove)
{
    auto targeting = std::make_shared<TargetingScrollDelegate>();
    scroll->setDelegate(targeting);
    scroll->dragBy({ 0, -100 });
    scroll->flingBy({ 0, -50 }, { 0, -400 });
    // Stops the test here if a lift is missing, as the next lines index both.
    ASSERT_EQ(targeting->lifts.size(), 2u);
    EXPECT_EQ(targeting->lifts[0].first, (Point { 0, 0 }));
    // Without speed the target is where the finger left the content, at 100.
    EXPECT_EQ(targeting->lifts[0].second, (Point { 0, 100 }));
    // The content moves against the finger: 0.4 points per millisecond downwards.
    EXPECT_NEAR(targeting->lifts[1].first.y, 0.4, 1e-9);
    // The second drag goes on from 100 to 150, and its speed adds 199.6, which makes 349.6.
    EXPECT_NEAR(targeting->lifts[1].second.y, 150 + 400 * 0.499, 0.01);
    EXPECT_EQ(targeting->order, (std::vector<std::string> { "willEndDragging", "didEndDragging", "willEndDragging", "didEndDragging" }));

    // Paging: the target is the page the fling snaps to; a delegate may send it elsewhere.
    scroll->setContentOffset({ 0, 0 });
    scroll->setContentSize({ 320 * 4, 400 });
    scroll->setPagingEnabled(true);
    scroll->flingBy({ -100, 0 }, { -300, 0 });
    EXPECT_EQ(targeting->lifts.back().second, (Point { 320, 0 }));
    targeting->moveTo = Point { 960, 0 };
    // Let go at 330 with this speed, the content would snap to 640. The delegate's target of 960
    // wins, although it is a page further than a fling goes by itself.
    scroll->flingBy({ -10, 0 }, { -300, 0 });
    EXPECT_EQ(scroll->contentOffset(), (Point { 960, 0 }));
}
