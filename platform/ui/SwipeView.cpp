/*
 * Lays items out as slots in an inner scroll view and asks the data source for views of the slots
 * in sight. Without wrapping a slot is an item index; with it the row is repeated three times and
 * the slot modulo the count is the item. Scrolling returns through the tracker to didScroll(),
 * which updates the current item and the views, and once the row rests recentre() brings it back
 * to the middle copy. Views that leave the screen wait in a pool to be offered for reuse.
 */
#include "platform/ui/SwipeView.h"

#include "platform/ui/ScrollView.h"

#include <algorithm>
#include <cmath>

namespace vorlo {

// Hears the inner scroll view and hands what matters to the swipe view that owns it.
struct SwipeView::Tracker : ScrollViewDelegate {
    explicit Tracker(SwipeView& owner) : owner(owner) { }

    void scrollViewDidScroll(ScrollView&) override { owner.didScroll(); }
    void scrollViewWillBeginDragging(ScrollView&) override
    {
        if (auto delegate = owner.delegate())
            delegate->swipeViewWillBeginDragging(owner);
    }
    void scrollViewDidEndDragging(ScrollView&, bool decelerate) override
    {
        // A still lift ends the movement, so the row is recentred here, before the delegate hears
        // of it; a glide waits for scrollViewDidEndDecelerating().
        if (!decelerate)
            owner.recentre();
        if (auto delegate = owner.delegate())
            delegate->swipeViewDidEndDragging(owner, decelerate);
    }
    void scrollViewDidEndDecelerating(ScrollView&) override { owner.recentre(); }
    void scrollViewDidEndScrollingAnimation(ScrollView&) override { owner.recentre(); }

