/*
 * Shows the dialog overlay on simulated screens and checks its layout, zoom animation, button
 * events, outside touches, keyboard and rotation handling, and lifetime. An overlay built without
 * a parent goes onto the window, one built with a parent goes into that view, and several rules
 * differ between the two. Animations run on the environment's clock, so a test has to advance it
 * and let pending work run before it can see an overlay leave. Screen, keyboard and device are
 * shared objects that the tests drive directly.
 */
#include "widgets/popups/DialogBoxView.h"

#include "tests/widgets/PopupTestSupport.h"

#include "platform/foundation/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/GradientLayer.h"
#include "platform/ui/Label.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace vorlo;
using namespace vorlo::test;

namespace {

// The buttons come in subview order, which the tests use as the button index.
std::vector<std::shared_ptr<Button>> buttonsOf(const DialogBoxView& box)
{
    return subviewsOfType<Button>(*box.dialogView());
}

// This delegate only records and never closes the box. The log is shared so that the callback can
// append to the same list, which makes the order between delegate and callback visible.
struct RecordingDelegate : DialogBoxViewDelegate {
    void dialogBoxButtonTouchUpInside(DialogBoxView&, int index) override { log->push_back("delegate " + std::to_string(index)); }
    std::shared_ptr<std::vector<std::string>> log = std::make_shared<std::vector<std::string>>();
};

// The log sink is global and holds a raw this, so the destructor removes it while lines still
// exists, and only one capture should be active at a time.
class LogCapture {
public:
    LogCapture()
    {
        vorlo::Log::setSink([this](LogLevel, std::string_view, std::string_view text) { lines.emplace_back(text); });
    }
    ~LogCapture() { vorlo::Log::setSink(nullptr); }
    std::vector<std::string> lines;
};

}

TEST(DialogBoxView, WithoutButtonTitlesTheDialogIsTheContainer)
{
    for (const auto& screen : kFourScreens) {
        SCOPED_TRACE(screen.width * 1000 + screen.height);
        UiEnvironment env;
        PopupStage stage(env, { screen.width, screen.height });
        auto box = std::make_shared<DialogBoxView>();
        box->show();
        EXPECT_EQ(box->superview(), stage.window);
        EXPECT_EQ(box->frame(), (Rect { 0, 0, screen.width, screen.height }));
        // Without a container the dialog falls back to 300 by 150, centred; on a 320 by 480 screen
        // that puts it at (10, 165).
        EXPECT_EQ(box->dialogView()->frame(), (Rect { (screen.width - 300) * 0.5, (screen.height - 150) * 0.5, 300, 150 }));
        // Both heights are read through the class and not through the box. They are 0 without
        // titles, so nothing is added below the container.
        EXPECT_EQ(DialogBoxView::buttonHeight(), 0);
        EXPECT_EQ(DialogBoxView::buttonSpacerHeight(), 0);
        EXPECT_TRUE(buttonsOf(*box).empty());
    }
}

