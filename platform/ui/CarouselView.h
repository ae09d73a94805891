// CarouselView: items placed on a wheel that a finger turns. A few items show at once around the
// current one (the visible count); with wrapping the wheel goes round without end, without it
// placeholder views fill the places before the first and after the last item. Items are asked of
// the data source once per reload and kept (they are not reused); a turn that comes to rest snaps
// to the nearest item and tells the delegate when the current item changed.
//
//     carousel->setType(CarouselType::Wheel);
//     carousel->setNumberOfVisibleItems(3);
//     carousel->setItemWidth(290);
//     carousel->setDataSource(section);     // numberOfItemsInCarousel, viewForItemAtIndex
//     carousel->reloadData();
//     carousel->scrollToItemAtIndex(1, false);
#pragma once

#include "platform/ui/View.h"

#include <memory>
#include <vector>

namespace vorlo {

class CarouselView;
class PanGestureRecognizer;

enum class CarouselType { Linear, Wheel };

struct CarouselViewDataSource {
    virtual ~CarouselViewDataSource() = default;

    virtual int numberOfItemsInCarousel(CarouselView& carousel) = 0;
    virtual std::shared_ptr<View> viewForItemAtIndex(CarouselView& carousel, int index) = 0;
    virtual int numberOfPlaceholdersInCarousel(CarouselView& /*carousel*/) { return 0; }
    // A placeholder's view; none gives an empty view of the item's size.
    virtual std::shared_ptr<View> placeholderViewAtIndex(CarouselView& /*carousel*/, int /*index*/) { return nullptr; }
};

struct CarouselViewDelegate {
    virtual ~CarouselViewDelegate() = default;

    virtual void carouselCurrentItemIndexDidChange(CarouselView& /*carousel*/) { }
    virtual void carouselDidEndScrollingAnimation(CarouselView& /*carousel*/) { }
    // A tap on the current item's view (a view that handles its own taps takes them first).
    virtual void didSelectItemAtIndex(CarouselView& /*carousel*/, int /*index*/) { }
};

class CarouselView : public View {
public:
    explicit CarouselView(const Rect& frame = {});
    ~CarouselView() override;

    std::shared_ptr<CarouselViewDataSource> dataSource() const { return m_dataSource.lock(); }
    void setDataSource(std::weak_ptr<CarouselViewDataSource> dataSource) { m_dataSource = std::move(dataSource); }
    std::shared_ptr<CarouselViewDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<CarouselViewDelegate> delegate) { m_delegate = std::move(delegate); }

    CarouselType type() const { return m_type; }
    void setType(CarouselType type);
    int numberOfVisibleItems() const { return m_numberOfVisibleItems; }
    void setNumberOfVisibleItems(int count);
    bool isWrapEnabled() const { return m_wrapEnabled; }
    void setWrapEnabled(bool wrap);
    // The distance between two neighbouring items' centres along the wheel, in points.
    double itemWidth() const { return m_itemWidth; }
    void setItemWidth(double width);
    bool isScrollEnabled() const { return m_scrollEnabled; }
    void setScrollEnabled(bool enabled) { m_scrollEnabled = enabled; }

    // Asks the data source again for every item and placeholder.
    void reloadData();
    int numberOfItems() const { return static_cast<int>(m_items.size()); }
    int numberOfPlaceholders() const { return static_cast<int>(m_placeholders.size()); }
    // The item nearest the centre (-1 without items).
    int currentItemIndex() const;
    void setCurrentItemIndex(int index) { scrollToItemAtIndex(index, false); }
    std::shared_ptr<View> currentItemView() const { return itemViewAtIndex(currentItemIndex()); }
    std::shared_ptr<View> itemViewAtIndex(int index) const;
    // The item views on the wheel now, nearest the centre first (placeholders not included).
    std::vector<int> indexesForVisibleItems() const;
    // Where the wheel stands, in items: 0 is the first item in the centre.
    double scrollOffset() const { return m_scrollOffset; }
    // Turns to the item the shortest way round (with wrapping); animated turns end on the run loop.
    void scrollToItemAtIndex(int index, bool animated);
    // Turns by a number of items (negative: backwards).
    void scrollByNumberOfItems(int count, bool animated);

    // A finger dragging across the wheel by `dx` points and lifting: the wheel follows and snaps.
    void dragBy(double dx, int steps = 4);
    const std::shared_ptr<PanGestureRecognizer>& panGesture() const { return m_pan; }

protected:
    void layoutSubviews() override;
    void didMoveToSuperview() override;

private:
    void attachGestures();
    void pan(class GestureRecognizer& gesture);
    void setScrollOffset(double offset);
    double clampedOffset(double offset) const;
    int wrappedIndex(double position) const;
    void snap(bool animated);
    void placeViews();
    void placeView(View& view, double relative) const;
    void notifyIfCurrentChanged();
    void tapped(class GestureRecognizer& gesture);

    std::weak_ptr<CarouselViewDataSource> m_dataSource;
    std::weak_ptr<CarouselViewDelegate> m_delegate;
    CarouselType m_type { CarouselType::Linear };
    int m_numberOfVisibleItems { 3 };
    bool m_wrapEnabled { false };
    double m_itemWidth { 100 };
    bool m_scrollEnabled { true };
    std::vector<std::shared_ptr<View>> m_items;
    std::vector<std::shared_ptr<View>> m_placeholders;
    double m_scrollOffset { 0 };
    double m_dragStartOffset { 0 };
    int m_lastCurrent { -1 };
    std::shared_ptr<PanGestureRecognizer> m_pan;
    std::shared_ptr<class TapGestureRecognizer> m_tap;
};

}
