/*
 * Keeps the view tree and carries a change in it through to geometry, layout, hit-testing and
 * first responder. A parent owns its subviews through shared pointers and each subview points back
 * weakly, so walks up the tree lock one link at a time. Setters store a value, move a global
 * display counter and, for animatable values, tell ViewAnimation; a size change also resizes the
 * subviews and schedules layout on the main run loop. Joining and leaving a superview go through
 * attach and detachFromSuperview, which call the move hooks in a fixed order around the change
 * itself.
 */
#include "platform/ui/View.h"

#include "platform/foundation/AnswerGuard.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/ViewTreeDump.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <limits>

namespace vorlo {

namespace {

// Shares `delta` among the flexible parts of one axis, in proportion to their sizes (evenly when
// they are all zero), as autoresizing does.
void resizeAxis(double& origin, double& size, double oldLength, double newLength, bool flexBefore, bool flexSize, bool flexAfter)
{
    double delta = newLength - oldLength;
    // The trailing margin is not stored anywhere; it is what the parent's old length leaves over.
    double before = origin, after = oldLength - origin - size;
    int count = flexBefore + flexSize + flexAfter;
    if (count == 0 || delta == 0)
        return;
    double total = (flexBefore ? before : 0) + (flexSize ? size : 0) + (flexAfter ? after : 0);
    auto share = [&](bool flexible, double part) {
        if (!flexible)
            return 0.0;
        // With origin 10, size 80 and a parent growing from 100 to 130, all three parts flexible,
        // the 30 splits into 3, 24 and 3, giving origin 13 and size 104.
        return total > 0 ? delta * part / total : delta / count;
    };
    double beforeShare = share(flexBefore, before);
    double sizeShare = share(flexSize, size);
    origin += beforeShare;
    size += sizeShare;
}

}

View::View(const Rect& frame)
    : m_center(frame.center())
    , m_bounds(0, 0, frame.width(), frame.height())
{
}

View::~View() = default;

Rect View::frame() const
{
    // Built around zero so that the transform turns and scales about the centre. Bounds of 100 by
    // 50 centred on (80, 60) give (30, 35, 100, 50) without a transform; the bounds origin plays
    // no part.
    Rect local { -m_bounds.width() / 2, -m_bounds.height() / 2, m_bounds.width(), m_bounds.height() };
    if (!m_transform.isIdentity())
        local = m_transform.apply(local);
    return local.offsetBy(m_center.x, m_center.y);
}

void View::setFrame(const Rect& frame)
{
    setCenter(frame.center());
    setSizeKeepingCenter(frame.size);
}

void View::setSizeKeepingCenter(const Size& size)
{
    if (m_bounds.size == size)
        return;
    setBounds({ m_bounds.origin, size });
}

void View::setBounds(const Rect& bounds)
{
    if (m_bounds == bounds)
        return;
    // Taken before the overwrite, because resizeSubviews needs the old size to work out each
    // margin.
    Size oldSize = m_bounds.size;
    m_bounds = bounds;
    noteAnimated("bounds");
    // A change of origin alone moves the content under the view, so it redraws without resizing or
    // laying out anything.
    if (oldSize != bounds.size) {
        resizeSubviews(oldSize);
        setNeedsLayout();
    }
}

void View::setCenter(Point center)
{
    if (m_center == center)
        return;
    m_center = center;
    noteAnimated("position");
}

void View::setTransform(const AffineTransform& transform)
{
    if (m_transform == transform)
        return;
    m_transform = transform;
    noteAnimated("transform");
}

void View::setAlpha(double alpha)
{
    alpha = std::clamp(alpha, 0.0, 1.0);
    if (m_alpha == alpha)
        return;
    m_alpha = alpha;
    noteAnimated("opacity");
}

void View::setBackgroundColor(const Color& color)
{
    if (m_backgroundColor == color)
        return;
    m_backgroundColor = color;
    m_layer->setBackgroundColor(color);
    noteAnimated("backgroundColor");
}

void View::setHidden(bool hidden)
{
    if (m_hidden == hidden)
        return;
    // Hidden has no animation key, so the change only asks for a redraw.
    m_hidden = hidden;
    setNeedsDisplay();
}

namespace {
// Main-thread only, as every view change.
std::uint64_t s_displayGeneration = 0;
}

void View::setNeedsDisplay()
{
    // One counter serves all views: whoever draws compares it with the value it last saw, which
    // tells that something changed but not which view.
    ++s_displayGeneration;
}

std::uint64_t View::displayGeneration()
{
    return s_displayGeneration;
}

// Setters call this after storing the new value and only when it differs, so setting an equal
// value neither redraws nor animates.
void View::noteAnimated(const char* key)
{
    setNeedsDisplay();
    ViewAnimation::noteChange(*m_layer, key);
}

std::shared_ptr<Window> View::window() const
{
    const View* top = this;
    while (auto parent = top->m_superview.lock().get())
        top = parent;
    // Only a tree whose topmost view is a Window counts as being in one; a detached subtree gets
    // null.
    auto* window = dynamic_cast<const Window*>(top);
    if (!window)
        return nullptr;
    return std::static_pointer_cast<Window>(const_cast<Window*>(window)->shared_from_this());
}

std::size_t View::indexOf(const View* view) const
{
    auto it = std::find_if(m_subviews.begin(), m_subviews.end(), [view](auto& v) { return v.get() == view; });
    // Returns the number of subviews when the view is not among them, which callers test for as
    // "not found".
    return static_cast<std::size_t>(it - m_subviews.begin());
}

void View::addSubview(std::shared_ptr<View> view)
{
    // "At the end" as the list stands once the view's move hooks have run: a hook may add a sibling
    // first (a backdrop under a card), and the new view still lands on top.
    attach(std::move(view), std::numeric_limits<std::size_t>::max());
}

void View::insertSubview(std::shared_ptr<View> view, std::size_t index)
{
    attach(std::move(view), index);
}

void View::insertSubviewAbove(std::shared_ptr<View> view, const std::shared_ptr<View>& sibling)
{
    std::size_t index = indexOf(sibling.get());
    attach(std::move(view), index < m_subviews.size() ? index + 1 : m_subviews.size());
}

void View::insertSubviewBelow(std::shared_ptr<View> view, const std::shared_ptr<View>& sibling)
{
    std::size_t index = indexOf(sibling.get());
    attach(std::move(view), index < m_subviews.size() ? index : 0);
}

void View::bringSubviewToFront(const std::shared_ptr<View>& view)
{
    std::size_t index = indexOf(view.get());
    if (index >= m_subviews.size())
        return;
    m_subviews.erase(m_subviews.begin() + static_cast<long>(index));
    m_subviews.push_back(view);
    setNeedsDisplay();
}

void View::sendSubviewToBack(const std::shared_ptr<View>& view)
{
    std::size_t index = indexOf(view.get());
    if (index >= m_subviews.size())
        return;
    m_subviews.erase(m_subviews.begin() + static_cast<long>(index));
    m_subviews.insert(m_subviews.begin(), view);
    setNeedsDisplay();
}

void View::exchangeSubviews(std::size_t index1, std::size_t index2)
{
    // An index out of range leaves the order alone.
    if (index1 < m_subviews.size() && index2 < m_subviews.size()) {
        std::swap(m_subviews[index1], m_subviews[index2]);
        setNeedsDisplay();
    }
}

void View::attach(std::shared_ptr<View> view, std::size_t index)
{
    // Refuses a view that is this one or one of its ancestors, as that would close a loop in the
    // tree and the walks up it would never end.
    if (!view || view.get() == this || isDescendantOf(view.get()))
        return;
    if (view->m_superview.lock().get() == this) {
        // Already ours: only its place in the drawing order changes.
        std::size_t current = indexOf(view.get());
        m_subviews.erase(m_subviews.begin() + static_cast<long>(current));
        m_subviews.insert(m_subviews.begin() + static_cast<long>(std::min(index, m_subviews.size())), view);
        setNeedsDisplay();
        return;
    }
    // Leaves the old superview completely, hooks included, before any hook for the new one runs.
    view->detachFromSuperview();
    auto newWindow = window();
    view->willMoveToSuperview(this);
    if (newWindow)
        view->notifyWindowChange(newWindow.get(), false);
    // The index is clamped here, after the will-move hooks, since they may have changed the list.
    m_subviews.insert(m_subviews.begin() + static_cast<long>(std::min(index, m_subviews.size())), view);
    // Empty while this view is still being constructed and no shared_ptr holds it; adoptSubviews
    // fills the link in once this view joins a superview.
    view->m_superview = weak_from_this();
    view->adoptSubviews();
    if (newWindow)
        view->notifyWindowChange(newWindow.get(), true);
    view->didMoveToSuperview();
    didAddSubview(view.get());
    // A view new to a tree is laid out on the next pass, and so is its new superview.
    view->setNeedsLayout();
    setNeedsLayout();
}

void View::adoptSubviews()
{
    // Without an owner there is no link to hand down yet, so the subtree waits for a later attach.
    auto self = weak_from_this();
    if (self.expired())
        return;
    // A subview that already knows its superview was attached to a shared view, which adopted its
    // subtree then.
    for (auto& subview : m_subviews) {
        if (subview->m_superview.lock())
            continue;
        subview->m_superview = self;
        subview->adoptSubviews();
    }
}

void View::notifyWindowChange(Window* newWindow, bool did)
{
    if (did)
        didMoveToWindow();
    else
        willMoveToWindow(newWindow);
    // Walks a copy, because a hook may add or remove subviews while the loop runs. Each view hears
    // of the change before its subviews do.
    auto subviews = m_subviews;
    for (auto& subview : subviews)
        subview->notifyWindowChange(newWindow, did);
}

void View::removeFromSuperview()
{
    detachFromSuperview();
}

void View::detachFromSuperview()
{
    auto parent = m_superview.lock();
    if (!parent)
        return;
    // The superview's list may hold the last strong reference, and erasing from it would then
    // destroy this view in the middle of the method.
    auto keep = shared_from_this();
    // The window and the responder check below both follow the superview links, so they must come
    // before the link is cut.
    auto oldWindow = window();
    if (oldWindow) {
        // A view leaving the window stops being first responder, whatever it would answer.
        if (auto responder = oldWindow->firstResponder(); responder && responder->isDescendantOf(this)) {
            oldWindow->m_firstResponder.reset();
            responder->didResignFirstResponder();
        }
    }
    parent->willRemoveSubview(this);
    willMoveToSuperview(nullptr);
    if (oldWindow)
        notifyWindowChange(nullptr, false);
    parent->m_subviews.erase(parent->m_subviews.begin() + static_cast<long>(parent->indexOf(this)));
    m_superview.reset();
    setNeedsDisplay();
    // Goes through the whole subtree, as each view's layer holds its own animations.
    std::function<void(View&)> stopAnimations = [&](View& v) {
        v.m_layer->removeAllAnimations();
        for (auto& subview : v.m_subviews)
            stopAnimations(*subview);
    };
    stopAnimations(*this);
    if (oldWindow)
        notifyWindowChange(nullptr, true);
    didMoveToSuperview();
}

bool View::isDescendantOf(const View* view) const
{
    for (const View* v = this; v; v = v->m_superview.lock().get()) {
        if (v == view)
            return true;
    }
    return false;
}

std::shared_ptr<View> View::viewWithTag(int tag)
{
    // Tags start at 0, so asking for 0 returns this view itself unless it was given another tag.
    if (m_tag == tag)
        return shared_from_this();
    for (auto& subview : m_subviews) {
        if (auto found = subview->viewWithTag(tag))
            return found;
    }
    return nullptr;
}

void View::setNeedsLayout()
{
    m_needsLayout = true;
    setNeedsDisplay();
    std::weak_ptr<View> weak = weak_from_this();
    // Not yet owned (still being made): the first layoutIfNeeded or later request lays it out.
    if (m_layoutScheduled || weak.expired())
        return;
    // Further requests before the pass runs join it instead of posting again. The posted task
    // holds the view weakly, so a view released meanwhile is skipped.
    m_layoutScheduled = true;
    RunLoop::main().post([weak] {
        if (auto view = weak.lock()) {
            view->m_layoutScheduled = false;
            view->layoutIfNeeded();
        }
    });
}

void View::layoutIfNeeded()
{
    if (m_needsLayout) {
        // Cleared before the layout runs, so a request made inside layoutSubviews stays set and is
        // not lost.
        m_needsLayout = false;
        runLayout();
    }
    // Subviews are visited even when this view needs no layout, as one further down may. The copy
    // keeps the loop valid if a layout changes the list.
    auto subviews = m_subviews;
    for (auto& subview : subviews)
        subview->layoutIfNeeded();
}

void View::runLayout()
{
    // A layout that trips on outside data (a cell built from an answer) is dropped; the views laid
    // out so far stay, and the next layout tries again.
    AnswerGuard::runEvent([this] { return "layout of " + ViewTreeDump::className(*this); }, [this] {
        auto controller = m_viewController.lock();
        if (controller)
            controller->viewWillLayoutSubviews();
        layoutSubviews();
        if (controller)
            controller->viewDidLayoutSubviews();
    });
}

void View::resizeSubviews(const Size& oldSize)
{
    if (!m_autoresizesSubviews)
        return;
    for (auto& subview : m_subviews) {
        AutoresizingMask mask = subview->m_autoresizingMask;
        if (mask == Autoresizing::None)
            continue;
        // The bounds already have their new size here, while the subview's frame still fits the
        // old one; the two together give the shares.
        Rect f = subview->frame();
        resizeAxis(f.origin.x, f.size.width, oldSize.width, m_bounds.width(), mask & Autoresizing::FlexibleLeftMargin,
            mask & Autoresizing::FlexibleWidth, mask & Autoresizing::FlexibleRightMargin);
        resizeAxis(f.origin.y, f.size.height, oldSize.height, m_bounds.height(), mask & Autoresizing::FlexibleTopMargin,
            mask & Autoresizing::FlexibleHeight, mask & Autoresizing::FlexibleBottomMargin);
        // A subview whose size changes passes it on to its own subviews through setBounds.
        subview->setFrame(f);
    }
}

Size View::sizeThatFits(const Size&) const
{
    return m_bounds.size;
}

void View::sizeToFit()
{
    Rect f = frame();
    Size size = sizeThatFits(m_bounds.size);
    setFrame({ f.origin, size });
}

bool View::pointInside(Point point) const
{
    return m_bounds.contains(point);
}

std::shared_ptr<View> View::hitTest(Point point)
{
    // Turning a view away here turns away its whole subtree, so a subview reaching outside these
    // bounds gets no touches there.
    if (m_hidden || !m_userInteractionEnabled || m_alpha < 0.01 || !pointInside(point))
        return nullptr;
    // Later subviews are drawn on top, so the search runs from the end and the topmost hit wins.
    for (auto it = m_subviews.rbegin(); it != m_subviews.rend(); ++it) {
        auto subview = *it;
        if (auto hit = subview->hitTest(subview->fromSuperview(point)))
            return hit;
    }
    return shared_from_this();
}

Point View::toSuperview(Point point) const
{
    // The middle of the bounds lies on the centre. With bounds (0, 20, 100, 100) centred on (50,
    // 50), the point (10, 30) is 40 left of and 40 above the middle, so it lands on (10, 10).
    Point d { point.x - m_bounds.midX(), point.y - m_bounds.midY() };
    Point t = m_transform.apply(d);
    return { m_center.x + t.x, m_center.y + t.y };
}

Point View::fromSuperview(Point point) const
{
    Point d { point.x - m_center.x, point.y - m_center.y };
    // Undoes toSuperview step by step: off the centre, back through the transform, then onto the
    // middle of the bounds.
    Point t = m_transform.inverted().apply(d);
    return { t.x + m_bounds.midX(), t.y + m_bounds.midY() };
}

Point View::convertPoint(Point point, const View* to) const
{
    for (const View* v = this; v; v = v->m_superview.lock().get()) {
        if (v == to)
            return point;
        // Stops in the topmost view's own coordinates, the common space convertPointFrom starts
        // from when given null. If `to` was not met on the way up, the point goes down to it from
        // there, which presumes both views share a top.
        if (!v->m_superview.lock())
            break;
        point = v->toSuperview(point);
    }
    return to ? to->convertPointFrom(point, nullptr) : point;
}

Point View::convertPointFrom(Point point, const View* from) const
{
    if (from)
        point = from->convertPoint(point, nullptr);
    // Collected from this view upwards and applied in reverse, so the point goes down one level at
    // a time. The topmost view is left out, as its coordinates are the starting space.
    std::vector<const View*> chain;
    for (const View* v = this; v->m_superview.lock(); v = v->m_superview.lock().get())
        chain.push_back(v);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        point = (*it)->fromSuperview(point);
    return point;
}

Rect View::convertRect(const Rect& rect, const View* to) const
{
    Point a = convertPoint({ rect.minX(), rect.minY() }, to);
    Point b = convertPoint({ rect.maxX(), rect.maxY() }, to);
    // A mirroring transform can swap the corners; the minimum and the absolute difference keep the
    // size from going negative.
    return { std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y) };
}

