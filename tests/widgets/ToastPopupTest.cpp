/*
 * Covers the toast popup's size, drawing rectangles, colour and life on screen, with text
 * measuring replaced by a fixed size so that the expected frames are plain sums. The fixture
 * supplies a host view and a test clock. A shown popup grows for 0.4 seconds, holds for the given
 * time, shrinks for 0.4 seconds, then leaves its host and runs its completion once, and the timing
 * tests step the clock around those points.
 */
#include "widgets/popups/ToastPopup.h"

#include "platform/ui/Layer.h"
#include "platform/ui/TextMeasurer.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cmath>

namespace vorlo {
namespace {

// Texts measure as a fixed natural size, wrapped at the width they are given.
class ToastPopupTest : public ::testing::Test {
protected:
    ToastPopupTest()
    {
        // The text itself is ignored and only `natural` counts, which a test may change before it
        // creates a popup. A width limit of 0 or less means no wrapping.
        TextMeasurer::setFunction([this](const std::string&, const Font& font, double maxWidth, int) {
            measuredFonts.push_back(font);
            if (maxWidth > 0 && natural.width > maxWidth) {
                double lines = std::ceil(natural.width / maxWidth);
                return Size { maxWidth, natural.height * lines };
            }
            return natural;
        });
    }
    // The measuring function is global and captures this fixture, so it must be cleared before the
    // fixture goes away.
    ~ToastPopupTest() override { TextMeasurer::setFunction(nullptr); }

    double scaleOf(const ToastPopup& popup) const
    {
        // No animation on the key path shows the model value, an unscaled popup.
        auto value = popup.layer()->presentationValue("transform.scale");
        return value ? std::get<double>(*value) : 1;
    }

