/*
 * Checks a popup menu that is built from a list of titles, drops into the middle of the window
 * over a dimmed backdrop, and closes by a row tap, a backdrop tap or dismiss. Closing happens in
 * two stages, which most tests depend on: the backdrop goes at once, while the panel stays in the
 * window until its animation ends. The tests move the clock by hand, so they can look at the state
 * before, during and after that animation.
 */
#include "widgets/popups/VorloPopView.h"

#include "tests/widgets/PopupTestSupport.h"

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

#include <gtest/gtest.h>

using namespace vorlo;
using namespace vorlo::test;

namespace {

const std::vector<std::string> kThree = { "编辑相册", "批量删除照片", "只看短视频" };

// Takes the view directly below the topmost one, which is the backdrop while a menu is showing.
// The size check also keeps the unsigned subtraction from wrapping when there are fewer than two
// subviews.
std::shared_ptr<View> backdropOf(const Window& window)
{
    auto& subviews = window.subviews();
    return subviews.size() >= 2 ? subviews[subviews.size() - 2] : nullptr;
}

}

TEST(VorloPopView, DropsToTheCentreOnFourScreens)
{
    for (const auto& screen : kFourScreens) {
        SCOPED_TRACE(screen.width * 1000 + screen.height);
        UiEnvironment env;
        PopupStage stage(env, { screen.width, screen.height });
        auto menu = VorloPopView::initWithTitles(kThree);
        // Before it is shown, the panel waits just above the top edge: its y of -150 is its own
        // height of three 50 point rows.
        EXPECT_EQ(menu->frame(), (Rect { (screen.width - 200) * 0.5, -150, 200, 150 }));

        menu->show();
        EXPECT_EQ(menu->superview(), stage.window);
        EXPECT_EQ(stage.window->subviews().back(), menu) << "the panel lies on its backdrop";
        EXPECT_EQ(backdropOf(*stage.window), menu->backImageView());
        EXPECT_EQ(menu->backImageView()->frame(), stage.top()->bounds());
        EXPECT_DOUBLE_EQ(menu->backImageView()->alpha(), 0.45);
        // The frame has its final value as soon as show returns, before the clock has moved. On a
        // 320 by 568 screen that is x = 60 and y = 209.
        EXPECT_EQ(menu->frame(), (Rect { (screen.width - 200) * 0.5, (screen.height - 150) * 0.5, 200, 150 }));
        env.advanceBy(seconds(VorloPopView::animationDuration));
        EXPECT_EQ(menu->superview(), stage.window);
    }
}

TEST(VorloPopView, RowsAndSeparators)
{
    UiEnvironment env;
    PopupStage stage(env, { 320, 568 });
    auto menu = VorloPopView::initWithTitles(kThree);
    menu->show();
    EXPECT_EQ(menu->frame(), (Rect { 60, 209, 200, 150 }));
    ASSERT_EQ(menu->itemArr().size(), 3u);
    std::vector<double> separatorTops;
    for (auto& subview : menu->subviews()) {
        // Whatever is not a button counts as a separator, so an extra subview of another kind
        // would fail the colour check or the list of positions.
        if (!std::dynamic_pointer_cast<Button>(subview)) {
            EXPECT_EQ(subview->backgroundColor(), Color::rgb(230, 230, 230));
            separatorTops.push_back(subview->frame().y());
        }
    }
    // Each line takes the last point of its row, at 49 and 99, and the bottom row has none.
    EXPECT_EQ(separatorTops, (std::vector<double> { 49, 99 }));
    for (int i = 0; i < 3; ++i) {
        auto& row = menu->itemArr()[static_cast<std::size_t>(i)];
        EXPECT_EQ(row->frame(), (Rect { 0, i * 50.0, 200, 50 }));
        EXPECT_EQ(row->tag(), i);
        EXPECT_EQ(row->currentTitle(), kThree[static_cast<std::size_t>(i)]);
        EXPECT_EQ(row->titleLabel()->font().pointSize(), 16);
        EXPECT_EQ(row->titleColorForState(ControlState::Normal), Color::black());
    }
    EXPECT_EQ(menu->layer()->cornerRadius(), 6);
}

