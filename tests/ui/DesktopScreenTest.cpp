// The desktop window under the window system's offscreen driver: what it shows, how mouse and
// keyboard events reach the view tree, and that it presents nothing while nothing changes.
#include "DesktopScreenSupport.h"

#include "platform/ui/BasicAnimation.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/LongPressGestureRecognizer.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewRenderer.h"

#include <gtest/gtest.h>

namespace vorlo::test {
namespace {

// Runs a real DesktopScreen on a simulated clock and feeds it SDL events. Events pushed through
// DesktopEvents wait in the queue until the clock moves on and a frame handles them, so the tests
// build views, call open(), push events, advance time and only then check. open() has to come
// before any use of screen or events, because DesktopEvents takes the window id and scale from the
// opened screen.
class DesktopScreenTest : public ::testing::Test {
protected:
    DesktopScreenTest() { setenv("SDL_VIDEODRIVER", "offscreen", 1); }

    // Without an argument the screen gets no window and shows the key window. The function returns
    // void because ASSERT_TRUE needs that.
    void open(std::shared_ptr<Window> shown = nullptr)
    {
        std::string error;
        screen = DesktopScreen::open("vorlo", std::move(shown), &error);
        ASSERT_TRUE(screen) << error;
        events = std::make_unique<DesktopEvents>(*screen);
    }
    // Long enough for a frame at either rate.
    void nextFrame() { env.advanceBy(DesktopScreen::IdleFrameInterval); }

