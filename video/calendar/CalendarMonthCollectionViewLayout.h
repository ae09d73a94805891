// CalendarMonthCollectionViewLayout: the video calendar's grid: seven days a row under each month's
// header, and headers that stay at the top while their month scrolls under them until the next
// month's header pushes them up (z index 1024).
#pragma once

#include "platform/ui/CollectionViewFlowLayout.h"

namespace vorlo {

class CalendarMonthCollectionViewLayout {
public:
    static constexpr int kHeaderZIndex = 1024;

    CalendarMonthCollectionViewLayout() = delete;

    // Header (screen width, 65), items (screen width / 7, 70), no spacing or insets, sticky headers,
    // laid out again on every bounds change.
    static CollectionViewFlowLayout make();
    // The sticky-header step for the elements of `rect`.
    static void stickHeaders(std::vector<CollectionViewFlowLayout::Attributes>& elements, const Rect& rect,
        const CollectionViewFlowLayout& layout, CollectionView& collectionView);
};

}
