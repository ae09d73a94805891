// The wheel carousel: items asked once per reload, the current item as the wheel turns by finger
// and by call, wrapping both ways, placeholders without wrapping, the visible count, taps; and the
// blur view's pixels.
#include "tests/ui/UiTestSupport.h"

#include "platform/ui/BlurView.h"
#include "platform/ui/CarouselView.h"
#include "platform/ui/ViewRenderer.h"

#include <cairo.h>
#include <gtest/gtest.h>

using namespace vorlo;

namespace {

struct Wheel : CarouselViewDataSource, CarouselViewDelegate {
    explicit Wheel(int count, int placeholders = 0)
        : count(count)
        , placeholders(placeholders)
    {
    }
    int numberOfItemsInCarousel(CarouselView&) override { return count; }
    std::shared_ptr<View> viewForItemAtIndex(CarouselView&, int index) override
    {
        ++made;
        auto view = std::make_shared<View>(Rect { 0, 0, 100, 120 });
        view->setTag(100 + index);
        return view;
    }
    int numberOfPlaceholdersInCarousel(CarouselView&) override { return placeholders; }
    void carouselCurrentItemIndexDidChange(CarouselView& carousel) override { changes.push_back(carousel.currentItemIndex()); }
    void didSelectItemAtIndex(CarouselView&, int index) override { selected.push_back(index); }

    int count;
    int placeholders;
    int made { 0 };
    std::vector<int> changes;
    std::vector<int> selected;
};

class CarouselTest : public ::testing::Test {
protected:
    std::shared_ptr<CarouselView> make(const std::shared_ptr<Wheel>& wheel, bool wrap)
    {
        auto carousel = std::make_shared<CarouselView>(Rect { 0, 0, 375, 300 });
        carousel->setType(CarouselType::Wheel);
        carousel->setNumberOfVisibleItems(3);
        carousel->setWrapEnabled(wrap);
        carousel->setItemWidth(150);
        carousel->setDataSource(wheel);
        carousel->setDelegate(wheel);
        carousel->reloadData();
        return carousel;
    }
    test::UiEnvironment env;
};

}

TEST_F(CarouselTest, AWrappingWheelTurnsBothWaysAndSnapsToTheNearestItem)
{
    auto wheel = std::make_shared<Wheel>(5);
    auto carousel = make(wheel, true);
    EXPECT_EQ(wheel->made, 5);
    EXPECT_EQ(carousel->currentItemIndex(), 0);
    EXPECT_EQ(wheel->changes, std::vector<int> { 0 });

    struct Step {
        double dx;
        int current;
    };
    // A drag of more than half an item moves one item; dragging right goes back, past the first
    // item to the last.
    for (const Step& step : { Step { 100, 4 }, Step { 100, 3 }, Step { -160, 4 }, Step { -140, 0 }, Step { -50, 0 }, Step { -320, 2 } }) {
        carousel->dragBy(step.dx);
        EXPECT_EQ(carousel->currentItemIndex(), step.current) << step.dx;
        EXPECT_DOUBLE_EQ(carousel->scrollOffset(), step.current);
    }
    EXPECT_EQ(wheel->changes, (std::vector<int> { 0, 4, 3, 4, 0, 1, 2 }));
    EXPECT_EQ(wheel->made, 5);

    // The current item stands upright in the centre; its neighbours lean away on either side, the
    // rest is hidden.
    auto centre = carousel->currentItemView();
    EXPECT_EQ(centre->tag(), 102);
    EXPECT_DOUBLE_EQ(centre->center().x, 187.5);
    EXPECT_TRUE(centre->transform().isIdentity());
    auto left = carousel->itemViewAtIndex(1), right = carousel->itemViewAtIndex(3);
    EXPECT_LT(left->center().x, 187.5);
    EXPECT_GT(right->center().x, 187.5);
    EXPECT_GT(left->center().y, centre->center().y);
    EXPECT_EQ(carousel->indexesForVisibleItems().size(), 3u);
    EXPECT_TRUE(carousel->itemViewAtIndex(0)->isHidden());

    carousel->scrollToItemAtIndex(4, false);
    EXPECT_DOUBLE_EQ(carousel->scrollOffset(), 4);
    carousel->scrollByNumberOfItems(2, false);
    EXPECT_EQ(carousel->currentItemIndex(), 1);
}