TEST(DialogBoxView, TwoButtonsUnderAOnePointSeparator)
{
    UiEnvironment env;
    PopupStage stage(env, { 375, 667 });
    auto box = std::make_shared<DialogBoxView>();
    box->setContainerView(std::make_shared<View>(Rect { 0, 0, 300, 100 }));
    box->setButtonTitles({ "取消", "确定" });
    box->show();
    auto dialog = box->dialogView();
    // 100 of container, 1 of separator and 50 of buttons make 151.
    EXPECT_EQ(dialog->frame().size, (Size { 300, 151 }));
    auto buttons = buttonsOf(*box);
    ASSERT_EQ(buttons.size(), 2u);
    for (int i = 0; i < 2; ++i) {
        auto& button = buttons[static_cast<std::size_t>(i)];
        // The buttons share the width equally, 300 / 2 = 150 each, and start at 101, just under
        // the separator.
        EXPECT_EQ(button->frame(), (Rect { i * 150.0, 101, 150, 50 }));
        // The tag carries the button's index.
        EXPECT_EQ(button->tag(), i);
        EXPECT_EQ(button->titleColorForState(ControlState::Normal), Color::rgb(0, 128, 255));
        EXPECT_EQ(button->titleColorForState(ControlState::Highlighted), Color::rgb(51, 51, 51, 0.5));
        EXPECT_TRUE(button->titleLabel()->font().isBold());
    }
    EXPECT_EQ(buttons[1]->currentTitle(), "确定");
    auto separator = dialog->subviews().front();
    EXPECT_EQ(separator->frame(), (Rect { 0, 100, 300, 1 }));
    EXPECT_EQ(separator->backgroundColor(), Color::rgb(198, 198, 198));
    // The gradient has to be the first sublayer, or it would cover the layers of the separator and
    // the buttons.
    auto gradient = std::dynamic_pointer_cast<GradientLayer>(dialog->layer()->sublayers().front());
    ASSERT_TRUE(gradient);
    EXPECT_EQ(gradient->colors().size(), 3u);
    EXPECT_EQ(dialog->layer()->cornerRadius(), 7);
    EXPECT_EQ(dialog->layer()->borderWidth(), 1);
}

TEST(DialogBoxView, ZoomsInAndOutOnTheClock)
{
    UiEnvironment env;
    PopupStage stage(env);
    auto box = std::make_shared<DialogBoxView>();
    box->show();
    auto dialog = box->dialogView();
    // The final values are set as soon as show() starts its animation, so they can be read before
    // the clock moves.
    EXPECT_DOUBLE_EQ(dialog->alpha(), 1);
    EXPECT_TRUE(dialog->transform().isIdentity());
    EXPECT_EQ(box->backgroundColor(), Color::rgb(0, 0, 0, 0.4));
    env.advanceBy(seconds(DialogBoxView::animationDuration));

    box->close();
    // Closing also sets its end values at once; only the removal of the overlay waits for the
    // animation.
    EXPECT_DOUBLE_EQ(dialog->alpha(), 0);
    EXPECT_EQ(dialog->transform(), AffineTransform::scale(0.6, 0.6));
    EXPECT_EQ(box->backgroundColor(), Color::rgb(0, 0, 0, 0));
    // The overlay is still there at 0.19 seconds and gone once the clock reaches 0.2, which pins
    // down the length of the closing animation.
    env.advanceBy(seconds(0.19));
    EXPECT_EQ(box->superview(), stage.window);
    env.advanceBy(seconds(0.01));
    env.runUntilIdle();
    EXPECT_FALSE(box->superview());
    EXPECT_TRUE(box->subviews().empty()) << "closing leaves no subview behind";
}

TEST(DialogBoxView, InterruptedCloseStillRemovesTheOverlay)
{
    UiEnvironment env;
    PopupStage stage(env);
    auto box = std::make_shared<DialogBoxView>();
    box->show();
    box->close();
    // Removing the animations ends them before their time. The overlay must leave even then, or it
    // would stay over the window, invisible. Both layers are cleared because close() changes the
    // dialog as well as the background behind it.
    box->dialogView()->layer()->removeAllAnimations();
    box->layer()->removeAllAnimations();
    env.runUntilIdle();
    EXPECT_FALSE(box->superview());
    EXPECT_TRUE(box->subviews().empty());
}

