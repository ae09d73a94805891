/*
 * Turns the counts and sizes given by the data source and delegate into one flat list of element
 * frames and a content size. prepare walks the sections in order and passes each the position
 * along the scrolling axis where the one before ended. layoutSection breaks the items into lines,
 * and placeLine fixes the frames of a line once its items are known. Frames stay in flow
 * coordinates until prepare swaps them at its end, and later queries read the list left by the
 * last prepare.
 */
#include "platform/ui/CollectionViewFlowLayout.h"

#include "platform/ui/CollectionView.h"

#include <algorithm>

namespace vorlo {

namespace {

// The layout works in flow coordinates: "along" is the scrolling axis, "across" the other one.
// Vertical scrolling maps across to x and along to y; horizontal swaps them.
Size flowSize(Size s, bool horizontal) { return horizontal ? Size { s.height, s.width } : s; }

EdgeInsets flowInset(const EdgeInsets& e, bool horizontal)
{
    return horizontal ? EdgeInsets { e.left, e.top, e.right, e.bottom } : e;
}

// Swapping the axes is its own inverse. When horizontal, the flow frame { 0, 100, 320, 40 }
// becomes { 100, 0, 40, 320 } in the view.
Rect toView(const Rect& r, bool horizontal)
{
    return horizontal ? Rect { r.y(), r.x(), r.height(), r.width() } : r;
}

}

void CollectionViewFlowLayout::prepare(CollectionView& view, CollectionViewDataSource& source, CollectionViewDelegate* delegate)
{
    bool horizontal = scrollDirection == CollectionViewScrollDirection::Horizontal;
    m_attributes.clear();
    m_itemCounts.clear();
    double across = flowSize(view.bounds().size, horizontal).width;
    double along = 0;
    int sections = std::max(0, source.numberOfSectionsInCollectionView(view));
    for (int section = 0; section < sections; ++section)
        along = layoutSection(view, source, delegate, section, along, across);
    // Converted once here, after the last section, because layoutSection and placeLine add up
    // positions in flow coordinates.
    for (Attributes& a : m_attributes)
        a.frame = toView(a.frame, horizontal);
    m_contentSize = horizontal ? Size { along, view.bounds().height() } : Size { view.bounds().width(), along };
}

// Returns the position just past the section's footer, which prepare uses as the next section's
// start.
double CollectionViewFlowLayout::layoutSection(CollectionView& view, CollectionViewDataSource& source, CollectionViewDelegate* delegate,
    int section, double start, double across)
{
    bool horizontal = scrollDirection == CollectionViewScrollDirection::Horizontal;
    // The fallback is the layout's own property, used when there is no delegate or when it answers
    // with nothing.
    auto ask = [&](auto member, auto fallback) {
        auto answer = delegate ? (delegate->*member)(view, section) : std::nullopt;
        return answer ? *answer : fallback;
    };
    EdgeInsets inset = flowInset(ask(&CollectionViewDelegate::insetForSectionAtIndex, sectionInset), horizontal);
    double lineSpacing = ask(&CollectionViewDelegate::minimumLineSpacingForSectionAtIndex, minimumLineSpacing);
    double itemSpacing = ask(&CollectionViewDelegate::minimumInteritemSpacingForSectionAtIndex, minimumInteritemSpacing);
    Size header = flowSize(ask(&CollectionViewDelegate::referenceSizeForHeaderInSection, headerReferenceSize), horizontal);
    Size footer = flowSize(ask(&CollectionViewDelegate::referenceSizeForFooterInSection, footerReferenceSize), horizontal);

    double y = start;
    // Only the size along the scrolling axis counts: a header always spans the whole width across,
    // insets included, and one of zero height makes no element.
    if (header.height > 0) {
        m_attributes.push_back({ { section, 0 }, kCollectionElementKindSectionHeader, { 0, y, across, header.height } });
        y += header.height;
    }
    int items = std::max(0, source.numberOfItemsInSection(view, section));
    // Pushed for empty sections too, so that the index in m_itemCounts is the section number.
    m_itemCounts.push_back(items);
    y += inset.top;
    std::vector<Attributes> line;
    std::vector<Size> sizes;
    double used = 0, lastSpacing = itemSpacing;
    bool anyLine = false;
    // Closes the current line. Line spacing is added before each line but the first, so none is
    // left over ahead of the bottom inset. `full` tells that another item was waiting and did not
    // fit.
    auto flush = [&](bool full) {
        if (line.empty())
            return;
        if (anyLine)
            y += lineSpacing;
        double height = 0;
        for (Size s : sizes)
            height = std::max(height, s.height);
        placeLine(line, sizes, y, across, inset, itemSpacing, full, lastSpacing);
        y += height;
        anyLine = true;
        line.clear();
        sizes.clear();
        used = 0;
    };
    double room = across - inset.left - inset.right;
    for (int item = 0; item < items; ++item) {
        auto asked = delegate ? delegate->sizeForItemAtIndexPath(view, { section, item }) : std::nullopt;
        Size size = flowSize(asked ? *asked : itemSize, horizontal);
        // With a room of 300, spacing 10 and items 90 wide, the line needs 90, 190, then 290; a
        // fourth item would need 390 and starts a new line.
        double needed = line.empty() ? size.width : used + itemSpacing + size.width;
        // A rounding error's worth over the room still fits: seven items of a seventh of 414 points each.
        if (!line.empty() && needed > room + 1e-9 * std::max(1.0, room)) {
            flush(true);
            needed = size.width;
        }
        used = needed;
        line.push_back({ { section, item }, {}, {} });
        sizes.push_back(size);
    }
    // The last line counts as not full even if its items happen to fill the room. With no items
    // this does nothing.
    flush(false);
    y += inset.bottom;
    if (footer.height > 0) {
        m_attributes.push_back({ { section, 0 }, kCollectionElementKindSectionFooter, { 0, y, across, footer.height } });
        y += footer.height;
    }
    return y;
}

void CollectionViewFlowLayout::placeLine(std::vector<Attributes>& line, std::vector<Size>& sizes, double top, double across,
    const EdgeInsets& inset, double spacing, bool full, double& lastSpacing)
{
    double room = across - inset.left - inset.right, widths = 0, height = 0;
    for (Size s : sizes) {
        widths += s.width;
        height = std::max(height, s.height);
    }
    double gap = spacing;
    // Three items of 90 in a room of 300 get gaps of (300 - 270) / 2 = 15. The gap is handed back
    // through lastSpacing so that the section's last line keeps its columns under the others.
    if (full && line.size() > 1)
        lastSpacing = gap = (room - widths) / static_cast<double>(line.size() - 1);
    else if (!full)
        gap = lastSpacing;
    double x = inset.left;
    // A lone item has no gap to stretch, so it is centred; one wider than the room sticks out
    // equally on both sides.
    if (line.size() == 1 && full)
        x = inset.left + (room - widths) / 2;
    for (std::size_t i = 0; i < line.size(); ++i) {
        // Shorter items are centred on the height of the tallest in the line.
        line[i].frame = { x, top + (height - sizes[i].height) / 2, sizes[i].width, sizes[i].height };
        x += sizes[i].width + gap;
        m_attributes.push_back(line[i]);
    }
}

std::vector<CollectionViewFlowLayout::Attributes> CollectionViewFlowLayout::attributesForElementsInRect(const Rect& rect,
    CollectionView& collectionView) const
{
    std::vector<Attributes> elements;
    for (const auto& a : m_attributes)
        if (a.frame.intersects(rect))
            elements.push_back(a);
    // The hook works on copies, so its changes last for this answer only and leave m_attributes as
    // laid out.
    if (adjustElementsInRect)
        adjustElementsInRect(elements, rect, *this, collectionView);
    return elements;
}

}