TEST_F(CarouselTest, WithoutWrappingTheEndsStopAndPlaceholdersStandBeyondThem)
{
    auto wheel = std::make_shared<Wheel>(3, 2);
    auto carousel = make(wheel, false);
    EXPECT_EQ(carousel->numberOfPlaceholders(), 2);
    carousel->dragBy(400);
    EXPECT_EQ(carousel->currentItemIndex(), 0);
    carousel->dragBy(-1000);
    EXPECT_EQ(carousel->currentItemIndex(), 2);
    // The second placeholder stands after the last item, beside it on the right.
    const auto& views = carousel->subviews();
    auto placeholder = views.at(4);
    EXPECT_FALSE(placeholder->isHidden());
    EXPECT_GT(placeholder->center().x, carousel->currentItemView()->center().x);

    // With wrapping the placeholders are not shown.
    carousel->setWrapEnabled(true);
    EXPECT_TRUE(views.at(3)->isHidden());
    EXPECT_TRUE(views.at(4)->isHidden());
}

TEST_F(CarouselTest, ATapOnTheCurrentItemSelectsItAndAWheelThatDoesNotScrollStays)
{
    auto wheel = std::make_shared<Wheel>(2);
    auto carousel = make(wheel, true);
    auto screen = std::make_shared<ViewController>();
    screen->view()->addSubview(carousel);
    auto window = env.showWindow(screen);
    carousel->scrollToItemAtIndex(1, true);
    env.advanceBy(seconds(1));
    window->tapAt({ 187, 150 });
    EXPECT_EQ(wheel->selected, std::vector<int> { 1 });
    window->tapAt({ 5, 5 });
    EXPECT_EQ(wheel->selected.size(), 1u);

    carousel->setScrollEnabled(false);
    carousel->dragBy(-200);
    EXPECT_EQ(carousel->currentItemIndex(), 1);

    // Two items on a wheel of three places: each shows once, nearest the centre.
    carousel->setScrollEnabled(true);
    carousel->dragBy(-100);
    EXPECT_EQ(carousel->currentItemIndex(), 0);
    EXPECT_EQ(carousel->indexesForVisibleItems(), (std::vector<int> { 0, 1 }));
}

TEST(BlurView, BlursWhatLiesBeneathItAndNothingElse)
{
    test::UiEnvironment env;
    auto root = std::make_shared<View>(Rect { 0, 0, 100, 60 });
    root->setBackgroundColor(Color::whiteColor());
    // A black bar on the left half, half of it under the blur.
    auto bar = std::make_shared<View>(Rect { 0, 0, 50, 60 });
    bar->setBackgroundColor(Color::black());
    root->addSubview(bar);
    auto blur = std::make_shared<BlurView>(Rect { 25, 0, 75, 30 });
    blur->setBlurRadius(6);
    root->addSubview(blur);
    auto surface = ViewRenderer::render(*root, 1);
    ASSERT_TRUE(surface);
    cairo_surface_flush(surface.get());
    const unsigned char* data = cairo_image_surface_get_data(surface.get());
    const int stride = cairo_image_surface_get_stride(surface.get());
    auto grey = [&](int x, int y) { return static_cast<int>(data[y * stride + x * 4 + 1]); };
    // Under the blur the edge at x = 50 is soft; below it the edge stays sharp.
    EXPECT_GT(grey(49, 10), 20);
    EXPECT_LT(grey(51, 10), 235);
    EXPECT_EQ(grey(49, 45), 0);
    EXPECT_EQ(grey(51, 45), 255);
    // Far from the edge the colours stay what they were.
    EXPECT_EQ(grey(90, 10), 255);
}
