// A finger's tap through the window on a table or collection view item: the item under it is
// selected through the view's own selection path, unless a control in the cell or a tap gesture on
// the way takes the tap.
#include "tests/ui/UiTestSupport.h"

#include "platform/ui/Button.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TapGestureRecognizer.h"

#include <gtest/gtest.h>

#include <functional>

using namespace vorlo;
using namespace vorlo::test;

namespace {

// Six items end well above the bottom of the 240 high list: two lines of 50 make 100 in the
// collection, six rows of 35 make 210 in the table. The tap beside the items relies on that gap.
constexpr int kTapItems = 6;
constexpr int kRefusedItem = 4;
constexpr int kButtonItem = 2;
// Marks the label of a filled cell: fill() looks for it to see whether there is work to do, and
// tapItem() to find the point to tap.
constexpr int kNumberTag = 77;

// Data source and delegate of both kinds of list; every cell holds a label in its content view and
// the button item a button over the whole cell.
class ItemTapRecorder : public CollectionViewDataSource, public CollectionViewDelegate,
                        public TableViewDataSource, public TableViewDelegate {
public:
    // Selection calls, the button and the test's gesture write here in the order they happen, so
    // one comparison checks both which calls came and their sequence.
    Log log;

    int numberOfItemsInSection(CollectionView&, int) override { return kTapItems; }
    std::shared_ptr<CollectionViewCell> cellForItemAtIndexPath(CollectionView& view, const IndexPath& p) override
    {
        auto cell = view.dequeueReusableCellWithReuseIdentifier("Item", p);
        fill(*cell->contentView(), p.row);
        return cell;
    }
    bool shouldSelectItemAtIndexPath(CollectionView&, const IndexPath& p) override { return ask(p); }
    void didSelectItemAtIndexPath(CollectionView&, const IndexPath& p) override { log.push_back("select " + std::to_string(p.row)); }
    void didDeselectItemAtIndexPath(CollectionView&, const IndexPath& p) override { log.push_back("deselect " + std::to_string(p.row)); }

    int numberOfRowsInSection(TableView&, int) override { return kTapItems; }
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& view, const IndexPath& p) override
    {
        auto cell = view.dequeueReusableCellWithIdentifier("Item", p);
        fill(*cell->contentView(), p.row);
        return cell;
    }
    // The table's form of the should-select question: no index path refuses the row, and returning
    // p selects the row that was asked about. Going through ask() gives both kinds of list the
    // same log.
    std::optional<IndexPath> willSelectRowAtIndexPath(TableView&, const IndexPath& p) override
    {
        return ask(p) ? std::optional(p) : std::nullopt;
    }
    void didSelectRowAtIndexPath(TableView&, const IndexPath& p) override { log.push_back("select " + std::to_string(p.row)); }
    void didDeselectRowAtIndexPath(TableView&, const IndexPath& p) override { log.push_back("deselect " + std::to_string(p.row)); }

private:
    // Logs before it answers, so a refused item still leaves its "ask 4" as proof that the
    // question was put.
    bool ask(const IndexPath& p)
    {
        log.push_back("ask " + std::to_string(p.row));
        return p.row != kRefusedItem;
    }
    void fill(View& content, int row)
    {
        // A cell that already has its label is left alone, so a cell handed out again does not
        // collect a second label or button.
        if (content.viewWithTag(kNumberTag))
            return;
        // Cells are sized only once placed: the parts take the smallest item's size.
        Rect part { 0, 0, 100, 35 };
        auto label = std::make_shared<Label>(part);
        label->setText(std::to_string(row));
        label->setTag(kNumberTag);
        content.addSubview(label);
        if (row != kButtonItem)
            return;
        auto button = std::make_shared<Button>(ButtonType::Custom, part);
        // The handler keeps a bare pointer to the recorder, so the button must not fire once the
        // recorder is gone. The stage owns both for the length of a test.
        button->addTarget([this](Control&) { log.push_back("button"); }, ControlEvent::TouchUpInside);
        // Added after the label and of the same size, so it lies on top and meets the tap aimed at
        // the label's middle.
        content.addSubview(button);
    }
};

// One list on a screen: a collection view of 3 items of 100 by 50 a line, or a table of rows 35
// high, both 300 by 240 at (0, 100).
struct ItemTapStage {
    // Members are built in the order written: the window needs env and root, and the constructor
    // body needs the window's root view and the recorder. The environment goes last on
    // destruction.
    UiEnvironment env;
    std::shared_ptr<ViewController> root { std::make_shared<ViewController>() };
    std::shared_ptr<Window> window { env.showWindow(root) };
    std::shared_ptr<ItemTapRecorder> recorder { std::make_shared<ItemTapRecorder>() };
    std::shared_ptr<View> list;
    // This and selected hide which kind of list is on the stage, so the tests can ask for cells
    // and selection without knowing its type.
    std::function<std::shared_ptr<View>(int)> cellAt;
    std::function<std::vector<IndexPath>()> selected;

