/*
 * Lays out item views from a data source around a fractional scroll offset, measured in items,
 * which drags and scroll calls move. Offset changes go through setScrollOffset, which folds or
 * clamps the value, repositions the views with placeViews and tells the delegate when the rounded
 * index changes. reloadData rebuilds the views, so it has to run again to pick up new content from
 * the source. A drag changes the offset continuously and ends in snap; a tap selects the current
 * item only.
 */
#include "platform/ui/CarouselView.h"

#include "platform/foundation/RunLoop.h"
#include "platform/ui/PanGestureRecognizer.h"
#include "platform/ui/TapGestureRecognizer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vorlo {

namespace {

// Delay before the delegate hears that an animated scroll has ended; the offset itself is set at
// once.
constexpr Duration kScrollDuration = milliseconds(250);

// The item index of a whole position, with wrapping (a count above 0).
int wrap(long position, int count)
{
    // The remainder keeps the sign of the position, so -1 % 5 is -1 and needs 5 added to reach 4.
    const long m = position % count;
    return static_cast<int>(m < 0 ? m + count : m);
}

}

CarouselView::CarouselView(const Rect& frame)
    : View(frame)
{
    // Neighbouring items may stand outside the bounds and must still be drawn.
    setClipsToBounds(false);
    m_pan = std::make_shared<PanGestureRecognizer>([this](GestureRecognizer& gesture) { pan(gesture); });
    m_tap = std::make_shared<TapGestureRecognizer>([this](GestureRecognizer& gesture) { tapped(gesture); });
}

void CarouselView::attachGestures()
{
    // A gesture keeps its view weakly, so it is attached once the view is held by a shared_ptr.
    if (m_pan->view())
        return;
    addGestureRecognizer(m_pan);
    addGestureRecognizer(m_tap);
}

void CarouselView::didMoveToSuperview()
{
    attachGestures();
}

CarouselView::~CarouselView()
{
    // The gestures call back into this view; they must not outlive it with a dangling target.
    m_pan->removeAllTargets();
    m_tap->removeAllTargets();
}

void CarouselView::setType(CarouselType type)
{
    m_type = type;
    setNeedsLayout();
}

void CarouselView::setNumberOfVisibleItems(int count)
{
    m_numberOfVisibleItems = std::max(1, count);
    setNeedsLayout();
}

void CarouselView::setWrapEnabled(bool wrap)
{
    m_wrapEnabled = wrap;
    // An offset valid in one mode may not be in the other: 4.5 of 5 items is allowed when wrapping
    // but clamps to 4 without it.
    setScrollOffset(m_scrollOffset);
}

void CarouselView::setItemWidth(double width)
{
    // pan divides by the width, so zero and negative values become 1.
    m_itemWidth = width > 0 ? width : 1;
    setNeedsLayout();
}

void CarouselView::reloadData()
{
    attachGestures();
    for (auto& view : m_items)
        view->removeFromSuperview();
    for (auto& view : m_placeholders)
        view->removeFromSuperview();
    m_items.clear();
    m_placeholders.clear();
    auto source = m_dataSource.lock();
    if (!source)
        return;
    const int count = std::max(0, source->numberOfItemsInCarousel(*this));
    for (int i = 0; i < count; ++i) {
        auto view = source->viewForItemAtIndex(*this, i);
        // A missing view is replaced by a plain one, so positions in m_items stay equal to the
        // source's indexes.
        if (!view)
            view = std::make_shared<View>(Rect { 0, 0, m_itemWidth, bounds().size.height });
        m_items.push_back(view);
        addSubview(view);
    }
    const int placeholders = std::max(0, source->numberOfPlaceholdersInCarousel(*this));
    for (int i = 0; i < placeholders; ++i) {
        auto view = source->placeholderViewAtIndex(*this, i);
        if (!view)
            view = std::make_shared<View>(m_items.empty() ? Rect { 0, 0, m_itemWidth, bounds().size.height } : m_items.front()->frame());
        m_placeholders.push_back(view);
        addSubview(view);
    }
    // -1 matches no item, so a reload with items reports the current index even if it is the same
    // as before; an empty carousel stays at -1 and reports nothing.
    m_lastCurrent = -1;
    setScrollOffset(m_items.empty() ? 0 : std::clamp(m_scrollOffset, 0.0, static_cast<double>(count - 1)));
}

