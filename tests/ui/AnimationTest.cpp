/*
 * Checks view animations, layer animations, timing curves and image frames against a clock that
 * the tests move by hand. View::animate puts the end values on the view at once and reports the
 * end through its completion, while an animation added to a layer shows only in presentationValue
 * and reports to a delegate. advanceBy moves the clock, and runUntilIdle delivers callbacks that
 * are already due, so it has to run before a start or an interruption is looked for. Many tests
 * stop one millisecond short of an end and then step onto it, to pin the exact moment.
 */
#include "UiTestSupport.h"

#include "platform/ui/AnimationGroup.h"
#include "platform/ui/BasicAnimation.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/MediaTimingFunction.h"
#include "platform/ui/View.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

namespace vorlo::test {
namespace {

double scalar(const std::optional<AnimationValue>& value)
{
    // -1 stands for "no value at this moment". No caller expects it, so an absent value fails the
    // comparison instead of passing as 0. A value that holds something other than a double makes
    // std::get throw.
    return value ? std::get<double>(*value) : -1;
}

TEST(ViewAnimation, EndStateAppliesAtOnceAndCompletionWaitsForDelayAndDuration)
{
    UiEnvironment env;
    auto v = std::make_shared<View>(Rect { 0, 0, 10, 10 });
    // An optional tells "not called yet" apart from "called with false", which a plain bool could
    // not.
    std::optional<bool> finished;
    View::animate(0.35, 0.1, AnimationOption::CurveEaseIn, [&] {
        v->setFrame({ 37.5, 209, 245, 150 });
        v->setAlpha(0.5);
    }, [&](bool f) { finished = f; });
    EXPECT_EQ(v->frame(), (Rect { 37.5, 209, 245, 150 }));
    EXPECT_EQ(v->alpha(), 0.5);
    // The end is due after the delay and the duration together: 100 + 350 = 450 ms. At 449 ms the
    // completion must still be waiting.
    env.advanceBy(milliseconds(449));
    EXPECT_FALSE(finished);
    env.advanceBy(milliseconds(1));
    EXPECT_EQ(finished, true);
}

TEST(ViewAnimation, ABlockThatChangesNothingCompletesOnTheNextTurn)
{
    UiEnvironment env;
    auto v = std::make_shared<View>(Rect { 0, 0, 10, 10 });
    std::optional<bool> finished;
    // The alpha is 1 already, so there is nothing to animate and the 5 seconds do not count. The
    // completion still does not run inside animate, only on the next turn, so callers can rely on
    // it coming later.
    View::animate(5, [&] { v->setAlpha(1); }, [&](bool f) { finished = f; });
    EXPECT_FALSE(finished);
    env.runUntilIdle();
    EXPECT_EQ(finished, true);
}

enum class Interruption { RemoveView, RemoveAnimations, NewerAnimation, RemoveAncestor };

class Interrupted : public ::testing::TestWithParam<Interruption> { };

TEST_P(Interrupted, CompletionRunsWithFinishedFalse)
{
    UiEnvironment env;
    auto root = std::make_shared<View>(Rect { 0, 0, 100, 100 });
    // The middle view lets one case remove an ancestor while the animated view keeps its own
    // superview.
    auto middle = std::make_shared<View>(Rect { 0, 0, 100, 100 });
    auto v = std::make_shared<View>(Rect { 0, 0, 10, 10 });
    root->addSubview(middle);
    middle->addSubview(v);
    std::vector<bool> results;
    View::animate(1, 0, AnimationOption::BeginFromCurrentState, [&] { v->setCenter({ 50, 50 }); }, [&](bool f) { results.push_back(f); });
    env.advanceBy(milliseconds(300));
    switch (GetParam()) {
    case Interruption::RemoveView:
        v->removeFromSuperview();
        break;
    case Interruption::RemoveAnimations:
        v->layer()->removeAllAnimations();
        break;
    case Interruption::NewerAnimation:
        // It animates the same property as the running animation and so takes its place. Both
        // completions write to the same list, which also shows their order.
        View::animate(0.2, [&] { v->setCenter({ 70, 70 }); }, [&](bool f) { results.push_back(f); });
        break;
    case Interruption::RemoveAncestor:
        middle->removeFromSuperview();
        break;
    }
    // Delivers the interrupted completion without reaching the end of the newer animation, so one
    // result is expected in all four cases.
    env.runUntilIdle();
    ASSERT_EQ(results.size(), 1u);
    EXPECT_FALSE(results[0]);
    // Goes well past both planned ends. A completion that ran twice would show up here; only the
    // newer animation may add its own true.
    env.advanceBy(seconds(2));
    std::vector<bool> expected = GetParam() == Interruption::NewerAnimation ? std::vector { false, true } : std::vector { false };
    EXPECT_EQ(results, expected);
}

INSTANTIATE_TEST_SUITE_P(Ways, Interrupted,
    ::testing::Values(Interruption::RemoveView, Interruption::RemoveAnimations, Interruption::NewerAnimation, Interruption::RemoveAncestor));

TEST(ViewAnimation, AnimatedKeysShowOnTheLayerWhileRunning)
{
    UiEnvironment env;
    auto v = std::make_shared<View>(Rect { 0, 0, 10, 10 });
    View::animate(0.4, [&] { v->setTransform(AffineTransform::rotation(0.2)); });
    EXPECT_EQ(v->layer()->animationKeys(), (std::vector<std::string> { "transform" }));
    env.advanceBy(milliseconds(400));
    EXPECT_TRUE(v->layer()->animationKeys().empty());
}

TEST(ViewAnimation, ZeroDurationAndDisabledAnimationsChangeWithoutAnimating)
{
    UiEnvironment env;
    auto v = std::make_shared<View>(Rect { 0, 0, 10, 10 });
    // The outer call overrides the one second asked for inside: the value changes, but no
    // animation is put on the layer. The last check makes sure that animations are enabled again
    // afterwards.
    ViewAnimation::performWithoutAnimation([&] {
        View::animate(1, [&] { v->setAlpha(0.2); });
    });
    EXPECT_TRUE(v->layer()->animationKeys().empty());
    EXPECT_EQ(v->alpha(), 0.2);
    EXPECT_TRUE(ViewAnimation::areAnimationsEnabled());
}

struct CurveCase {
    MediaTimingFunction function;
    double t;
    double expected;
};

class Curve : public ::testing::TestWithParam<CurveCase> { };

TEST_P(Curve, GivesTheCubicValue)
{
    // The argument is the elapsed share of the time, the curve's x, and not its parameter; the
    // curve is first solved for x and the result is y. The expected values are rounded to four
    // places, hence the tolerance.
    EXPECT_NEAR(GetParam().function.valueAt(GetParam().t), GetParam().expected, 1e-3);
}

// Worked example for the grow curve at 0.6: the parameter is about 0.576, where x is 0.6 and y is
// 0.527 + 0.359 + 0.192, about 1.078. EaseInEaseOut is symmetrical, so halfway in time is halfway
// in value.
INSTANTIATE_TEST_SUITE_P(Points, Curve,
    ::testing::Values(CurveCase { MediaTimingFunction::functionWithName(MediaTimingFunction::Name::Linear), 0.3, 0.3 },
        CurveCase { MediaTimingFunction::functionWithName(MediaTimingFunction::Name::EaseInEaseOut), 0.5, 0.5 },
        CurveCase { MediaTimingFunction::functionWithName(MediaTimingFunction::Name::EaseIn), 0.5, 0.3153 },
        CurveCase { MediaTimingFunction(0.5, 1.7, 0.6, 0.85), 0, 0 },
        CurveCase { MediaTimingFunction(0.5, 1.7, 0.6, 0.85), 1, 1 },
        // The toast's grow curve overshoots a little before it settles.
        CurveCase { MediaTimingFunction(0.5, 1.7, 0.6, 0.85), 0.6, 1.0778 },
        // The shrink curve dips below zero first: the popup swells before it shrinks.
        CurveCase { MediaTimingFunction(0.4, 0.15, 0.5, -0.7), 0.25, -0.0175 }));

class RecordingDelegate : public AnimationDelegate {
public:
    std::vector<std::string> calls;
    void animationDidStart(Animation&) override { calls.push_back("start"); }
    void animationDidStop(Animation&, bool finished) override { calls.push_back(finished ? "stop:finished" : "stop:interrupted"); }
};

// Inside a group, begin counts from the start of the group. No fill mode is set here, so an
// animation made this way gives no value before it begins or after it ends within a longer group.
std::shared_ptr<BasicAnimation> scale(double from, double to, double duration, double begin = 0)
{
    auto a = BasicAnimation::animationWithKeyPath("transform.scale");
    a->setFromValue(from);
    a->setToValue(to);
    a->setDuration(duration);
    a->setBeginTime(begin);
    return a;
}

TEST(LayerAnimation, ToastGroupGrowsHoldsShrinksAndStaysFilled)
{
    UiEnvironment env;
    auto layer = Layer::layer();
    auto delegate = std::make_shared<RecordingDelegate>();
    auto grow = scale(0, 1, 0.4);
    grow->setTimingFunction(MediaTimingFunction(0.5, 1.7, 0.6, 0.85));
    // Shrink starts at 1.9 s and takes 0.4 s, so it ends exactly with the group at 2.3 s. Between
    // 0.4 s and 1.9 s neither child is active.
    auto shrink = scale(1, 0, 0.4, 1.9);
    shrink->setTimingFunction(MediaTimingFunction(0.4, 0.15, 0.5, -0.7));
    auto group = AnimationGroup::animation();
    group->setAnimations({ grow, shrink });
    group->setDuration(2.3);
    // Both settings are needed for the end state to stay: the group must remain on the layer, and
    // it must keep supplying its last value. Otherwise the layer would go back to full size once
    // the group ends.
    group->setRemovedOnCompletion(false);
    group->setFillMode(FillMode::Forwards);
    group->setDelegate(delegate);
    layer->addAnimation(group, "toast");
    env.runUntilIdle();
    EXPECT_EQ(delegate->calls, (std::vector<std::string> { "start" }));
    EXPECT_DOUBLE_EQ(scalar(layer->presentationValue("transform.scale")), 0);
    // 240 of 400 ms is 0.6 of the grow time, the point where the curve gives about 1.078, so the
    // scale is above its final value.
    env.advanceBy(milliseconds(240));
    EXPECT_GT(scalar(layer->presentationValue("transform.scale")), 1.0);
    env.advanceBy(milliseconds(760));
    // Between the two: grow has ended (not filled) and shrink has not begun: the model shows.
    EXPECT_FALSE(layer->presentationValue("transform.scale"));
    env.advanceBy(milliseconds(1299));
    EXPECT_EQ(delegate->calls.size(), 1u);
    env.advanceBy(milliseconds(1));
    EXPECT_EQ(delegate->calls, (std::vector<std::string> { "start", "stop:finished" }));
    EXPECT_NEAR(scalar(layer->presentationValue("transform.scale")), 0, 1e-9);
    EXPECT_EQ(layer->animationForKey("toast"), group);
    EXPECT_FALSE(layer->presentationValue("opacity"));
}

TEST(LayerAnimation, RemovedOnCompletionByDefault)
{
    UiEnvironment env;
    auto layer = Layer::layer();
    auto fade = BasicAnimation::animationWithKeyPath("opacity");
    fade->setFromValue(1.0);
    fade->setToValue(0.0);
    fade->setDuration(1);
    layer->addAnimation(fade, "fade");
    env.advanceBy(milliseconds(500));
    EXPECT_NEAR(scalar(layer->presentationValue("opacity")), 0.5, 1e-9);
    // Reaches exactly one second. The animation leaves the layer then, and the presentation value
    // goes with it.
    env.advanceBy(milliseconds(500));
    EXPECT_EQ(layer->animationForKey("fade"), nullptr);
    EXPECT_FALSE(layer->presentationValue("opacity"));
}

TEST(LayerAnimation, PositionInterpolatesPoints)
{
    UiEnvironment env;
    auto layer = Layer::layer();
    auto move = BasicAnimation::animationWithKeyPath("position");
    move->setFromValue(Point { 0, 0 });
    move->setToValue(Point { 100, 50 });
    move->setDuration(2);
    layer->addAnimation(move, "move");
    // 500 ms is a quarter of the 2 s, so each coordinate has covered a quarter of its way: 25 of
    // 100 and 12.5 of 50.
    env.advanceBy(milliseconds(500));
    auto p = std::get<Point>(*layer->presentationValue("position"));
    EXPECT_NEAR(p.x, 25, 1e-9);
    EXPECT_NEAR(p.y, 12.5, 1e-9);
}

TEST(LayerAnimation, RemovingTheViewOrTheAnimationInterruptsIt)
{
    UiEnvironment env;
    auto parent = std::make_shared<View>();
    auto v = std::make_shared<View>();
    parent->addSubview(v);
    auto delegate = std::make_shared<RecordingDelegate>();
    auto spin = BasicAnimation::animationWithKeyPath("transform.rotation");
    spin->setToValue(6.28);
    spin->setDuration(1);
    spin->setDelegate(delegate);
    v->layer()->addAnimation(spin, "spin");
    auto other = scale(1, 2, 1);
    auto otherDelegate = std::make_shared<RecordingDelegate>();
    other->setDelegate(otherDelegate);
    v->layer()->addAnimation(other, "grow");
    env.advanceBy(milliseconds(100));
    // The two animations end in different ways: "grow" is removed by its key, and "spin" is still
    // running when its view leaves the parent. Each delegate must hear of one interruption and of
    // no finish later.
    v->layer()->removeAnimationForKey("grow");
    v->removeFromSuperview();
    env.runUntilIdle();
    EXPECT_EQ(delegate->calls, (std::vector<std::string> { "start", "stop:interrupted" }));
    EXPECT_EQ(otherDelegate->calls, (std::vector<std::string> { "start", "stop:interrupted" }));
    env.advanceBy(seconds(2));
    EXPECT_EQ(delegate->calls.size(), 2u);
}

TEST(LayerAnimation, ANewAnimationUnderTheSameKeyReplacesTheOld)
{
    UiEnvironment env;
    auto layer = Layer::layer();
    auto first = scale(0, 1, 1);
    auto firstDelegate = std::make_shared<RecordingDelegate>();
    first->setDelegate(firstDelegate);
    layer->addAnimation(first, "k");
    // The replacement comes before a turn has run, so the first delegate hears of the stop without
    // ever having heard of a start. The new animation goes from 5 to 5, so its value does not
    // depend on the time.
    layer->addAnimation(scale(5, 5, 1), "k");
    env.runUntilIdle();
    EXPECT_EQ(firstDelegate->calls, (std::vector<std::string> { "stop:interrupted" }));
    EXPECT_DOUBLE_EQ(scalar(layer->presentationValue("transform.scale")), 5);
}

TEST(ImageViewAnimation, PlaysFramesOnTheClockAndStopsAfterItsRepeats)
{
    UiEnvironment env;
    auto view = std::make_shared<ImageView>();
    // Only the frame index is checked, so empty images will do. Two frames in 0.5 s last 250 ms
    // each: 260 ms is in frame 1, 510 ms is in frame 0 of the second round, and 1010 ms is past
    // both rounds.
    view->setAnimationImages({ nullptr, nullptr });
    view->setAnimationDuration(0.5);
    view->setAnimationRepeatCount(2);
    EXPECT_FALSE(view->isAnimating());
    view->startAnimating();
    EXPECT_EQ(view->currentAnimationFrame(), 0u);
    env.advanceBy(milliseconds(260));
    EXPECT_EQ(view->currentAnimationFrame(), 1u);
    env.advanceBy(milliseconds(250));
    EXPECT_EQ(view->currentAnimationFrame(), 0u);
    env.advanceBy(milliseconds(500));
    EXPECT_FALSE(view->isAnimating());
    EXPECT_FALSE(view->currentAnimationFrame());
}

}
}

