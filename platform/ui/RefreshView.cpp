/*
 * Follows the drags of the scroll view it sits in and turns a long enough pull into a refresh.
 * While the finger drags, scrollViewDidScroll switches between Idle and Pulling;
 * scrollViewDidEndDragging starts the refresh if it finds Pulling. beginRefreshing adds the view's
 * height to the inset on its side and endRefreshing takes it off, and the state check at the top
 * of each keeps a repeated call from changing the inset twice.
 */
#include "platform/ui/RefreshView.h"

#include "platform/ui/ScrollView.h"

#include <algorithm>

namespace vorlo {

RefreshView::RefreshView(Kind kind, std::function<void()> action)
    : View(Rect { 0, 0, 320, kHeight })
    , m_kind(kind)
    , m_action(std::move(action))
{
    setAutoresizingMask(Autoresizing::FlexibleWidth);
}

std::shared_ptr<ScrollView> RefreshView::scrollView() const
{
    return std::dynamic_pointer_cast<ScrollView>(superview());
}

void RefreshView::didMoveToSuperview()
{
    if (auto scroll = scrollView())
        place(*scroll);
}

void RefreshView::place(ScrollView& scroll)
{
    double width = scroll.bounds().width(), height = bounds().height();
    if (m_kind == Kind::Header) {
        setFrame({ 0, -height, width, height });
        return;
    }
    // Below the content, or below the visible area when the content is shorter.
    EdgeInsets inset = scroll.contentInset();
    // During a refresh the bottom inset already includes the footer's height, so it is added back
    // to keep the footer in place: 600 - 64 + 64 = 600 for short content in a view 600 high.
    double refreshing = m_state == State::Refreshing ? height : 0;
    double bottom = std::max(scroll.contentSize().height, scroll.bounds().height() - inset.top - inset.bottom + refreshing);
    setFrame({ 0, bottom, width, height });
}

// Measured from the offset at rest. A header with top inset 64 at offset -150 is pulled by -64 +
// 150 = 86; a footer under content 1000 high in a view of 600, without insets, at offset 470 is
// pulled by 470 - 400 = 70.
double RefreshView::pulledDistance(const ScrollView& scroll) const
{
    EdgeInsets inset = scroll.contentInset();
    double offset = scroll.contentOffset().y;
    if (m_kind == Kind::Header)
        return -inset.top - offset;
    double visibleHeight = scroll.bounds().height() - inset.top - inset.bottom;
    double end = std::max(scroll.contentSize().height - visibleHeight, 0.0) - inset.top;
    return offset - end;
}

void RefreshView::scrollViewDidScroll(ScrollView& scroll)
{
    place(scroll);
    if (m_state == State::Refreshing || isHidden())
        return;
    // Content moving by itself doesn't arm a refresh, however far past the edge it gets.
    if (!scroll.isDragging()) {
        m_state = State::Idle;
        return;
    }
    m_state = pulledDistance(scroll) > threshold() ? State::Pulling : State::Idle;
}

void RefreshView::scrollViewDidEndDragging(ScrollView&, bool)
{
    if (m_state == State::Pulling)
        beginRefreshing();
}

void RefreshView::beginRefreshing()
{
    if (m_state == State::Refreshing)
        return;
    auto scroll = scrollView();
    // Set before the offset changes: setContentOffset calls scrollViewDidScroll, which would
    // otherwise put the state back to Idle.
    m_state = State::Refreshing;
    if (scroll) {
        EdgeInsets inset = scroll->contentInset();
        (m_kind == Kind::Header ? inset.top : inset.bottom) += bounds().height();
        scroll->setContentInset(inset);
        if (m_kind == Kind::Header)
            scroll->setContentOffset({ scroll->contentOffset().x, -inset.top });
        place(*scroll);
    }
    // Called last, so that an action which ends the refresh at once finds the grown inset to take
    // back.
    if (m_action)
        m_action();
}

void RefreshView::endRefreshing()
{
    if (m_state != State::Refreshing)
        return;
    m_state = State::Idle;
    auto scroll = scrollView();
    if (!scroll)
        return;
    EdgeInsets inset = scroll->contentInset();
    (m_kind == Kind::Header ? inset.top : inset.bottom) -= bounds().height();
    scroll->setContentInset(inset);
    Point offset = scroll->contentOffset();
    // Read after the inset has shrunk, so a list resting at -64 over the header moves to 0 when no
    // other inset is left.
    double least = scroll->minimumContentOffset().y, most = scroll->maximumContentOffset().y;
    scroll->setContentOffset({ offset.x, std::clamp(offset.y, least, most) });
    place(*scroll);
}

}
