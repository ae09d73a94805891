// CollectionViewFlowLayout: items placed in lines across the view (rows when scrolling vertically,
// columns when horizontally), a line full when the next item would pass the section's inset edge.
// The items of a full line are spread so that it spans the width; the last line keeps that spacing
// from the left. Each section: header, inset, lines, inset, footer. A layout that places some
// elements otherwise (headers that stay in sight) sets `adjustElementsInRect`, which gets the elements
// of the visible rect as laid out and may change their frames and z indexes or add elements.
#pragma once

#include "platform/ui/CollectionViewDelegate.h"

#include <functional>
#include <vector>

namespace vorlo {

enum class CollectionViewScrollDirection { Vertical, Horizontal };

class CollectionViewFlowLayout {
public:
    struct Attributes {
        IndexPath indexPath;
        // Empty for a cell, else the supplementary kind.
        std::string kind;
        Rect frame;
        // Elements with a higher z index lie above the others.
        int zIndex { 0 };
    };
    using AdjustElements = std::function<void(std::vector<Attributes>& elements, const Rect& rect,
        const CollectionViewFlowLayout& layout, CollectionView& collectionView)>;

    Size itemSize { 50, 50 };
    EdgeInsets sectionInset;
    double minimumLineSpacing { 10 };
    double minimumInteritemSpacing { 10 };
    Size headerReferenceSize;
    Size footerReferenceSize;
    CollectionViewScrollDirection scrollDirection { CollectionViewScrollDirection::Vertical };
    AdjustElements adjustElementsInRect;
    // Prepared again on every bounds change (each scroll step), not only on a reload.
    bool invalidatesOnBoundsChange { false };

    // Asks the data source for the counts and the delegate for the sizes, section by section.
    void prepare(CollectionView& collectionView, CollectionViewDataSource& source, CollectionViewDelegate* delegate);
    const std::vector<Attributes>& attributes() const { return m_attributes; }
    // The elements whose frames meet `rect`, after adjustElementsInRect.
    std::vector<Attributes> attributesForElementsInRect(const Rect& rect, CollectionView& collectionView) const;
    Size contentSize() const { return m_contentSize; }
    const std::vector<int>& itemCounts() const { return m_itemCounts; }

private:
    double layoutSection(CollectionView& view, CollectionViewDataSource& source, CollectionViewDelegate* delegate, int section, double start, double across);
    void placeLine(std::vector<Attributes>& line, std::vector<Size>& sizes, double start, double across, const EdgeInsets& inset,
        double spacing, bool full, double& lastSpacing);

    std::vector<Attributes> m_attributes;
    std::vector<int> m_itemCounts;
    Size m_contentSize;
};

}
