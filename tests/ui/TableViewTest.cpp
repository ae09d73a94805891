/*
 * Runs a 320 by 200 TableView against a scripted source and checks its queries, row geometry, cell
 * reuse, updates, selection and scrolling. LoggingTableSource is both data source and delegate and
 * writes its calls to one log, which shows how the two kinds of call interleave; commits go to a
 * list of their own. A test changes the source's row counts first and tells the table afterwards,
 * because the table reads the counts back and compares them with the announced change. Without a
 * height function a row is 44 points high, and the expected offsets build on that.
 */
#include "tests/ui/UiTestSupport.h"

#include "platform/ui/TableView.h"

#include <gtest/gtest.h>

using namespace vorlo;
using namespace vorlo::test;

namespace {

// A data source and delegate that logs what the table asks, with rows per section and row heights
// that a test sets.
class LoggingTableSource : public TableViewDataSource, public TableViewDelegate {
public:
    // One entry per section, holding that section's row count; the vector's size is the number of
    // sections.
    std::vector<int> rows { 3 };
    // While this is empty the source answers nullopt, and the table falls back to its own row
    // height of 44.
    std::function<double(const IndexPath&)> height;
    std::optional<double> headerHeight;
    Log log;
    // Kept apart from log, so a test can check which rows were committed without the queries
    // around them.
    std::vector<IndexPath> committed;

    int numberOfSectionsInTableView(TableView&) override
    {
        log.push_back("sections");
        return static_cast<int>(rows.size());
    }
    // The section indexes rows directly, so it must be below the count that
    // numberOfSectionsInTableView gave.
    int numberOfRowsInSection(TableView&, int section) override
    {
        log.push_back("rows " + std::to_string(section));
        return rows[static_cast<std::size_t>(section)];
    }
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& table, const IndexPath& p) override
    {
        log.push_back("cell " + p.description());
        // The result is used without a null check, so a table with this source needs "Cell"
        // registered first, as SetUp does.
        auto cell = table.dequeueReusableCellWithIdentifier("Cell", p);
        cell->textLabel()->setText("row " + std::to_string(p.section) + "." + std::to_string(p.row));
        return cell;
    }
    std::optional<double> heightForRowAtIndexPath(TableView&, const IndexPath& p) override
    {
        log.push_back("height " + p.description());
        // An empty std::function converts to false; calling it would throw, so the test comes
        // before the call.
        return height ? std::optional<double>(height(p)) : std::nullopt;
    }
    std::optional<double> heightForHeaderInSection(TableView&, int section) override
    {
        log.push_back("header height " + std::to_string(section));
        return headerHeight;
    }
    std::optional<double> heightForFooterInSection(TableView&, int section) override
    {
        log.push_back("footer height " + std::to_string(section));
        return std::nullopt;
    }
    void willDisplayCell(TableView&, TableViewCell&, const IndexPath& p) override { log.push_back("display " + p.description()); }
    // Returning the path unchanged lets the selection go ahead on the row that was tapped.
    std::optional<IndexPath> willSelectRowAtIndexPath(TableView&, const IndexPath& p) override
    {
        log.push_back("willSelect " + p.description());
        return p;
    }
    void didSelectRowAtIndexPath(TableView&, const IndexPath& p) override { log.push_back("didSelect " + p.description()); }
    std::optional<IndexPath> willDeselectRowAtIndexPath(TableView&, const IndexPath& p) override
    {
        log.push_back("willDeselect " + p.description());
        return p;
    }
    void didDeselectRowAtIndexPath(TableView&, const IndexPath& p) override { log.push_back("didDeselect " + p.description()); }
    void commitEditingStyle(TableView& table, TableViewCellEditingStyle, const IndexPath& p) override
    {
        committed.push_back(p);
        // The count drops before the table is told. In the other order the table would still read
        // the old count, which would not match the one row announced as deleted.
        --rows[static_cast<std::size_t>(p.section)];
        table.deleteRowsAtIndexPaths({ p }, TableViewRowAnimation::Automatic);
    }
};

class TableViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The factory runs only when a new cell is needed, so made counts cells built and not
        // cells handed out again from the pool. It captures the fixture, which must therefore
        // outlive its use by the table.
        table->registerClass([this](const std::string& id) {
            ++made;
            return std::make_shared<TableViewCell>(TableViewCellStyle::Default, id);
        }, "Cell");
        table->setDataSource(source);
        table->setDelegate(source);
    }

    std::vector<IndexPath> visible() { return table->indexPathsForVisibleRows(); }

    UiEnvironment env;
    std::shared_ptr<LoggingTableSource> source { std::make_shared<LoggingTableSource>() };
    std::shared_ptr<TableView> table { std::make_shared<TableView>(Rect { 0, 0, 320, 200 }) };
    int made { 0 };
};

// Builds the paths of one section's rows with both ends included: 0 to 4 gives five paths. If from
// is greater than to, the list is empty.
std::vector<IndexPath> rowsOf(int section, int from, int to)
{
    std::vector<IndexPath> paths;
    for (int row = from; row <= to; ++row)
        paths.push_back({ section, row });
    return paths;
}

}

TEST_F(TableViewTest, ReloadAsksSectionBySectionThenCellsForVisibleRows)
{
    source->rows = { 2, 1 };
    table->reloadData();
    table->layoutIfNeeded();
    // Headers, footers, counts and heights of both sections come before the first cell, since the
    // table needs the whole geometry to know which rows are visible. Three rows take 132 of the
    // 200 points, so a cell is asked for in each of them, and its display call follows at once.
    Log expected { "sections", "header height 0", "footer height 0", "rows 0", "height {0, 0}", "height {0, 1}",
        "header height 1", "footer height 1", "rows 1", "height {1, 0}",
        "cell {0, 0}", "display {0, 0}", "cell {0, 1}", "display {0, 1}", "cell {1, 0}", "display {1, 0}" };
    EXPECT_EQ(source->log, expected);
    EXPECT_EQ(table->contentSize(), (Size { 320, 3 * 44 }));
}

TEST_F(TableViewTest, RowGeometryFollowsHeightsAndHeaders)
{
    source->rows = { 2, 2 };
    source->headerHeight = 30;
    // Heights of 20 and 30 under a header of 30 make a section 80 points high. Section 1 therefore
    // has its header at 80, row 0 at 110 and row 1 from 130 to 160, where the content ends.
    source->height = [](const IndexPath& p) { return 20.0 + p.row * 10; };
    table->reloadData();
    EXPECT_EQ(table->rectForRowAtIndexPath({ 0, 0 }), (Rect { 0, 30, 320, 20 }));
    EXPECT_EQ(table->rectForRowAtIndexPath({ 0, 1 }), (Rect { 0, 50, 320, 30 }));
    EXPECT_EQ(table->rectForHeaderInSection(1), (Rect { 0, 80, 320, 30 }));
    EXPECT_EQ(table->rectForRowAtIndexPath({ 1, 1 }), (Rect { 0, 130, 320, 30 }));
    EXPECT_EQ(table->contentSize().height, 160);
    // The point's y of 135 falls in 130 to 160, the last row; 85 falls in 80 to 110, where section
    // 1 has its header and no row.
    EXPECT_EQ(table->indexPathForRowAtPoint({ 10, 135 }), (IndexPath { 1, 1 }));
    EXPECT_EQ(table->indexPathForRowAtPoint({ 10, 85 }), std::nullopt);   // a header
    // There are only sections 0 and 1, so a path into section 2 gives an empty rectangle and no
    // failure.
    EXPECT_EQ(table->rectForRowAtIndexPath({ 2, 0 }), Rect {});
}

