// SwipeView: a paged row of item views that a finger swipes one page at a time and that, with
// wrapping on, runs on endlessly in both directions. Its data source gives the number of items and
// a view per item (handed a view that left the screen to reuse); its delegate hears when the
// current item changes, when a drag begins and ends, and which item a tap selected.
//
//     banner->setDataSource(header);            // numberOfItemsInSwipeView, viewForItemAtIndex
//     banner->setWrapEnabled(true);
//     banner->reloadData();
//     banner->scrollToItemAtIndex(banner->currentItemIndex() + 1, 0.4);
//     banner->dragBy({ -200, 0 });              // a finger swipes one page on
//
// Items are as wide as the view divided by the items per page; pages are the view's width.
#pragma once

#include "platform/ui/ItemTapTarget.h"
#include "platform/ui/View.h"

#include <map>
#include <memory>
#include <vector>

namespace vorlo {

class ScrollView;
class SwipeView;

struct SwipeViewDataSource {
    virtual ~SwipeViewDataSource() = default;
    virtual int numberOfItemsInSwipeView(SwipeView& swipeView) = 0;
    // The view of item `index`; `reusingView` is a view that left the screen, or null.
    virtual std::shared_ptr<View> viewForItemAtIndex(SwipeView& swipeView, int index, std::shared_ptr<View> reusingView) = 0;
};

struct SwipeViewDelegate {
    virtual ~SwipeViewDelegate() = default;
    virtual void swipeViewCurrentItemIndexDidChange(SwipeView& /*swipeView*/) { }
    virtual void swipeViewDidSelectItemAtIndex(SwipeView& /*swipeView*/, int /*index*/) { }
    virtual void swipeViewWillBeginDragging(SwipeView& /*swipeView*/) { }
    virtual void swipeViewDidEndDragging(SwipeView& /*swipeView*/, bool /*decelerate*/) { }
};

class SwipeView : public View, public ItemTapTarget {
public:
    enum class Alignment { Edge, Center };

    explicit SwipeView(const Rect& frame = {});
    ~SwipeView() override;

    std::shared_ptr<SwipeViewDataSource> dataSource() const { return m_dataSource.lock(); }
    void setDataSource(std::weak_ptr<SwipeViewDataSource> dataSource) { m_dataSource = std::move(dataSource); }
    std::shared_ptr<SwipeViewDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<SwipeViewDelegate> delegate) { m_delegate = std::move(delegate); }

    Alignment alignment() const { return m_alignment; }
    void setAlignment(Alignment alignment) { m_alignment = alignment; }
    bool isPagingEnabled() const;
    void setPagingEnabled(bool enabled);
    // Wrapping needs two items or more; with fewer the row simply ends.
    bool isWrapEnabled() const { return m_wrapEnabled; }
    void setWrapEnabled(bool enabled);
    int itemsPerPage() const { return m_itemsPerPage; }
    void setItemsPerPage(int items);
    bool truncateFinalPage() const { return m_truncateFinalPage; }
    void setTruncateFinalPage(bool truncate) { m_truncateFinalPage = truncate; }
    bool isScrollEnabled() const;
    void setScrollEnabled(bool enabled);

    // Asks the data source again; the current item stays where it can.
    void reloadData();
    int numberOfItems() const { return m_count; }
    int currentItemIndex() const { return m_currentItemIndex; }
    void setCurrentItemIndex(int index) { scrollToItemAtIndex(index, 0); }
    int currentPage() const { return m_currentItemIndex / m_itemsPerPage; }
    void setCurrentPage(int page) { setCurrentItemIndex(page * m_itemsPerPage); }
    // Scrolls the shortest way round to the item (the index taken modulo the count when wrapping);
    // a duration above 0 animates.
    void scrollToItemAtIndex(int index, double duration);
    double itemWidth() const;

    // The view on screen for the item, or null.
    std::shared_ptr<View> itemViewAtIndex(int index) const;
    // Every item view on screen, left to right.
    std::vector<std::shared_ptr<View>> visibleItemViews() const;

    bool isDragging() const;
    // Test driver: a finger moving by `translation` and lifting still (see ScrollView::dragBy).
    void dragBy(Point translation);
    const std::shared_ptr<ScrollView>& scrollView() const { return m_scroll; }

    // A tap selects the item under it.
    std::optional<IndexPath> itemAtTapPoint(Point point) override;
    void tapItem(const IndexPath& indexPath) override;

protected:
    void layoutSubviews() override;

private:
    struct Tracker;
    friend struct Tracker;

    bool wraps() const { return m_wrapEnabled && m_count > 1; }
    int copies() const { return wraps() ? 3 : 1; }
    int indexOfSlot(long slot) const;
    long slotNearestOffset() const;
    double offsetOfSlot(long slot) const { return static_cast<double>(slot) * itemWidth(); }
    void updateContentSize();
    void didScroll();
    void recentre();
    void layoutItems();
    void dropVisibleItems();

    std::weak_ptr<SwipeViewDataSource> m_dataSource;
    std::weak_ptr<SwipeViewDelegate> m_delegate;
    std::shared_ptr<ScrollView> m_scroll;
    std::shared_ptr<Tracker> m_tracker;
    Alignment m_alignment { Alignment::Center };
    bool m_wrapEnabled { false };
    int m_itemsPerPage { 1 };
    bool m_truncateFinalPage { false };
    int m_count { 0 };
    int m_currentItemIndex { 0 };
    bool m_placing { false };
    Size m_laidOutSize;
    // Item views on screen by slot (slot modulo the count is the item).
    std::map<long, std::shared_ptr<View>> m_visible;
    std::vector<std::shared_ptr<View>> m_pool;
};

}