namespace vorlo::test {
namespace {

// A popup that is its own animation's delegate and removes itself when the animation ends, as
// the toast does; and a card that animates out before it leaves, as the alert card does.
class SelfRemovingPopup : public View, public AnimationDelegate {
public:
    int stops { 0 };
    void show(const std::shared_ptr<View>& host)
    {
        host->addSubview(shared_from_this());
        auto fade = BasicAnimation::animationWithKeyPath("opacity");
        fade->setFromValue(1.0);
        fade->setToValue(0.0);
        fade->setDuration(2.3);
        fade->setRemovedOnCompletion(false);
        fade->setFillMode(FillMode::Forwards);
        // The cast goes across from View to the other base class and needs a popup owned by a
        // shared_ptr. If the animation kept a strong reference, view, layer and animation would
        // hold each other, and the test's check that the popup is gone would fail.
        fade->setDelegate(std::dynamic_pointer_cast<AnimationDelegate>(shared_from_this()));
        layer()->addAnimation(fade, "popup");
    }
    void animationDidStop(Animation&, bool finished) override
    {
        ++stops;
        // Leaving the tree also interrupts running animations, which reports a stop with false.
        // The popup acts only on a real finish, so a removal from outside does not lead to a
        // second one.
        if (finished)
            removeFromSuperview();
    }
};

class FallingCard : public View {
public:
    using View::View;
    void removeFromSuperview() override
    {
        // The completion holds this pointer, so the card lives until it has left the tree, even if
        // the caller lets go of it. The qualified call there reaches the base class directly; a
        // plain call would come back here and start the animation again.
        auto self = shared_from_this();
        View::animate(0.35, 0, AnimationOption::CurveEaseOut, [&] { setTransform(AffineTransform::rotation(0.2122065907891938)); },
            [self](bool) { self->View::removeFromSuperview(); });
    }
};

TEST(AnimationFlows, APopupRemovesItselfOnceItsAnimationEnds)
{
    UiEnvironment env;
    auto host = std::make_shared<View>(Rect { 0, 0, 320, 568 });
    std::weak_ptr<SelfRemovingPopup> weak;
    {
        auto popup = std::make_shared<SelfRemovingPopup>();
        popup->show(host);
        // A weak pointer lets the test watch the popup without keeping it alive once this block
        // ends.
        weak = popup;
    }
    env.advanceBy(milliseconds(2299));
    ASSERT_FALSE(weak.expired());
    EXPECT_EQ(host->subviews().size(), 1u);
    env.advanceBy(milliseconds(1));
    env.runUntilIdle();
    EXPECT_TRUE(host->subviews().empty());
    EXPECT_TRUE(weak.expired());  // the tree was all that kept it
}

TEST(AnimationFlows, ACardAnimatesOutBeforeItLeaves)
{
    UiEnvironment env;
    auto host = std::make_shared<View>(Rect { 0, 0, 320, 568 });
    auto card = std::make_shared<FallingCard>(Rect { 37.5, 209, 245, 150 });
    host->addSubview(card);
    card->removeFromSuperview();
    EXPECT_EQ(card->superview(), host);
    // The b entry of a rotation matrix is the sine of the angle. The full rotation is on the view
    // already, though the card stays in its host until the 350 ms have passed.
    EXPECT_NEAR(card->transform().b, std::sin(0.2122065907891938), 1e-12);
    env.advanceBy(milliseconds(350));
    EXPECT_EQ(card->superview(), nullptr);
}

}
}
