/*
 * Drives a zooming scroll view through its pinch and pan recognizers and checks the offset, scale
 * and content size that result. The view asks its delegate which subview to zoom and reports the
 * final scale to it when the pinch ends. Each test starts with content of 200 by 200 in an area of
 * 100 by 100, scrolled to its middle.
 */
#include "widgets/pictures/PanZoomView.h"

#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

using namespace vorlo;

namespace {

struct ZoomTarget : PanZoomViewDelegate {
    std::shared_ptr<View> view;
    std::vector<double> endScales;
    // A null view here is how a delegate refuses zooming.
    std::shared_ptr<View> viewForZoomingInScrollView(PanZoomView&) override { return view; }
    void scrollViewDidEndZooming(PanZoomView&, View*, double scale) override { endScales.push_back(scale); }
};

class PanZoomViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        area->setContentSize({ 200, 200 });
        area->setMaximumZoomScale(4);
        area->addSubview(content);
        area->setContentOffset({ 50, 50 });
        target->view = content;
        area->setDelegate(target);
    }

    test::TestEnvironment env;
    std::shared_ptr<PanZoomView> area { PanZoomView::create({ 0, 0, 100, 100 }) };
    std::shared_ptr<View> content { std::make_shared<View>(Rect { 0, 0, 200, 200 }) };
    std::shared_ptr<ZoomTarget> target { std::make_shared<ZoomTarget>() };
};

}

TEST_F(PanZoomViewTest, APinchKeepsThePointUnderTheFingersAndEndsWithTheScale)
{
    auto& pinch = *area->pinchGestureRecognizer();
    pinch.beginPinch({ 100, 100 });
    pinch.pinchTo(2);
    // The fingers are at content point 100, which is 50 inside the visible area. At scale 2 that
    // point lies at 200, so the offset must be 200 - 50 = 150. At scale 4 it is 400 - 50 = 350.
    EXPECT_EQ(area->contentOffset(), (Point { 150, 150 }));
    EXPECT_EQ(content->frame(), (Rect { 0, 0, 400, 400 }));
    EXPECT_EQ(area->contentSize(), (Size { 400, 400 }));
    pinch.pinchTo(10);   // held at the maximum
    EXPECT_EQ(area->zoomScale(), 4);
    pinch.endPinch();
    EXPECT_EQ(target->endScales, std::vector<double> { 4 });
    EXPECT_EQ(area->contentOffset(), (Point { 350, 350 }));
}

TEST_F(PanZoomViewTest, WithoutAZoomViewNothingZooms)
{
    target->view = nullptr;
    auto& pinch = *area->pinchGestureRecognizer();
    pinch.beginPinch({ 100, 100 });
    pinch.pinchTo(3);
    pinch.endPinch();
    EXPECT_EQ(area->zoomScale(), 1);
    // The pinch was ended as usual, yet no end of zooming is reported, because none began.
    EXPECT_TRUE(target->endScales.empty());
    EXPECT_EQ(content->frame(), (Rect { 0, 0, 200, 200 }));
}

TEST_F(PanZoomViewTest, APanDragsTheContentAndSettlesInsideIt)
{
    auto& pan = *area->panGestureRecognizer();
    pan.beginPan({ 50, 50 });
    pan.movePan({ -30, 20 });
    EXPECT_EQ(area->contentOffset(), (Point { 80, 30 }));
    // Movements are measured from where the pan began, not from the last step: 50 + 80 = 130 and
    // 50 - 70 = -20.
    pan.movePan({ -80, 70 });
    EXPECT_EQ(area->contentOffset(), (Point { 130, -20 }));   // bouncing past the edge
    pan.endPan();
    // The offset may range from 0 to 200 - 100 = 100, so letting go brings each axis back to its
    // nearest limit.
    EXPECT_EQ(area->contentOffset(), (Point { 100, 0 }));
}

TEST_F(PanZoomViewTest, WithScrollingOffAPanLeavesTheContentWhereItIs)
{
    area->setScrollEnabled(false);
    // With scrolling on, this pan would have moved the offset to 80, 80.
    area->panGestureRecognizer()->pan({ 50, 50 }, { { -30, -30 } });
    EXPECT_EQ(area->contentOffset(), (Point { 50, 50 }));
}