bool View::endEditing(bool force)
{
    auto w = window();
    if (!w)
        return true;
    auto responder = w->firstResponder();
    if (!responder || !responder->isDescendantOf(this))
        return true;
    // Forcing skips canResignFirstResponder, so the responder cannot refuse, but it still gets its
    // hook.
    if (force) {
        w->m_firstResponder.reset();
        responder->didResignFirstResponder();
        return true;
    }
    return responder->resignFirstResponder();
}

bool View::becomeFirstResponder()
{
    if (!canBecomeFirstResponder())
        return false;
    auto w = window();
    if (!w)
        return false;
    if (isFirstResponder())
        return true;
    if (auto current = w->firstResponder()) {
        // Set only while the current responder resigns, so code running in that step can see which
        // view is about to take over. A refusal leaves the current responder in place.
        w->m_incomingFirstResponder = this;
        bool resigned = current->resignFirstResponder();
        w->m_incomingFirstResponder = nullptr;
        if (!resigned)
            return false;
    }
    // Stored before the hook runs, so isFirstResponder already answers true inside it.
    w->m_firstResponder = weak_from_this();
    didBecomeFirstResponder();
    return true;
}

bool View::resignFirstResponder()
{
    auto w = window();
    // A view that is not first responder has nothing to give up, and that counts as success.
    if (!w || w->m_firstResponder.lock().get() != this)
        return true;
    if (!canResignFirstResponder())
        return false;
    w->m_firstResponder.reset();
    didResignFirstResponder();
    return true;
}

