/*
 * Feeds touches to gesture recognizers and checks the states, values and callbacks they report.
 * Two tests tap a window, so the tap's position decides which view answers; the others attach a
 * recognizer to a view and call its own entry points, such as tap or press, directly. Callbacks
 * write into local counters and vectors, which are compared once the gesture is over. Each test
 * creates a UiEnvironment first, and the long press relies on its clock being moved forward by
 * hand.
 */
#include "UiTestSupport.h"

#include "platform/ui/Button.h"
#include "platform/ui/LongPressGestureRecognizer.h"
#include "platform/ui/PanGestureRecognizer.h"
#include "platform/ui/PinchGestureRecognizer.h"
#include "platform/ui/SwipeGestureRecognizer.h"
#include "platform/ui/TapGestureRecognizer.h"

#include <gtest/gtest.h>

namespace vorlo::test {
namespace {

// A delegate whose two answers are plain switches, so one test can refuse the touch or the
// beginning separately and then let both through. Both start out permissive.
class Gate : public GestureRecognizerDelegate {
public:
    bool begin { true };
    bool receive { true };
    bool gestureRecognizerShouldBegin(GestureRecognizer&) override { return begin; }
    bool shouldReceiveTouch(GestureRecognizer&, const Touch&) override { return receive; }
};


TEST(Gestures, TapOnTheBackdropRunsItsActionThroughTheWindow)
{
    UiEnvironment env;
    auto window = env.showWindow();
    auto backdrop = std::make_shared<View>(window->bounds());
    // The card covers x 37.5 to 282.5 and y 209 to 359, so the tap at 10,20 misses it and the tap
    // at 100,300 hits it.
    auto card = std::make_shared<Button>(ButtonType::Custom, Rect { 37.5, 209, 245, 150 });
    window->addSubview(backdrop);
    window->addSubview(card);
    int dismissed = 0, cardTaps = 0;
    auto tap = std::make_shared<TapGestureRecognizer>([&](GestureRecognizer& g) {
        EXPECT_EQ(g.state(), GestureState::Ended);
        // With no view given the location is in window coordinates, so the point tapped comes back
        // unchanged.
        EXPECT_EQ(g.locationInView(nullptr), (Point { 10, 20 }));
        ++dismissed;
    });
    backdrop->addGestureRecognizer(tap);
    card->addTarget([&](Control&) { ++cardTaps; }, ControlEvent::TouchUpInside);
    window->tapAt({ 10, 20 });
    // The card lies above the backdrop here, so this tap must reach the card alone and leave the
    // dismissal count at 1.
    window->tapAt({ 100, 300 });
    EXPECT_EQ(dismissed, 1);
    EXPECT_EQ(cardTaps, 1);
    EXPECT_EQ(tap->view(), backdrop);
    // Removal also clears the recognizer's link to its view, and a detached recognizer refuses
    // taps.
    backdrop->removeGestureRecognizer(tap);
    EXPECT_EQ(tap->view(), nullptr);
    EXPECT_FALSE(tap->tap({ 1, 1 }));
}

TEST(Gestures, DelegateCanRefuseTheTouchOrTheBeginning)
{
    UiEnvironment env;
    auto view = std::make_shared<View>(Rect { 0, 0, 100, 100 });
    int fired = 0;
    auto tap = std::make_shared<TapGestureRecognizer>([&](GestureRecognizer&) { ++fired; });
    auto gate = std::make_shared<Gate>();
    tap->setDelegate(gate);
    view->addGestureRecognizer(tap);
    // Refused at the first gate: the tap returns false and the action does not run.
    gate->receive = false;
    EXPECT_FALSE(tap->tap({ 5, 5 }));
    gate->receive = true;
    // Now the touch is accepted but the beginning is refused, which leaves the recognizer in the
    // Failed state.
    gate->begin = false;
    EXPECT_FALSE(tap->tap({ 5, 5 }));
    EXPECT_EQ(tap->state(), GestureState::Failed);
    gate->begin = true;
    // The second argument of tap is the tap count. With two required, the default call is refused
    // and a count of 2 fires, the one success among the five calls.
    tap->setNumberOfTapsRequired(2);
    EXPECT_FALSE(tap->tap({ 5, 5 }));
    EXPECT_TRUE(tap->tap({ 5, 5 }, 2));
    tap->setEnabled(false);
    EXPECT_FALSE(tap->tap({ 5, 5 }, 2));
    EXPECT_EQ(fired, 1);
}

TEST(Gestures, PanReportsStatesTranslationAndVelocity)
{
    UiEnvironment env;
    auto view = std::make_shared<View>(Rect { 0, 0, 300, 300 });
    auto pan = std::make_shared<PanGestureRecognizer>();
    std::vector<GestureState> states;
    std::vector<double> xs;
    pan->addTarget([&](GestureRecognizer& g) {
        states.push_back(g.state());
        xs.push_back(static_cast<PanGestureRecognizer&>(g).translationInView().x);
    });
    view->addGestureRecognizer(pan);
    // The moves are total translations from the start, not steps: 30,2 from 10,10 ends at 40,12.
    // The end repeats the last translation, which is why 30 appears twice.
    EXPECT_TRUE(pan->pan({ 10, 10 }, { { 5, 0 }, { 30, 2 } }, { 400, 0 }));
    EXPECT_EQ(states, (std::vector { GestureState::Began, GestureState::Changed, GestureState::Changed, GestureState::Ended }));
    EXPECT_EQ(xs, (std::vector<double> { 0, 5, 30, 30 }));
    EXPECT_EQ(pan->velocityInView().x, 400);
    EXPECT_EQ(pan->locationInView(nullptr), (Point { 40, 12 }));
    states.clear();
    pan->beginPan({ 0, 0 });
    pan->cancelPan();
    pan->movePan({ 1, 1 });  // over: ignored
    EXPECT_EQ(states, (std::vector { GestureState::Began, GestureState::Cancelled }));
}

TEST(Gestures, LongPressBeginsAfterItsDurationOnTheClock)
{
    UiEnvironment env;
    auto view = std::make_shared<View>(Rect { 0, 0, 100, 100 });
    auto press = std::make_shared<LongPressGestureRecognizer>();
    std::vector<GestureState> states;
    press->addTarget([&](GestureRecognizer& g) { states.push_back(g.state()); });
    view->addGestureRecognizer(press);
    press->press({ 5, 5 });
    // One millisecond short of the default half second nothing may be reported; the next
    // millisecond begins the press, before any release.
    env.advanceBy(milliseconds(499));
    EXPECT_TRUE(states.empty());
    env.advanceBy(milliseconds(1));
    press->release();
    EXPECT_EQ(states, (std::vector { GestureState::Began, GestureState::Ended }));
    // A release after 200 ms fails the press. Moving the clock a further second shows that the
    // pending start is gone too, and the failure is not reported to the target, so the count stays
    // at 2.
    press->press({ 5, 5 });
    env.advanceBy(milliseconds(200));
    press->release();
    env.advanceBy(seconds(1));
    EXPECT_EQ(press->state(), GestureState::Failed);
    EXPECT_EQ(states.size(), 2u);
}

TEST(Gestures, SwipeByDirectionAndPinchByScale)
{
    UiEnvironment env;
    auto view = std::make_shared<View>(Rect { 0, 0, 100, 100 });
    int swipes = 0;
    auto swipe = std::make_shared<SwipeGestureRecognizer>([&](GestureRecognizer&) { ++swipes; });
    // Directions combine as a mask, so Left matches while Up, outside it, is refused without
    // running the action.
    swipe->setDirection(SwipeDirection::Left | SwipeDirection::Right);
    view->addGestureRecognizer(swipe);
    EXPECT_TRUE(swipe->swipe(SwipeDirection::Left));
    EXPECT_FALSE(swipe->swipe(SwipeDirection::Up));
    EXPECT_EQ(swipes, 1);

    auto pinch = std::make_shared<PinchGestureRecognizer>();
    std::vector<double> scales;
    pinch->addTarget([&](GestureRecognizer& g) { scales.push_back(static_cast<PinchGestureRecognizer&>(g).scale()); });
    view->addGestureRecognizer(pinch);
    // Beginning reports a scale of 1, and ending reports the last scale, 2, once more.
    pinch->beginPinch({ 50, 50 });
    pinch->pinchTo(1.5, 0.8);
    pinch->pinchTo(2.0);
    pinch->endPinch();
    EXPECT_EQ(scales, (std::vector<double> { 1, 1.5, 2, 2 }));
    EXPECT_EQ(pinch->state(), GestureState::Ended);
}

}
}

namespace vorlo::test {
namespace {

TEST(Gestures, AButtonKeepsItsTapFromItsSuperviewsGesture)
{
    UiEnvironment env;
    auto window = env.showWindow();
    auto card = std::make_shared<View>(Rect { 0, 0, 200, 200 });
    auto button = std::make_shared<Button>(ButtonType::Custom, Rect { 10, 10, 50, 30 });
    card->addSubview(button);
    window->addSubview(card);
    int cardTaps = 0, buttonTaps = 0;
    card->addGestureRecognizer(std::make_shared<TapGestureRecognizer>([&](GestureRecognizer&) { ++cardTaps; }));
    button->addTarget([&](Control&) { ++buttonTaps; }, ControlEvent::TouchUpInside);
    // This point lies in both the card and the button, and only the button may count it. The next
    // tap, at 150,150, is in the card alone and goes to its gesture.
    window->tapAt({ 20, 20 });
    window->tapAt({ 150, 150 });
    EXPECT_EQ(buttonTaps, 1);
    EXPECT_EQ(cardTaps, 1);
}

}
}