TEST_F(TableViewTest, VisibleRowsFollowTheOffsetAndCellsAreReused)
{
    source->rows = { 40 };
    table->reloadData();
    EXPECT_EQ(visible(), rowsOf(0, 0, 4));   // 200 points show rows 0..4 (the fifth in part)
    int firstBatch = made;
    // At offset 44 row 0 ends exactly at the top edge and does not count, while row 5 starts at
    // 220, before the bottom edge at 244. At 66 both row 1 and row 6 show in part, which makes six
    // rows. The last offset is the end of the content: 40 × 44 − 200 = 1560.
    struct Case { double offset; int first; int last; } cases[] = { { 44, 1, 5 }, { 66, 1, 6 }, { 440, 10, 14 }, { 1560, 35, 39 } };
    for (const Case& c : cases) {
        table->setContentOffset({ 0, c.offset });
        EXPECT_EQ(visible(), rowsOf(0, c.first, c.last)) << c.offset;
    }
    // Scrolling made at most one more cell than a screenful: the rest came from the pool.
    EXPECT_LE(made, firstBatch + 2);
    // Row 37 is on screen at the last offset. Its text and frame show that a cell taken from the
    // pool was filled and placed anew, and the lookup from cell to path must agree.
    auto cell = table->cellForRowAtIndexPath({ 0, 37 });
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->textLabel()->text(), "row 0.37");
    EXPECT_EQ(cell->frame(), (Rect { 0, 37 * 44, 320, 44 }));
    EXPECT_EQ(table->indexPathForCell(*cell), (IndexPath { 0, 37 }));
    // A row that has scrolled out of view has no cell to give, even though it exists.
    EXPECT_EQ(table->cellForRowAtIndexPath({ 0, 0 }), nullptr);
}

TEST_F(TableViewTest, DequeueWithoutRegistrationGivesNothing)
{
    // Both forms of the call return null for an identifier nobody registered. With a registered
    // one, the form that takes a path gives a cell even though this test has loaded no rows.
    EXPECT_EQ(table->dequeueReusableCellWithIdentifier("Other"), nullptr);
    EXPECT_EQ(table->dequeueReusableCellWithIdentifier("Other", { 0, 0 }), nullptr);
    auto cell = table->dequeueReusableCellWithIdentifier("Cell", { 0, 0 });
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->reuseIdentifier(), "Cell");
}

TEST_F(TableViewTest, ReloadRowsAsksOnlyThoseCellsAgain)
{
    source->rows = { 3 };
    table->reloadData();
    table->layoutIfNeeded();
    auto kept = table->cellForRowAtIndexPath({ 0, 0 });
    // Cleared after the first load, so that the counts below cover only the reload of a single
    // row.
    source->log.clear();
    table->reloadRowsAtIndexPaths({ { 0, 1 } }, TableViewRowAnimation::None);
    EXPECT_EQ(std::count(source->log.begin(), source->log.end(), "cell {0, 1}"), 1);
    EXPECT_EQ(std::count(source->log.begin(), source->log.end(), "cell {0, 0}"), 0);
    // Compares pointers: row 0 must keep the very same cell object, not just an equal one.
    EXPECT_EQ(table->cellForRowAtIndexPath({ 0, 0 }), kept);
}

