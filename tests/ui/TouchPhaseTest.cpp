// A finger through the window in phases: what a control is sent and shows while it is pressed,
// dragged out and back and released; long presses on the clock; pans; drags of scroll views and
// the wheel.
#include "UiTestSupport.h"

#include "platform/ui/Button.h"
#include "platform/ui/LongPressGestureRecognizer.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PanGestureRecognizer.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/ViewRenderer.h"

#include <cairo.h>

#include <gtest/gtest.h>

#include <functional>

namespace vorlo::test {
namespace {

// Names the touch events a control sends, with "+" or "-" for its highlight at that moment.
void recordEvents(Control& control, Log& log)
{
    const std::pair<ControlEvents, const char*> names[] {
        { ControlEvent::TouchDown, "down" }, { ControlEvent::TouchDragInside, "inside" },
        { ControlEvent::TouchDragOutside, "outside" }, { ControlEvent::TouchDragEnter, "enter" },
        { ControlEvent::TouchDragExit, "exit" }, { ControlEvent::TouchUpInside, "up-inside" },
        { ControlEvent::TouchUpOutside, "up-outside" }, { ControlEvent::TouchCancel, "cancel" },
    };
    for (const auto& entry : names) {
        // Points to a string literal, which lives as long as the program, so the handlers may keep
        // the pointer after the table is gone. The log is captured by reference and has to outlive
        // the control's events.
        const char* name = entry.second;
        // A handler is given only the sender and not the event, so each event gets its own target
        // with its name captured.
        control.addTarget([&log, name](Control& sender) {
            log.push_back(std::string(name) + (sender.isHighlighted() ? "+" : "-"));
        }, entry.first);
    }
}

// One move of the scripted finger. The point has no meaning for Cancel, where the cases leave it
// at zero.
struct Step {
    enum Kind { Down, Move, Up, Cancel } kind;
    Point at;
};

TEST(TouchPhases, AControlHearsThePressAsTheFingerMoves)
{
    // The button spans x 100..220, y 200..244; it counts as inside up to 70 points beyond.
    const Point middle { 160, 222 };
    // The three points test the margin. The first is still on the button, the second is 100 points
    // above its top edge at 200 and so beyond the margin, and the third is 60 above it and still
    // inside.
    const Point nearby { 166, 226 };
    const Point farAbove { 160, 100 };
    const Point justInside { 160, 140 };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        Log events;
        // The highlight just before the last step. It tells a button that had already lost its
        // highlight from one that loses it only through the release.
        bool highlightedBeforeRelease;
    };
    // Crossing the border sends "exit" before the first "outside", and "enter" before the first
    // "inside" on the way back. Without a last move the button is still highlighted when the
    // finger lifts, and the release has to send the missing "exit" and "outside" itself before
    // "up-outside".
    const Case cases[] {
        { "press and release", { { Step::Down, middle }, { Step::Up, middle } }, { "down+", "up-inside-" }, true },
        { "a small move stays inside", { { Step::Down, middle }, { Step::Move, nearby }, { Step::Up, nearby } },
            { "down+", "inside+", "up-inside-" }, true },
        { "within the margin is inside", { { Step::Down, middle }, { Step::Move, justInside }, { Step::Up, justInside } },
            { "down+", "inside+", "up-inside-" }, true },
        { "dragged out and released outside", { { Step::Down, middle }, { Step::Move, farAbove }, { Step::Up, farAbove } },
            { "down+", "exit-", "outside-", "up-outside-" }, false },
        { "dragged out and back in", { { Step::Down, middle }, { Step::Move, farAbove }, { Step::Move, farAbove }, { Step::Move, nearby }, { Step::Up, nearby } },
            { "down+", "exit-", "outside-", "outside-", "enter+", "inside+", "up-inside-" }, true },
        { "released outside without a last move", { { Step::Down, middle }, { Step::Up, farAbove } },
            { "down+", "exit-", "outside-", "up-outside-" }, true },
        { "cancelled", { { Step::Down, middle }, { Step::Cancel, {} } }, { "down+", "cancel-" }, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Window and button are built anew for each case, so no highlight or tracking carries over
        // from the one before.
        UiEnvironment env;
        auto window = env.showWindow();
        auto button = Button::buttonWithType(ButtonType::Custom);
        button->setFrame({ 100, 200, 120, 44 });
        window->addSubview(button);
        Log events;
        recordEvents(*button, events);
        bool highlighted = false;
        for (const Step& step : c.steps) {
            switch (step.kind) {
            case Step::Down:
                // The window returns the view that took the touch, which confirms that the press
                // landed on the button before its events are judged.
                EXPECT_EQ(window->touchDown(step.at), button);
                break;
            case Step::Move:
                window->touchMove(step.at);
                break;
            case Step::Up:
            case Step::Cancel:
                // Has to be read before the touch ends, since the release and the cancel both
                // clear the highlight.
                highlighted = button->isHighlighted();
                step.kind == Step::Up ? window->touchUp(step.at) : window->touchCancel();
                break;
            }
        }
        EXPECT_EQ(events, c.events);
        EXPECT_EQ(highlighted, c.highlightedBeforeRelease);
        // However the touch ended, the button must be left neither highlighted nor tracking, or
        // the next press would start from a wrong state.
        EXPECT_FALSE(button->isHighlighted());
        EXPECT_FALSE(button->isTracking());
    }
}

TEST(TouchPhases, APressedButtonDarkensItsPicturesUnlessItHasPressedOnes)
{
    // The red of the window's pixel at a point, drawn at scale 1.
    auto redAt = [](Window& window, Point point) {
        // Held in a variable because the pixel data belongs to the surface. Cairo needs the flush
        // before the data is read directly.
        auto picture = ViewRenderer::render(window, 1);
        cairo_surface_flush(picture.get());
        const auto* row = cairo_image_surface_get_data(picture.get()) + static_cast<int>(point.y) * cairo_image_surface_get_stride(picture.get());
        // Rows are a stride apart, which can be more than width × 4. Cairo keeps a 32-bit pixel as
        // a native word, so on a little-endian machine the bytes run blue, green, red, alpha and
        // red is at offset 2.
        return static_cast<int>(row[static_cast<int>(point.x) * 4 + 2]);
    };
    struct Case {
        const char* name;
        bool ownPressedPictures;
        bool adjusts;
        int pressedRed;
    };
    // The normal pictures have a red of 200. Darkening brings that to 140, seven tenths of it;
    // pictures set for the pressed state are shown as they are, with their 20 and no darkening on
    // top; with the adjustment off the 200 stays.
    const Case cases[] {
        { "darkened", false, true, 140 },
        { "its own pressed pictures", true, true, 20 },
        { "not adjusted", false, false, 200 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UiEnvironment env;
        auto window = env.showWindow();
        window->setBackgroundColor(Color::whiteColor());
        auto button = Button::buttonWithType(ButtonType::Custom);
        button->setFrame({ 100, 200, 120, 44 });
        button->setBackgroundImage(Image::imageWithColor(Color::rgb(200, 0, 0)), ControlState::Normal);
        button->setImage(Image::imageWithColor(Color::rgb(200, 0, 0)), ControlState::Normal);
        if (c.ownPressedPictures) {
            button->setBackgroundImage(Image::imageWithColor(Color::rgb(20, 0, 0)), ControlState::Highlighted);
            button->setImage(Image::imageWithColor(Color::rgb(20, 0, 0)), ControlState::Highlighted);
        }
        button->setAdjustsImageWhenHighlighted(c.adjusts);
        window->addSubview(button);
        window->layoutIfNeeded();
        // One point near the button's corner for the background image and one at its centre for
        // the image, so both kinds of picture are checked.
        const Point background { 105, 205 };
        const Point picture { 160, 222 };
        EXPECT_EQ(redAt(*window, background), 200);
        window->touchDown(picture);
        // Layout runs after the press and again after the release, so the pictures for the new
        // state are in place before the window is drawn.
        window->layoutIfNeeded();
        // The tolerance of 4 leaves room for rounding when the darkening is blended.
        EXPECT_NEAR(redAt(*window, background), c.pressedRed, 4);
        EXPECT_NEAR(redAt(*window, picture), c.pressedRed, 4);
        window->touchUp(picture);
        window->layoutIfNeeded();
        EXPECT_EQ(redAt(*window, picture), 200);
    }
}

TEST(TouchPhases, ADisabledControlTakesThePressAndSendsNothing)
{
    UiEnvironment env;
    auto window = env.showWindow();
    auto backdrop = std::make_shared<View>(window->bounds());
    window->addSubview(backdrop);
    int backdropTaps = 0;
    // The backdrop is the button's parent and listens for taps. A press that passed through the
    // disabled button would be counted here.
    backdrop->addGestureRecognizer(std::make_shared<TapGestureRecognizer>([&](GestureRecognizer&) { ++backdropTaps; }));
    auto button = Button::buttonWithType(ButtonType::Custom);
    button->setFrame({ 100, 200, 120, 44 });
    button->setEnabled(false);
    backdrop->addSubview(button);
    Log events;
    recordEvents(*button, events);
    // The point is the middle of the button. The button still takes the touch, so the tap is lost
    // and does not reach the backdrop.
    window->touchDown({ 160, 222 });
    EXPECT_FALSE(button->isHighlighted());
    window->touchUp({ 160, 222 });
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(backdropTaps, 0);
}

// A card with a long press (a second) and a tap on it, and a button inside.
class HeldCard : public ::testing::Test {
protected:
    void SetUp() override
    {
        window->addSubview(card);
        card->addGestureRecognizer(press);
        card->addGestureRecognizer(tap);
        // Set to a full second, so the cases can stop the test clock just before and exactly at
        // the limit.
        press->setMinimumPressDuration(1.0);
        // Collects the state at every call of the target, which lets a test compare the whole
        // course of a press and not only its end.
        press->addTarget([this](GestureRecognizer& g) { pressStates.push_back(g.state()); });
        // In window coordinates the button covers x 70 to 150 and y 120 to 160, since the card
        // starts at (50, 100). Tests that want the bare card must touch outside that area.
        button->setFrame({ 20, 20, 80, 40 });
        card->addSubview(button);
        recordEvents(*button, buttonEvents);
    }

    UiEnvironment env;
    std::shared_ptr<Window> window { env.showWindow() };
    std::shared_ptr<View> card { std::make_shared<View>(Rect { 50, 100, 250, 200 }) };
    std::shared_ptr<LongPressGestureRecognizer> press { std::make_shared<LongPressGestureRecognizer>() };
    int taps { 0 };
    std::shared_ptr<TapGestureRecognizer> tap { std::make_shared<TapGestureRecognizer>([this](GestureRecognizer&) { ++taps; }) };
    std::shared_ptr<Button> button { Button::buttonWithType(ButtonType::Custom) };
    std::vector<GestureState> pressStates;
    Log buttonEvents;
};

TEST_F(HeldCard, ALongPressFiresOnceOnTheClockAndTakesTheTap)
{
    struct Case {
        const char* name;
        Duration held;
        Point moveBy;
        std::vector<GestureState> states;
        int taps;
    };
    // The limit itself counts: 999 ms is still a tap, 1000 ms is a long press. A press that has
    // begun takes the tap away, and holding on for three seconds doesn't fire it again. A finger
    // that moves 30 points too early gets neither a long press nor a tap.
    const Case cases[] {
        { "a short press taps", milliseconds(400), {}, {}, 1 },
        { "just short of the duration", milliseconds(999), {}, {}, 1 },
        { "held for the duration", seconds(1), {}, { GestureState::Began, GestureState::Ended }, 0 },
        { "held long", seconds(3), {}, { GestureState::Began, GestureState::Ended }, 0 },
        { "held while moving a little", seconds(2), { 4, 3 }, { GestureState::Began, GestureState::Changed, GestureState::Ended }, 0 },
        { "moved away before the duration", seconds(2), { 0, 30 }, {}, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The recognizers are shared by the cases, so the records are emptied before each one.
        pressStates.clear();
        taps = 0;
        // Point (150, 150) within the card, well clear of the button.
        Point start { 200, 250 };
        window->touchDown(start);
        Point moved { start.x + c.moveBy.x, start.y + c.moveBy.y };
        // The move of 30 points comes before the wait, so the press fails while it is still
        // pending. The move of (4, 3) comes after the wait, when the press has begun, and is
        // reported as Changed. The value 10 only sorts the two kinds of case in this loop.
        if (c.moveBy.y > 10)
            window->touchMove(moved);
        env.advanceBy(c.held);
        if (c.moveBy.y <= 10 && c.moveBy != Point {})
            window->touchMove(moved);
        window->touchUp(moved);
        // Time goes on after the release, so a timer left running would still add a state or a tap
        // before the checks.
        env.advanceBy(seconds(2));
        EXPECT_EQ(pressStates, c.states);
        EXPECT_EQ(taps, c.taps);
    }
}

TEST_F(HeldCard, ALongPressOverAButtonCancelsItsPress)
{
    // The button's centre in window coordinates: (40, 20) in the button, plus its origin (20, 20)
    // and the card's (50, 100), is (110, 140).
    Point onButton = button->convertPoint(button->bounds().center(), nullptr);
    window->touchDown(onButton);
    env.advanceBy(milliseconds(500));
    // Half a second is too short for the long press, so the button still has the touch. The second
    // half completes it, and the button loses its highlight while the finger is still down.
    EXPECT_TRUE(button->isHighlighted());
    env.advanceBy(milliseconds(500));
    EXPECT_FALSE(button->isHighlighted());
    window->touchUp(onButton);
    // The release that follows the cancel adds nothing, so the button never reports a completed
    // press.
    EXPECT_EQ(buttonEvents, (Log { "down+", "cancel-" }));
    EXPECT_EQ(pressStates, (std::vector { GestureState::Began, GestureState::Ended }));

    // One that leaves the touch to the view: the button is released as usual.
    buttonEvents.clear();
    // The long press still runs its full second here, but the button now keeps its touch and gets
    // the release as "up-inside".
    press->setCancelsTouchesInView(false);
    window->touchDown(onButton);
    env.advanceBy(seconds(1));
    window->touchUp(onButton);
    EXPECT_EQ(buttonEvents, (Log { "down+", "up-inside-" }));
}

TEST(TouchPhases, APanFollowsTheFingerWithItsVelocityAndAMovedReleaseTapsNothing)
{
    UiEnvironment env;
    auto window = env.showWindow();
    auto area = std::make_shared<View>(window->bounds());
    window->addSubview(area);
    auto pan = std::make_shared<PanGestureRecognizer>();
    std::vector<GestureState> states;
    std::vector<Point> translations;
    // The translation is stored together with the state, because it has to be read at the moment
    // of the call.
    pan->addTarget([&](GestureRecognizer& g) {
        states.push_back(g.state());
        translations.push_back(pan->translationInView());
    });
    area->addGestureRecognizer(pan);
    int taps = 0;
    area->addGestureRecognizer(std::make_shared<TapGestureRecognizer>([&](GestureRecognizer&) { ++taps; }));

    // A thousand points a second: five points are still a press, ten begin the pan.
    window->touchDown({ 100, 300 });
    env.advanceBy(milliseconds(5));
    window->touchMove({ 105, 300 });
    EXPECT_TRUE(states.empty());
    // Ten points every ten milliseconds keeps the finger at 1000 points a second. The step to 110
    // waits only five milliseconds, because the move to 105 already used the other five.
    for (double x : { 110.0, 120.0, 130.0, 140.0, 150.0 }) {
        env.advanceBy(milliseconds(x == 110 ? 5 : 10));
        window->touchMove({ x, 300 });
    }
    window->touchUp({ 150, 300 });
    EXPECT_EQ(states.front(), GestureState::Began);
    EXPECT_EQ(states.back(), GestureState::Ended);
    // Translation counts from where the finger came down and not from where the pan was
    // recognised: 110 − 100 = 10 at the first call and 150 − 100 = 50 at the last.
    EXPECT_EQ(translations.front(), (Point { 10, 0 }));
    EXPECT_EQ(translations.back(), (Point { 50, 0 }));
    EXPECT_NEAR(pan->velocityInView().x, 1000, 1);
    EXPECT_EQ(taps, 0);

    // Without the pan, a release after a move outside any scroll view taps nothing either.
    area->removeGestureRecognizer(pan);
    window->touchDown({ 100, 300 });
    window->touchMove({ 100, 330 });
    window->touchUp({ 100, 330 });
    EXPECT_EQ(taps, 0);
    // A plain tap at the same place is counted, which proves that the zero above came from the
    // movement and not from a recognizer that had stopped working.
    window->tapAt({ 100, 300 });
    EXPECT_EQ(taps, 1);
}

TEST(TouchPhases, TheBackSwipeStartsOnlyAtTheLeftEdge)
{
    UiEnvironment env;
    auto navigation = std::make_shared<NavigationController>(std::make_shared<ViewController>());
    auto window = env.showWindow(navigation);
    navigation->pushViewController(std::make_shared<ViewController>(), false);
    // The start in the middle comes first and must leave both controllers in place. The start at
    // 10 then pops one; in the other order only the root would be left for the second round.
    for (double start : { 200.0, 10.0 }) {
        SCOPED_TRACE(start);
        window->touchDown({ start, 300 });
        for (double dx : { 40.0, 80.0, 160.0 }) {
            // Time passes between the moves, so the swipe has a duration and is not a jump within
            // one instant.
            env.advanceBy(milliseconds(50));
            window->touchMove({ start + dx, 300 });
        }
        window->touchUp({ start + 160, 300 });
        // Lets the transition finish before the controllers are counted.
        env.advanceBy(seconds(1));
        EXPECT_EQ(navigation->viewControllers().size(), start < 20 ? 1u : 2u);
    }
}

// A tall scroll view with a button near its top and a wide strip (a banner) inside.
class ScrollingPage : public ::testing::Test {
protected:
    void SetUp() override
    {
        page->setContentSize({ 375, 2000 });
        window->addSubview(page);
        button->setFrame({ 100, 100, 120, 44 });
        page->addSubview(button);
        recordEvents(*button, buttonEvents);
        // Three times the frame's width but exactly its height, so the banner can scroll sideways
        // only. The page is as wide as its content and can scroll up and down only.
        banner->setContentSize({ 1125, 150 });
        page->addSubview(banner);
    }

    UiEnvironment env;
    std::shared_ptr<Window> window { env.showWindow() };
    std::shared_ptr<ScrollView> page { std::make_shared<ScrollView>(window->bounds()) };
    std::shared_ptr<Button> button { Button::buttonWithType(ButtonType::Custom) };
    std::shared_ptr<ScrollView> banner { std::make_shared<ScrollView>(Rect { 0, 300, 375, 150 }) };
    Log buttonEvents;
};

TEST_F(ScrollingPage, ADragOverAButtonScrollsAndCancelsItsPress)
{
    window->touchDown({ 160, 122 });
    // Four points are too few to start a drag, so the button still hears this move and logs
    // "inside+".
    window->touchMove({ 160, 118 });
    EXPECT_FALSE(page->isDragging()) << "within the slop";
    window->touchMove({ 160, 62 });
    EXPECT_TRUE(page->isDragging());
    // The offset is the whole way from 122 to 62. The points spent before the drag was recognised
    // are not lost, so the content stays under the finger.
    EXPECT_DOUBLE_EQ(page->contentOffset().y, 60);
    window->touchUp({ 160, 62 });
    // The drag takes the touch over from the button: "cancel" comes instead of another move, and
    // the release is not reported.
    EXPECT_EQ(buttonEvents, (Log { "down+", "inside+", "cancel-" }));
    EXPECT_FALSE(page->isDragging());
}

TEST_F(ScrollingPage, TheScrollViewThatCanMoveTheFingersWayTakesTheDrag)
{
    struct Case {
        const char* name;
        Point to;
        Point pageOffset;
        Point bannerOffset;
    };
    // Both drags start over the banner, at (200, 375). Going up by 75 is a direction the banner
    // can't move in, so the page takes it; going left by 100 is one it can.
    const Case cases[] {
        { "up over the banner scrolls the page", { 200, 300 }, { 0, 75 }, { 0, 0 } },
        { "sideways over the banner scrolls the banner", { 100, 370 }, { 0, 0 }, { 100, 0 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        page->setContentOffset({});
        banner->setContentOffset({});
        window->touchDown({ 200, 375 });
        window->touchMove(c.to);
        // The finger rests before it lifts, so that the offsets show its travel alone and no speed
        // carried on after the release.
        env.advanceBy(milliseconds(300));
        window->touchUp(c.to);
        env.runUntilIdle();
        EXPECT_EQ(page->contentOffset(), c.pageOffset);
        EXPECT_EQ(banner->contentOffset(), c.bannerOffset);
    }
}

TEST_F(ScrollingPage, TheWheelScrollsTheScrollViewUnderThePointerWithinItsBounds)
{
    struct Case {
        const char* name;
        Point start;
        Point at;
        Point delta;
        Point pageOffset;
        Point bannerOffset;
    };
    // The largest offset the page can rest at: its content height minus the height of the window.
    const double bottom = 2000 - 667;
    // A positive delta raises the offset. From 20, a delta of −40 would reach −20 and settles at
    // 0; from ten above the end, 40 would go 30 too far and settles at the end. Over the banner
    // the direction decides, as it does for drags.
    const Case cases[] {
        { "down by its delta", {}, { 200, 600 }, { 0, 120 }, { 0, 120 }, {} },
        { "up by its delta", { 0, 400 }, { 200, 600 }, { 0, -40 }, { 0, 360 }, {} },
        { "past the top bounces back", { 0, 20 }, { 200, 600 }, { 0, -40 }, { 0, 0 }, {} },
        { "past the bottom bounces back", { 0, bottom - 10 }, { 200, 600 }, { 0, 40 }, { 0, bottom }, {} },
        { "over the banner, down scrolls the page", {}, { 200, 375 }, { 0, 40 }, { 0, 40 }, {} },
        { "over the banner, sideways scrolls the banner", {}, { 200, 375 }, { 80, 0 }, {}, { 80, 0 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        page->setContentOffset(c.start);
        banner->setContentOffset({});
        window->scrollWheel(c.at, c.delta);
        // Lets a scroll past the end spring back before the offsets are compared.
        env.runUntilIdle();
        EXPECT_EQ(page->contentOffset(), c.pageOffset);
        EXPECT_EQ(banner->contentOffset(), c.bannerOffset);
        // The wheel moves the content without a finger, so the page must not be left in its
        // dragging state.
        EXPECT_FALSE(page->isDragging());
    }
    // Checked once after the whole series: scrolling by wheel sends the button no touch events.
    EXPECT_TRUE(buttonEvents.empty());
}

}
}
