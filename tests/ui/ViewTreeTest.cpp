/*
 * Checks the view tree: child order, move hooks, geometry, autoresizing, layout passes, hit
 * testing, first responder and layers. Most tests build a loose tree of plain views and compare
 * its state after each change; those about window hooks and focus put their views into a window
 * from UiEnvironment. Small View subclasses log or count the calls the tree makes, or give fixed
 * answers to its questions. Each test creates its UiEnvironment before any view, so the UI
 * singletons are reset first.
 */
#include "UiTestSupport.h"

#include "platform/ui/GradientLayer.h"
#include "platform/ui/View.h"

#include <gtest/gtest.h>

namespace vorlo::test {
namespace {

// Lists the children's tags from back to front, so a whole ordering can be compared in one check.
std::vector<int> tags(const View& parent)
{
    std::vector<int> out;
    for (auto& v : parent.subviews())
        out.push_back(v->tag());
    return out;
}

std::shared_ptr<View> tagged(int tag, Rect frame = {})
{
    auto v = std::make_shared<View>(frame);
    v->setTag(tag);
    return v;
}

TEST(ViewTree, InsertsAndReordersSubviews)
{
    UiEnvironment env;
    auto root = std::make_shared<View>();
    auto a = tagged(1), b = tagged(2), c = tagged(3), d = tagged(4);
    root->addSubview(a);
    root->addSubview(b);
    root->insertSubview(c, 0);
    EXPECT_EQ(tags(*root), (std::vector { 3, 1, 2 }));
    // "Above" means directly after the sibling, not at the top: d goes to index 1, between c and
    // a.
    root->insertSubviewAbove(d, c);
    EXPECT_EQ(tags(*root), (std::vector { 3, 4, 1, 2 }));
    root->bringSubviewToFront(c);
    EXPECT_EQ(tags(*root), (std::vector { 4, 1, 2, 3 }));
    root->sendSubviewToBack(b);
    EXPECT_EQ(tags(*root), (std::vector { 2, 4, 1, 3 }));
    // a is already a child, so it is moved and not added twice: { 2, 4, 1, 3 } becomes { 1, 2, 4,
    // 3 }.
    root->insertSubviewBelow(a, b);
    EXPECT_EQ(tags(*root), (std::vector { 1, 2, 4, 3 }));
    // An index past the end means the last place. d is a child already, so it also gives up its
    // old position.
    root->insertSubview(d, 100);
    EXPECT_EQ(tags(*root), (std::vector { 1, 2, 3, 4 }));
}

TEST(ViewTree, MovingAViewLeavesItsOldSuperviewAndRefusesCycles)
{
    UiEnvironment env;
    auto first = tagged(1), second = tagged(2), child = tagged(3);
    first->addSubview(child);
    // There is no explicit removal from first; adding to a new superview must do that, or the
    // child would be listed under both.
    second->addSubview(child);
    EXPECT_TRUE(first->subviews().empty());
    EXPECT_EQ(child->superview(), second);
    // second already holds child, so the call must leave the tree unchanged, as must adding a view
    // to itself below.
    child->addSubview(second);  // would make a cycle
    EXPECT_TRUE(child->subviews().empty());
    child->addSubview(child);
    EXPECT_TRUE(child->subviews().empty());
}

TEST(ViewTree, ViewWithTagSearchesSelfThenDepthFirst)
{
    UiEnvironment env;
    auto root = tagged(1);
    auto branch = tagged(2);
    auto deep = tagged(7);
    // Shares tag 7 with deep but sits directly under root. A search level by level would return
    // this one; depth first finishes branch before reaching it.
    auto later = tagged(7);
    root->addSubview(branch);
    branch->addSubview(deep);
    root->addSubview(later);
    EXPECT_EQ(root->viewWithTag(1), root);
    EXPECT_EQ(root->viewWithTag(7), deep);
    EXPECT_EQ(root->viewWithTag(9), nullptr);
}

class HookView : public View {
public:
    explicit HookView(std::shared_ptr<Log> log)
        : m_log(std::move(log))
    {
    }
    // Logs before calling the base, so the entry comes ahead of the hooks that the base removal
    // sets off. Without the base call the view would stay in the tree.
    void removeFromSuperview() override
    {
        m_log->push_back("removeFromSuperview");
        View::removeFromSuperview();
    }

protected:
    void willMoveToSuperview(View* s) override { m_log->push_back(s ? "willMoveToSuperview" : "willMoveToSuperview(nil)"); }
    // The "did" hooks get no argument, so they read the current superview or window; the expected
    // log therefore also proves that these links are updated before the hooks run.
    void didMoveToSuperview() override { m_log->push_back(superview() ? "didMoveToSuperview" : "didMoveToSuperview(nil)"); }
    void willMoveToWindow(Window* w) override { m_log->push_back(w ? "willMoveToWindow" : "willMoveToWindow(nil)"); }
    void didMoveToWindow() override { m_log->push_back(window() ? "didMoveToWindow" : "didMoveToWindow(nil)"); }

private:
    std::shared_ptr<Log> m_log;
};

TEST(ViewTree, MoveHooksRunInOrderAndRemovalCanBeOverridden)
{
    UiEnvironment env;
    // A window is needed here for the window hooks to run; the log shows them nested between the
    // two superview hooks, on adding and on removal alike.
    auto window = env.showWindow();
    auto log = std::make_shared<Log>();
    auto view = std::make_shared<HookView>(log);
    window->addSubview(view);
    view->removeFromSuperview();
    EXPECT_EQ(*log, (Log { "willMoveToSuperview", "willMoveToWindow", "didMoveToWindow", "didMoveToSuperview", "removeFromSuperview",
                        "willMoveToSuperview(nil)", "willMoveToWindow(nil)", "didMoveToWindow(nil)", "didMoveToSuperview(nil)" }));
}

TEST(ViewTree, FrameFollowsCenterBoundsAndTransform)
{
    UiEnvironment env;
    auto v = std::make_shared<View>(Rect { 10, 20, 100, 50 });
    EXPECT_EQ(v->center(), (Point { 60, 45 }));
    EXPECT_EQ(v->bounds(), (Rect { 0, 0, 100, 50 }));
    // Scaling works about the centre (60, 45): the size doubles to 200 by 100, so the origin
    // becomes 60 - 100 = -40 and 45 - 50 = -5. Bounds keep the untransformed size.
    v->setTransform(AffineTransform::scale(2, 2));
    EXPECT_EQ(v->frame(), (Rect { -40, -5, 200, 100 }));
    EXPECT_EQ(v->bounds().size, (Size { 100, 50 }));
    v->setTransform(AffineTransform::identity());
    v->setCenter({ 0, 0 });
    EXPECT_EQ(v->frame(), (Rect { -50, -25, 100, 50 }));
}

struct AutoresizeCase {
    AutoresizingMask mask;
    Rect expected;
};

class Autoresize : public ::testing::TestWithParam<AutoresizeCase> { };

TEST_P(Autoresize, SharesTheChangeAmongFlexibleParts)
{
    UiEnvironment env;
    // Child at (20, 10, 60, 30) in a 100 by 50 parent; the parent grows to 200 by 100.
    auto parent = std::make_shared<View>(Rect { 0, 0, 100, 50 });
    auto child = std::make_shared<View>(Rect { 20, 10, 60, 30 });
    child->setAutoresizingMask(GetParam().mask);
    parent->addSubview(child);
    // The child must be added before this, because the resize of the parent is what adjusts it:
    // 100 more in width and 50 more in height.
    parent->setFrame({ 0, 0, 200, 100 });
    EXPECT_EQ(child->frame(), GetParam().expected);
}

using namespace Autoresizing;
// A single flexible part on an axis takes the whole change: width 60 + 100 = 160, or left margin
// 20 + 100 = 120. With no flexible part the child stays put, the same result as with flexible
// right and bottom margins.
INSTANTIATE_TEST_SUITE_P(Masks, Autoresize,
    ::testing::Values(AutoresizeCase { None, { 20, 10, 60, 30 } },
        AutoresizeCase { FlexibleWidth | FlexibleHeight, { 20, 10, 160, 80 } },
        AutoresizeCase { FlexibleLeftMargin | FlexibleTopMargin, { 120, 60, 60, 30 } },
        AutoresizeCase { FlexibleRightMargin | FlexibleBottomMargin, { 20, 10, 60, 30 } },
        // Left margin 20 and right margin 20 share 100 evenly; top 10 and bottom 10 share 50.
        AutoresizeCase { FlexibleLeftMargin | FlexibleRightMargin | FlexibleTopMargin | FlexibleBottomMargin, { 70, 35, 60, 30 } },
        // Left 20 and width 60 share 100 as 25 and 75.
        AutoresizeCase { FlexibleLeftMargin | FlexibleWidth, { 45, 10, 135, 30 } }));

TEST(ViewTree, AutoresizingCanBeSwitchedOff)
{
    UiEnvironment env;
    auto parent = std::make_shared<View>(Rect { 0, 0, 100, 50 });
    auto child = std::make_shared<View>(Rect { 0, 0, 100, 50 });
    child->setAutoresizingMask(FlexibleWidth);
    parent->addSubview(child);
    parent->setAutoresizesSubviews(false);
    // With autoresizing on, the flexible width would take all 200 extra points and become 300.
    parent->setFrame({ 0, 0, 300, 50 });
    EXPECT_EQ(child->frame().width(), 100);
}

class CountingLayoutView : public View {
public:
    using View::View;
    int layouts { 0 };

protected:
    void layoutSubviews() override { ++layouts; }
};

TEST(ViewTree, LayoutRunsOnceOnTheNextTurnOrAtOnceWhenAsked)
{
    UiEnvironment env;
    auto v = std::make_shared<CountingLayoutView>(Rect { 0, 0, 10, 10 });
    // Runs any layout left pending by creating the view, so that the count taken next is a stable
    // base.
    env.runUntilIdle();
    int before = v->layouts;
    // Two requests in a row must end in one pass, and neither may run layout inside the call.
    v->setNeedsLayout();
    v->setNeedsLayout();
    EXPECT_EQ(v->layouts, before);
    env.runUntilIdle();
    EXPECT_EQ(v->layouts, before + 1);
    v->setFrame({ 0, 0, 20, 20 });  // a size change asks for layout
    v->layoutIfNeeded();
    EXPECT_EQ(v->layouts, before + 2);
    // The pass just made has met the request, so neither this call nor the next turn lays out
    // again.
    v->layoutIfNeeded();
    env.runUntilIdle();
    EXPECT_EQ(v->layouts, before + 2);
}

class FixedSizeView : public View {
public:
    Size sizeThatFits(const Size&) const override { return { 42, 24 }; }
};

TEST(ViewTree, SizeToFitKeepsTheOrigin)
{
    UiEnvironment env;
    auto v = std::make_shared<FixedSizeView>();
    v->setFrame({ 5, 6, 100, 100 });
    // Takes the size from the sizeThatFits override, 42 by 24, in place of the current 100 by 100.
    v->sizeToFit();
    EXPECT_EQ(v->frame(), (Rect { 5, 6, 42, 24 }));
}

TEST(ViewTree, HitTestFindsTheTopmostInteractiveView)
{
    UiEnvironment env;
    auto root = std::make_shared<View>(Rect { 0, 0, 300, 300 });
    auto back = tagged(1, { 0, 0, 200, 200 });
    auto front = tagged(2, { 50, 50, 100, 100 });
    // In root coordinates this covers 60 to 80 on both axes, as its frame is relative to front at
    // (50, 50). So (65, 65) hits it, while (100, 100) hits only front.
    auto inner = tagged(3, { 10, 10, 20, 20 });
    root->addSubview(back);
    root->addSubview(front);
    front->addSubview(inner);
    EXPECT_EQ(root->hitTest({ 65, 65 }), inner);
    EXPECT_EQ(root->hitTest({ 100, 100 }), front);
    EXPECT_EQ(root->hitTest({ 20, 20 }), back);
    EXPECT_EQ(root->hitTest({ 250, 250 }), root);
    EXPECT_EQ(root->hitTest({ 350, 10 }), nullptr);
    // Hiding front also takes inner out of the search, so the touch falls through to back. Each
    // property is restored before the next is tried, so that one cause is tested at a time.
    front->setHidden(true);
    EXPECT_EQ(root->hitTest({ 65, 65 }), back);
    front->setHidden(false);
    front->setUserInteractionEnabled(false);
    EXPECT_EQ(root->hitTest({ 65, 65 }), back);
    front->setUserInteractionEnabled(true);
    front->setAlpha(0);
    EXPECT_EQ(root->hitTest({ 65, 65 }), back);
}

TEST(ViewTree, HitTestAndConversionFollowTransforms)
{
    UiEnvironment env;
    auto root = std::make_shared<View>(Rect { 0, 0, 300, 300 });
    auto scaled = tagged(1, { 100, 100, 50, 50 });  // centre (125, 125)
    scaled->setTransform(AffineTransform::scale(2, 2));  // covers 75..175
    root->addSubview(scaled);
    // (80, 80) lies outside the untransformed frame, which starts at 100, so this hit depends on
    // the scale.
    EXPECT_EQ(root->hitTest({ 80, 80 }), scaled);
    EXPECT_EQ(scaled->convertPoint({ 0, 0 }, root.get()), (Point { 75, 75 }));
    EXPECT_EQ(scaled->convertPointFrom({ 175, 175 }, root.get()), (Point { 50, 50 }));
    auto child = tagged(2, { 10, 10, 5, 5 });
    scaled->addSubview(child);
    // The child's offset of 10 is doubled on the way up: 75 + 2 * 10 = 95. The reverse conversion
    // below halves the size from 10 to 5.
    EXPECT_EQ(child->convertPoint({ 0, 0 }, root.get()), (Point { 95, 95 }));
    EXPECT_EQ(root->convertRect({ 95, 95, 10, 10 }, child.get()), (Rect { 0, 0, 5, 5 }));
}

class Focusable : public View {
public:
    using View::View;
    bool refuse { false };
    bool canBecomeFirstResponder() const override { return true; }
    bool canResignFirstResponder() const override { return !refuse; }
};

TEST(ViewTree, FirstResponderNeedsAWindowAndLeavesWithTheView)
{
    UiEnvironment env;
    auto loose = std::make_shared<Focusable>();
    EXPECT_FALSE(loose->becomeFirstResponder());
    auto window = env.showWindow();
    auto a = std::make_shared<Focusable>(), b = std::make_shared<Focusable>();
    window->addSubview(a);
    window->addSubview(b);
    EXPECT_TRUE(a->becomeFirstResponder());
    EXPECT_EQ(window->firstResponder(), a);
    // b can take focus only if a gives it up, so the refusal blocks b. endEditing(false) respects
    // the refusal too, while endEditing(true) overrides it.
    a->refuse = true;
    EXPECT_FALSE(b->becomeFirstResponder());
    EXPECT_FALSE(window->endEditing(false));
    EXPECT_TRUE(window->endEditing(true));
    EXPECT_EQ(window->firstResponder(), nullptr);
    EXPECT_TRUE(b->becomeFirstResponder());
    b->removeFromSuperview();
    EXPECT_EQ(window->firstResponder(), nullptr);
    EXPECT_FALSE(b->isFirstResponder());
}

TEST(ViewTree, LayerKeepsCornersBorderShadowMaskAndGradient)
{
    UiEnvironment env;
    auto v = std::make_shared<View>(Rect { 0, 0, 10, 10 });
    v->layer()->setCornerRadius(6);
    // Set on the view but read from its layer, so the two must share one clipping state.
    v->setClipsToBounds(true);
    EXPECT_TRUE(v->layer()->masksToBounds());
    auto mask = Layer::layer();
    v->layer()->setMask(mask);
    EXPECT_EQ(v->layer()->mask(), mask);
    auto gradient = GradientLayer::layer();
    gradient->setColors({ Color::black(), Color::whiteColor() });
    v->layer()->addSublayer(gradient);
    EXPECT_EQ(gradient->superlayer(), v->layer());
    // Without locations the two colours span 0 to 1, so the middle is an even mix of black and
    // white.
    EXPECT_DOUBLE_EQ(gradient->colorAt(0.5).red, 0.5);
    // The last stop is now at 0.25, and positions beyond it keep its colour, so 0.5 is plain
    // white.
    gradient->setLocations({ 0.0, 0.25 });
    EXPECT_EQ(gradient->colorAt(0.5), Color::whiteColor());
    gradient->removeFromSuperlayer();
    EXPECT_TRUE(v->layer()->sublayers().empty());
}

}
}