TEST_F(TableViewTest, InsertAndDeleteShiftVisibleCellsAndSelection)
{
    source->rows = { 3 };
    table->reloadData();
    // Kept to follow one cell object through the updates. It stands at row 1, moves to row 2 after
    // the insert, and is back at row 1 after the deletes.
    auto second = table->cellForRowAtIndexPath({ 0, 1 });
    table->selectRowAtIndexPath({ 0, 2 }, false, TableViewScrollPosition::None);

    source->rows = { 4 };
    // A new row 0 pushes the rest down by one, so the selection moves from row 2 to row 3 without
    // any call to select it.
    table->insertRowsAtIndexPaths({ { 0, 0 } }, TableViewRowAnimation::Automatic);
    EXPECT_EQ(table->cellForRowAtIndexPath({ 0, 2 }), second);
    EXPECT_EQ(table->indexPathForSelectedRow(), (IndexPath { 0, 3 }));
    EXPECT_EQ(visible(), rowsOf(0, 0, 3));

    // Both deletes in the batch use the numbering from before beginUpdates. Row 3 is still the
    // selected last row although row 0 goes too; applied one after the other, the second path
    // would point past the end. Four rows minus two leaves the two that the source now reports,
    // and the selection goes with its row.
    source->rows = { 2 };
    table->beginUpdates();
    table->deleteRowsAtIndexPaths({ { 0, 0 } }, TableViewRowAnimation::Fade);
    table->deleteRowsAtIndexPaths({ { 0, 3 } }, TableViewRowAnimation::Fade);
    table->endUpdates();
    EXPECT_EQ(table->cellForRowAtIndexPath({ 0, 1 }), second);
    EXPECT_EQ(table->indexPathForSelectedRow(), std::nullopt);
    EXPECT_EQ(table->numberOfRowsInSection(0), 2);
}

TEST_F(TableViewTest, AnUpdateWhoseCountsDoNotAddUpReloadsEverything)
{
    source->rows = { 3 };
    table->reloadData();
    auto first = table->cellForRowAtIndexPath({ 0, 0 });
    source->rows = { 5 };   // one insert announced, two rows added
    // Three rows plus one announced insert make four, but the source says five. The table then
    // takes the source's count and loads afresh, so five rows are visible, the fifth in part.
    table->insertRowsAtIndexPaths({ { 0, 3 } }, TableViewRowAnimation::None);
    EXPECT_EQ(table->numberOfRowsInSection(0), 5);
    EXPECT_EQ(visible(), rowsOf(0, 0, 4));
    EXPECT_EQ(table->cellForRowAtIndexPath({ 0, 0 })->textLabel()->text(), "row 0.0");
    (void)first;
}

TEST_F(TableViewTest, TapSelectsWithTheDelegatesCallsInOrder)
{
    source->rows = { 3 };
    table->reloadData();
    table->layoutIfNeeded();
    // Gives the table a selection, so that the next tap has something to deselect. The log is
    // cleared afterwards to leave only the second tap's calls.
    table->tapRowAtIndexPath({ 0, 0 });
    source->log.clear();
    table->tapRowAtIndexPath({ 0, 2 });
    // The new row is asked about before the old one is let go, and didSelect comes last, when the
    // old selection is already gone.
    Log expected { "willSelect {0, 2}", "willDeselect {0, 0}", "didDeselect {0, 0}", "didSelect {0, 2}" };
    EXPECT_EQ(source->log, expected);
    EXPECT_TRUE(table->cellForRowAtIndexPath({ 0, 2 })->isSelected());
    EXPECT_FALSE(table->cellForRowAtIndexPath({ 0, 0 })->isSelected());
    source->log.clear();
    // Deselecting from code changes the state but sends the delegate nothing, unlike the
    // deselection that a tap causes.
    table->deselectRowAtIndexPath({ 0, 2 }, true);
    EXPECT_TRUE(source->log.empty());
    EXPECT_EQ(table->indexPathForSelectedRow(), std::nullopt);
}

TEST_F(TableViewTest, SwipeToDeleteCommitsToTheDataSource)
{
    source->rows = { 3 };
    table->reloadData();
    // The swipe only brings up the confirmation button and returns its title. The row goes when
    // that button is tapped, which calls commitEditingStyle on the source.
    EXPECT_EQ(table->swipeToDeleteRowAtIndexPath({ 0, 1 }), "Delete");
    EXPECT_TRUE(table->tapDeleteConfirmationButton());
    EXPECT_EQ(source->committed, (std::vector<IndexPath> { { 0, 1 } }));
    EXPECT_EQ(table->numberOfRowsInSection(0), 2);
    // The button went with the row it belonged to, so a second tap finds nothing to confirm.
    EXPECT_FALSE(table->tapDeleteConfirmationButton());
    // Two rows are left, so row 9 does not exist and the swipe gives no title.
    EXPECT_EQ(table->swipeToDeleteRowAtIndexPath({ 0, 9 }), std::nullopt);
}

