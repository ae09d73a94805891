/*
 * Tests the check box used on photo cells and the way those cells are built from layout files.
 * Tapping the box flips its state, swaps its background picture and reports the new state with the
 * box's tag to a delegate, if there is one. Creating a cell picks a layout by screen width and
 * takes the cell from the objects that layout yields. Layout builders are registered globally, so
 * a test that replaces one has to undo it.
 */
#include "widgets/UITool.h"
#include "widgets/cells/PhotoCell.h"
#include "widgets/controls/UICheckBox.h"

#include "tests/widgets/PublishFormTestSupport.h"

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Nib.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using namespace vorlo;
using vorlo::test::NamedPictures;
using vorlo::test::ScreenEnvironment;
using vorlo::test::pictureName;

namespace {

// Keeps the calls in order, so that a missing, doubled or late report shows up in one comparison.
struct RecordingBoxDelegate : UICheckBoxDelegate {
    void checkedChange(bool checked, int tag) override { calls.emplace_back(checked, tag); }
    std::vector<std::pair<bool, int>> calls;
};

// Unregisters the test's own layout files afterwards, so the app's come back.
struct LayoutScope {
    // Being a destructor, this also runs when a failed assertion leaves the test early.
    ~LayoutScope()
    {
        for (const char* name : { "photo_item", "photo_item_6", "photo_item_6p" })
            Nib::unregisterBuilder(name);
    }
};

}

TEST(UICheckBox, EachTapTogglesTheImageAndTellsTheDelegateWithTheTag)
{
    ScreenEnvironment env;
    NamedPictures pictures(env.root(), { "choose_01", "choose_02" });
    struct Case {
        int tag;
        bool startChecked;
        int taps;
    };
    for (Case c : { Case { 0, false, 1 }, Case { 7, false, 2 }, Case { 42, true, 3 } }) {
        SCOPED_TRACE(c.tag);
        auto box = UICheckBox::initWithCoder({ 0, 0, 25, 25 });
        box->setTag(c.tag);
        // The start state is set before the delegate is attached, so the recorded calls come from
        // taps alone.
        box->setCheck(c.startChecked);
        auto delegate = std::make_shared<RecordingBoxDelegate>();
        box->setDelegrate(delegate);
        std::vector<std::pair<bool, int>> expected;
        // The test keeps its own copy of the state and flips it with each tap. Starting checked,
        // three taps give false, true, false.
        bool state = c.startChecked;
        for (int i = 0; i < c.taps; ++i) {
            box->tap();
            state = !state;
            expected.emplace_back(state, c.tag);
            EXPECT_EQ(box->check(), state);
            EXPECT_EQ(pictureName(box->backgroundImageForState(ControlState::Normal)), state ? "choose_02.png" : "choose_01.png");
        }
        EXPECT_EQ(delegate->calls, expected);
    }
}

TEST(UICheckBox, WithoutADelegateOrAfterItWentTheBoxStillToggles)
{
    ScreenEnvironment env;
    NamedPictures pictures(env.root(), { "choose_01", "choose_02" });
    auto box = UICheckBox::initWithCoder({ 0, 0, 25, 25 });
    // A new box has no background picture until its state is first set or toggled, even though it
    // starts unchecked.
    EXPECT_EQ(box->backgroundImageForState(ControlState::Normal), nullptr) << "the layout's image until setCheck";
    box->tap();
    EXPECT_TRUE(box->check());
    EXPECT_EQ(pictureName(box->backgroundImageForState(ControlState::Normal)), "choose_02.png");

    auto delegate = std::make_shared<RecordingBoxDelegate>();
    box->setDelegrate(delegate);
    // Lets go of the test's own reference, so the next tap comes after the delegate's owner has
    // gone.
    delegate.reset();
    box->tap();
    EXPECT_FALSE(box->check());
    EXPECT_EQ(pictureName(box->backgroundImageForState(ControlState::Normal)), "choose_01.png");
}

