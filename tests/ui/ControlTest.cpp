/*
 * Checks which events controls send, which value a button shows in which state, and how labels
 * measure their text. Each test sets up a UiEnvironment first, then works the controls through
 * setters or through simulated taps and slides, and reads counters or frames afterwards. A rule
 * that runs through the small controls is that a value set by code sends no ValueChanged, while
 * the same change made by touch does. Label sizes are compared with the font's own metrics, except
 * where a test installs a measuring function of its own.
 */
#include "UiTestSupport.h"

#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ProgressView.h"
#include "platform/ui/TextMeasurer.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Switch.h"

#include <gtest/gtest.h>

#include <cmath>

namespace vorlo::test {
namespace {

// An object target with both handler shapes that addTarget takes here: one without arguments and
// one that receives the sender as a Button.
class Screen1 {
public:
    std::vector<std::string> calls;
    void back() { calls.push_back("back"); }
    void pressed(Button& sender) { calls.push_back("pressed:" + sender.currentTitle()); }
};

TEST(Control, SendsActionsPerEventInTheOrderAdded)
{
    UiEnvironment env;
    auto button = Button::buttonWithType(ButtonType::Custom);
    button->setTitle("ok", ControlState::Normal);
    Screen1 screen;
    std::vector<std::string> calls;
    button->addTarget([&](Control&) { calls.push_back("first"); }, ControlEvent::TouchUpInside);
    button->addTarget(&screen, &Screen1::back, ControlEvent::TouchUpInside);
    button->addTarget([&](Control&) { calls.push_back("down"); }, ControlEvent::TouchDown);
    // One registration for two events: it runs when either is sent, but counts once for
    // TouchUpInside below.
    button->addTarget([&](Control&) { calls.push_back("both"); }, ControlEvent::TouchDown | ControlEvent::TouchUpInside);
    button->addTarget(&screen, &Screen1::pressed, ControlEvent::TouchUpInside);
    button->sendActions(ControlEvent::TouchUpInside);
    EXPECT_EQ(calls, (std::vector<std::string> { "first", "both" }));
    EXPECT_EQ(screen.calls, (std::vector<std::string> { "back", "pressed:ok" }));
    calls.clear();
    // A tap sends TouchDown and then TouchUpInside, so the handler registered for both runs twice.
    button->tap();
    EXPECT_EQ(calls, (std::vector<std::string> { "down", "both", "first", "both" }));
    // Takes away both of the screen's handlers, back and pressed, and leaves the lambdas "first"
    // and "both".
    button->removeTarget(&screen, ControlEvent::TouchUpInside);
    EXPECT_EQ(button->actionCount(ControlEvent::TouchUpInside), 2u);
    // A null target matches any target, and without an event argument it covers all events, so the
    // lambdas go too.
    button->removeTarget(nullptr);
    EXPECT_EQ(button->actionCount(ControlEvent::AllEvents), 0u);
}

TEST(Control, ATargetRemovedDuringSendingStillCompletesThisRound)
{
    UiEnvironment env;
    auto control = std::make_shared<Control>();
    int second = 0;
    Control::TargetId id = 0;
    // The id is captured by reference because it gets its real value only on the next statement;
    // it is read when the handler runs.
    control->addTarget([&](Control& c) { c.removeTarget(id); }, ControlEvent::ValueChanged);
    id = control->addTarget([&](Control&) { ++second; }, ControlEvent::ValueChanged);
    control->sendActions(ControlEvent::ValueChanged);
    control->sendActions(ControlEvent::ValueChanged);
    // The first round still reaches the second handler although it was removed moments before; the
    // second round does not. That gives 1, where dropping it at once would give 0.
    EXPECT_EQ(second, 1);
}

// A combination of state bits and the title expected for it, given that titles are set for Normal,
// Selected and Disabled alone.
struct StateCase {
    ControlStates state;
    std::string title;
};

// Adds nothing to the gtest base; it exists to give the parameterised test its name and parameter
// type.
class ButtonState : public ::testing::TestWithParam<StateCase> { };

TEST_P(ButtonState, ShowsTheStatesValueOrTheNormalOne)
{
    UiEnvironment env;
    auto button = Button::buttonWithType(ButtonType::Custom);
    button->setTitle("normal", ControlState::Normal);
    button->setTitle("selected", ControlState::Selected);
    button->setTitle("disabled", ControlState::Disabled);
    button->setSelected(GetParam().state & ControlState::Selected);
    button->setEnabled(!(GetParam().state & ControlState::Disabled));
    button->setHighlighted(GetParam().state & ControlState::Highlighted);
    // The three setters each control one bit, and state() has to put them together into the value
    // the case began with.
    EXPECT_EQ(button->state(), GetParam().state);
    EXPECT_EQ(button->currentTitle(), GetParam().title);
    // The label follows the state directly, without a layout pass in between.
    EXPECT_EQ(button->titleLabel()->text(), GetParam().title);
}

// The last case shows that a state is looked up as a whole: Selected with Highlighted has no title
// of its own, so the normal one is shown and not the selected one.
INSTANTIATE_TEST_SUITE_P(States, ButtonState,
    ::testing::Values(StateCase { ControlState::Normal, "normal" }, StateCase { ControlState::Highlighted, "normal" },
        StateCase { ControlState::Selected, "selected" }, StateCase { ControlState::Disabled, "disabled" },
        StateCase { ControlState::Selected | ControlState::Highlighted, "normal" }));

TEST(Button, KeepsImagesColoursAndInsetsPerState)
{
    UiEnvironment env;
    auto button = Button::buttonWithType(ButtonType::Custom);
    auto normal = fakeImage(), highlighted = fakeImage(), background = fakeImage();
    button->setImage(normal, ControlState::Normal);
    button->setImage(highlighted, ControlState::Highlighted);
    button->setBackgroundImage(background, ControlState::Normal);
    button->setTitleColor(Color::rgb(250, 80, 116), ControlState::Normal);
    EXPECT_EQ(button->currentImage(), normal);
    button->setHighlighted(true);
    EXPECT_EQ(button->currentImage(), highlighted);
    EXPECT_EQ(button->imageView()->image(), highlighted);
    // No highlighted background or title colour was set, so these two fall back to the normal
    // values while the image changes.
    EXPECT_EQ(button->currentBackgroundImage(), background);
    EXPECT_EQ(button->currentTitleColor(), Color::rgb(250, 80, 116));
    EXPECT_EQ(Button::buttonWithType(ButtonType::System)->currentTitleColor(), Color::rgb(0, 122, 255));
    button->setContentEdgeInsets({ 1, 2, 3, 4 });
    EXPECT_EQ(button->contentEdgeInsets(), (EdgeInsets { 1, 2, 3, 4 }));
}

// A title without an image keeps its whole width: its insets make the box it is placed in, and the
// alignment places it there (a settings row's left-aligned title 15 points in).
TEST(Button, PlacesATitleAloneInItsInsetBoxByItsAlignment)
{
    UiEnvironment env;
    struct Case {
        ControlContentHorizontalAlignment alignment;
        EdgeInsets titleInsets;
        EdgeInsets contentInsets;
        // Any other negative value, such as the -2 below, means that the right edge is compared
        // with boxRight.
        double left;  // where the title starts; -1: centred in the box
        // Used for the centred cases alone, as one end of the box whose middle is compared.
        double boxLeft;
        double boxRight;
    };
    // Content and title insets add up: 5 + 15 puts the second title at 20. In the third case the
    // box runs from 15 to 300, so the middle of the title is at 157.5, not at the button's 150.
    const Case cases[] = {
        { ControlContentHorizontalAlignment::Left, { 0, 15, 0, 0 }, {}, 15, 15, 300 },
        { ControlContentHorizontalAlignment::Left, { 0, 15, 0, 0 }, { 0, 5, 0, 0 }, 20, 20, 300 },
        { ControlContentHorizontalAlignment::Center, { 0, 15, 0, 0 }, {}, -1, 15, 300 },
        { ControlContentHorizontalAlignment::Center, {}, {}, -1, 0, 300 },
        { ControlContentHorizontalAlignment::Right, { 0, 0, 0, 20 }, {}, -2, 0, 280 },
    };
    for (const Case& c : cases) {
        auto button = std::make_shared<Button>(ButtonType::Custom, Rect { 0, 0, 300, 44 });
        button->setTitle("修改登录密码", ControlState::Normal);
        button->setContentHorizontalAlignment(c.alignment);
        button->setTitleEdgeInsets(c.titleInsets);
        button->setContentEdgeInsets(c.contentInsets);
        button->layoutIfNeeded();
        const Rect frame = button->titleLabel()->frame();
        // Measured against the full size of the button, without insets, so that a title squeezed
        // by its insets would show up as narrower.
        const Size whole = button->titleLabel()->sizeThatFits({ 300, 44 });
        // Adds the alignment's number to a failure message, since the cases share the same checks
        // in one loop.
        SCOPED_TRACE(static_cast<int>(c.alignment));
        EXPECT_DOUBLE_EQ(frame.width(), whole.width) << "the title is not shortened by its insets";
        if (c.left >= 0)
            EXPECT_DOUBLE_EQ(frame.x(), c.left);
        else if (c.left == -1)
            EXPECT_DOUBLE_EQ(frame.midX(), (c.boxLeft + c.boxRight) / 2);
        else
            EXPECT_DOUBLE_EQ(frame.maxX(), c.boxRight);
        // The insets are horizontal, so the title stays at half of the 44-point height.
        EXPECT_DOUBLE_EQ(frame.midY(), 22);
    }
}

TEST(Control, WindowTapReachesTheControlUnderTheFinger)
{
    UiEnvironment env;
    auto window = env.showWindow();
    auto button = std::make_shared<Button>(ButtonType::Custom, Rect { 310, 8, 55, 30 });
    auto covered = std::make_shared<Button>(ButtonType::Custom, Rect { 0, 0, 100, 100 });
    auto label = std::make_shared<Label>(Rect { 0, 0, 100, 100 });
    window->addSubview(button);
    window->addSubview(covered);
    window->addSubview(label);  // takes no touches: the tap goes through it
    int taps = 0, coveredTaps = 0;
    button->addTarget([&](Control&) { ++taps; }, ControlEvent::TouchUpInside);
    covered->addTarget([&](Control&) { ++coveredTaps; }, ControlEvent::TouchUpInside);
    // tapAt returns the view that took the tap, which allows checking the target apart from the
    // actions.
    EXPECT_EQ(window->tapAt({ 320, 20 }), button);
    EXPECT_EQ(window->tapAt({ 50, 50 }), covered);
    // A disabled button sends no action, so the next tap on it leaves taps at 1.
    button->setEnabled(false);
    window->tapAt({ 320, 20 });
    // This point lies outside all three subviews, so neither counter moves.
    window->tapAt({ 200, 400 });
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(coveredTaps, 1);
}

TEST(SmallControls, SwitchSliderSegmentsAndPagesSendValueChanged)
{
    UiEnvironment env;
    int changes = 0;
    // One counter serves all the controls below, so the expected numbers are running totals.
    auto count = [&](Control&) { ++changes; };

    auto toggle = std::make_shared<Switch>();
    toggle->addTarget(count, ControlEvent::ValueChanged);
    // Set by code, so nothing is sent. The tap afterwards turns the switch off again and counts 1.
    toggle->setOn(true);
    EXPECT_EQ(changes, 0);
    toggle->tap();
    EXPECT_FALSE(toggle->isOn());
    EXPECT_EQ(changes, 1);

    auto slider = std::make_shared<Slider>(Rect { 0, 0, 200, 30 });
    slider->addTarget(count, ControlEvent::ValueChanged);
    // Clamped to the upper end of the range, 1, and silent. The two slide positions that follow
    // add two events, 1 + 2 = 3.
    slider->setValue(3);
    EXPECT_EQ(slider->value(), 1);
    slider->slide({ 0.2, 0.4 });
    EXPECT_EQ(changes, 3);
    // When not continuous, a slide sends one event however many positions it passes through.
    slider->setContinuous(false);
    slider->slide({ 0.1, 0.9 });
    EXPECT_EQ(changes, 4);
    // 50 of 200 points is a quarter of the way. This tap also counts, taking the total to 5.
    slider->tap({ 50, 15 });
    EXPECT_DOUBLE_EQ(slider->value(), 0.25);

    auto segments = std::make_shared<SegmentedControl>(std::vector<std::string> { "班级", "学校" }, Rect { 0, 0, 200, 30 });
    segments->addTarget(count, ControlEvent::ValueChanged);
    segments->setSelectedSegmentIndex(0);
    // x 150 lies in the second of two 100-point segments; the change brings the total to 6.
    segments->tap({ 150, 15 });
    EXPECT_EQ(segments->selectedSegmentIndex(), 1);
    segments->selectSegment(1);  // no change, no event
    EXPECT_EQ(changes, 6);
    EXPECT_EQ(segments->debugText(), "班级|[学校]");

    auto pages = std::make_shared<PageControl>(Rect { 0, 0, 100, 37 });
    pages->addTarget(count, ControlEvent::ValueChanged);
    pages->setNumberOfPages(3);
    // Past the end, so it is held at the last page, index 2 of three pages.
    pages->setCurrentPage(5);
    EXPECT_EQ(pages->currentPage(), 2);
    pages->tap({ 90, 10 });  // already the last page
    // A tap near the left end goes back one page and sends the seventh event; the one on the right
    // had nowhere to go and sent none.
    pages->tap({ 10, 10 });
    EXPECT_EQ(pages->currentPage(), 1);
    EXPECT_EQ(changes, 7);
    pages->setHidesForSinglePage(true);
    // Hiding needs both the option and a single page, so the page count is brought down from
    // three.
    pages->setNumberOfPages(1);
    EXPECT_TRUE(pages->isIndicatorHidden());
}

TEST(SmallControls, SpinnerHidesWhenStoppedAndProgressClamps)
{
    UiEnvironment env;
    auto spinner = std::make_shared<ActivityIndicatorView>(ActivityIndicatorViewStyle::WhiteLarge);
    EXPECT_EQ(spinner->frame().size, (Size { 37, 37 }));
    // Hidden before it was ever started, not just after stopping.
    EXPECT_TRUE(spinner->isHidden());
    spinner->startAnimating();
    EXPECT_FALSE(spinner->isHidden());
    spinner->stopAnimating();
    EXPECT_TRUE(spinner->isHidden());
    auto progress = std::make_shared<ProgressView>();
    progress->setProgress(1.5);
    EXPECT_EQ(progress->progress(), 1);
    // Even when animated, the clamped value can be read back at once.
    progress->setProgress(-1, true);
    EXPECT_EQ(progress->progress(), 0);
}

TEST(Label, MeasuresThroughTheTextLayoutOrAReplacedMeasurer)
{
    UiEnvironment env;
    Font font = Font::systemFont(20);
    auto label = std::make_shared<Label>(Rect { 0, 0, 300, 20 });
    label->setFont(font);
    label->setText("abcd");
    label->sizeToFit();
    // The font's own advances and line height, rounded up to whole points.
    EXPECT_EQ(label->frame().size, (Size { std::ceil(font.width("abcd")), std::ceil(font.lineHeight()) }));
    label->setText("通知通知通知");
    // Zero lines means no limit, so the text may wrap as often as the width demands.
    label->setNumberOfLines(0);
    label->setFrame({ 0, 0, 50, 0 });
    double cjk = font.advance(U'通');
    // The sizes below rest on this width: six characters, two to a line, make three lines of 40
    // points. If it differs, the test stops here.
    ASSERT_EQ(cjk, 20);   // two characters a line in 50 points
    // The height is rounded once for the whole block, not line by line.
    EXPECT_EQ(label->sizeThatFits({ 50, 1000 }), (Size { 40, std::ceil(3 * font.lineHeight()) }));
    label->setNumberOfLines(2);
    EXPECT_EQ(label->sizeThatFits({ 50, 1000 }), (Size { 40, std::ceil(2 * font.lineHeight()) }));
    // The replacement applies to the measurer as a whole and not to this label, so it has to be
    // taken out again below, or later measurements would also give 7 by 9.
    TextMeasurer::setFunction([](const std::string&, const Font&, double, int) { return Size { 7, 9 }; });
    EXPECT_EQ(label->sizeThatFits({ 50, 1000 }), (Size { 7, 9 }));
    TextMeasurer::setFunction(nullptr);
    label->setText("");
    // The built-in measuring is back, and empty text takes no room, not even one line's height.
    EXPECT_EQ(label->sizeThatFits({ 50, 1000 }), (Size { 0, 0 }));
}

TEST(Label, AttributedTextIsMeasuredWithItsOwnFonts)
{
    UiEnvironment env;
    auto label = std::make_shared<Label>();
    label->setFont(Font::systemFont(10));
    AttributedString text("abcd");
    // The range covers "ab"; "cd" has no font of its own and is measured in the label's 10-point
    // font.
    text.addFont({ 0, 2 }, Font::systemFont(30));
    label->setAttributedText(text);
    EXPECT_EQ(label->text(), "abcd");
    ASSERT_TRUE(label->attributedText());
    Size size = label->sizeThatFits({});
    // The two widths are added first and rounded up once.
    EXPECT_EQ(size.width, std::ceil(Font::systemFont(30).width("ab") + Font::systemFont(10).width("cd")));
    EXPECT_GE(size.height, std::ceil(Font::systemFont(30).lineHeight()));
    // Plain text replaces the attributed text altogether.
    label->setText("x");
    EXPECT_FALSE(label->attributedText());
}

TEST(Label, AdjustsTheFontSizeDownToTheMinimumScale)
{
    UiEnvironment env;
    auto label = std::make_shared<Label>(Rect { 0, 0, 55, 20 });
    label->setFont(Font::systemFont(20));
    label->setText("abcdefghij");
    // Half as wide as the text's natural width.
    label->setFrame({ 0, 0, TextMeasurer::measure("abcdefghij", Font::systemFont(20), 0, 1).width / 2, 20 });
    // Text that is too wide does not shrink until the label is told to adjust.
    EXPECT_EQ(label->displayedFontSize(), 20);
    label->setAdjustsFontSizeToFitWidth(true);
    // Half the natural width needs half the size: 20 * 0.5 = 10.
    EXPECT_DOUBLE_EQ(label->displayedFontSize(), 10);
    // The floor is now 20 * 0.8 = 16, so the size stops there although the text would need 10 to
    // fit.
    label->setMinimumScaleFactor(0.8);
    EXPECT_DOUBLE_EQ(label->displayedFontSize(), 16);
}

}
}