TEST_F(TableViewTest, ScrollToRowPositions)
{
    source->rows = { 40 };
    table->reloadData();
    // Row 10 covers 440 to 484. Bottom puts its lower edge at the view's: 484 − 200 = 284. Middle
    // leaves (200 − 44) / 2 = 78 points above it, which gives 362. Row 39 starts at 1716, but the
    // offset stops at 1760 − 200 = 1560, so that no empty space shows below the content.
    struct Case { TableViewScrollPosition position; int row; double offset; } cases[] = {
        { TableViewScrollPosition::Top, 10, 440 }, { TableViewScrollPosition::Bottom, 10, 484 - 200 },
        { TableViewScrollPosition::Middle, 10, 440 - 78 }, { TableViewScrollPosition::Top, 39, 40 * 44 - 200 },
        { TableViewScrollPosition::Top, 0, 0 } };
    for (const Case& c : cases) {
        table->scrollToRowAtIndexPath({ 0, c.row }, c.position, false);
        EXPECT_EQ(table->contentOffset().y, c.offset) << c.row;
    }
}

TEST_F(TableViewTest, TableHeaderAndFooterViewsFrameTheRows)
{
    source->rows = { 2 };
    // The views are only 10 points wide. The table stretches them to its own 320 and keeps their
    // heights, so the rows start at 50 and the footer at 50 + 2 × 44 = 138.
    table->setTableHeaderView(std::make_shared<View>(Rect { 0, 0, 10, 50 }));
    table->setTableFooterView(std::make_shared<View>(Rect { 0, 0, 10, 30 }));
    table->reloadData();
    table->layoutIfNeeded();
    EXPECT_EQ(table->rectForRowAtIndexPath({ 0, 0 }).y(), 50);
    EXPECT_EQ(table->contentSize().height, 50 + 88 + 30);
    EXPECT_EQ(table->tableHeaderView()->frame(), (Rect { 0, 0, 320, 50 }));
    EXPECT_EQ(table->tableFooterView()->frame(), (Rect { 0, 138, 320, 30 }));
}

TEST_F(TableViewTest, PlainHeadersFloatAtTheTopOfTheirSection)
{
    // Adds titles to the logging source. The delegate is then taken away, so nothing supplies a
    // header height and the table uses its own 22 points for a titled header.
    struct TitledSource : LoggingTableSource {
        std::string titleForHeaderInSection(TableView&, int section) override { return "S" + std::to_string(section); }
    };
    auto titled = std::make_shared<TitledSource>();
    titled->rows = { 5, 5 };
    table->setDataSource(titled);
    table->setDelegate(std::shared_ptr<TableViewDelegate>());
    table->reloadData();
    ASSERT_TRUE(table->headerViewForSection(0));
    EXPECT_EQ(table->headerViewForSection(0)->debugText(), "S0");
    // Offset 100 lies well inside section 0, which runs from 0 to 242, so its header sticks to the
    // top edge of the view.
    table->setContentOffset({ 0, 100 });
    EXPECT_EQ(table->headerViewForSection(0)->frame().y(), 100);
    // Section 0 ends at 22 + 220 = 242: its header is pushed up by the next one.
    table->setContentOffset({ 0, 230 });
    // Sticking to the top would put the header at 230 to 252, over the next section. It has to end
    // at 242, so with its 22 points it starts at 220.
    EXPECT_EQ(table->headerViewForSection(0)->frame().y(), 220);
    EXPECT_EQ(table->headerViewForSection(1)->frame().y(), 242);
}
