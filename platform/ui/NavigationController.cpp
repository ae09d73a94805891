/*
 * Keeps a stack of child controllers and shows the last one's view beneath a navigation bar. Push,
 * pop and set change m_stack first and then hand the old and new top to transition, which sends
 * the appearance calls, swaps the views, refreshes both bars and detaches what was dropped once
 * the step ends. Before changing the stack they finish any step still pending, so two transitions
 * do not overlap. The back button and the edge swipe both end in popViewController. While the view
 * is not loaded only the stack and the parent links change, and loadView later shows whatever is
 * on top.
 */
#include "platform/ui/NavigationController.h"

#include "platform/foundation/Log.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScreenScope.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TabBarController.h"

#include <algorithm>

namespace vorlo {

namespace {
// The bar's top edge in points; contentFrame adds the bar's height to it through the bar's maxY.
constexpr double statusBarHeight = 20;
}

NavigationController::NavigationController(std::shared_ptr<ViewController> root)
    : m_navigationBar(std::make_shared<NavigationBar>(Rect { 0, statusBarHeight, Screen::main().size().width, NavigationBar::height }))
{
    m_navigationBar->setAutoresizingMask(Autoresizing::FlexibleWidth);
    // A null root leaves the stack empty. The root is only stored here and becomes a child
    // controller in loadView.
    if (root)
        m_stack.push_back(std::move(root));
}

void NavigationController::loadView()
{
    auto view = std::make_shared<View>(Screen::main().bounds());
    view->setBackgroundColor(Color::whiteColor());
    setView(view);
    view->addSubview(m_navigationBar);
    // The back swipe starts at the screen's left edge, as the platform's does.
    m_popGesture->setStartEdgeWidth(20);
    view->addGestureRecognizer(m_popGesture);
    // The gesture and the bar belong to this controller, so a strong capture in their callbacks
    // would form a cycle and keep it alive for good. Each callback locks the weak pointer and does
    // nothing once the controller is gone.
    std::weak_ptr<ViewController> weak = weak_from_this();
    auto self = [weak] { return std::static_pointer_cast<NavigationController>(weak.lock()); };
    m_popGesture->addTarget([self](GestureRecognizer& gesture) {
        if (auto navigation = self())
            navigation->handlePopGesture(gesture);
    });
    m_navigationBar->onBack = [self] {
        if (auto navigation = self())
            navigation->popViewController(true);
    };
    for (auto& controller : m_stack)
        addChildViewController(controller);
    if (auto top = topViewController()) {
        top->view()->setFrame(contentFrame());
        // Index 0 puts the screen behind the bar, which was added before it.
        view->insertSubview(top->view(), 0);
    }
    updateBar();
}

// Where the top screen's view goes: the full bounds when the bar is translucent or hidden,
// otherwise the area below it. With a bar 44 high in a 320 by 568 view, top is 20 + 44 = 64 and
// the result is { 0, 64, 320, 504 }. Before the view is loaded the main screen's bounds stand in,
// so asking for the frame doesn't load it.
Rect NavigationController::contentFrame() const
{
    Rect b = isViewLoaded() ? const_cast<NavigationController*>(this)->view()->bounds() : Screen::main().bounds();
    if (m_navigationBar->isTranslucent() || m_navigationBar->isHidden())
        return b;
    double top = m_navigationBar->frame().maxY();
    return { 0, top, b.width(), b.height() - top };
}

void NavigationController::viewDidLayoutSubviews()
{
    if (auto top = topViewController(); top && top->isViewLoaded())
        top->view()->setFrame(contentFrame());
}

// With an empty stack the answer is null, even if this controller presents something.
std::shared_ptr<ViewController> NavigationController::visibleViewController() const
{
    auto top = topViewController();
    if (!top)
        return nullptr;
    auto presented = presentedViewController();
    return presented ? presented : top;
}

// Only the top screen takes part in this controller's own appearing and disappearing; the ones
// beneath it are already off screen.
std::vector<std::shared_ptr<ViewController>> NavigationController::childrenForAppearance() const
{
    if (auto top = topViewController())
        return { top };
    return {};
}

// Expects m_stack to hold its new contents already. `from` and `to` are the old and new top,
// either may be null, and `removed` lists the controllers to detach at the end. When both are the
// same screen, as when only the lower part of the stack was replaced, the views and appearance
// calls are skipped, but the bars are still refreshed and the delegate is still told.
void NavigationController::transition(const std::shared_ptr<ViewController>& from, const std::shared_ptr<ViewController>& to,
    bool animated, std::vector<std::shared_ptr<ViewController>> removed)
{
    auto finishRemoval = [this, removed] {
        for (auto& controller : removed) {
            // A removed controller can be back in the stack by the time the step ends, for
            // instance pushed again from a callback, and then it must keep its parent.
            if (std::find(m_stack.begin(), m_stack.end(), controller) == m_stack.end())
                controller->removeFromParentViewController();
        }
    };
    if (!isViewLoaded()) {
        finishRemoval();
        return;
    }
    // Read once and captured below, so every begin call gets its matching end call even if this
    // controller's visibility changes during the animation.
    bool visible = isVisible();
    if (to) {
        // Called for its effect: the view exists before the delegate hears of the screen.
        to->view();
        if (auto d = delegate())
            d->willShowViewController(*this, *to, animated);
    }
    if (from && from != to && visible)
        from->beginAppearanceTransition(false, animated);
    if (to && from != to) {
        to->view()->setFrame(contentFrame());
        if (visible)
            to->beginAppearanceTransition(true, animated);
        // Inserting below the bar keeps the bar in front of the incoming view.
        view()->insertSubviewBelow(to->view(), m_navigationBar);
    }
    updateBar();
    updateTabBarVisibility();
    // The pending step is kept by this controller, so it holds the controller weakly.
    std::weak_ptr<ViewController> weak = weak_from_this();
    runTransition(animated, transitionDuration, [weak, from, to, animated, visible, finishRemoval] {
        auto self = std::static_pointer_cast<NavigationController>(weak.lock());
        if (!self)
            return;
        // Checks isViewLoaded so that a view isn't created merely to be removed.
        if (from && from != to && from->isViewLoaded())
            from->view()->removeFromSuperview();
        if (from && from != to && visible)
            from->endAppearanceTransition();
        if (to && from != to && visible)
            to->endAppearanceTransition();
        finishRemoval();
        if (to) {
            // The delegate is held weakly, so it is looked up again rather than kept from the
            // start of the step.
            if (auto d = self->delegate())
                d->didShowViewController(*self, *to, animated);
        }
    });
}

void NavigationController::leave(const std::vector<std::shared_ptr<ViewController>>& dropped)
{
    // Left from the moment they leave the stack, not when the transition has ended: a screen in
    // the middle of the stack gets no disappearing calls, and this controller may not be showing.
    for (auto& controller : dropped)
        markLeft(*controller);
}

void NavigationController::pushViewController(std::shared_ptr<ViewController> controller, bool animated)
{
    // A controller may be in the stack only once, which lets popToViewController find it by
    // pointer; pushing null or a duplicate does nothing.
    if (!controller || std::find(m_stack.begin(), m_stack.end(), controller) != m_stack.end())
        return;
    if (ScreenScope::isLeft()) {
        Log::info("NavigationController", "push ignored: it comes from a screen that has been left");
        return;
    }
    // Ends the previous step first, so its closing appearance calls arrive before the new step's
    // opening ones.
    finishPendingTransition();
    auto from = topViewController();
    m_stack.push_back(controller);
    addChildViewController(controller);
    // The first screen on an empty stack has nothing to replace, so it appears without animation.
    transition(from, controller, animated && from != nullptr, {});
}

std::shared_ptr<ViewController> NavigationController::popViewController(bool animated)
{
    // The root can't be popped; null also comes back when popToViewController ignores the request.
    if (m_stack.size() < 2)
        return nullptr;
    auto popped = popToViewController(m_stack[m_stack.size() - 2], animated);
    return popped.empty() ? nullptr : popped.front();
}

// Drops everything above `controller` and returns it from the lowest to the former top. With A, B,
// C, D and a pop to B, the result is C, D; D and B get the appearance calls, while C is only
// marked left and detached. A controller that is absent or already on top gives an empty result.
std::vector<std::shared_ptr<ViewController>> NavigationController::popToViewController(const std::shared_ptr<ViewController>& controller, bool animated)
{
    auto it = std::find(m_stack.begin(), m_stack.end(), controller);
    if (it == m_stack.end() || it + 1 == m_stack.end())
        return {};
    // A screen that has just been popped would pop the one now on top.
    if (ScreenScope::isLeft()) {
        Log::info("NavigationController", "pop ignored: it comes from a screen that has been left");
        return {};
    }
    finishPendingTransition();
    auto from = topViewController();
    std::vector<std::shared_ptr<ViewController>> popped(it + 1, m_stack.end());
    m_stack.erase(it + 1, m_stack.end());
    leave(popped);
    transition(from, controller, animated, popped);
    return popped;
}

std::vector<std::shared_ptr<ViewController>> NavigationController::popToRootViewController(bool animated)
{
    if (m_stack.empty())
        return {};
    return popToViewController(m_stack.front(), animated);
}

// Controllers found in both the old and new stacks are kept; the rest of the old ones are marked
// left and detached. An empty list is accepted and leaves an empty bar.
void NavigationController::setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers, bool animated)
{
    finishPendingTransition();
    auto from = topViewController();
    // Collected before m_stack is overwritten, since the old contents are gone after the move.
    std::vector<std::shared_ptr<ViewController>> removed;
    for (auto& old : m_stack) {
        if (std::find(controllers.begin(), controllers.end(), old) == controllers.end())
            removed.push_back(old);
    }
    m_stack = std::move(controllers);
    leave(removed);
    for (auto& controller : m_stack)
        addChildViewController(controller);
    transition(from, topViewController(), animated && from != nullptr, removed);
}

