// Cells are filled at the frame they will be shown in, the comment cell's foot line follows the
// row's height, and photo cells fill their square by aspect.
#include "platform/media/Image.h"
#include "platform/media/ImageContext.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/CollectionViewDelegate.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "platform/ui/ViewRenderer.h"
#include "tests/support/TestEnvironment.h"
#include "widgets/cells/CommentListCell.h"
#include "widgets/cells/PhotoCell.h"

#include <gtest/gtest.h>

using namespace vorlo;

namespace {

// Rows of the given heights; records the frame each dequeued cell has while it is filled.
struct Rows : TableViewDataSource, TableViewDelegate {
    std::vector<double> heights;
    // The frame is copied at dequeue time, because a later layout could correct it and hide a cell
    // that was filled at the wrong size.
    std::vector<Rect> framesWhileFilled;
    // Keeps the cells alive and in the order they were asked for, so the test can match them to
    // heights by index.
    std::vector<std::shared_ptr<CommentListCell>> cells;
    int numberOfRowsInSection(TableView&, int) override { return int(heights.size()); }
    // Indexes by row alone, which is enough for a table with one section.
    std::optional<double> heightForRowAtIndexPath(TableView&, const IndexPath& path) override { return heights[std::size_t(path.row)]; }
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& table, const IndexPath& path) override
    {
        auto cell = std::dynamic_pointer_cast<CommentListCell>(table.dequeueReusableCellWithIdentifier("CommentListCell", path));
        framesWhileFilled.push_back(cell->frame());
        cells.push_back(cell);
        return cell;
    }
};

// Grid counterpart of the table source: three fixed items, each noting its frame right after
// dequeue and before the cell is handed back.
struct Items : CollectionViewDataSource {
    std::vector<Rect> framesWhileFilled;
    int numberOfItemsInSection(CollectionView&, int) override { return 3; }
    std::shared_ptr<CollectionViewCell> cellForItemAtIndexPath(CollectionView& grid, const IndexPath& path) override
    {
        auto cell = grid.dequeueReusableCellWithReuseIdentifier("PhotoCell", path);
        framesWhileFilled.push_back(cell->frame());
        return cell;
    }
};

}

TEST(ListCellFrames, TableRowsAreFilledAtTheirFrameAndTheCommentLineFollowsTheHeight)
{
    test::TestEnvironment env;
    Screen::main().set({ 375, 667 }, 2);
    CommentListCell::registerLayout();
    auto rows = std::make_shared<Rows>();
    rows->heights = { 60, 100, 143 };
    auto table = std::make_shared<TableView>(Rect { 0, 0, 375, 667 });
    table->registerNib(CommentListCell::kNibName, "CommentListCell");
    table->setDataSource(rows);
    // One object plays both roles: the delegate side gives the heights, the data source side the
    // cells.
    table->setDelegate(rows);
    table->layoutIfNeeded();
    // The rows add up to 303 points in a table 667 high, so all three are visible and one layout
    // pass asks for each of them once.
    ASSERT_EQ(rows->framesWhileFilled.size(), 3u);
    // Running top edge of the rows: 0, then 60, then 160.
    double y = 0;
    for (std::size_t i = 0; i < rows->heights.size(); ++i) {
        double h = rows->heights[i];
        EXPECT_EQ(rows->framesWhileFilled[i], (Rect { 0, y, 375, h })) << "row " << i;
        auto& cell = rows->cells[i];
        // The foot line's place is read only after the cell has laid out its own subviews.
        cell->layoutIfNeeded();
        // The line is one point high and sits on the cell's lower edge, at y 142 in the row 143
        // high.
        EXPECT_EQ(cell->bottomLine->frame(), (Rect { 0, h - 1, 375, 1 })) << "row height " << h;
        y += h;
    }
    // The time label holds a whole date and time.
    auto& cell = rows->cells[0];
    cell->sendTime->setText("2016-05-12 10:30");
    // The label must be at least as wide as its text wants to be, or the end of the time would be
    // cut.
    EXPECT_GE(cell->sendTime->bounds().width(), cell->sendTime->sizeThatFits({}).width);
}

TEST(ListCellFrames, GridItemsAreFilledAtTheirFrameAndPhotosFillTheSquareByAspect)
{
    test::TestEnvironment env;
    PhotoCell::registerLayouts();
    CollectionViewFlowLayout layout;
    layout.itemSize = { 80, 80 };
    auto grid = std::make_shared<CollectionView>(Rect { 0, 0, 320, 200 }, layout);
    // The factory ignores the identifier it is given and builds each cell through
    // PhotoCell::create.
    grid->registerClass([](const std::string&) { return PhotoCell::create({ 0, 0, 80, 80 }); }, "PhotoCell");
    auto items = std::make_shared<Items>();
    grid->setDataSource(items);
    grid->layoutIfNeeded();
    ASSERT_EQ(items->framesWhileFilled.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        // Asks the grid for the cell it now shows, so the frame seen while filling can be compared
        // with the final one.
        auto cell = grid->cellForItemAtIndexPath(IndexPath::forItem(int(i), 0));
        ASSERT_TRUE(cell);
        EXPECT_EQ(items->framesWhileFilled[i], cell->frame()) << "item " << i;
        // Three items of 80 points need 240 of the 320 available, so the item size needs no
        // shrinking.
        EXPECT_EQ(items->framesWhileFilled[i].size, (Size { 80, 80 }));
    }

    // A wide photo: red middle, blue ends cut off; a tall one likewise. Aspect fill shows the middle
    // across the whole square, where stretching would show the ends.
    struct Case {
        Size pixels;
        const char* what;
    } cases[] = { { { 40, 10 }, "wide" }, { { 10, 40 }, "tall" } };
    for (const Case& c : cases) {
        ImageContext context(c.pixels, true, 1);
        context.fillRect({ 0, 0, c.pixels.width, c.pixels.height }, Color::rgb(0, 0, 255));
        // The red square is exactly what aspect fill should leave visible. The wide picture is
        // scaled by 80 / 10 = 8 to 320 by 80, and 120 points are cut from each end, which leaves
        // source columns 15 to 25.
        Rect middle = c.pixels.width > c.pixels.height ? Rect { 15, 0, 10, 10 } : Rect { 0, 15, 10, 10 };
        context.fillRect(middle, Color::rgb(255, 0, 0));
        auto cell = PhotoCell::create({ 0, 0, 80, 80 });
        cell->photo->setImage(context.image());
        cell->layoutIfNeeded();
        auto picture = Image::withSurface(ViewRenderer::render(*cell, 1));
        // The two points near the corners tell the modes apart: stretched, x = 2 would come from
        // source column 1 of the wide picture, which is blue. The centre is red either way.
        for (Point p : { Point { 2, 2 }, Point { 77, 77 }, Point { 40, 40 } }) {
            Rgba pixel = picture->pixelAt(int(p.x), int(p.y));
            // The limits are loose so that some blending of red and blue when the picture is
            // scaled does not fail the test.
            EXPECT_GT(pixel.r, 100) << c.what << " at " << p.x << "," << p.y;
            EXPECT_LT(pixel.b, 60) << c.what << " at " << p.x << "," << p.y;
        }
    }
}
