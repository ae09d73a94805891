// ScrollView: a view whose bounds origin (the content offset) moves over a larger content, with
// insets, paging, bouncing at the edges and zooming one subview. A finger through the window drags it
// (beginDrag, moveDrag, endDrag); the test drivers dragBy, flingBy and pinch make the calls a finger
// would, in the platform's order.
//
//     scroll->setContentSize({ 375, 2000 });
//     scroll->dragBy({ 0, -120 });            // finger moves up 120 points: content scrolls down
//     scroll->flingBy({ 0, -50 }, { 0, -800 });
#pragma once

#include "platform/ui/RefreshView.h"
#include "platform/ui/ScrollViewDelegate.h"
#include "platform/ui/View.h"

#include <functional>
#include <vector>

namespace vorlo {

class ScrollView : public View {
public:
    explicit ScrollView(const Rect& frame = {});

    std::shared_ptr<ScrollViewDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<ScrollViewDelegate> delegate) { m_delegate = std::move(delegate); }
    // Parts of the scroll view itself (refresh header and footer) hear every delegate call after the
    // delegate; an observer that is gone is dropped.
    void addScrollObserver(std::weak_ptr<ScrollViewDelegate> observer);
    void removeScrollObserver(const ScrollViewDelegate* observer);

    Point contentOffset() const { return bounds().origin; }
    void setContentOffset(Point offset);
    // Animated: the end offset is set now and did-end-scrolling-animation follows after 0.3 s.
    void setContentOffset(Point offset, bool animated);
    const Size& contentSize() const { return m_contentSize; }
    void setContentSize(const Size& size) { m_contentSize = size; }
    const EdgeInsets& contentInset() const { return m_contentInset; }
    void setContentInset(const EdgeInsets& inset);
    // The least and greatest offsets at rest: the content with its insets fills or starts the view.
    Point minimumContentOffset() const;
    Point maximumContentOffset() const;
    // Moves the least distance that shows `rect` (content coordinates).
    void scrollRectToVisible(const Rect& rect, bool animated);

    bool isScrollEnabled() const { return m_scrollEnabled; }
    void setScrollEnabled(bool enabled) { m_scrollEnabled = enabled; }
    bool isPagingEnabled() const { return m_pagingEnabled; }
    void setPagingEnabled(bool enabled) { m_pagingEnabled = enabled; }
    bool bounces() const { return m_bounces; }
    void setBounces(bool bounces) { m_bounces = bounces; }
    bool alwaysBounceVertical() const { return m_alwaysBounceVertical; }
    void setAlwaysBounceVertical(bool bounces) { m_alwaysBounceVertical = bounces; }
    bool alwaysBounceHorizontal() const { return m_alwaysBounceHorizontal; }
    void setAlwaysBounceHorizontal(bool bounces) { m_alwaysBounceHorizontal = bounces; }
    bool showsVerticalScrollIndicator() const { return m_showsVerticalIndicator; }
    void setShowsVerticalScrollIndicator(bool shows) { m_showsVerticalIndicator = shows; }
    bool showsHorizontalScrollIndicator() const { return m_showsHorizontalIndicator; }
    void setShowsHorizontalScrollIndicator(bool shows) { m_showsHorizontalIndicator = shows; }
    bool scrollsToTop() const { return m_scrollsToTop; }
    void setScrollsToTop(bool scrolls) { m_scrollsToTop = scrolls; }

    // Whether a finger can move the content that way: it is larger than the view, or bounces always.
    bool canScrollHorizontally() const;
    bool canScrollVertically() const;

    bool isDragging() const { return m_dragging; }
    bool isDecelerating() const { return m_decelerating; }
    bool isZooming() const { return m_zooming; }

