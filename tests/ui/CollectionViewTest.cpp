/*
 * Checks how a collection view places, sizes, reuses and selects items under a flow layout. An
 * in-memory source plays both data source and delegate, and notes the questions it is asked in a
 * log. The fixture registers the cell and header makers before it connects the source, since
 * dequeuing goes by the names registered. A test then adjusts the source or the layout, calls
 * reloadData, and compares frames, content size, log entries or the number of cells built with
 * figures worked out by hand.
 */
#include "tests/ui/UiTestSupport.h"

#include "platform/ui/CollectionView.h"

#include <gtest/gtest.h>

using namespace vorlo;
using namespace vorlo::test;

namespace {

// Both roles share one log, so the order of calls across the two interfaces can be compared as a
// single list.
class PhotoSource : public CollectionViewDataSource, public CollectionViewDelegate {
public:
    // One entry per section, holding its item count. The braces make a list, so { 7 } is one
    // section of seven items, not seven sections.
    std::vector<int> items { 7 };
    // While this is empty the source answers nullopt, and the layout's own itemSize applies.
    std::function<std::optional<Size>(const IndexPath&)> size;
    Log log;

    int numberOfSectionsInCollectionView(CollectionView&) override
    {
        log.push_back("sections");
        return static_cast<int>(items.size());
    }
    int numberOfItemsInSection(CollectionView&, int section) override
    {
        log.push_back("items " + std::to_string(section));
        // The section is not range-checked; it has to be below the count given by
        // numberOfSectionsInCollectionView.
        return items[static_cast<std::size_t>(section)];
    }
    std::shared_ptr<CollectionViewCell> cellForItemAtIndexPath(CollectionView& view, const IndexPath& p) override
    {
        log.push_back("cell " + p.description());
        return view.dequeueReusableCellWithReuseIdentifier("Photo", p);
    }
    std::shared_ptr<CollectionReusableView> viewForSupplementaryElementOfKind(CollectionView& view, const std::string& kind,
        const IndexPath& p) override
    {
        log.push_back("supplementary " + p.description());
        return view.dequeueReusableSupplementaryViewOfKind(kind, "Header", p);
    }
    std::optional<Size> sizeForItemAtIndexPath(CollectionView&, const IndexPath& p) override
    {
        log.push_back("size " + p.description());
        return size ? size(p) : std::nullopt;
    }
    // Row 6 is refused in whatever section it is, and the question leaves no trace in the log.
    bool shouldSelectItemAtIndexPath(CollectionView&, const IndexPath& p) override { return p.row != 6; }
    void didSelectItemAtIndexPath(CollectionView&, const IndexPath& p) override { log.push_back("didSelect " + p.description()); }
    void didDeselectItemAtIndexPath(CollectionView&, const IndexPath& p) override { log.push_back("didDeselect " + p.description()); }
};

CollectionViewFlowLayout threeAcross()
{
    CollectionViewFlowLayout layout;
    layout.itemSize = { 100, 100 };
    layout.sectionInset = { 5, 5, 5, 5 };
    layout.minimumLineSpacing = 10;
    layout.minimumInteritemSpacing = 5;
    return layout;
}

class CollectionViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        view->registerClass([this](const std::string&) {
            // Counts cells built, so a dequeue that hands back a used cell leaves the number
            // alone.
            ++made;
            return std::make_shared<CollectionViewCell>();
        }, "Photo");
        view->registerSupplementaryClass([](const std::string&) { return std::make_shared<CollectionReusableView>(); },
            kCollectionElementKindSectionHeader, "Header");
        view->setDataSource(source);
        view->setDelegate(source);
    }

    // Declared first, so it is constructed before the view and destroyed after it.
    UiEnvironment env;
    std::shared_ptr<PhotoSource> source { std::make_shared<PhotoSource>() };
    std::shared_ptr<CollectionView> view { std::make_shared<CollectionView>(Rect { 0, 0, 320, 240 }, threeAcross()) };
    int made { 0 };
};

}

