/*
 * Carries a finger's touch to gestures, controls, views and scroll views, and manages the window's
 * root view and overlays. The public touch methods run the handle methods inside guardTouch; these
 * share m_touch, which handleTouchDown fills and a release or cancel empties. Gestures report back
 * through recognized, which can take the touch from the view. Callbacks may end the touch or
 * change the tree, so the code works on copies of the recogniser list and checks m_touch.down
 * again after calling out.
 */
#include "platform/ui/Window.h"

#include "platform/foundation/AnswerGuard.h"
#include "platform/foundation/Format.h"
#include "platform/ui/Application.h"
#include "platform/ui/AttributedLabel.h"
#include "platform/ui/Control.h"
#include "platform/ui/ItemTapTarget.h"
#include "platform/ui/ScreenScope.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/TextView.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/ViewTreeDump.h"

#include <algorithm>
#include <cmath>

namespace vorlo {

Window::Window(const Rect& frame)
    : View(frame)
{
    setHidden(true);
}

Window::~Window() = default;

void Window::setRootViewController(std::shared_ptr<ViewController> controller)
{
    if (controller == m_rootViewController)
        return;
    // The member changes first, so code run by the old root's callbacks already sees the new root.
    // The local pointer keeps the old one alive until its disappearance has ended.
    auto old = std::move(m_rootViewController);
    m_rootViewController = std::move(controller);
    if (old) {
        // What the old root presents leaves with it, and it has been left even when a full-screen
        // present had taken its view out of the window.
        old->leaveWindow();
        bool wasShown = old->isViewLoaded() && old->view()->superview().get() == this;
        if (wasShown && m_visible)
            old->beginAppearanceTransition(false, false);
        if (old->isViewLoaded())
            old->view()->removeFromSuperview();
        if (wasShown && m_visible)
            old->endAppearanceTransition();
    }
    if (m_rootViewController && m_visible)
        showRoot();
}

void Window::showRoot()
{
    auto root = m_rootViewController;
    auto view = root->view();
    // A second makeKeyAndVisible finds the view in place and sends no second appearance.
    if (view->superview().get() == this)
        return;
    view->setFrame(bounds());
    view->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    root->beginAppearanceTransition(true, false);
    addSubview(view);
    root->endAppearanceTransition();
}

void Window::makeKeyAndVisible()
{
    setHidden(false);
    m_visible = true;
    makeKeyWindow();
    if (m_rootViewController)
        showRoot();
}

void Window::makeKeyWindow()
{
    // shared_from_this throws unless a shared_ptr owns the window, so this cannot be called from a
    // constructor.
    Application::shared().setKeyWindow(std::static_pointer_cast<Window>(shared_from_this()));
}

bool Window::isKeyWindow() const
{
    return Application::shared().keyWindow().get() == this;
}

void Window::addOverlayView(std::shared_ptr<View> view)
{
    if (!view)
        return;
    view->setFrame(bounds());
    view->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    // Listed before addSubview, because didAddSubview looks the view up: unlisted, it would count
    // as an ordinary view and the older overlays would be raised above it.
    m_overlays.push_back(view);
    addSubview(std::move(view));
}

void Window::didAddSubview(View* subview)
{
    std::erase_if(m_overlays, [this](const std::weak_ptr<View>& overlay) {
        auto view = overlay.lock();
        return !view || view->superview().get() != this;
    });
    bool isOverlay = std::any_of(m_overlays.begin(), m_overlays.end(), [subview](auto& o) { return o.lock().get() == subview; });
    if (isOverlay)
        return;
    // Raising them in list order keeps their own order: adding C to A, B gives A, B, C, then B, C,
    // A, then C, A, B.
    for (auto& overlay : m_overlays)
        bringSubviewToFront(overlay.lock());
}

std::shared_ptr<View> Window::touchDown(Point point)
{
    std::shared_ptr<View> hit;
    guardTouch(point, [&] { hit = handleTouchDown(point); });
    return hit;
}

void Window::touchMove(Point point)
{
    guardTouch(point, [&] { handleTouchMove(point); });
}

void Window::touchUp(Point point)
{
    guardTouch(point, [&] { handleTouchUp(point); });
}

void Window::touchCancel()
{
    guardTouch(m_touch.last, [&] { handleTouchCancel(); });
}

void Window::guardTouch(Point point, const std::function<void()>& handle)
{
    auto keep = shared_from_this();
    auto describe = [&] {
        auto view = m_touch.down ? m_touch.view.lock() : nullptr;
        if (!view)
            view = hitTest(point);
        return format("touch at %g,%g on %@", point.x, point.y, view ? ViewTreeDump::className(*view) : std::string("no view"));
    };
    if (AnswerGuard::runEvent(describe, handle))
        return;
    // What is left of a touch whose handler tripped is dropped with it: its views and gestures
    // hear it end, and the next touch starts afresh.
    if (m_touch.down)
        touchCancel();
}

std::shared_ptr<View> Window::tapAt(Point point)
{
    auto hit = touchDown(point);
    touchUp(point);
    return hit;
}

std::shared_ptr<View> Window::handleTouchDown(Point point)
{
    if (m_touch.down)
        touchCancel();
    auto keep = shared_from_this();
    auto hit = hitTest(point);
    // What the touch starts (a request, a timer) is the work of the screen under the finger.
    ScreenScope scope(hit.get());
    m_touch = {};
    m_touch.down = true;
    m_touch.view = hit;
    m_touch.start = m_touch.last = point;
    m_touch.velocity.start(point, Clock::current().now());
    std::shared_ptr<Control> control;
    // Finds the nearest control at or above the hit view: for a label inside a button, the hit is
    // the label and the control the button. Recognisers are gathered on the same walk, nearest
    // view first, and one disabled now stays out for the whole touch.
    for (auto view = hit; view; view = view->superview()) {
        if (!control)
            control = std::dynamic_pointer_cast<Control>(view);
        // Taps are decided on release, by the walk of tapThrough.
        for (auto& recognizer : view->gestureRecognizers()) {
            if (recognizer->isEnabled() && !std::dynamic_pointer_cast<TapGestureRecognizer>(recognizer))
                m_touch.recognizers.push_back(recognizer);
        }
    }
    m_touch.control = control;
    std::weak_ptr<Window> weak = std::static_pointer_cast<Window>(shared_from_this());
    // A copy, since a callback that cancels the touch empties m_touch.recognizers. The handlers
    // are all set before the first touchBegan, as a recogniser may already report from there.
    auto recognizers = m_touch.recognizers;
    for (auto& recognizer : recognizers) {
        recognizer->m_recognitionHandler = [weak](GestureRecognizer& r) {
            if (auto window = weak.lock())
                window->recognized(r);
        };
    }
    for (auto& recognizer : recognizers) {
        if (auto attached = recognizer->view(); attached && m_touch.down)
            recognizer->touchBegan(attached->convertPointFrom(point, this));
    }
    if (!m_touch.down || m_touch.viewCancelled)
        return hit;
    if (control)
        control->beginTouch(control->convertPointFrom(point, this));
    else if (hit)
        hit->touchesBegan({ Touch { hit->convertPointFrom(point, this), hit } });
    return hit;
}

namespace {

bool canScroll(const ScrollView& scroll, bool horizontally)
{
    return horizontally ? scroll.canScrollHorizontally() : scroll.canScrollVertically();
}

// The scroll view under the finger that can move the way the finger went, else the nearest one.
std::shared_ptr<ScrollView> scrollViewFor(const std::shared_ptr<View>& hit, Point translation)
{
    // (12, 5) counts as horizontal; equal distances, such as (10, 10), count as vertical.
    bool horizontally = std::fabs(translation.x) > std::fabs(translation.y);
    std::shared_ptr<ScrollView> nearest;
    for (auto view = hit; view; view = view->superview()) {
        auto scroll = std::dynamic_pointer_cast<ScrollView>(view);
        if (!scroll || !scroll->isScrollEnabled())
            continue;
        // With a scroll view that moves only sideways inside a vertical list, a drag of (3, 40)
        // passes the inner one and goes to the list, while (40, 3) goes to the inner one.
        if (canScroll(*scroll, horizontally))
            return scroll;
        if (!nearest)
            nearest = scroll;
    }
    return nearest;
}

// Slower releases (points per second) end a drag still, without a fling.
constexpr double kMinimumFlingSpeed = 50;

}

void Window::handleTouchMove(Point point)
{
    if (!m_touch.down)
        return;
    auto keep = shared_from_this();
    auto touched = m_touch.view.lock();
    ScreenScope scope(touched.get());
    m_touch.last = point;
    m_touch.velocity.add(point, Clock::current().now());
    // Measured from the start of the touch, so moveDrag gets the whole distance each time, not the
    // step since the last move.
    Point translation { point.x - m_touch.start.x, point.y - m_touch.start.y };
    // moved is not cleared when the finger comes back, so a touch that once passed the slop cannot
    // tap. The distance is straight: (3, 4) counts as 5.
    if (std::hypot(translation.x, translation.y) > kTouchSlop)
        m_touch.moved = true;
    auto recognizers = m_touch.recognizers;
    for (auto& recognizer : recognizers) {
        if (auto attached = recognizer->view(); attached && m_touch.down)
            recognizer->touchMoved(attached->convertPointFrom(point, this));
    }
    if (!m_touch.down)
        return;
    auto hit = m_touch.view.lock();
    // The gestures have heard this move already, so one that recognised it keeps the scroll view
    // from starting a drag.
    if (m_touch.moved && !m_touch.dragging && !m_touch.recognized) {
        if (auto scroll = scrollViewFor(hit, translation)) {
            m_touch.dragging = true;
            m_touch.scrollView = scroll;
            failRecognizers(nullptr);
            cancelViewTouch();
            scroll->beginDrag();
        }
    }
    if (m_touch.dragging) {
        if (auto scroll = m_touch.scrollView.lock())
            scroll->moveDrag(translation);
        return;
    }
    if (m_touch.viewCancelled)
        return;
    if (auto control = m_touch.control.lock())
        control->moveTouch(control->convertPointFrom(point, this));
    else if (hit)
        hit->touchesMoved({ Touch { hit->convertPointFrom(point, this), hit } });
}

void Window::handleTouchUp(Point point)
{
    if (!m_touch.down)
        return;
    auto keep = shared_from_this();
    auto touched = m_touch.view.lock();
    ScreenScope scope(touched.get());
    // A release at a new point is first handled as a move, so a long jump without moves in between
    // can still drag instead of tapping. That move may end the touch, hence the check after it.
    if (point != m_touch.last)
        touchMove(point);
    if (!m_touch.down)
        return;
    // The state is taken out before the callbacks below, so a handler that starts a new touch gets
    // a fresh m_touch while this release goes on with its own.
    ActiveTouch touch = std::move(m_touch);
    m_touch = {};
    for (auto& recognizer : touch.recognizers) {
        // With the handler gone, a gesture that completes on release does not reach recognized,
        // and the view still gets its end.
        recognizer->m_recognitionHandler = nullptr;
        if (auto attached = recognizer->view())
            recognizer->touchEnded(attached->convertPointFrom(point, this));
    }
    if (touch.dragging) {
        if (auto scroll = touch.scrollView.lock()) {
            Point velocity = touch.velocity.velocity(Clock::current().now());
            // (30, 30) has a speed of about 42 and becomes zero; (30, 45), about 54, is passed on
            // as it is.
            if (std::hypot(velocity.x, velocity.y) < kMinimumFlingSpeed)
                velocity = {};
            scroll->endDrag(velocity);
        }
        return;
    }
    if (touch.viewCancelled)
        return;
    auto hit = touch.view.lock();
    if (auto control = touch.control.lock())
        control->endTouch(control->convertPointFrom(point, this));
    else if (hit)
        hit->touchesEnded({ Touch { hit->convertPointFrom(point, this), hit } });
    // A finger that moved away, or that a gesture took, taps nothing.
    if (!touch.moved && !touch.recognized)
        tapThrough(hit, point);
}

void Window::handleTouchCancel()
{
    if (!m_touch.down)
        return;
    auto keep = shared_from_this();
    // Must come before m_touch is emptied, since it reads the view, the control and the last point
    // from there.
    cancelViewTouch();
    ActiveTouch touch = std::move(m_touch);
    m_touch = {};
    for (auto& recognizer : touch.recognizers) {
        recognizer->m_recognitionHandler = nullptr;
        recognizer->touchCancelled();
    }
    if (touch.dragging) {
        if (auto scroll = touch.scrollView.lock())
            scroll->endDrag({});
    }
}

void Window::recognized(GestureRecognizer& recognizer)
{
    if (!m_touch.down || m_touch.dragging)
        return;
    m_touch.recognized = true;
    failRecognizers(&recognizer);
    if (recognizer.cancelsTouchesInView())
        cancelViewTouch();
}

void Window::failRecognizers(const GestureRecognizer* except)
{
    auto recognizers = m_touch.recognizers;
    for (auto& recognizer : recognizers) {
        if (recognizer.get() != except)
            recognizer->fail();
    }
}

void Window::cancelViewTouch()
{
    if (m_touch.viewCancelled)
        return;
    // Set before the calls, so a handler that cancels again, or trips the guard, does not bring a
    // second cancel to the view.
    m_touch.viewCancelled = true;
    auto hit = m_touch.view.lock();
    if (auto control = m_touch.control.lock())
        control->cancelTouch();
    else if (hit)
        hit->touchesCancelled({ Touch { hit->convertPointFrom(m_touch.last, this), hit } });
}

void Window::tapThrough(const std::shared_ptr<View>& hit, Point point)
{
    // The first table or collection view item under the finger; it is selected once the walk is
    // over unless a tap gesture on the way took the tap.
    std::shared_ptr<View> itemsView;
    IndexPath item;
    // From the view under the finger upwards: a control (which has had the press) or a text view
    // takes the tap itself (a button is not robbed by its superview's tap gesture); otherwise the
    // first tap gesture that recognises it.
    for (auto view = hit; view; view = view->superview()) {
        Point local = view->convertPointFrom(point, this);
        // Leaving here also skips the selection after the loop, even for an item noted lower down.
        if (std::dynamic_pointer_cast<Control>(view))
            return;
        // A rich-text label takes the taps on its links; other taps go on upwards.
        if (auto label = std::dynamic_pointer_cast<AttributedLabel>(view); label && label->tap(local))
            return;
        if (auto textView = std::dynamic_pointer_cast<TextView>(view)) {
            textView->tap();
            return;
        }
        // The innermost item wins: a collection view inside a table cell comes before the table.
        // If no item of it lies under the finger, the table is still asked.
        if (auto items = dynamic_cast<ItemTapTarget*>(view.get()); items && !itemsView) {
            if (auto path = items->itemAtTapPoint(local)) {
                itemsView = view;
                item = *path;
            }
        }
        // A tap gesture that does not cancel touches lets the walk go on, so one tap can fire
        // several gestures and still select the item.
        for (auto& recognizer : view->gestureRecognizers()) {
            auto tap = std::dynamic_pointer_cast<TapGestureRecognizer>(recognizer);
            if (tap && tap->tap(local) && tap->cancelsTouchesInView())
                return;
        }
    }
    // The cast cannot fail, as itemsView is set only from a view that passed it above; the pointer
    // keeps that view alive even if a gesture removed it.
    if (itemsView)
        dynamic_cast<ItemTapTarget&>(*itemsView).tapItem(item);
}

std::shared_ptr<ScrollView> Window::scrollWheel(Point point, Point delta)
{
    auto scroll = scrollViewFor(hitTest(point), delta);
    // A finger drags the opposite way to delta: (0, 30) shows what lies further down, like a
    // finger going up by 30. A zero delta moves nothing but still returns the scroll view.
    if (scroll && delta != Point {})
        scroll->dragBy({ -delta.x, -delta.y }, 1);
    return scroll;
}

}