TEST(PhotoCell, TheScreenWidthPicksTheLayoutFile)
{
    PhotoCell::registerLayouts();
    struct Case {
        double width;
        const char* file;
        double side;
        double box;
    };
    for (Case c : { Case { 320, "photo_item", 75, 24 }, Case { 375, "photo_item_6", 88, 25 }, Case { 414, "photo_item_6p", 98, 26 } }) {
        SCOPED_TRACE(c.width);
        // Pairs each width with the height of a usual screen; the width alone is passed to the
        // layout choice below.
        ScreenEnvironment env({ c.width, c.width == 320 ? 568.0 : c.width == 375 ? 667.0 : 736.0 });
        EXPECT_EQ(PhotoCell::layoutFileName(c.width), c.file);
        // The frame passed in is empty, so the size checked next must come from the layout file.
        auto cell = PhotoCell::create({});
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->bounds().size, Size(c.side, c.side));
        ASSERT_TRUE(cell->checkBox);
        // The box sits 3 points from the top and right edges; on the narrowest screen its x is 75
        // - 24 - 3 = 48.
        EXPECT_EQ(cell->checkBox->frame(), Rect(c.side - c.box - 3, 3, c.box, c.box));
        ASSERT_TRUE(cell->photo);
        EXPECT_EQ(cell->photo->frame(), Rect(0, 0, c.side, c.side));
        auto index = cell->indexTag.lock();
        ASSERT_TRUE(index);
        EXPECT_EQ(index->backgroundColor(), UITool::mainBlueColor());
        EXPECT_TRUE(index->clipsToBounds());
        EXPECT_DOUBLE_EQ(index->layer()->cornerRadius(), 12);
        // The cell holds these parts by weak reference, so locking them also shows that something
        // else, such as the view tree, keeps them alive.
        EXPECT_TRUE(cell->deleBtn.lock() && cell->longTime.lock() && cell->VideoSize.lock() && cell->backgroundView1.lock());
        // The collection view's frame stretches the picture with the cell.
        cell->setFrame({ 0, 0, 120, 120 });
        EXPECT_EQ(cell->photo->frame(), Rect(0, 0, 120, 120));
    }
}

TEST(PhotoCell, ALayoutFileThatGivesNoCellMakesCreationFail)
{
    ScreenEnvironment env({ 375, 667 });
    LayoutScope scope;
    struct Case {
        const char* what;
        Nib::Builder builder;
        bool created;
        // Tells which size to expect: the one the builder gave its cell, or the frame passed to
        // create.
        bool fromFile;
    };
    // The first object decides whether anything is created: a plain view there fails even with a
    // photo cell behind it. If it is a collection cell, a photo cell is then looked for among all
    // the objects, and when there is none a new one is made with the requested frame.
    std::vector<Case> cases {
        { "no file", nullptr, false, false },
        { "empty file", [](Responder*) { return Nib::Objects {}; }, false, false },
        { "first object a plain view", [](Responder*) { return Nib::Objects { std::make_shared<View>(), std::make_shared<PhotoCell>() }; }, false, false },
        { "a cell but no photo cell", [](Responder*) { return Nib::Objects { std::make_shared<CollectionViewCell>() }; }, true, false },
        { "a photo cell after another cell", [](Responder*) {
              // The odd size of 11 by 11 cannot be confused with the 50 by 50 asked for, so it
              // proves which object was returned.
              return Nib::Objects { std::make_shared<CollectionViewCell>(), std::make_shared<PhotoCell>(Rect { 0, 0, 11, 11 }) };
          },
            true, true },
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears the builder left by the case before, or by an earlier registration; otherwise the
        // case without a file would still find one. This name is the one used at the screen width
        // of 375.
        Nib::unregisterBuilder("photo_item_6");
        if (c.builder)
            Nib::registerBuilder("photo_item_6", c.builder);
        auto cell = PhotoCell::create({ 0, 0, 50, 50 });
        ASSERT_EQ(cell != nullptr, c.created);
        // In the cases where creation fails there is no cell to measure, and the assertion above
        // has already checked that.
        if (cell) {
            EXPECT_EQ(cell->bounds().size, c.fromFile ? Size(11, 11) : Size(50, 50));
        }
    }
}