TEST(VorloPopView, RowTapReportsTheIndexAfterTheClosingHasBegun)
{
    UiEnvironment env;
    PopupStage stage(env, { 320, 568 });
    std::weak_ptr<VorloPopView> weak;
    std::vector<std::string> log;
    {
        // The inner scope drops the test's own reference, so that afterwards the view tree alone
        // keeps the menu alive.
        auto menu = VorloPopView::initWithTitles(kThree);
        weak = menu;
        menu->show();
        // The menu holds this closure, so it captures a weak pointer; a strong one would form a
        // cycle and the menu would never be released.
        menu->clickBlock = [&log, weak](int index) {
            auto panel = weak.lock();
            log.push_back("pick " + std::to_string(index) + (panel && panel->isClosing() && !panel->backImageView() ? " closing" : ""));
        };
        env.advanceBy(seconds(VorloPopView::animationDuration));
        // The panel starts at y = 209 and row 2 covers 100 to 150 inside it, so an offset of 125
        // hits its middle.
        stage.window->tapAt({ 160, 209 + 125 }); // row 2
    }
    EXPECT_EQ(log, (std::vector<std::string> { "pick 2 closing" }));
    auto menu = weak.lock();
    ASSERT_TRUE(menu) << "alive in the tree until the closing animation ends";
    EXPECT_EQ(menu->frame(), (Rect { 60, 568, 200, 150 }));
    EXPECT_EQ(stage.window->subviews().size(), 2u) << "backdrop gone at once";
    // The locked pointer is a strong reference and would keep the menu alive past the end of the
    // animation.
    menu.reset();
    // The two steps enclose the end of the closing: still alive at 0.34 seconds, gone at 0.35.
    env.advanceBy(seconds(0.34));
    EXPECT_FALSE(weak.expired());
    env.advanceBy(seconds(0.01));
    env.runUntilIdle();
    EXPECT_TRUE(weak.expired());
    EXPECT_EQ(stage.window->subviews().size(), 1u);
}

TEST(VorloPopView, BackdropTapClosesWithoutAChoice)
{
    // The empty list gives a panel of height 0, which must still show its backdrop and close by a
    // tap on it.
    for (const auto& titles : { kThree, std::vector<std::string> {} }) {
        SCOPED_TRACE(titles.size());
        UiEnvironment env;
        PopupStage stage(env, { 375, 667 });
        auto menu = VorloPopView::initWithTitles(titles);
        menu->show();
        EXPECT_EQ(menu->frame().height(), 50.0 * static_cast<double>(titles.size()));
        int calls = 0;
        menu->clickBlock = [&calls](int) { ++calls; };
        ASSERT_TRUE(menu->backImageView());
        stage.window->tapAt({ 5, 5 });
        EXPECT_FALSE(menu->backImageView());
        env.advanceBy(seconds(VorloPopView::animationDuration));
        env.runUntilIdle();
        EXPECT_FALSE(menu->superview());
        EXPECT_EQ(calls, 0);
    }
}

TEST(VorloPopView, InterruptedClosingStillRemovesThePanel)
{
    UiEnvironment env;
    PopupStage stage(env);
    auto menu = VorloPopView::initWithTitles(kThree);
    menu->show();
    menu->dismiss();
    ASSERT_EQ(menu->superview(), stage.window);
    // Cuts the animation short without moving the clock. The panel must be removed even though the
    // closing did not run to its end.
    menu->layer()->removeAllAnimations();
    env.runUntilIdle();
    EXPECT_FALSE(menu->superview());
    EXPECT_EQ(stage.window->subviews().size(), 1u);
}

TEST(VorloPopView, SecondDismissDuringClosingChangesNothing)
{
    UiEnvironment env;
    PopupStage stage(env);
    auto menu = VorloPopView::initWithTitles(kThree);
    menu->show();
    menu->dismiss();
    env.advanceBy(seconds(0.2));
    // Comes 0.2 seconds into the closing. The panel is expected to be gone 0.15 seconds later,
    // 0.35 after the first call, so the second call must not start the animation again.
    menu->dismiss();
    env.advanceBy(seconds(0.15));
    env.runUntilIdle();
    EXPECT_FALSE(menu->superview());
}

TEST(VorloPopView, SetTitleColorOnlyWithinTheRows)
{
    // The 2.0 forces a floating point division; with integers the result would be 0, and the
    // changed row could not be told from the black ones.
    const Color grey = Color::white(2.0 / 3);
    struct Case {
        int index;
        int changed; // -1: none
    };
    // Index 3 is the first one past the three rows. It, 99 and -1 must leave all rows black.
    const Case cases[] = { { 0, 0 }, { 2, 2 }, { 3, -1 }, { -1, -1 }, { 99, -1 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        auto menu = VorloPopView::initWithTitles(kThree);
        menu->setTitleColor(grey, c.index);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(menu->itemArr()[static_cast<std::size_t>(i)]->titleColorForState(ControlState::Normal), i == c.changed ? grey : Color::black());
    }
}