void NavigationController::setNavigationBarHidden(bool hidden, bool)
{
    m_navigationBar->setHidden(hidden);
    // contentFrame depends on whether the bar is hidden, so the top view has to be resized with
    // it.
    if (auto top = topViewController(); top && top->isViewLoaded())
        top->view()->setFrame(contentFrame());
}

void NavigationController::updateBar()
{
    auto top = topViewController();
    if (!top) {
        m_navigationBar->showItem(nullptr, nullptr);
        return;
    }
    // The back item comes from the screen just beneath the top; a lone root has none.
    NavigationItem* back = m_stack.size() > 1 ? &m_stack[m_stack.size() - 2]->navigationItem() : nullptr;
    std::weak_ptr<ViewController> weak = weak_from_this();
    // The handler calls updateBar instead of showing its own item, so a change made by a screen no
    // longer on top still displays the current top, and a new title beneath it reaches the back
    // item.
    top->navigationItem().setChangeHandler([weak] {
        if (auto self = std::static_pointer_cast<NavigationController>(weak.lock()))
            self->updateBar();
    });
    m_navigationBar->showItem(&top->navigationItem(), back);
}

void NavigationController::updateTabBarVisibility()
{
    auto tabs = tabBarController();
    if (!tabs)
        return;
    // One screen anywhere in the stack is enough, so pushing an ordinary screen over one that
    // hides the tab bar keeps it hidden.
    bool hide = std::any_of(m_stack.begin(), m_stack.end(), [](auto& c) { return c->hidesBottomBarWhenPushed(); });
    // Touches the tab bar only when this controller's own wish changes, leaving alone a hidden
    // state set elsewhere.
    if (hide == m_hidingTabBar)
        return;
    m_hidingTabBar = hide;
    tabs->tabBar()->setHidden(hide);
}

// Decides once, when the finger lifts. In a 320-point view a drag of 107 points pops, since a
// third is about 106.7; a shorter one pops only when moving right faster than 500.
void NavigationController::handlePopGesture(GestureRecognizer& gesture)
{
    if (gesture.state() != GestureState::Ended || m_stack.size() < 2)
        return;
    // The cast holds because this handler is attached to m_popGesture alone.
    auto& pan = static_cast<PanGestureRecognizer&>(gesture);
    double width = isViewLoaded() ? view()->bounds().width() : Screen::main().size().width;
    if (pan.translationInView().x >= width / 3 || pan.velocityInView().x > 500)
        popViewController(true);
}

bool NavigationController::shouldAutorotate() const
{
    // With no screen in the stack, the base class answers, here and for the orientations below.
    auto top = topViewController();
    return top ? top->shouldAutorotate() : ViewController::shouldAutorotate();
}

unsigned NavigationController::supportedInterfaceOrientations() const
{
    auto top = topViewController();
    return top ? top->supportedInterfaceOrientations() : ViewController::supportedInterfaceOrientations();
}

}