    // Declared first so that it is built before the window and destroyed after the window, the
    // screen and the events.
    UiEnvironment env;
    std::shared_ptr<Window> window { env.showWindow() };
    std::unique_ptr<DesktopScreen> screen;
    std::unique_ptr<DesktopEvents> events;
};

TEST_F(DesktopScreenTest, ShowsTheKeyWindowAsTheRendererDrawsIt)
{
    auto card = addSampleContent(*window);
    open();
    nextFrame();
    ASSERT_GE(screen->presentCount(), 1);

    auto shown = screen->windowPixels();
    ASSERT_TRUE(shown);
    // 375 by 667 points at two pixels per point.
    EXPECT_EQ(cairo_image_surface_get_width(shown.get()), 750);
    EXPECT_EQ(cairo_image_surface_get_height(shown.get()), 1334);
    std::filesystem::path png = env.root() / "window.png";
    ASSERT_TRUE(ViewRenderer::writePng(*window, png, 2));
    // The reference is drawn by the renderer into a PNG and decoded again, and not one channel may
    // differ. A missing surface counts as 256, so it can't pass for a match.
    EXPECT_EQ(pixelDifference(shown, magickPixels(png)), 0);

    // A change shows on the next frame.
    card->setBackgroundColor(Color::rgb(200, 30, 30));
    nextFrame();
    ASSERT_TRUE(ViewRenderer::writePng(*window, png, 2));
    EXPECT_EQ(pixelDifference(screen->windowPixels(), magickPixels(png)), 0);
}

TEST_F(DesktopScreenTest, AClickOnAButtonRunsItsTargetOnce)
{
    auto button = Button::buttonWithType(ButtonType::Custom);
    button->setFrame({ 100, 200, 120, 44 });
    window->addSubview(button);
    int taps = 0;
    button->addTarget([&](Control&) { ++taps; }, ControlEvent::TouchUpInside);
    open(window);

    // Press and release are both queued before the frame, so one frame has to handle the whole
    // click. The point is the middle of the button: 100 + 60, 200 + 22.
    events->click({ 160, 222 });
    nextFrame();
    EXPECT_EQ(taps, 1);
    // Beside the button: nothing.
    events->click({ 40, 222 });
    nextFrame();
    EXPECT_EQ(taps, 1);
}

TEST_F(DesktopScreenTest, APressThatMovesDragsTheTableAndAQuickReleaseFlingsIt)
{
    struct Case {
        const char* name;
        Duration restBeforeRelease;
        bool flings;
    };
    // Both passes make the same drag; only the pause before the release decides whether the table
    // goes on moving.
    for (const Case& c : { Case { "quick release", Duration(0), true }, Case { "rested release", milliseconds(300), false } }) {
        SCOPED_TRACE(c.name);
        auto rows = std::make_shared<SampleRows>(60);
        auto table = rows->makeTable(window->bounds());
        window->addSubview(table);
        open(window);

        // The finger goes up by 150 points in three moves, one frame apart (the window runs at its
        // full rate while it is used).
        events->press({ 180, 500 });
        env.advanceBy(DesktopScreen::FrameInterval);
        for (double y : { 450.0, 400.0, 350.0 }) {
            events->moveTo({ 180, y });
            env.advanceBy(DesktopScreen::FrameInterval);
        }
        EXPECT_TRUE(table->isDragging());
        // The pointer went from 500 to 350, and the table follows by the full 150 points, with
        // nothing lost to the start of the drag.
        EXPECT_DOUBLE_EQ(table->contentOffset().y, 150);
        // A zero rest leaves the clock alone, so the release directly follows the last move.
        env.advanceBy(c.restBeforeRelease);
        events->release({ 180, 350 });
        nextFrame();
        EXPECT_FALSE(table->isDragging());
        if (c.flings)
            EXPECT_GT(table->contentOffset().y, 150);
        else
            EXPECT_DOUBLE_EQ(table->contentOffset().y, 150);
        EXPECT_TRUE(rows->selected.empty()) << "a drag is no tap";

        // The fixture's window serves both passes, so the screen is closed and the table removed
        // before the next pass adds its own.
        screen.reset();
        table->removeFromSuperview();
    }
}

TEST_F(DesktopScreenTest, AHeldButtonShowsItsPressUntilTheRelease)
{
    auto button = Button::buttonWithType(ButtonType::Custom);
    button->setFrame({ 100, 200, 120, 44 });
    button->setBackgroundImage(Image::imageWithColor(Color::rgb(40, 120, 220)), ControlState::Normal);
    button->setBackgroundImage(Image::imageWithColor(Color::rgb(200, 30, 30)), ControlState::Highlighted);
    window->addSubview(button);
    std::vector<std::string> sent;
    button->addTarget([&](Control&) { sent.push_back("down"); }, ControlEvent::TouchDown);
    button->addTarget([&](Control&) { sent.push_back("up-inside"); }, ControlEvent::TouchUpInside);
    button->addTarget([&](Control&) { sent.push_back("up-outside"); }, ControlEvent::TouchUpOutside);
    open(window);
    nextFrame();
    // Reads one pixel from the window's Cairo surface, at two pixels per point and four bytes per
    // pixel. The bytes lie as blue, green, red on a little-endian machine, so they are picked in
    // reverse to return red, green, blue. Rows are found by the stride, which may be wider than
    // the pixels need.
    auto colourAt = [&](Point point) {
        auto shown = screen->windowPixels();
        auto* row = cairo_image_surface_get_data(shown.get()) + static_cast<int>(point.y * 2) * cairo_image_surface_get_stride(shown.get());
        auto* pixel = row + static_cast<int>(point.x * 2) * 4;
        return std::vector<int> { pixel[2], pixel[1], pixel[0] };
    };

    events->press({ 160, 222 });
    // A full second, to show that the highlight lasts as long as the button is held and that no
    // release is sent early.
    env.advanceBy(seconds(1));
    EXPECT_TRUE(button->isHighlighted());
    EXPECT_EQ(colourAt({ 110, 210 }), (std::vector { 200, 30, 30 })) << "the window shows the press";
    EXPECT_EQ(sent, (std::vector<std::string> { "down" }));
    events->release({ 160, 222 });
    nextFrame();
    EXPECT_EQ(colourAt({ 110, 210 }), (std::vector { 40, 120, 220 }));
    EXPECT_EQ(sent, (std::vector<std::string> { "down", "up-inside" }));

    // Pressed, dragged far off and released there: touch up outside, no tap.
    sent.clear();
    events->press({ 160, 222 });
    nextFrame();
    // The button ends at y 244, so 500 is far outside it; the highlight must go before the
    // release.
    events->moveTo({ 160, 500 });
    nextFrame();
    EXPECT_FALSE(button->isHighlighted());
    events->release({ 160, 500 });
    nextFrame();
    EXPECT_EQ(sent, (std::vector<std::string> { "down", "up-outside" }));
}

TEST_F(DesktopScreenTest, AHoldLongPressesAndAMovedReleaseOutsideAScrollViewTapsNothing)
{
    auto card = addSampleContent(*window);
    int taps = 0;
    // Tap and long press sit on the same card, so each gesture below also shows that the other
    // recognizer keeps out of it.
    card->addGestureRecognizer(std::make_shared<TapGestureRecognizer>([&](GestureRecognizer&) { ++taps; }));
    auto press = std::make_shared<LongPressGestureRecognizer>();
    std::vector<GestureState> states;
    press->addTarget([&](GestureRecognizer& g) { states.push_back(g.state()); });
    card->addGestureRecognizer(press);
    open(window);

    events->press({ 100, 140 });
    // Long enough for the long press to begin while the button is still down. The release then
    // ends it and must not count as a tap as well.
    env.advanceBy(milliseconds(600));
    EXPECT_EQ(states, (std::vector { GestureState::Began }));
    events->release({ 100, 140 });
    nextFrame();
    EXPECT_EQ(states, (std::vector { GestureState::Began, GestureState::Ended }));
    EXPECT_EQ(taps, 0);

    // A press that moves 40 points over the card and is let go: no tap at its start.
    events->press({ 100, 140 });
    nextFrame();
    events->moveTo({ 140, 140 });
    nextFrame();
    events->release({ 140, 140 });
    nextFrame();
    EXPECT_EQ(taps, 0);
    // A plain click still taps, which shows that the zero counts above do not come from a
    // recognizer that never fires.
    events->click({ 100, 140 });
    nextFrame();
    EXPECT_EQ(taps, 1);
}

TEST_F(DesktopScreenTest, TheWheelScrollsTheListUnderThePointer)
{
    auto rows = std::make_shared<SampleRows>(60);
    auto table = rows->makeTable(window->bounds());
    window->addSubview(table);
    open(window);
    // Negative notches move down the list: -3 gives an offset of three steps, and the +1 after it
    // leaves two.
    events->wheel({ 180, 400 }, 0, -3);
    nextFrame();
    EXPECT_DOUBLE_EQ(table->contentOffset().y, 3 * DesktopScreen::WheelStep);
    events->wheel({ 180, 400 }, 0, 1);
    nextFrame();
    EXPECT_DOUBLE_EQ(table->contentOffset().y, 2 * DesktopScreen::WheelStep);
    // Five steps back with only two left to go: the offset must end at 0 and not stay negative.
    events->wheel({ 180, 400 }, 0, 5);
    nextFrame();
    EXPECT_DOUBLE_EQ(table->contentOffset().y, 0) << "bounced back at the top";
    EXPECT_TRUE(rows->selected.empty());
}

TEST_F(DesktopScreenTest, TypedTextReachesTheFocusedTextField)
{
    auto field = std::make_shared<TextField>(Rect { 20, 100, 300, 40 });
    window->addSubview(field);
    auto delegate = std::make_shared<ReturnCounter>();
    field->setDelegate(delegate);
    open(window);
    nextFrame();
    // Text input is on only while a text field has the focus, and the screen brings it in line
    // during a frame, hence the frame before each of these checks.
    EXPECT_FALSE(SDL_IsTextInputActive());

    field->becomeFirstResponder();
    nextFrame();
    EXPECT_TRUE(SDL_IsTextInputActive());
    // Three events for one frame: plain letters, two characters of three bytes each, and an emoji
    // of four bytes. They must arrive whole and in order.
    for (const char* text : { "ab", "\xe4\xb8\xad\xe6\x96\x87", "\xf0\x9f\x98\x80" })
        events->type(text);
    nextFrame();
    EXPECT_EQ(field->text(), "ab\xe4\xb8\xad\xe6\x96\x87\xf0\x9f\x98\x80");

    // Backspace takes the whole surrogate pair, Return is the return key.
    events->key(SDLK_BACKSPACE);
    events->key(SDLK_RETURN);
    nextFrame();
    EXPECT_EQ(field->text(), "ab\xe4\xb8\xad\xe6\x96\x87");
    EXPECT_EQ(delegate->returns, 1);

    field->resignFirstResponder();
    nextFrame();
    EXPECT_FALSE(SDL_IsTextInputActive());
    // With no field focused the text goes nowhere, and the field keeps what it had.
    events->type("x");
    nextFrame();
    EXPECT_EQ(field->text(), "ab\xe4\xb8\xad\xe6\x96\x87");
}

TEST_F(DesktopScreenTest, PresentsOnlyWhenTheTreeChangesOrAnAnimationRuns)
{
    auto card = addSampleContent(*window);
    open(window);
    nextFrame();
    // Later counts are measured from here, because the number of presents while opening is not
    // fixed.
    int first = screen->presentCount();
    ASSERT_GE(first, 1);

    env.advanceBy(seconds(1));
    EXPECT_EQ(screen->presentCount(), first) << "idle second";

    auto label = std::make_shared<Label>(Rect { 20, 400, 300, 30 });
    window->addSubview(label);
    nextFrame();
    label->setText("changed");
    nextFrame();
    // Adding the label and changing its text fall into separate frames, so each costs exactly one
    // present.
    EXPECT_EQ(screen->presentCount(), first + 2);

    // A half-second animation: a frame for each tick while it runs, then quiet again.
    auto fade = BasicAnimation::animationWithKeyPath("opacity");
    fade->setFromValue(0.0);
    fade->setToValue(1.0);
    fade->setDuration(0.5);
    card->layer()->addAnimation(fade, "fade");
    env.advanceBy(seconds(0.5));
    int afterAnimation = screen->presentCount();
    // A loose lower bound: 20 presents in half a second is 40 a second.
    EXPECT_GE(afterAnimation - (first + 2), 20);
    env.advanceBy(seconds(1));
    // One more present is allowed for the state after the animation's end; beyond that the second
    // must be quiet.
    EXPECT_LE(screen->presentCount(), afterAnimation + 1);
}

TEST_F(DesktopScreenTest, ClosingTheWindowTellsItsOwnerOnce)
{
    open(window);
    int closes = 0;
    screen->onClose = [&] { ++closes; };
    events->close();
    nextFrame();
    // The second frame would show a close that is reported again.
    nextFrame();
    EXPECT_TRUE(screen->isClosed());
    EXPECT_EQ(closes, 1);
}

}
}