int CarouselView::wrappedIndex(double position) const
{
    const int count = numberOfItems();
    if (count == 0)
        return -1;
    // Wrapping comes after rounding: 4.6 of 5 items rounds to 5, which is item 0.
    const long whole = std::lround(position);
    return m_wrapEnabled ? wrap(whole, count) : static_cast<int>(std::clamp<long>(whole, 0, count - 1));
}

int CarouselView::currentItemIndex() const
{
    return wrappedIndex(m_scrollOffset);
}

std::shared_ptr<View> CarouselView::itemViewAtIndex(int index) const
{
    if (index < 0 || index >= numberOfItems())
        return nullptr;
    return m_items[static_cast<std::size_t>(index)];
}

std::vector<int> CarouselView::indexesForVisibleItems() const
{
    // Items nearest the middle come first, and equal distances fall back on the index, the pair's
    // second member. On the wheel, items further round also stand lower, which adds to their
    // distance.
    std::vector<std::pair<double, int>> shown;
    for (int i = 0; i < numberOfItems(); ++i) {
        const auto& view = m_items[static_cast<std::size_t>(i)];
        if (!view->isHidden())
            shown.push_back({ std::abs(view->center().x - bounds().size.width / 2) + std::abs(view->center().y), i });
    }
    std::sort(shown.begin(), shown.end());
    std::vector<int> indexes;
    for (auto& [distance, index] : shown)
        indexes.push_back(index);
    return indexes;
}

double CarouselView::clampedOffset(double offset) const
{
    const int count = numberOfItems();
    if (count == 0)
        return 0;
    // The inner remainder can be negative, so count is added and the outer one brings the sum
    // below count again: -0.5 of 5 items becomes 4.5.
    if (m_wrapEnabled)
        return std::fmod(std::fmod(offset, count) + count, count);
    return std::clamp(offset, 0.0, static_cast<double>(count - 1));
}

void CarouselView::setScrollOffset(double offset)
{
    m_scrollOffset = clampedOffset(offset);
    placeViews();
    notifyIfCurrentChanged();
}

void CarouselView::notifyIfCurrentChanged()
{
    const int current = currentItemIndex();
    if (current == m_lastCurrent)
        return;
    // Stored before the call, so a delegate that scrolls from inside it is compared with the new
    // index.
    m_lastCurrent = current;
    if (auto delegate = m_delegate.lock())
        delegate->carouselCurrentItemIndexDidChange(*this);
}

void CarouselView::scrollToItemAtIndex(int index, bool animated)
{
    const int count = numberOfItems();
    if (count == 0)
        return;
    double target = m_wrapEnabled ? wrap(index, count) : std::clamp(index, 0, count - 1);
    if (m_wrapEnabled) {
        // The shortest way round.
        double delta = target - m_scrollOffset;
        // From offset 4 to item 0 of 5, delta goes from -4 to 1 and the target becomes 5, which
        // setScrollOffset folds back to 0.
        delta -= std::round(delta / count) * count;
        target = m_scrollOffset + delta;
    }
    setScrollOffset(target);
    if (!animated)
        return;
    // Held weakly so that the pending notice doesn't keep the carousel alive. An animated scroll
    // needs the carousel owned by a shared_ptr.
    std::weak_ptr<View> weak = shared_from_this();
    RunLoop::main().postDelayed(kScrollDuration, [weak] {
        if (auto self = std::static_pointer_cast<CarouselView>(weak.lock()))
            if (auto delegate = self->m_delegate.lock())
                delegate->carouselDidEndScrollingAnimation(*self);
    });
}

void CarouselView::scrollByNumberOfItems(int count, bool animated)
{
    scrollToItemAtIndex(static_cast<int>(std::lround(m_scrollOffset)) + count, animated);
}

void CarouselView::snap(bool animated)
{
    scrollToItemAtIndex(static_cast<int>(std::lround(m_scrollOffset)), animated);
}

