/*
 * Checks the geometry of the time album: which slots lie on which page, where each slot sits at a
 * given page width, and where its add button goes. The expected rectangles come from one table of
 * units that scales in proportion to the width, so the same slots are tried at several widths.
 */
#include "photobook/designer/TimeAlbumLayout.h"

#include <gtest/gtest.h>

namespace vorlo {
namespace {

void expectRect(const Rect& actual, const Rect& expected, double tolerance, const std::string& what)
{
    EXPECT_NEAR(actual.x(), expected.x(), tolerance) << what;
    EXPECT_NEAR(actual.y(), expected.y(), tolerance) << what;
    EXPECT_NEAR(actual.width(), expected.width(), tolerance) << what;
    EXPECT_NEAR(actual.height(), expected.height(), tolerance) << what;
}

// Nine pages hold two slots and the other twelve hold one, which gives 18 + 12 = 30. The running
// counter proves that slot numbers go up page by page without a gap or a repeat, and pageOfSlot
// must lead back to the same page.
TEST(TimeAlbumLayout, PagesHoldThirtySlotsInBookOrder)
{
    int seen = 0;
    for (int page = 0; page < TimeAlbumLayout::pageCount; ++page) {
        const auto slots = TimeAlbumLayout::slotsOfPage(page);
        const bool two = page == 1 || page == 3 || page == 6 || page == 9 || page == 10 || page == 12 || page == 13 || page == 14 || page == 15;
        EXPECT_EQ(slots.size(), two ? 2u : 1u) << page;
        for (int slot : slots) {
            EXPECT_EQ(slot, seen++);
            EXPECT_EQ(TimeAlbumLayout::pageOfSlot(slot), page);
        }
    }
    EXPECT_EQ(seen, 30);
    EXPECT_TRUE(TimeAlbumLayout::slotsOfPage(21).empty());
    EXPECT_TRUE(TimeAlbumLayout::slotsOfPage(-1).empty());
    EXPECT_EQ(TimeAlbumLayout::pageOfSlot(30), -1);
    EXPECT_TRUE(TimeAlbumLayout::slotRect(-1, 375).isEmpty());
}

TEST(TimeAlbumLayout, RectanglesScaleWithThePageWidth)
{
    // Slot 1 starts at 689 on a page 1290 wide, so at 375 it starts at 689 x 375 / 1290 = 200.29.
    // The looser tolerance is for expected values rounded to two decimals.
    struct Case {
        int slot;
        double width;
        Rect expected;
        double tolerance;
    } cases[] = {
        { 1, 375, { 200.29, 42.73, 131.98, 106.10 }, 0.005 },
        { 2, 375, { 37.35, 195.49, 189.53, 141.86 }, 0.005 },
        { 0, 375, { 0, 0, 375, 244.19 }, 0.005 },
        { 1, 1290, { 689, 147, 454, 365 }, 1e-9 },
        { 29, 2580, { 0, 218, 2090, 1511 }, 1e-9 },
        { 27, 2580, { 689, 0, 1891, 1733 }, 1e-9 },
    };
    for (const Case& c : cases)
        expectRect(TimeAlbumLayout::slotRect(c.slot, c.width), c.expected, c.tolerance, std::to_string(c.slot) + " at " + std::to_string(c.width));
    // A 2580 x 3000 template measures in units of its width: every slot lies where the table puts
    // it, and none reaches the lower 420 rows.
    for (int slot = 0; slot < TimeAlbumLayout::slotCount; ++slot) {
        EXPECT_EQ(TimeAlbumLayout::slotRect(slot, 2580), TimeAlbumLayout::slotUnits(slot));
        EXPECT_LE(TimeAlbumLayout::slotRect(slot, 2580).maxY(), 3000 - 420);
    }
}

TEST(TimeAlbumLayout, AddButtonsAreCentredSquaresInsideThePage)
{
    expectRect(TimeAlbumLayout::addButtonRect(0, 375), { 109.16, 43.75, 156.69, 156.69 }, 0.005, "cover");
    int larger = 0;
    for (int slot = 0; slot < TimeAlbumLayout::slotCount; ++slot) {
        // The button keeps its size whatever the slot. Slot 1 is 131.98 wide, so the 156.69 square
        // reaches past its sides, yet it must stay within the page.
        const Rect button = TimeAlbumLayout::addButtonRect(slot, 375);
        const Rect frame = TimeAlbumLayout::slotRect(slot, 375);
        EXPECT_NEAR(button.width(), 156.69, 0.005);
        EXPECT_NEAR(button.midX(), frame.midX(), 1e-9);
        EXPECT_NEAR(button.midY(), frame.midY(), 1e-9);
        EXPECT_GE(button.minX(), 0);
        EXPECT_GE(button.minY(), 0);
        EXPECT_LE(button.maxX(), 375 + 1e-9);
        EXPECT_LE(button.maxY(), 375 + 1e-9);
        larger += button.width() > frame.width() || button.height() > frame.height();
    }
    // Twelve slots are narrower or lower than their button.
    EXPECT_EQ(larger, 12);
}

}
}
