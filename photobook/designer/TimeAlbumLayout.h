// TimeAlbumLayout: the fixed layout of a time album, 21 pages holding 30 photo slots, in page units
// of 1/2580 of the page's width on both axes. The designer's screen (page width W points) and the
// page rendering (template width T pixels) take every rectangle from here, scaled by width/2580.
//
//     Rect slot = TimeAlbumLayout::slotRect(1, 375);            // (200.29, 42.73, 131.98, 106.10)
//     for (int s : TimeAlbumLayout::slotsOfPage(3)) ...       // 4, 5
#pragma once

#include "platform/foundation/Geometry.h"

#include <span>

namespace vorlo {

class TimeAlbumLayout {
public:
    TimeAlbumLayout() = delete;

    static constexpr int pageCount = 21;
    static constexpr int slotCount = 30;
    static constexpr double pageUnits = 2580;
    static constexpr double addButtonUnits = 1078;

    // The slot indexes of page index `page` (0..20), in slot order; empty for another page.
    static std::span<const int> slotsOfPage(int page);
    // The page index of slot index `slot` (0..29); -1 for another slot.
    static int pageOfSlot(int slot);
    // The slot's rectangle in page units, and scaled for a page `pageWidth` wide; empty for another slot.
    static Rect slotUnits(int slot);
    static Rect slotRect(int slot, double pageWidth);
    // The add button: a 1078-unit square centred on the slot.
    static Rect addButtonRect(int slot, double pageWidth);
};

}