bool View::isFirstResponder() const
{
    auto w = window();
    return w && w->m_firstResponder.lock().get() == this;
}

void View::addGestureRecognizer(std::shared_ptr<GestureRecognizer> recognizer)
{
    if (!recognizer)
        return;
    // A recognizer belongs to one view at a time. Adding it again to the same view moves it to the
    // end of the order.
    if (auto old = recognizer->view())
        old->removeGestureRecognizer(recognizer);
    recognizer->m_view = weak_from_this();
    m_gestureRecognizers.push_back(std::move(recognizer));
}

void View::removeGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer)
{
    auto it = std::find(m_gestureRecognizers.begin(), m_gestureRecognizers.end(), recognizer);
    if (it == m_gestureRecognizers.end())
        return;
    (*it)->m_view.reset();
    m_gestureRecognizers.erase(it);
}

void View::animate(double duration, double delay, AnimationOptions options, const std::function<void()>& animations,
    ViewAnimation::Completion completion)
{
    ViewAnimation::animate(duration, delay, options, animations, std::move(completion));
}

void View::animate(double duration, const std::function<void()>& animations, ViewAnimation::Completion completion)
{
    ViewAnimation::animate(duration, 0, 0, animations, std::move(completion));
}

}

namespace vorlo {

Responder* View::nextResponder() const
{
    // A controller's own view passes events to the controller first; other views pass them
    // straight to their superview, and the chain ends in null at a top without either.
    if (auto controller = m_viewController.lock())
        return controller.get();
    return m_superview.lock().get();
}

}