TEST(DialogBoxView, ButtonPressTellsDelegateThenCallback)
{
    struct Case {
        bool customDelegate;
        std::vector<std::string> order;
        bool closes;
    };
    // Setting a delegate replaces the dialog's own handling, so the box then stays open until
    // someone else closes it. The callback runs in both cases, after the delegate.
    const Case cases[] = {
        { false, { "callback 1" }, true },          // the dialog is its own delegate: it closes
        { true, { "delegate 1", "callback 1" }, false },
    };
    for (const auto& c : cases) {
        UiEnvironment env;
        PopupStage stage(env);
        LogCapture logged;
        auto box = std::make_shared<DialogBoxView>();
        // The tag shows up in the log line, which holds the button index and then the tag: "1, 7".
        box->setTag(7);
        box->setButtonTitles({ "取消", "确定" });
        auto delegate = std::make_shared<RecordingDelegate>();
        if (c.customDelegate)
            box->setDelegate(delegate);
        // The callback captures the shared log by value, so it does not depend on the delegate
        // object itself.
        box->onButtonTouchUpInside = [log = delegate->log](DialogBoxView&, int index) { log->push_back("callback " + std::to_string(index)); };
        box->show();
        // The zoom-in is allowed to finish before the button is tapped.
        env.advanceBy(seconds(0.2));
        auto button = buttonsOf(*box)[1];
        stage.window->tapAt(button->convertPoint(button->bounds().center(), stage.window.get()));
        env.advanceBy(seconds(0.2));
        env.runUntilIdle();
        EXPECT_EQ(*delegate->log, c.order);
        EXPECT_EQ(box->superview() == nullptr, c.closes);
        bool lineWritten = std::find(logged.lines.begin(), logged.lines.end(), "Button Clicked! 1, 7") != logged.lines.end();
        // The line is written by the dialog's own delegate method, so it is missing when another
        // delegate takes the press.
        EXPECT_EQ(lineWritten, !c.customDelegate);
    }
}

TEST(DialogBoxView, OutsideTouchClosesOnlyWindowOverlays)
{
    struct Case {
        bool outsideTouch;
        bool withParent;
        Point tap;
        bool closes;
    };
    // The default stage puts the dialog around (160, 284), while (5, 5) hits the overlay beside
    // it. The last case shows that a parent switches outside closing off even when it is enabled.
    const Case cases[] = {
        { true, false, { 5, 5 }, true },
        { true, false, { 160, 284 }, false }, // on the dialog
        { false, false, { 5, 5 }, false },
        { true, true, { 5, 5 }, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.outsideTouch << c.withParent << c.tap.x);
        UiEnvironment env;
        PopupStage stage(env);
        auto box = c.withParent ? std::make_shared<DialogBoxView>(stage.top()) : std::make_shared<DialogBoxView>();
        box->setOutsideTouchEnabled(c.outsideTouch);
        box->show();
        // The cast gives both branches the same pointer type.
        EXPECT_EQ(box->superview(), c.withParent ? stage.top() : std::static_pointer_cast<View>(stage.window));
        env.advanceBy(seconds(0.2));
        stage.window->tapAt(c.tap);
        env.advanceBy(seconds(0.2));
        env.runUntilIdle();
        EXPECT_EQ(box->superview() == nullptr, c.closes);
    }
}

TEST(DialogBoxView, ShowingAgainDoesNotCloseTwiceOnOneTouch)
{
    UiEnvironment env;
    PopupStage stage(env);
    auto box = std::make_shared<DialogBoxView>();
    box->setOutsideTouchEnabled(true);
    box->show();
    // A second show() must neither register the touch action again nor build another dialog, or
    // one touch would start two closes.
    box->show();
    EXPECT_EQ(box->actionCount(ControlEvent::TouchUpInside), 1u);
    EXPECT_EQ(subviewsOfType<View>(*box).size(), 1u) << "one dialog";
}

TEST(DialogBoxView, FollowsTheKeyboard)
{
    UiEnvironment env;
    PopupStage stage(env, { 320, 568 });
    // The height is set before the keyboard shows, so that the expected frame does not depend on a
    // default.
    Keyboard::shared().setHeight(216);
    auto box = std::make_shared<DialogBoxView>();
    box->show();
    env.advanceBy(seconds(0.2));
    Keyboard::shared().show();
    // The dialog is centred in the space above the keyboard: (568 - 216 - 150) / 2 = 101. Once the
    // keyboard hides it returns to (568 - 150) / 2 = 209.
    EXPECT_EQ(box->dialogView()->frame(), (Rect { 10, (568 - 216 - 150) * 0.5, 300, 150 }));
    Keyboard::shared().hide();
    EXPECT_EQ(box->dialogView()->frame(), (Rect { 10, 209, 300, 150 }));
}