TEST_F(CollectionViewTest, FullLinesSpreadAcrossTheWidthAndTheLastKeepsTheirSpacing)
{
    view->reloadData();
    // 310 points of room: three 100-point items, 5-point gaps.
    EXPECT_EQ(view->frameForItemAtIndexPath({ 0, 0 }), (Rect { 5, 5, 100, 100 }));
    // The 10 points left over by three items make two gaps of 5, so the third starts at 5 + 2 *
    // 105 = 215.
    EXPECT_EQ(view->frameForItemAtIndexPath({ 0, 2 }), (Rect { 215, 5, 100, 100 }));
    EXPECT_EQ(view->frameForItemAtIndexPath({ 0, 3 }), (Rect { 5, 115, 100, 100 }));
    // The seventh item is alone on the third line: 5 + 2 * (100 + 10) = 225 down, and it stays at
    // the left inset.
    EXPECT_EQ(view->frameForItemAtIndexPath({ 0, 6 }), (Rect { 5, 225, 100, 100 }));
    EXPECT_EQ(view->contentSize(), (Size { 320, 5 + 3 * 100 + 2 * 10 + 5 }));
    // y 150 is in the second line (115 to 215) and x 250 in its third item (215 to 315), hence row
    // 3 + 2 = 5.
    EXPECT_EQ(view->indexPathForItemAtPoint({ 250, 150 }), (IndexPath { 0, 5 }));
    EXPECT_EQ(view->indexPathForItemAtPoint({ 108, 50 }), std::nullopt);   // a gap
}

TEST_F(CollectionViewTest, TheDelegateSizesItemsAndTheDataSourceIsAskedInOrder)
{
    source->items = { 2 };
    source->size = [](const IndexPath& p) { return Size { 150, 40.0 + p.row * 20 }; };
    // The width of 0 does not matter when scrolling vertically: the header comes out 320 wide, and
    // the 30 is its height.
    view->collectionViewLayout().headerReferenceSize = { 0, 30 };
    view->reloadData();
    view->layoutIfNeeded();
    // Both sizes are asked for before any view is made, and the header is made before the cells.
    EXPECT_EQ(source->log, (Log { "sections", "items 0", "size {0, 0}", "size {0, 1}", "supplementary {0, 0}", "cell {0, 0}", "cell {0, 1}" }));
    // One line that is not full: minimum spacing from the left; items centred in the 60-point line.
    EXPECT_EQ(view->frameForItemAtIndexPath({ 0, 0 }), (Rect { 5, 30 + 5 + 10, 150, 40 }));
    EXPECT_EQ(view->frameForItemAtIndexPath({ 0, 1 }), (Rect { 160, 35, 150, 60 }));
    ASSERT_TRUE(view->supplementaryViewForElementKind(kCollectionElementKindSectionHeader, 0));
    EXPECT_EQ(view->supplementaryViewForElementKind(kCollectionElementKindSectionHeader, 0)->frame(), (Rect { 0, 0, 320, 30 }));
}

// Two items and their 5-point minimum gap take 205 of the 240 points. The 40 points beside the
// items all go into the one gap, so the second starts at 100 + 40 = 140. Line spacing now
// separates columns.
TEST_F(CollectionViewTest, HorizontalScrollingFillsColumns)
{
    auto layout = threeAcross();
    layout.scrollDirection = CollectionViewScrollDirection::Horizontal;
    layout.sectionInset = {};
    view->setCollectionViewLayout(layout);
    view->reloadData();
    // 240 points high: two items a column.
    EXPECT_EQ(view->frameForItemAtIndexPath({ 0, 1 }), (Rect { 0, 140, 100, 100 }));
    EXPECT_EQ(view->frameForItemAtIndexPath({ 0, 2 }), (Rect { 110, 0, 100, 100 }));
    EXPECT_EQ(view->contentSize(), (Size { 4 * 100 + 3 * 10, 240 }));
}

TEST_F(CollectionViewTest, ScrollingReusesCellsAndTapsSelect)
{
    source->items = { 30 };
    view->reloadData();
    EXPECT_EQ(view->indexPathsForVisibleItems().size(), 9u);   // three lines in 240 points
    int first = made;
    // Lines start at 5 + 110 * n. The fifth ends at 545, just above the new offset, and the sixth
    // starts at 555 with row 15.
    view->setContentOffset({ 0, 550 });
    auto paths = view->indexPathsForVisibleItems();
    EXPECT_EQ(paths.front(), (IndexPath { 0, 15 }));
    // Nine cells are needed again, but at most three may be new; the others have to come from
    // those scrolled away.
    EXPECT_LE(made, first + 3);
    source->log.clear();
    view->tapItemAtIndexPath({ 0, 16 });
    view->tapItemAtIndexPath({ 0, 17 });
    view->tapItemAtIndexPath({ 0, 6 });   // refused by the delegate
    // Selecting row 17 first reports that row 16 lost its selection. The refused row 6 adds
    // nothing and leaves 17 selected.
    EXPECT_EQ(source->log, (Log { "didSelect {0, 16}", "didDeselect {0, 16}", "didSelect {0, 17}" }));
    EXPECT_TRUE(view->cellForItemAtIndexPath({ 0, 17 })->isSelected());
    EXPECT_FALSE(view->cellForItemAtIndexPath({ 0, 16 })->isSelected());
    // A reload forgets the selection even though row 17 still exists.
    view->reloadData();
    EXPECT_TRUE(view->indexPathsForSelectedItems().empty());
}
