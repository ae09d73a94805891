/*
 * Answers slot and page questions from one constant table, whose row number is the slot index. At
 * compile time makeRuns groups the slots by page, so slotsOfPage can return a view into a constant
 * array without a search or an allocation. Rectangles stay in page units until scaled() converts
 * them for a given page width.
 */
#include "photobook/designer/TimeAlbumLayout.h"

#include <array>

namespace vorlo {

namespace {

struct SlotEntry {
    int page;
    double x, y, w, h;
};

// Moving or inserting a row renumbers the slots after it, and a changed row count has to match
// slotCount.
constexpr std::array<SlotEntry, TimeAlbumLayout::slotCount> slotTable { {
    { 0, 0, 0, 2580, 1680 },
    { 1, 1378, 294, 908, 730 },
    { 1, 257, 1345, 1304, 976 },
    { 2, 400, 0, 1782, 1644 },
    { 3, 923, 326, 1345, 1345 },
    { 3, 280, 1648, 688, 688 },
    { 4, 274, 294, 1860, 1364 },
    { 5, 252, 560, 1708, 1348 },
    { 6, 307, 335, 886, 1136 },
    { 6, 1399, 1125, 887, 1136 },
    { 7, 338, 335, 2214, 1363 },
    { 8, 495, 210, 1693, 1984 },
    { 9, 306, 297, 1136, 1358 },
    { 9, 1222, 1307, 1000, 963 },
    { 10, 334, 647, 783, 1040 },
    { 10, 1464, 1237, 784, 1040 },
    { 11, 332, 1004, 1816, 1262 },
    { 12, 343, 279, 1078, 1078 },
    { 12, 1646, 1069, 706, 706 },
    { 13, 1016, 345, 1261, 1349 },
    { 13, 322, 1687, 480, 565 },
    { 14, 276, 619, 1239, 1711 },
    { 14, 1491, 1352, 823, 652 },
    { 15, 138, 196, 1117, 1447 },
    { 15, 960, 1112, 1620, 1190 },
    { 16, 222, 349, 2093, 1552 },
    { 17, 370, 366, 1836, 1364 },
    { 18, 689, 0, 1891, 1733 },
    { 19, 350, 1090, 1388, 948 },
    { 20, 0, 218, 2090, 1511 },
} };

// Slots are numbered through the book in page order, so a page's slots are one run of the table.
struct PageRuns {
    std::array<int, TimeAlbumLayout::slotCount> slots {};
    // Page p owns slots[start[p]] up to, but not including, slots[start[p + 1]]. The extra last
    // entry gives the final page an end too.
    std::array<int, TimeAlbumLayout::pageCount + 1> start {};
};

// Scans the whole table for each page, so the runs come out right even if the rows are not sorted
// by page. The starts begin 0, 1, 3, 4, 6: page 3 holds slots 4 and 5.
constexpr PageRuns makeRuns()
{
    PageRuns runs;
    int at = 0;
    for (int page = 0; page < TimeAlbumLayout::pageCount; ++page) {
        runs.start[static_cast<std::size_t>(page)] = at;
        for (int slot = 0; slot < TimeAlbumLayout::slotCount; ++slot)
            if (slotTable[static_cast<std::size_t>(slot)].page == page)
                runs.slots[static_cast<std::size_t>(at++)] = slot;
    }
    runs.start[TimeAlbumLayout::pageCount] = at;
    return runs;
}

constexpr PageRuns pageRuns = makeRuns();
// A row whose page lies outside 0..20 is never copied into a run, which leaves the total short and
// stops the build here.
static_assert(pageRuns.start[TimeAlbumLayout::pageCount] == TimeAlbumLayout::slotCount);

bool validSlot(int slot) { return slot >= 0 && slot < TimeAlbumLayout::slotCount; }

Rect scaled(const Rect& units, double pageWidth)
{
    // One factor, taken from the width, serves both axes and so keeps the slot's proportions.
    const double k = pageWidth / TimeAlbumLayout::pageUnits;
    return { units.x() * k, units.y() * k, units.width() * k, units.height() * k };
}

}

std::span<const int> TimeAlbumLayout::slotsOfPage(int page)
{
    if (page < 0 || page >= pageCount)
        return {};
    const auto from = static_cast<std::size_t>(pageRuns.start[static_cast<std::size_t>(page)]);
    const auto to = static_cast<std::size_t>(pageRuns.start[static_cast<std::size_t>(page) + 1]);
    return std::span<const int>(pageRuns.slots).subspan(from, to - from);
}

int TimeAlbumLayout::pageOfSlot(int slot) { return validSlot(slot) ? slotTable[static_cast<std::size_t>(slot)].page : -1; }

Rect TimeAlbumLayout::slotUnits(int slot)
{
    if (!validSlot(slot))
        return {};
    const SlotEntry& e = slotTable[static_cast<std::size_t>(slot)];
    return { e.x, e.y, e.w, e.h };
}

Rect TimeAlbumLayout::slotRect(int slot, double pageWidth) { return scaled(slotUnits(slot), pageWidth); }

Rect TimeAlbumLayout::addButtonRect(int slot, double pageWidth)
{
    // Without this check the empty rectangle of an unknown slot would still give a full-size
    // button, centred on the page's corner.
    if (!validSlot(slot))
        return {};
    const Rect u = slotUnits(slot);
    // The offset turns negative where the slot is smaller than the button: slot 1 is 908 wide, so
    // x is 1378 - 85 = 1293.
    return scaled({ u.x() + (u.width() - addButtonUnits) / 2, u.y() + (u.height() - addButtonUnits) / 2, addButtonUnits, addButtonUnits }, pageWidth);
}

}
