/*
 * Keeps a screen's view, its containment and its presentation chain in step with the appear and
 * disappear calls. Presenting and dismissing start from the topmost container: they begin the
 * appearance changes, rearrange the window's subviews and hand the rest to runTransition(), whose
 * finish closure ends them. A controller holds one pending finish, which finishPendingTransition()
 * runs early when another change needs a settled state. m_left records that a screen is gone, and
 * a new appearance clears it. Much of this calls shared_from_this(), so a controller must be owned
 * by a shared_ptr.
 */
#include "platform/ui/ViewController.h"

#include "platform/foundation/Log.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Nib.h"
#include "platform/ui/ScreenScope.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/Window.h"

#include <algorithm>

namespace vorlo {

ViewController::ViewController(std::string nibName)
    : m_nibName(std::move(nibName))
{
}

ViewController::~ViewController()
{
    // A finish still waiting is dropped with the object, so the completion inside it does not run.
    if (m_pendingTask)
        RunLoop::main().cancel(m_pendingTask);
    // A child that outlives its container (a request under way still holds it) went with it.
    for (auto& child : m_children)
        child->m_left = true;
}

std::shared_ptr<View> ViewController::view()
{
    if (!m_view) {
        // What the screen starts while it loads and appears is its own work.
        ScreenScope scope(this);
        loadView();
        // An overridden loadView() may set no view; the fallback gives viewDidLoad() one to work
        // with. Because m_view is set by then, calling view() from viewDidLoad() returns it
        // instead of loading again.
        if (!m_view)
            setView(std::make_shared<View>(Screen::main().bounds()));
        viewDidLoad();
    }
    return m_view;
}

void ViewController::setView(std::shared_ptr<View> view)
{
    // The old link is cleared before the new one is made, so setting the same view again still
    // ends with the link in place.
    if (m_view)
        m_view->m_viewController.reset();
    m_view = std::move(view);
    // weak_from_this() is empty until a shared_ptr owns the controller, so a view set in a
    // constructor would get no link back.
    if (m_view)
        m_view->m_viewController = weak_from_this();
}

void ViewController::loadView()
{
    if (!m_nibName.empty()) {
        auto objects = Nib::load(m_nibName, this);
        if (!objects.empty()) {
            setView(objects.front());
            return;
        }
        Log::warning("ViewController", "no nib builder named " + m_nibName);
    }
    auto view = std::make_shared<View>(Screen::main().bounds());
    view->setBackgroundColor(Color::whiteColor());
    setView(view);
}

void ViewController::setTitle(std::string title)
{
    m_title = std::move(title);
    navigationItem().setTitle(m_title);
    tabBarItem()->setTitle(m_title);
}

NavigationItem& ViewController::navigationItem()
{
    if (!m_navigationItem)
        m_navigationItem = std::make_unique<NavigationItem>();
    return *m_navigationItem;
}

std::shared_ptr<TabBarItem> ViewController::tabBarItem()
{
    if (!m_tabBarItem) {
        m_tabBarItem = std::make_shared<TabBarItem>();
        m_tabBarItem->setTitle(m_title);
    }
    return m_tabBarItem;
}

void ViewController::setTabBarItem(std::shared_ptr<TabBarItem> item)
{
    m_tabBarItem = std::move(item);
    if (auto tabs = tabBarController())
        tabs->tabBarItemsDidChange();
}

void ViewController::addChildViewController(std::shared_ptr<ViewController> child)
{
    if (!child || child.get() == this)
        return;
    if (child->parentViewController().get() == this)
        return;
    // Leaving a former parent sets the child's m_left, which is why the flag is cleared again
    // below, after the new parent is recorded.
    child->removeFromParentViewController();
    child->willMoveToParentViewController(this);
    child->m_parent = weak_from_this();
    child->m_left = false;
    m_children.push_back(std::move(child));
}

void ViewController::removeFromParentViewController()
{
    auto parent = m_parent.lock();
    if (!parent)
        return;
    // The parent's list may hold the last strong reference; this one keeps the object alive
    // through the erase and the callback after it.
    auto keep = shared_from_this();
    auto& list = parent->m_children;
    list.erase(std::remove(list.begin(), list.end(), keep), list.end());
    m_parent.reset();
    m_left = true;
    didMoveToParentViewController(nullptr);
}

std::shared_ptr<NavigationController> ViewController::navigationController() const
{
    for (auto parent = m_parent.lock(); parent; parent = parent->m_parent.lock()) {
        if (auto navigation = std::dynamic_pointer_cast<NavigationController>(parent))
            return navigation;
    }
    return nullptr;
}

std::shared_ptr<TabBarController> ViewController::tabBarController() const
{
    for (auto parent = m_parent.lock(); parent; parent = parent->m_parent.lock()) {
        if (auto tabs = std::dynamic_pointer_cast<TabBarController>(parent))
            return tabs;
    }
    return nullptr;
}

std::shared_ptr<ViewController> ViewController::rootAncestor()
{
    auto root = shared_from_this();
    while (auto parent = root->m_parent.lock())
        root = parent;
    return root;
}

std::shared_ptr<ViewController> ViewController::rootAncestor() const
{
    return const_cast<ViewController*>(this)->rootAncestor();
}

std::shared_ptr<ViewController> ViewController::presentedViewController() const
{
    // The link is kept on the topmost container, so a screen inside a navigation controller gets
    // the same answer as the navigation controller itself.
    return rootAncestor()->m_presented;
}

std::shared_ptr<ViewController> ViewController::presentingViewController() const
{
    return rootAncestor()->m_presenting.lock();
}

void ViewController::presentViewController(std::shared_ptr<ViewController> controller, bool animated, std::function<void()> completion)
{
    if (ScreenScope::isLeft()) {
        Log::info("ViewController", "present ignored: it comes from a screen that has been left");
        return;
    }
    auto presenter = rootAncestor();
    // Asks whether the view is loaded before touching it, so a presenter that never showed is
    // refused without loading its view.
    auto window = presenter->isViewLoaded() ? presenter->m_view->window() : nullptr;
    if (!controller || presenter->m_presented || !window) {
        Log::warning("ViewController", "present ignored: the presenter is not in a window or already presents a screen");
        return;
    }
    presenter->finishPendingTransition();
    presenter->m_presented = controller;
    // Both links are set before view() is called, since a first load runs viewDidLoad(), which may
    // ask for the presenting screen.
    controller->m_presenting = presenter;
    auto view = controller->view();
    view->setFrame(window->bounds());
    const bool covers = controller->m_modalPresentationStyle == ModalPresentationStyle::FullScreen;
    if (covers)
        presenter->beginAppearanceTransition(false, animated);
    controller->beginAppearanceTransition(true, animated);
    window->addSubview(view);
    std::weak_ptr<ViewController> weakPresenter = presenter;
    // The presenter is held weakly and the presented screen strongly. If the presenter is gone by
    // then, neither the end calls nor the completion run. A covered presenter's view is removed
    // here rather than at the start, so it stays beneath during the transition.
    presenter->runTransition(animated, presentationDuration, [weakPresenter, controller, completion, covers] {
        auto presenter = weakPresenter.lock();
        if (!presenter)
            return;
        if (covers) {
            if (presenter->m_view)
                presenter->m_view->removeFromSuperview();
            presenter->endAppearanceTransition();
        }
        controller->endAppearanceTransition();
        if (completion)
            completion();
    });
}

void ViewController::dismissViewController(bool animated, std::function<void()> completion)
{
    if (ScreenScope::isLeft()) {
        Log::info("ViewController", "dismiss ignored: it comes from a screen that has been left");
        return;
    }
    auto root = rootAncestor();
    // If A presents B and B presents C, a dismiss called on B targets B and removes C. Called on
    // C, which presents nothing, it goes to C's presenter, B, and again removes C.
    auto target = root->m_presented ? root : root->m_presenting.lock();
    if (!target)
        return;
    if (target->m_dismissing) {
        Log::info("ViewController", "dismiss ignored: what it would dismiss is being dismissed");
        return;
    }
    target->finishPendingTransition();
    // A screen of the chain that is still dismissing what it presents ends that first, so that the
    // chain is what is on screen.
    std::vector<std::shared_ptr<ViewController>> chain;
    for (auto c = target->m_presented; c; c = c->m_presented) {
        c->finishPendingTransition();
        chain.push_back(c);
    }
    // A finish run just above may call a completion that has itself dismissed the chain, which
    // leaves nothing to do.
    if (chain.empty())
        return;
    // What is dismissed has been left from now: an answer that comes during the transition shows
    // nothing over the screen uncovered.
    for (auto& c : chain)
        c->m_left = true;
    // The chain runs from the bottom up: for A presenting B presenting C, with A as target, it is
    // {B, C}. C gets the disappear calls and, if B is full screen, A gets the appear calls.
    auto top = chain.back();
    auto window = top->m_view ? top->m_view->window() : nullptr;
    // The target's view is still beneath when its first presented screen kept it there.
    const bool uncovers = chain.front()->m_modalPresentationStyle == ModalPresentationStyle::FullScreen;
    top->beginAppearanceTransition(false, animated);
    if (uncovers)
        target->beginAppearanceTransition(true, animated);
    // A full screen present took the target's view out of the window, so it goes back beneath the
    // first presented view before the transition runs.
    if (window && uncovers)
        window->insertSubviewBelow(target->view(), chain.front()->m_view);
    std::weak_ptr<ViewController> weakTarget = target;
    target->m_dismissing = true;
    // The copied chain keeps the dismissed screens alive until their views are removed and their
    // links are cut.
    target->runTransition(animated, presentationDuration, [weakTarget, chain, top, completion, uncovers] {
        auto target = weakTarget.lock();
        if (!target)
            return;
        target->m_dismissing = false;
        for (auto& c : chain) {
            if (c->m_view)
                c->m_view->removeFromSuperview();
        }
        top->endAppearanceTransition();
        if (uncovers)
            target->endAppearanceTransition();
        for (auto& c : chain) {
            c->m_presenting.reset();
            c->m_presented.reset();
            c->m_left = true;
        }
        // Cleared before the completion, which may present another screen: presentViewController()
        // refuses while this link is set.
        target->m_presented.reset();
        if (completion)
            completion();
    });
}

void ViewController::leaveWindow()
{
    auto keep = shared_from_this();
    // Settles a half-done present or dismiss first, so the chain collected below holds what is
    // still presented.
    finishPendingTransition();
    std::vector<std::shared_ptr<ViewController>> chain;
    for (auto c = m_presented; c; c = c->m_presented)
        chain.push_back(c);
    for (auto& c : chain)
        c->m_left = true;
    m_left = true;
    // The top one first, as a dismiss would.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        auto& c = *it;
        c->finishPendingTransition();
        c->beginAppearanceTransition(false, false);
        if (c->m_view)
            c->m_view->removeFromSuperview();
        c->endAppearanceTransition();
        c->m_presenting.reset();
        c->m_presented.reset();
    }
    m_presented.reset();
}