TEST(DialogBoxView, TurnsWithTheStatusBarOnlyWithoutAParent)
{
    UiEnvironment env;
    PopupStage stage(env);
    auto box = std::make_shared<DialogBoxView>();
    box->show();
    auto withParent = std::make_shared<DialogBoxView>(stage.top());
    withParent->show();
    env.advanceBy(seconds(0.2));
    // The status bar is turned first, so both orientations agree by the time the device change is
    // announced. The names differ because interface and device landscape are named from opposite
    // sides, as in UIKit.
    Application::shared().setStatusBarOrientation(InterfaceOrientation::LandscapeRight);
    Device::current().setOrientation(DeviceOrientation::LandscapeLeft);
    // Only the window overlay turns itself, by a quarter turn; the one inside a parent keeps the
    // identity transform.
    EXPECT_EQ(box->dialogView()->transform(), AffineTransform::rotation(std::numbers::pi / 2));
    EXPECT_TRUE(withParent->dialogView()->transform().isIdentity());
}

TEST(DialogBoxView, MotionEffectsOnlyWhenAskedAndOnNewerSystems)
{
    struct Case {
        bool use;
        const char* version;
        std::size_t effects;
    };
    // Version 7.0 is the lowest one here that gets effects, and the option must be on as well: 8.4
    // without it has none.
    const Case cases[] = { { false, "8.4", 0 }, { true, "8.4", 2 }, { true, "7.0", 2 }, { true, "6.1", 0 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        UiEnvironment env;
        PopupStage stage(env);
        Device::current().setSystemVersion(c.version);
        auto box = std::make_shared<DialogBoxView>();
        box->setUseMotionEffects(c.use);
        box->show();
        ASSERT_EQ(box->dialogMotionEffects().size(), c.effects);
        if (c.effects) {
            // There is one effect for each axis, each shifting the centre by up to 10 points
            // either way; the flag is true for x and false for y.
            EXPECT_EQ(box->dialogMotionEffects()[0], (DialogBoxView::MotionEffect { "center.x", true, -10, 10 }));
            EXPECT_EQ(box->dialogMotionEffects()[1], (DialogBoxView::MotionEffect { "center.y", false, -10, 10 }));
        }
    }
}

TEST(DialogBoxView, ObserversGoWithTheDialog)
{
    UiEnvironment env;
    PopupStage stage(env);
    auto& center = NotificationCenter::defaultCenter();
    std::size_t before = center.observerCount(Keyboard::WillShowNotification);
    {
        auto box = std::make_shared<DialogBoxView>();
        // Observing starts with construction, before show() is ever called.
        EXPECT_EQ(center.observerCount(Keyboard::WillShowNotification), before + 1);
    }
    EXPECT_EQ(center.observerCount(Keyboard::WillShowNotification), before);
    // Both events are sent once more with the box gone; an observer left behind would now act on a
    // destroyed dialog.
    Keyboard::shared().show();
    Device::current().setOrientation(DeviceOrientation::LandscapeLeft);
}

TEST(DialogBoxView, ShownOverlayDoesNotKeepItsParentAlive)
{
    UiEnvironment env;
    auto parent = std::make_shared<View>(Rect { 0, 0, 320, 568 });
    std::weak_ptr<View> weakParent = parent;
    std::weak_ptr<DialogBoxView> weakBox;
    {
        auto box = std::make_shared<DialogBoxView>(parent);
        box->show();
        EXPECT_EQ(box->superview(), parent);
        weakBox = box;
    }
    // The parent holds the box as a subview, so a strong pointer from the box back to it would
    // form a cycle, and neither would be freed when this last outside reference goes.
    parent.reset();
    EXPECT_TRUE(weakParent.expired());
    EXPECT_TRUE(weakBox.expired());
}
