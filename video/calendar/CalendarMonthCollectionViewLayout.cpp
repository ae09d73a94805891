/*
 * Builds a flow layout for a grid seven cells wide and gives it a hook that moves the section
 * headers as the grid scrolls. make() fills in the sizes and installs stickHeaders, which edits
 * the element list in place. It takes the scroll position from the collection view and the
 * laid-out frames from the layout's own attributes, and the class itself keeps no state.
 */
#include "video/calendar/CalendarMonthCollectionViewLayout.h"

#include "platform/ui/CollectionView.h"
#include "platform/ui/Screen.h"

#include <algorithm>
#include <set>

namespace vorlo {

CollectionViewFlowLayout CalendarMonthCollectionViewLayout::make()
{
    const double width = Screen::main().bounds().width();
    CollectionViewFlowLayout layout;
    layout.headerReferenceSize = { width, 65 };
    layout.itemSize = { width / 7, 70 };
    layout.minimumLineSpacing = 0;
    layout.minimumInteritemSpacing = 0;
    layout.sectionInset = {};
    // Header positions depend on contentOffset, so they must be worked out again as the grid
    // scrolls. Without this the headers would stay where the last layout pass put them.
    layout.invalidatesOnBoundsChange = true;
    layout.adjustElementsInRect = &stickHeaders;
    return layout;
}

void CalendarMonthCollectionViewLayout::stickHeaders(std::vector<CollectionViewFlowLayout::Attributes>& elements, const Rect&,
    const CollectionViewFlowLayout& layout, CollectionView& collectionView)
{
    using Attributes = CollectionViewFlowLayout::Attributes;
    std::set<int> withCells;
    std::set<int> withHeaders;
    for (const auto& a : elements) {
        if (a.kind.empty())
            withCells.insert(a.indexPath.section);
        else if (a.kind == kCollectionElementKindSectionHeader)
            withHeaders.insert(a.indexPath.section);
    }
    const auto find = [&layout](const std::string& kind, int section, int item) -> const Attributes* {
        for (const auto& a : layout.attributes())
            if (a.kind == kind && a.indexPath.section == section && a.indexPath.row == item)
                return &a;
        return nullptr;
    };
    // A header that has scrolled out of the rect is missing from the elements while cells of its
    // section are still there. A copy of its attributes is added so that the loop below can move
    // it into view.
    for (int section : withCells) {
        if (withHeaders.contains(section))
            continue;
        if (const Attributes* header = find(kCollectionElementKindSectionHeader, section, 0))
            elements.push_back(*header);
    }
    const double top = collectionView.contentOffset().y + collectionView.contentInset().top;
    for (auto& a : elements) {
        if (a.kind != kCollectionElementKindSectionHeader)
            continue;
        const int section = a.indexPath.section;
        const int count = section < static_cast<int>(layout.itemCounts().size()) ? layout.itemCounts()[static_cast<std::size_t>(section)] : 0;
        const Attributes* first = count > 0 ? find({}, section, 0) : find(kCollectionElementKindSectionHeader, section, 0);
        const Attributes* last = count > 0 ? find({}, section, count - 1) : find(kCollectionElementKindSectionFooter, section, 0);
        if (!last)
            last = first;
        if (!first)
            continue;
        const double height = a.frame.height();
        // For a header 65 high with its first cell at y 65 and five rows of 70, the last cell ends
        // at 415. A top of 100 gives y 100, so the header sticks; a top of 380 gives min(380, 350)
        // = 350, so the section's end has pushed it up by 30.
        a.frame.origin.y = std::min(std::max(top, first->frame.minY() - height), last->frame.maxY() - height);
        a.zIndex = kHeaderZIndex;
    }
}

}