    // Zooming scales the delegate's view for zooming; the content size follows its scaled frame.
    double minimumZoomScale() const { return m_minimumZoomScale; }
    void setMinimumZoomScale(double scale) { m_minimumZoomScale = scale; }
    double maximumZoomScale() const { return m_maximumZoomScale; }
    void setMaximumZoomScale(double scale) { m_maximumZoomScale = scale; }
    double zoomScale() const { return m_zoomScale; }
    // Kept between the minimum and the maximum; did-zoom when it changes.
    void setZoomScale(double scale, bool animated = false);
    // Zooms so that `rect` (in the zooming view's coordinates) fills the view, as far as the limits allow.
    void zoomToRect(const Rect& rect, bool animated);

    // Test drivers. A finger moving by `translation` (in steps); content moves the other way.
    // Released still: did-end-dragging(false), and a bounce back when beyond the edges.
    void dragBy(Point translation, int steps = 4);
    // A drag released with `velocity` (points per second): deceleration to the projected offset
    // (a page boundary when paging), kept inside the edges.
    void flingBy(Point translation, Point velocity, int steps = 4);
    // A finger held down and moved live (the window's touches): beginDrag, then moveDrag with the
    // translation since the press for each move, then endDrag with the release velocity (points
    // per second; zero for a still release), which ends as dragBy or flingBy would.
    void beginDrag();
    void moveDrag(Point translation);
    void endDrag(Point velocity);
    // Two fingers spreading to `scale` times the current zoom, in steps, about the view's centre.
    void pinch(double scale, int steps = 4);
    // A tap on the status bar.
    void scrollToTop();

    // The pull-to-refresh header and the load-more footer: adding one replaces the one before.
    void addHeader(std::function<void()> action);
    void addFooter(std::function<void()> action);
    void removeHeader();
    void removeFooter();
    const std::shared_ptr<RefreshView>& header() const { return m_header; }
    const std::shared_ptr<RefreshView>& footer() const { return m_footer; }
    void headerBeginRefreshing();
    void headerEndRefreshing();
    void footerBeginRefreshing();
    void footerEndRefreshing();
    bool isHeaderRefreshing() const;
    bool isFooterRefreshing() const;

protected:
    // Called after every offset change, before did-scroll.
    virtual void contentOffsetDidChange() { }

    template <typename Call>
    void tellDelegates(Call&& call);

private:
    Point clampedOffset(Point offset) const;
    Point pageAligned(Point target, Point velocity) const;
    void beginDragging();
    void moveByFinger(Point from, Point translation, int steps);
    void endDragging(Point restTarget, bool fling);
    void release(Point velocity, bool fling);
    void decelerateTo(Point target);
    void applyZoom(double scale);
    std::shared_ptr<View> zoomingView();
    void replaceRefreshView(std::shared_ptr<RefreshView>& slot, std::shared_ptr<RefreshView> view);

    std::weak_ptr<ScrollViewDelegate> m_delegate;
    std::vector<std::weak_ptr<ScrollViewDelegate>> m_observers;
    Size m_contentSize;
    EdgeInsets m_contentInset;
    bool m_scrollEnabled { true };
    bool m_pagingEnabled { false };
    bool m_bounces { true };
    bool m_alwaysBounceVertical { false };
    bool m_alwaysBounceHorizontal { false };
    bool m_showsVerticalIndicator { true };
    bool m_showsHorizontalIndicator { true };
    bool m_scrollsToTop { true };
    bool m_dragging { false };
    Point m_dragStart;
    bool m_decelerating { false };
    bool m_zooming { false };
    double m_minimumZoomScale { 1 };
    double m_maximumZoomScale { 1 };
    double m_zoomScale { 1 };
    std::shared_ptr<RefreshView> m_header;
    std::shared_ptr<RefreshView> m_footer;
};

template <typename Call>
void ScrollView::tellDelegates(Call&& call)
{
    if (auto delegate = m_delegate.lock())
        call(*delegate);
    auto observers = m_observers;
    for (auto& weak : observers)
        if (auto observer = weak.lock())
            call(*observer);
}

}