    // A plain reference, because the owner holds the tracker through a shared pointer and a shared
    // pointer back would form a cycle.
    SwipeView& owner;
};

SwipeView::SwipeView(const Rect& frame)
    : View(frame)
    , m_scroll(std::make_shared<ScrollView>(Rect { {}, frame.size }))
    , m_tracker(std::make_shared<Tracker>(*this))
{
    setClipsToBounds(true);
    m_scroll->setPagingEnabled(true);
    m_scroll->setShowsHorizontalScrollIndicator(false);
    m_scroll->setShowsVerticalScrollIndicator(false);
    m_scroll->setScrollsToTop(false);
    m_scroll->setDelegate(m_tracker);
    addSubview(m_scroll);
    // The starting size counts as laid out, so layoutSubviews() reloads only once the size differs
    // from it.
    m_laidOutSize = frame.size;
}

SwipeView::~SwipeView() = default;

bool SwipeView::isPagingEnabled() const { return m_scroll->isPagingEnabled(); }
void SwipeView::setPagingEnabled(bool enabled) { m_scroll->setPagingEnabled(enabled); }
bool SwipeView::isScrollEnabled() const { return m_scroll->isScrollEnabled(); }
void SwipeView::setScrollEnabled(bool enabled) { m_scroll->setScrollEnabled(enabled); }
bool SwipeView::isDragging() const { return m_scroll->isDragging(); }
void SwipeView::dragBy(Point translation) { m_scroll->dragBy(translation); }

void SwipeView::setWrapEnabled(bool enabled)
{
    if (m_wrapEnabled == enabled)
        return;
    m_wrapEnabled = enabled;
    reloadData();
}

void SwipeView::setItemsPerPage(int items)
{
    // At least 1, since itemWidth() and currentPage() divide by it.
    m_itemsPerPage = std::max(1, items);
    reloadData();
}

double SwipeView::itemWidth() const { return bounds().width() / m_itemsPerPage; }

int SwipeView::indexOfSlot(long slot) const
{
    if (m_count <= 0)
        return 0;
    // The remainder keeps the sign of the slot: with 5 items, slot 7 gives 2, while slot -1 gives
    // -1 and is corrected to 4.
    long index = slot % m_count;
    return static_cast<int>(index < 0 ? index + m_count : index);
}

long SwipeView::slotNearestOffset() const
{
    double width = itemWidth();
    // Rounds to the closer slot: with items 100 wide, an offset of 149 gives slot 1 and 150 gives
    // slot 2.
    return width > 0 ? std::lround(m_scroll->contentOffset().x / width) : 0;
}

void SwipeView::updateContentSize()
{
    m_scroll->setFrame({ {}, bounds().size });
    m_scroll->setContentSize({ itemWidth() * m_count * copies(), bounds().height() });
}

void SwipeView::reloadData()
{
    auto source = dataSource();
    m_count = source ? std::max(0, source->numberOfItemsInSwipeView(*this)) : 0;
    m_currentItemIndex = m_count > 0 ? std::clamp(m_currentItemIndex, 0, m_count - 1) : 0;
    // The item behind a slot may have changed, so every view is given up and asked for anew.
    dropVisibleItems();
    updateContentSize();
    // While this flag is set didScroll() leaves the current index alone, so placing the row does
    // not report a change. With 4 wrapping items and item 1 current, the row is placed at slot 5,
    // in the middle copy.
    m_placing = true;
    m_scroll->setContentOffset({ offsetOfSlot(m_currentItemIndex + (wraps() ? m_count : 0)), 0 });
    m_placing = false;
    m_laidOutSize = bounds().size;
    layoutItems();
}

void SwipeView::scrollToItemAtIndex(int index, double duration)
{
    if (m_count <= 0)
        return;
    long slot;
    if (wraps()) {
        // The steps forward, from 0 to the count less one; more than half way round becomes a move
        // back. With 5 items, going from 4 to 0 gives 1, and from 0 to 4 gives 4, which turns into
        // -1.
        int delta = indexOfSlot(index - m_currentItemIndex);
        if (delta > m_count / 2)
            delta -= m_count;
        slot = slotNearestOffset() + delta;
    } else {
        slot = std::clamp(index, 0, m_count - 1);
    }
    m_scroll->setContentOffset({ offsetOfSlot(slot), 0 }, duration > 0);
    // An animated scroll is recentred when its end is reported; a jump is recentred here.
    if (duration <= 0)
        recentre();
}

void SwipeView::didScroll()
{
    if (m_count > 0 && !m_placing) {
        int index = indexOfSlot(slotNearestOffset());
        if (index != m_currentItemIndex) {
            // The index and views are brought up to date before the delegate is called, so it
            // reads the new state. Nothing runs after the call, as the delegate may itself reload
            // or scroll.
            m_currentItemIndex = index;
            layoutItems();
            if (auto delegate = this->delegate())
                delegate->swipeViewCurrentItemIndexDidChange(*this);
            return;
        }
    }
    layoutItems();
}

// Keeps a wrapping row in its middle copy while it rests, so that either way has a whole copy to go.
void SwipeView::recentre()
{
    // A drag in progress keeps its offset; the row is recentred after the finger lifts.
    if (!wraps() || m_scroll->isDragging())
        return;
    double span = itemWidth() * m_count;
    double x = m_scroll->contentOffset().x;
    double moved = x;
    while (moved < span)
        moved += span;
    while (moved >= 2 * span)
        moved -= span;
    if (moved == x)
        return;
    // The jump is a whole number of copies, so the same items show at the same places under other
    // slot numbers; their views go through the pool to the new slots.
    dropVisibleItems();
    m_placing = true;
    m_scroll->setContentOffset({ moved, 0 });
    m_placing = false;
    layoutItems();
}

void SwipeView::layoutItems()
{
    double width = itemWidth();
    if (m_count <= 0 || width <= 0) {
        dropVisibleItems();
        return;
    }
    long slots = static_cast<long>(m_count) * copies();
    double x = m_scroll->contentOffset().x;
    long first = std::max(0L, static_cast<long>(std::floor(x / width)));
    // The last slot starts before the view's right edge. With items 100 wide in a view of 300,
    // offset 0 covers slots 0 to 2 and offset 50 covers 0 to 3.
    long last = std::min(slots - 1, static_cast<long>(std::ceil((x + bounds().width()) / width)) - 1);
    // Slots out of sight are emptied first, so that their views can be reused by the loop below in
    // the same pass.
    for (auto it = m_visible.begin(); it != m_visible.end();) {
        if (it->first < first || it->first > last) {
            it->second->removeFromSuperview();
            m_pool.push_back(std::move(it->second));
            it = m_visible.erase(it);
        } else {
            ++it;
        }
    }
    auto source = dataSource();
    if (!source)
        return;
    for (long slot = first; slot <= last; ++slot) {
        if (m_visible.contains(slot))
            continue;
        std::shared_ptr<View> reuse;
        if (!m_pool.empty()) {
            reuse = std::move(m_pool.back());
            m_pool.pop_back();
        }
        auto view = source->viewForItemAtIndex(*this, indexOfSlot(slot), reuse);
        // A slot left without a view is not recorded, so the next layout asks for it again.
        if (!view)
            continue;
        view->setFrame({ offsetOfSlot(slot), 0, width, bounds().height() });
        m_scroll->addSubview(view);
        m_visible[slot] = std::move(view);
    }
}

void SwipeView::dropVisibleItems()
{
    for (auto& [slot, view] : m_visible) {
        view->removeFromSuperview();
        m_pool.push_back(std::move(view));
    }
    m_visible.clear();
}

void SwipeView::layoutSubviews()
{
    // A layout pass at an unchanged size must not reload, or it would replace all the views.
    if (bounds().size == m_laidOutSize)
        return;
    reloadData();
}

std::shared_ptr<View> SwipeView::itemViewAtIndex(int index) const
{
    std::shared_ptr<View> nearest;
    long best = 0;
    long here = slotNearestOffset();
    // A wrapping row can show an item twice, as with 2 items and 3 per page. The view closest to
    // the slot at the offset wins; on a tie it is the left one, since the map runs in slot order.
    for (const auto& [slot, view] : m_visible) {
        if (indexOfSlot(slot) != index)
            continue;
        if (!nearest || std::labs(slot - here) < best) {
            nearest = view;
            best = std::labs(slot - here);
        }
    }
    return nearest;
}

std::vector<std::shared_ptr<View>> SwipeView::visibleItemViews() const
{
    std::vector<std::shared_ptr<View>> views;
    for (const auto& [slot, view] : m_visible)
        views.push_back(view);
    return views;
}

std::optional<IndexPath> SwipeView::itemAtTapPoint(Point point)
{
    double width = itemWidth();
    if (m_count <= 0 || width <= 0 || !pointInside(point))
        return std::nullopt;
    // The tap is measured from the row's start: at offset 300, a tap at 50 on items 100 wide falls
    // in slot 3.
    long slot = static_cast<long>(std::floor((m_scroll->contentOffset().x + point.x) / width));
    return IndexPath { 0, indexOfSlot(slot) };
}

void SwipeView::tapItem(const IndexPath& indexPath)
{
    if (auto delegate = this->delegate())
        delegate->swipeViewDidSelectItemAtIndex(*this, indexPath.row);
}

}