    // True builds the collection view, false the table. Item 4, for instance, is the middle one of
    // the second line in the collection and starts 140 down in the table.
    explicit ItemTapStage(bool collection)
    {
        Rect frame { 0, 100, 300, 240 };
        if (collection) {
            CollectionViewFlowLayout layout;
            layout.itemSize = { 100, 50 };
            layout.minimumLineSpacing = 0;
            // With no gap, three items of 100 fill the width of 300 exactly. A gap between them
            // would push the third to the next line.
            layout.minimumInteritemSpacing = 0;
            auto view = std::make_shared<CollectionView>(frame, layout);
            view->registerClass([](const std::string&) { return std::make_shared<CollectionViewCell>(); }, "Item");
            view->setDataSource(recorder);
            view->setDelegate(recorder);
            cellAt = [view](int row) { return view->cellForItemAtIndexPath({ 0, row }); };
            selected = [view] { return view->indexPathsForSelectedItems(); };
            list = view;
        } else {
            auto view = std::make_shared<TableView>(frame);
            view->setRowHeight(35);
            view->registerClass([](const std::string& id) { return std::make_shared<TableViewCell>(TableViewCellStyle::Default, id); }, "Item");
            view->setDataSource(recorder);
            view->setDelegate(recorder);
            cellAt = [view](int row) { return view->cellForRowAtIndexPath({ 0, row }); };
            selected = [view] { return view->indexPathsForSelectedRows(); };
            list = view;
        }
        root->view()->addSubview(list);
        // Layout is forced here so that the cells are there for cellAt: tapItem() uses the cell it
        // gets without a null check.
        list->layoutIfNeeded();
    }

    // Taps the middle of the item's label, as a finger on the screen would.
    Log tapItem(int row)
    {
        // The label's middle is (50, 17.5) in its own coordinates and is converted to the
        // window's, where the tap is made. For item 4 of the table that is 100 + 4 * 35 + 17.5 =
        // 257.5 down the window.
        auto label = cellAt(row)->viewWithTag(kNumberTag);
        return tapAt(label->convertPoint(label->bounds().center(), window.get()));
    }
    // Takes a point in window coordinates. The log is cleared first, so what comes back belongs to
    // this tap alone; the selection is kept from tap to tap.
    Log tapAt(Point point)
    {
        recorder->log.clear();
        window->tapAt(point);
        return recorder->log;
    }

};

// The parameter is the stage's collection flag, so each test runs once for either kind of list.
class ItemTapTest : public ::testing::TestWithParam<bool> { };

}

TEST_P(ItemTapTest, ATapOnAnItemSelectsItThroughTheDelegate)
{
    ItemTapStage stage(GetParam());
    struct Case {
        int row;
        Log log;
        std::vector<IndexPath> selected;
    };
    // The cases share one stage and build on each other. Item 1 replaces item 0, with the deselect
    // told before the select; the refused item and the button leave item 1 selected, which is why
    // item 5 then deselects 1.
    const Case cases[] = {
        { 0, { "ask 0", "select 0" }, { { 0, 0 } } },
        { 1, { "ask 1", "deselect 0", "select 1" }, { { 0, 1 } } },
        { kRefusedItem, { "ask 4" }, { { 0, 1 } } },
        { kButtonItem, { "button" }, { { 0, 1 } } },
        { 5, { "ask 5", "deselect 1", "select 5" }, { { 0, 5 } } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        EXPECT_EQ(stage.tapItem(c.row), c.log);
        EXPECT_EQ(stage.selected(), c.selected);
    }
}

TEST_P(ItemTapTest, TheTappedCellIsInTheTreeAndShowsItsSelection)
{
    ItemTapStage stage(GetParam());
    stage.tapItem(3);
    auto cell = stage.cellAt(3);
    ASSERT_NE(cell, nullptr);
    // cellAt gives a plain view, and the static cast checks nothing, so the type has to follow the
    // same parameter that built the list.
    auto content = GetParam() ? std::static_pointer_cast<CollectionViewCell>(cell)->contentView()
                              : std::static_pointer_cast<TableViewCell>(cell)->contentView();
    EXPECT_EQ(content->superview(), cell);
    EXPECT_EQ(content->window(), stage.window);
    // Asks the cell itself, not the list's index paths: the two are separate records of the
    // selection.
    bool shownSelected = GetParam() ? std::static_pointer_cast<CollectionViewCell>(cell)->isSelected()
                                    : std::static_pointer_cast<TableViewCell>(cell)->isSelected();
    EXPECT_TRUE(shownSelected);
}

TEST_P(ItemTapTest, ATapBesideTheItemsSelectsNothing)
{
    ItemTapStage stage(GetParam());
    // 230 down a list of 240 is inside the list but below its last item, at 100 or 210. The empty
    // log shows that the delegate is not even asked.
    EXPECT_EQ(stage.tapAt({ 150, 100 + 230 }), Log {});
    EXPECT_TRUE(stage.selected().empty());
}

TEST_P(ItemTapTest, ATapGestureOnTheWayTakesTheTapUnlessItLetsTouchesThrough)
{
    struct Case {
        bool cancelsTouches;
        Log log;
    };
    const Case cases[] = {
        { true, { "gesture" } },
        { false, { "gesture", "ask 0", "select 0" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cancelsTouches);
        // A new stage for each case, so that neither the gesture nor the selection of the first
        // case reaches the second.
        ItemTapStage stage(GetParam());
        auto gesture = std::make_shared<TapGestureRecognizer>([&stage](GestureRecognizer&) { stage.recorder->log.push_back("gesture"); });
        gesture->setCancelsTouchesInView(c.cancelsTouches);
        // The root view is an ancestor of the list, so the recognizer lies on the way to the cell
        // without belonging to the list.
        stage.root->view()->addGestureRecognizer(gesture);
        EXPECT_EQ(stage.tapItem(0), c.log);
    }
}

// Names the runs by kind, so a failure reads "Collection" or "Table" and not an index.
INSTANTIATE_TEST_SUITE_P(ListKinds, ItemTapTest, ::testing::Values(true, false),
    [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Collection" : "Table"; });
