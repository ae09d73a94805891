/*
 * Scrolls by moving the origin of the view's bounds and tells its delegates about each step. A
 * drag runs through beginDragging, moveByFinger, release and endDragging, then decelerateTo if the
 * content has further to go; dragBy and flingBy do this in one call, while beginDrag, moveDrag and
 * endDrag spread it over a live touch. Zooming goes through applyZoom, which needs a view named by
 * the delegate and makes the content its scaled size. Deceleration and zoom steps run within the
 * call, without a timer.
 */
#include "platform/ui/ScrollView.h"

#include "platform/foundation/RunLoop.h"

#include <algorithm>
#include <cmath>

namespace vorlo {

namespace {

constexpr Duration kScrollAnimation = milliseconds(300);
// The platform's normal deceleration rate per millisecond; a fling travels v * rate / (1 - rate) / 1000.
constexpr double kDecelerationRate = 0.998;

Point interpolate(Point from, Point to, double t)
{
    return { from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t };
}

}

ScrollView::ScrollView(const Rect& frame)
    : View(frame)
{
    setClipsToBounds(true);
}

void ScrollView::addScrollObserver(std::weak_ptr<ScrollViewDelegate> observer)
{
    m_observers.push_back(std::move(observer));
}

void ScrollView::removeScrollObserver(const ScrollViewDelegate* observer)
{
    // Observers that have gone are dropped here too, whichever one is being removed.
    std::erase_if(m_observers, [observer](const std::weak_ptr<ScrollViewDelegate>& weak) {
        auto strong = weak.lock();
        return !strong || strong.get() == observer;
    });
}

void ScrollView::setContentOffset(Point offset)
{
    // An unchanged offset tells nobody, which also stops the recursion when a delegate sets the
    // same offset again from its did-scroll.
    if (offset == contentOffset())
        return;
    setBounds({ offset, bounds().size });
    contentOffsetDidChange();
    tellDelegates([this](ScrollViewDelegate& d) { d.scrollViewDidScroll(*this); });
}

void ScrollView::setContentOffset(Point offset, bool animated)
{
    // The offset jumps at once even when animated; only the end-of-animation call waits 300 ms, so
    // a caller can read the new offset straight away.
    setContentOffset(offset);
    if (!animated)
        return;
    std::weak_ptr<View> weak = weak_from_this();
    RunLoop::main().postDelayed(kScrollAnimation, [weak] {
        if (auto view = std::static_pointer_cast<ScrollView>(weak.lock()))
            view->tellDelegates([&](ScrollViewDelegate& d) { d.scrollViewDidEndScrollingAnimation(*view); });
    });
}

void ScrollView::setContentInset(const EdgeInsets& inset)
{
    // The offset stays as it is, so whoever shrinks an inset must bring the offset back into
    // range, as RefreshView::endRefreshing does.
    m_contentInset = inset;
}

Point ScrollView::minimumContentOffset() const
{
    return { -m_contentInset.left, -m_contentInset.top };
}

Point ScrollView::maximumContentOffset() const
{
    Point least = minimumContentOffset();
    double x = m_contentSize.width + m_contentInset.right - bounds().width();
    double y = m_contentSize.height + m_contentInset.bottom - bounds().height();
    // Never below the minimum, which std::clamp in clampedOffset depends on. Content 200 high in a
    // view of 600 with top inset 64 gives -400, raised to -64, so short content has a single
    // resting place.
    return { std::max(least.x, x), std::max(least.y, y) };
}

Point ScrollView::clampedOffset(Point offset) const
{
    Point least = minimumContentOffset(), most = maximumContentOffset();
    return { std::clamp(offset.x, least.x, most.x), std::clamp(offset.y, least.y, most.y) };
}

// Moves each axis by the least that shows the rectangle, and not at all where it already fits.
// With 0 to 600 visible, a rectangle from 650 to 700 gives offset 700 - 600 = 100. The result is
// clamped, so a rectangle outside the content can't pull the list past its edge.
void ScrollView::scrollRectToVisible(const Rect& rect, bool animated)
{
    Point offset = contentOffset();
    Size size = bounds().size;
    if (rect.minX() < offset.x)
        offset.x = rect.minX();
    else if (rect.maxX() > offset.x + size.width)
        offset.x = rect.maxX() - size.width;
    if (rect.minY() < offset.y)
        offset.y = rect.minY();
    else if (rect.maxY() > offset.y + size.height)
        offset.y = rect.maxY() - size.height;
    setContentOffset(clampedOffset(offset), animated);
}

void ScrollView::scrollToTop()
{
    if (!m_scrollsToTop)
        return;
    setContentOffset({ contentOffset().x, minimumContentOffset().y }, true);
}

void ScrollView::beginDragging()
{
    m_dragging = true;
    tellDelegates([this](ScrollViewDelegate& d) { d.scrollViewWillBeginDragging(*this); });
}

void ScrollView::moveByFinger(Point from, Point translation, int steps)
{
    steps = std::max(steps, 1);
    // The content moves against the finger; without bouncing it stops at the edges.
    Point to { from.x - translation.x, from.y - translation.y };
    bool canX = canScrollHorizontally();
    // When neither axis can scroll, the vertical one still follows the finger, so that a short
    // list that bounces can be pulled to refresh. If only the horizontal one can, the vertical
    // offset stays fixed.
    bool canY = canScrollVertically() || !canX;
    if (!canX)
        to.x = from.x;
    if (!canY)
        to.y = from.y;
    for (int i = 1; i <= steps; ++i) {
        Point next = interpolate(from, to, static_cast<double>(i) / steps);
        setContentOffset(m_bounces ? next : clampedOffset(next));
    }
}

bool ScrollView::canScrollHorizontally() const
{
    return m_contentSize.width > bounds().width() || m_alwaysBounceHorizontal;
}

bool ScrollView::canScrollVertically() const
{
    return m_contentSize.height > bounds().height() || m_alwaysBounceVertical;
}

void ScrollView::endDragging(Point restTarget, bool fling)
{
    // True without a fling as well when the content is past an edge: released at -80 with a
    // minimum of 0, the clamped target 0 differs from -80 and the list has to travel back.
    bool decelerate = fling || clampedOffset(restTarget) != contentOffset();
    m_dragging = false;
    tellDelegates([&](ScrollViewDelegate& d) { d.scrollViewDidEndDragging(*this, decelerate); });
    // The insets may have changed on the way (a refresh header that starts refreshing).
    Point target = clampedOffset(restTarget);
    // If a delegate has just raised the top inset from 0 to 64 for a refresh, a release at -80
    // comes to rest at -64 instead of 0, and the header stays in view.
    if (decelerate)
        decelerateTo(target);
}

// Finishes before it returns: from 0 to 200 the offsets are 100, 170 and 200. A target equal to
// the present offset still gives the begin and end calls, but no did-scroll between them.
void ScrollView::decelerateTo(Point target)
{
    m_decelerating = true;
    tellDelegates([this](ScrollViewDelegate& d) { d.scrollViewWillBeginDecelerating(*this); });
    // Read after the begin call, since a delegate may have moved the content in it.
    Point from = contentOffset();
    // A few frames along the way, each one a did-scroll.
    for (double t : { 0.5, 0.85, 1.0 })
        setContentOffset(interpolate(from, target, t));
    m_decelerating = false;
    tellDelegates([this](ScrollViewDelegate& d) { d.scrollViewDidEndDecelerating(*this); });
}

// Puts each axis on a multiple of the page size. Without speed this is the page nearest the
// target: 200 / 320 = 0.625 rounds to 1, giving 320. With speed only its sign counts, so a fast
// fling turns no further than a slow one. The result may lie outside the content; endDragging
// clamps it.
Point ScrollView::pageAligned(Point target, Point velocity) const
{
    Size page = bounds().size;
    auto align = [](double offset, double target, double speed, double pageSize) {
        // An axis without size keeps its target, as there is nothing to divide by.
        if (pageSize <= 0)
            return target;
        double current = std::round(offset / pageSize);
        double next = speed > 0 ? current + 1 : speed < 0 ? current - 1 : std::round(target / pageSize);
        if (speed != 0 && std::fabs(offset / pageSize - current) > 0.5)
            next = speed > 0 ? std::ceil(offset / pageSize) : std::floor(offset / pageSize);
        return next * pageSize;
    };
    Point offset = contentOffset();
    return { align(offset.x, target.x, velocity.x, page.width), align(offset.y, target.y, velocity.y, page.height) };
}

void ScrollView::dragBy(Point translation, int steps)
{
    if (!m_scrollEnabled)
        return;
    beginDragging();
    moveByFinger(contentOffset(), translation, steps);
    release({}, false);
}

void ScrollView::flingBy(Point translation, Point velocity, int steps)
{
    if (!m_scrollEnabled)
        return;
    beginDragging();
    moveByFinger(contentOffset(), translation, steps);
    release(velocity, true);
}

void ScrollView::beginDrag()
{
    // A second begin during a drag is ignored, so that m_dragStart stays the point from which
    // translations are counted.
    if (!m_scrollEnabled || m_dragging)
        return;
    m_dragStart = contentOffset();
    beginDragging();
}

void ScrollView::moveDrag(Point translation)
{
    // The translation is the total since beginDrag, not the step since the last move: 30 and then
    // 50 shift the content by 50 in all, not 80.
    if (m_dragging)
        moveByFinger(m_dragStart, translation, 1);
}

void ScrollView::endDrag(Point velocity)
{
    if (m_dragging)
        release(velocity, velocity != Point {});
}

// Works out where the content would come to rest, announces the end of the drag, then hands the
// target to endDragging. A plain release aims at the present offset, or the nearest page when
// paging.
void ScrollView::release(Point velocity, bool fling)
{
    // The finger's velocity moves the content the other way.
    Point contentVelocity { -velocity.x, -velocity.y };
    Point target = contentOffset();
    if (!fling) {
        if (m_pagingEnabled)
            target = pageAligned(target, {});
    } else {
        // 0.998 / 0.002 / 1000 = 0.499, the distance per unit of speed: a finger moving at -1000
        // points per second sends the target 499 further on.
        double travel = kDecelerationRate / (1 - kDecelerationRate) / 1000;
        Point projected { target.x - velocity.x * travel, target.y - velocity.y * travel };
        target = m_pagingEnabled ? pageAligned(projected, contentVelocity) : projected;
    }
    // Delegates get the content's speed per millisecond, so that finger speed of -1000 per second
    // reaches them as 1.
    Point perMillisecond { contentVelocity.x / 1000, contentVelocity.y / 1000 };
    tellDelegates([&](ScrollViewDelegate& d) { d.scrollViewWillEndDragging(*this, perMillisecond, target); });
    endDragging(target, fling);
}

// Null without a delegate or when it names no view; setZoomScale, zoomToRect and pinch then change
// nothing.
std::shared_ptr<View> ScrollView::zoomingView()
{
    auto delegate = m_delegate.lock();
    return delegate ? delegate->viewForZoomingInScrollView(*this) : nullptr;
}

void ScrollView::applyZoom(double scale)
{
    auto view = zoomingView();
    if (!view)
        return;
    // A maximum below the minimum is raised to it, because std::clamp is undefined when its bounds
    // are reversed.
    scale = std::clamp(scale, m_minimumZoomScale, std::max(m_minimumZoomScale, m_maximumZoomScale));
    if (scale == m_zoomScale)
        return;
    m_zoomScale = scale;
    view->setTransform(AffineTransform::scale(scale, scale));
    // Read after the transform, since scaling can move the frame's origin. If the frame now starts
    // at -50, a centre at 50 moves to 100 and the frame starts at 0 again.
    Rect frame = view->frame();
    // The zoomed view sits at the content's origin; the content is its scaled size.
    view->setCenter({ view->center().x - frame.x(), view->center().y - frame.y() });
    m_contentSize = view->frame().size;
    tellDelegates([this](ScrollViewDelegate& d) { d.scrollViewDidZoom(*this); });
}

void ScrollView::setZoomScale(double scale, bool animated)
{
    auto view = zoomingView();
    // Takes effect at once; animated only adds the did-end-zooming call, which reports the scale
    // after the limits.
    applyZoom(scale);
    if (animated && view)
        tellDelegates([&](ScrollViewDelegate& d) { d.scrollViewDidEndZooming(*this, view.get(), m_zoomScale); });
}

void ScrollView::zoomToRect(const Rect& rect, bool animated)
{
    if (rect.isEmpty() || !zoomingView())
        return;
    Size size = bounds().size;
    // The smaller ratio fits the whole rectangle: 100 by 100 in a view of 320 by 480 asks for
    // min(3.2, 4.8) = 3.2.
    setZoomScale(std::min(size.width / rect.width(), size.height / rect.height()), animated);
    // Uses the scale really reached, which the limits may have kept from the one asked for.
    Rect scaled { rect.x() * m_zoomScale, rect.y() * m_zoomScale, rect.width() * m_zoomScale, rect.height() * m_zoomScale };
    Point centred { scaled.midX() - size.width / 2, scaled.midY() - size.height / 2 };
    setContentOffset(clampedOffset(centred));
}

void ScrollView::pinch(double scale, int steps)
{
    auto view = zoomingView();
    // A negative scale raised to a fraction isn't a number, and zero would shrink the view to
    // nothing.
    if (!view || scale <= 0)
        return;
    steps = std::max(steps, 1);
    m_zooming = true;
    tellDelegates([&](ScrollViewDelegate& d) { d.scrollViewWillBeginZooming(*this, view.get()); });
    double start = m_zoomScale;
    Size size = bounds().size;
    for (int i = 1; i <= steps; ++i) {
        // Each step multiplies by the same factor: from 1 with scale 4 in two steps, the zoom is
        // 2, then 4.
        double next = start * std::pow(scale, static_cast<double>(i) / steps);
        // Keep the point under the fingers (the view's centre) in place.
        Point middle { contentOffset().x + size.width / 2, contentOffset().y + size.height / 2 };
        double before = m_zoomScale;
        applyZoom(next);
        // The change that got past the limits, so at a limit the ratio is 1 and the content
        // doesn't drift. With width 320, offset 40 and ratio 2, the middle goes from 200 to 400
        // and the offset becomes 240.
        double ratio = m_zoomScale / before;
        setContentOffset({ middle.x * ratio - size.width / 2, middle.y * ratio - size.height / 2 });
    }
    // The steps may leave the content past an edge, so it is brought back before the end is
    // reported.
    setContentOffset(clampedOffset(contentOffset()));
    m_zooming = false;
    tellDelegates([&](ScrollViewDelegate& d) { d.scrollViewDidEndZooming(*this, view.get(), m_zoomScale); });
}

void ScrollView::replaceRefreshView(std::shared_ptr<RefreshView>& slot, std::shared_ptr<RefreshView> view)
{
    if (slot) {
        // The order matters: once it no longer observes, the old view isn't called for the offset
        // change that endRefreshing makes. endRefreshing must come before the removal, because it
        // finds the scroll view through its superview and would otherwise leave the inset grown.
        removeScrollObserver(slot.get());
        slot->endRefreshing();
        slot->removeFromSuperview();
    }
    slot = std::move(view);
    if (slot) {
        // Being added places the view through its didMoveToSuperview; observing then keeps it in
        // place as the list scrolls.
        addSubview(slot);
        addScrollObserver(slot);
    }
}

void ScrollView::addHeader(std::function<void()> action)
{
    replaceRefreshView(m_header, std::make_shared<RefreshView>(RefreshView::Kind::Header, std::move(action)));
}

void ScrollView::addFooter(std::function<void()> action)
{
    replaceRefreshView(m_footer, std::make_shared<RefreshView>(RefreshView::Kind::Footer, std::move(action)));
}

// A null view only takes the old one away, ending its refresh first.
void ScrollView::removeHeader() { replaceRefreshView(m_header, nullptr); }
void ScrollView::removeFooter() { replaceRefreshView(m_footer, nullptr); }

void ScrollView::headerBeginRefreshing()
{
    if (m_header)
        m_header->beginRefreshing();
}

void ScrollView::headerEndRefreshing()
{
    if (m_header)
        m_header->endRefreshing();
}

void ScrollView::footerBeginRefreshing()
{
    if (m_footer)
        m_footer->beginRefreshing();
}

void ScrollView::footerEndRefreshing()
{
    if (m_footer)
        m_footer->endRefreshing();
}

// False as well when the list has no header.
bool ScrollView::isHeaderRefreshing() const { return m_header && m_header->isRefreshing(); }
bool ScrollView::isFooterRefreshing() const { return m_footer && m_footer->isRefreshing(); }

}