bool ViewController::hasBeenLeft() const
{
    if (m_left)
        return true;
    // The mark is looked up through the parents and not copied to children. When a container
    // appears again, its children stop counting as left unless they carry a mark of their own.
    for (auto parent = m_parent.lock(); parent; parent = parent->m_parent.lock()) {
        if (parent->m_left)
            return true;
    }
    return false;
}

std::vector<std::shared_ptr<ViewController>> ViewController::childrenForAppearance() const
{
    std::vector<std::shared_ptr<ViewController>> shown;
    for (auto& child : m_children) {
        // Tests isViewLoaded() before m_view, so finding the shown children does not load a view.
        if (m_view && child->isViewLoaded() && child->m_view->isDescendantOf(m_view.get()))
            shown.push_back(child);
    }
    return shown;
}

void ViewController::beginAppearanceTransition(bool appearing, bool animated)
{
    Appearance next = appearing ? Appearance::Appearing : Appearance::Disappearing;
    // Ignores a call towards the state already reached or under way. A reversal is accepted: a
    // screen still Appearing that is told to disappear gets viewWillDisappear() without a
    // viewDidAppear() between.
    if (m_appearance == next || m_appearance == (appearing ? Appearance::Appeared : Appearance::Disappeared))
        return;
    auto keep = shared_from_this();
    ScreenScope scope(this);
    m_appearance = next;
    m_transitionAnimated = animated;
    if (appearing) {
        m_left = false;
    } else if (auto navigation = std::dynamic_pointer_cast<NavigationController>(parentViewController())) {
        const auto& stack = navigation->viewControllers();
        // Being absent from the navigation stack means the screen was dropped; one covered by a
        // push is still in the stack and is not marked.
        if (std::find(stack.begin(), stack.end(), keep) == stack.end())
            m_left = true;
    }
    if (appearing)
        viewWillAppear(animated);
    else
        viewWillDisappear(animated);
    for (auto& child : childrenForAppearance())
        child->beginAppearanceTransition(appearing, animated);
}