void CarouselView::pan(GestureRecognizer& gesture)
{
    if (!m_scrollEnabled || numberOfItems() == 0)
        return;
    auto& recognizer = static_cast<PanGestureRecognizer&>(gesture);
    switch (gesture.state()) {
    case GestureState::Began:
        // Later changes are measured from this fixed start, not from the offset they have already
        // moved.
        m_dragStartOffset = m_scrollOffset;
        break;
    case GestureState::Changed:
        // Dragging left moves forward: from offset 2, a translation of -150 with items 100 wide
        // gives 3.5.
        setScrollOffset(m_dragStartOffset - recognizer.translationInView().x / m_itemWidth);
        break;
    case GestureState::Ended:
    case GestureState::Cancelled:
        setScrollOffset(m_dragStartOffset - recognizer.translationInView().x / m_itemWidth);
        snap(true);
        break;
    default:
        break;
    }
}

void CarouselView::dragBy(double dx, int steps)
{
    attachGestures();
    steps = std::max(1, steps);
    std::vector<Point> translations;
    // Each translation is the total so far: 90 over 3 steps gives 30, 60, 90.
    for (int i = 1; i <= steps; ++i)
        translations.push_back({ dx * i / steps, 0 });
    m_pan->pan({ bounds().size.width / 2, bounds().size.height / 2 }, translations);
}

void CarouselView::tapped(GestureRecognizer& gesture)
{
    const int current = currentItemIndex();
    auto view = itemViewAtIndex(current);
    if (!view)
        return;
    const Point at = gesture.locationInView(this);
    if (!view->frame().contains(at))
        return;
    if (auto delegate = m_delegate.lock())
        delegate->didSelectItemAtIndex(*this, current);
}

void CarouselView::layoutSubviews()
{
    placeViews();
}

void CarouselView::placeView(View& view, double relative) const
{
    // With 5 visible items half is 2.5: the outermost whole places are 2 either side, and an item
    // hides once it is more than half a place beyond.
    const double half = (m_numberOfVisibleItems - 1) / 2.0 + 0.5;
    view.setHidden(std::abs(relative) > half);
    const Point centre { bounds().size.width / 2, bounds().size.height / 2 };
    // Clears a lean left from the wheel, which the linear layout would otherwise keep.
    view.setTransform(AffineTransform::identity());
    if (m_type == CarouselType::Linear) {
        view.setCenter({ centre.x + relative * m_itemWidth, centre.y });
        return;
    }
    // The wheel: the items stand on a circle below the view, as many places round it as make the
    // visible items a third of the way round, each leaning with its place.
    const double places = std::max(3.0 * m_numberOfVisibleItems, static_cast<double>(numberOfItems()));
    // With 5 visible of 10 items there are 15 places, a step of 24 degrees and a radius of about
    // 2.4 item widths, which sets neighbouring centres one item width apart in a straight line.
    const double step = 2 * std::numbers::pi / places;
    const double radius = m_itemWidth / (2 * std::sin(step / 2));
    const double angle = relative * step;
    view.setCenter({ centre.x + radius * std::sin(angle), centre.y + radius * (1 - std::cos(angle)) });
    view.setTransform(AffineTransform::rotation(angle));
}

void CarouselView::placeViews()
{
    const int count = numberOfItems();
    for (int i = 0; i < count; ++i) {
        double relative = i - m_scrollOffset;
        // Takes the nearest copy round the loop: item 9 of 10 at offset 0 stands at -1.
        if (m_wrapEnabled)
            relative -= std::round(relative / count) * count;
        placeView(*m_items[static_cast<std::size_t>(i)], relative);
    }
    // Without wrapping, the placeholders stand before the first item and after the last one.
    const int placeholders = numberOfPlaceholders();
    for (int i = 0; i < placeholders; ++i) {
        auto& view = *m_placeholders[static_cast<std::size_t>(i)];
        if (m_wrapEnabled || count == 0) {
            view.setHidden(true);
            continue;
        }
        // An odd one goes in front: 3 placeholders round 5 items stand at -2, -1 and 5.
        const int before = (placeholders + 1) / 2;
        const double position = i < before ? -(before - i) : (count - 1) + (i - before + 1);
        placeView(view, position - m_scrollOffset);
    }
}

}