    test::TestEnvironment m_env;
    Size natural { 60, 18 };
    std::vector<Font> measuredFonts;
    std::shared_ptr<View> m_host { std::make_shared<View>(Rect { 0, 0, 375, 667 }) };
};

TEST_F(ToastPopupTest, APopupIsItsTextGrownByTheInsets)
{
    auto popup = ToastPopup::popupWithText("已保存");
    // 60 x 18 plus 12 on each side gives 84 x 42. The body is inset by 5 on each side, hence 74 x
    // 32.
    EXPECT_EQ(popup->frame().size, (Size { 84, 42 }));
    EXPECT_EQ(popup->numberOfLines(), 0);
    EXPECT_EQ(popup->textColor(), Color::whiteColor());
    EXPECT_EQ(popup->textAlignment(), TextAlignment::Center);
    ASSERT_FALSE(measuredFonts.empty());
    EXPECT_EQ(measuredFonts.back().pointSize(), 15);
    EXPECT_EQ(popup->bodyRect(), (Rect { 5, 5, 74, 32 }));
    EXPECT_EQ(popup->drawTextRect(popup->bounds()), (Rect { 12, 12, 60, 18 }));
    popup->showInView(m_host, { 100, 200 }, 1.5, nullptr);
    EXPECT_EQ(popup->center(), (Point { 100, 200 }));
    EXPECT_EQ(popup->superview(), m_host);
}

TEST_F(ToastPopupTest, ALongTextWrapsAtTheMaximumWidth)
{
    natural = { 400, 18 };
    auto popup = ToastPopup::popupWithText(std::string(60, 'x'));
    // The 300 includes the insets. The 400 wide text needs two lines of 18, so the height is 36 +
    // 24 = 60.
    EXPECT_EQ(popup->frame().size, (Size { 300, 2 * 18 + 24 }));
}

TEST_F(ToastPopupTest, AnEmptyTextIsASmallSquare)
{
    auto popup = ToastPopup::popupWithText("");
    // The fake measurer would return 60 x 18 even for an empty string, so a size of 24 shows that
    // only the insets count here.
    EXPECT_EQ(popup->frame().size, (Size { 24, 24 }));
    EXPECT_EQ(popup->bodyRect().size, (Size { 14, 14 }));
}

TEST_F(ToastPopupTest, ItGrowsHoldsShrinksAndRemovesItself)
{
    auto popup = ToastPopup::popupWithText("已保存");
    int completions = 0;
    std::weak_ptr<ToastPopup> weak = popup;
    popup->showInView(m_host, { 187.5, 333.5 }, 1.5, [&] {
        // Run once the popup has left its view, while it is still alive.
        auto shown = weak.lock();
        ASSERT_TRUE(shown);
        EXPECT_FALSE(shown->superview());
        ++completions;
    });
    // Drops the test's own reference, so that the popup lives on only through being shown and the
    // weak pointer can tell when it is let go.
    popup.reset();
    m_env.runUntilIdle();
    ASSERT_FALSE(weak.expired());
    EXPECT_NEAR(scaleOf(*weak.lock()), 0, 1e-9);
    struct Step {
        double at;      // seconds since the show
        double scale;   // what the screen shows then
    };
    Duration elapsed {};
    // Takes times counted from the show and advances by the difference, so calls must come in
    // ascending order.
    auto advanceTo = [&](double at) {
        m_env.advanceBy(seconds(at) - elapsed);
        elapsed = seconds(at);
    };
    for (auto step : { Step { 0.4, 1 }, Step { 1.0, 1 }, Step { 1.9, 1 } }) {
        advanceTo(step.at);
        ASSERT_FALSE(weak.expired()) << step.at;
        EXPECT_NEAR(scaleOf(*weak.lock()), step.scale, 1e-6) << step.at;
        EXPECT_EQ(weak.lock()->superview(), m_host);
    }
    // With a hold of 1.5 the end falls at 0.4 + 1.5 + 0.4 = 2.3 seconds: just before it the popup
    // is still shrinking in its host, just after it the popup is gone.
    advanceTo(2.29);
    ASSERT_FALSE(weak.expired());
    EXPECT_EQ(weak.lock()->superview(), m_host);
    EXPECT_GT(scaleOf(*weak.lock()), 0);
    EXPECT_LT(scaleOf(*weak.lock()), 1);
    EXPECT_EQ(completions, 0);
    advanceTo(2.31);
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(m_host->subviews().empty());
    EXPECT_TRUE(weak.expired());
}

TEST_F(ToastPopupTest, WithNoHoldTheCompletionRunsOnceAfterBothAnimations)
{
    auto popup = ToastPopup::popupWithText("x");
    int completions = 0;
    popup->showInView(m_host, { 10, 10 }, 0, [&] { ++completions; });
    m_env.advanceBy(seconds(0.79));
    EXPECT_EQ(completions, 0);
    m_env.advanceBy(seconds(0.01));
    EXPECT_EQ(completions, 1);
    m_env.advanceBy(seconds(5));
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(popup->superview());
}

TEST_F(ToastPopupTest, AnInterruptedToastIsRemovedAllTheSame)
{
    auto popup = ToastPopup::popupWithText("x");
    int completions = 0;
    popup->showInView(m_host, { 10, 10 }, 1.5, [&] { ++completions; });
    m_env.advanceBy(seconds(0.5));
    // Removing the animation early must count as its end. The 3 seconds that follow pass the
    // regular end at 2.3, so a second completion would show up.
    popup->layer()->removeAnimationForKey(ToastPopup::animationKey);
    m_env.runUntilIdle();
    EXPECT_FALSE(popup->superview());
    EXPECT_EQ(completions, 1);
    m_env.advanceBy(seconds(3));
    EXPECT_EQ(completions, 1);
}

TEST_F(ToastPopupTest, TwoPopupsAtOnePointEndIndependently)
{
    auto first = ToastPopup::popupWithText("one");
    auto second = ToastPopup::popupWithText("two");
    first->showInView(m_host, { 50, 50 }, 1.5, nullptr);
    m_env.advanceBy(seconds(1));
    second->showInView(m_host, { 50, 50 }, 1.5, nullptr);
    EXPECT_EQ(m_host->subviews().back(), second);
    // The clock is now at 2.3 seconds, the end of the first popup, while the second, shown at 1,
    // runs until 3.3.
    m_env.advanceBy(seconds(1.3));
    EXPECT_FALSE(first->superview());
    EXPECT_EQ(second->superview(), m_host);
    m_env.advanceBy(seconds(1));
    EXPECT_TRUE(m_host->subviews().empty());
}

TEST_F(ToastPopupTest, TheBodyColourCanBeChosen)
{
    auto popup = ToastPopup::popupWithText("x");
    EXPECT_EQ(popup->popupColor(), Color::white(1.0 / 3.0));
    popup->setPopupColor(Color::rgb(255, 0, 0));
    EXPECT_EQ(popup->popupColor(), Color::rgb(255, 0, 0));
    EXPECT_EQ(popup->bodyRect(), popup->bounds().insetBy(5, 5));
}

}
}