void ViewController::endAppearanceTransition()
{
    if (m_appearance != Appearance::Appearing && m_appearance != Appearance::Disappearing)
        return;
    auto keep = shared_from_this();
    ScreenScope scope(this);
    bool appearing = m_appearance == Appearance::Appearing;
    // The state changes before the callback, so isVisible() is already true inside
    // viewDidAppear().
    m_appearance = appearing ? Appearance::Appeared : Appearance::Disappeared;
    // A root covered by the screen it presents has not been left; one taken out of its window has.
    if (!appearing && !parentViewController() && !presentingViewController() && !m_presented)
        m_left = true;
    // Gathered before the callback, so a child whose view an override takes out there still gets
    // its end call.
    auto children = childrenForAppearance();
    if (appearing)
        viewDidAppear(m_transitionAnimated);
    else
        viewDidDisappear(m_transitionAnimated);
    for (auto& child : children)
        child->endAppearanceTransition();
}

void ViewController::runTransition(bool animated, double duration, std::function<void()> finish)
{
    finishPendingTransition();
    if (!animated) {
        // Without animation the finish, and any completion in it, runs before the caller's own
        // call returns.
        finish();
        return;
    }
    m_pendingFinish = std::move(finish);
    // A weak reference, so a scheduled task does not keep a closed screen alive for the length of
    // the transition.
    std::weak_ptr<ViewController> weak = weak_from_this();
    m_pendingTask = RunLoop::main().postDelayed(seconds(duration), [weak] {
        if (auto self = weak.lock()) {
            // The task is running now, so its id is cleared and finishPendingTransition() does not
            // try to cancel it.
            self->m_pendingTask = 0;
            self->finishPendingTransition();
        }
    });
}

void ViewController::finishPendingTransition()
{
    if (m_pendingTask) {
        RunLoop::main().cancel(m_pendingTask);
        m_pendingTask = 0;
    }
    // Moved out before it runs, because finish may start another transition on this controller;
    // the finish stored by that one must not be overwritten or run twice.
    if (auto finish = std::move(m_pendingFinish)) {
        m_pendingFinish = nullptr;
        finish();
    }
}

}

namespace vorlo {

Responder* ViewController::nextResponder() const
{
    // A contained screen passes events to its parent controller; one without a parent passes them
    // to its view's superview, or ends the chain if it has no view.
    if (auto parent = m_parent.lock())
        return parent.get();
    return m_view ? m_view->superview().get() : nullptr;
}

}
