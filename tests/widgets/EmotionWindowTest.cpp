/*
 * Checks the paged emotion key panel against the key list the app ships: page arithmetic, grid
 * geometry, pictures, taps, the shared panel's show and dismiss cycle, and the rule for deleting
 * text. Expected pictures and names come from PlistInfoManager, so they follow the list, though a
 * few tests need it to have a minimum length. Tests that call EmotionWindow::show work on one
 * shared panel that outlives a test body, so PanelEnvironment has to exist before the first show.
 * The others build a private panel with create. Slides and flings finish only when the test
 * advances the environment and lets it run idle.
 */
#include "widgets/PlistInfoManager.h"
#include "widgets/text/EmotionSelectDelegate.h"
#include "widgets/text/EmotionWindow.h"

#include "tests/widgets/ScreenTestSupport.h"

#include "platform/foundation/JsonReaders.h"
#include "platform/media/Image.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Nib.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ViewController.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

using namespace vorlo;
using vorlo::test::ScreenEnvironment;

namespace {

// A screen that records what the panel tells it.
class RecordingScreen : public ViewController, public EmotionSelectDelegate {
public:
    // Both callbacks append to one list, so a test can check the order of names and deletions
    // together.
    void selectEmotionName(const std::string& name) override { calls.push_back(name); }
    void deleteEmotion() override { calls.push_back("delete"); }
    std::vector<std::string> calls;
};

// The shared panel would otherwise carry its delegate and key list from one test into the next, so
// it is dropped at both ends of the scope.
struct PanelEnvironment : ScreenEnvironment {
    explicit PanelEnvironment(Size size = { 375, 667 })
        : ScreenEnvironment(size)
    {
        EmotionWindow::discardSharedPanel();
    }
    // A derived destructor runs before its base's, so the panel goes while ScreenEnvironment is
    // still alive.
    ~PanelEnvironment() { EmotionWindow::discardSharedPanel(); }
};

const Json& shippedEntries()
{
    // Copied on the first call and kept until the program ends, so callers may hold the returned
    // reference. Equals rather than braces matters here: braces could wrap the list in another
    // JSON array.
    static const Json entries = *PlistInfoManager::emotionArr();
    return entries;
}

// Counts the code dictionary, not the key array behind shippedEntries; the expected number of
// pages is worked out from this count.
std::size_t shippedCodes() { return PlistInfoManager::emojiDictionary()->size(); }

// The picture a key shows: its name, or "" for an empty key, or "(no picture view)".
std::string pictureOf(const std::shared_ptr<CollectionViewCell>& cell)
{
    const auto& views = cell->contentView()->subviews();
    if (views.empty())
        return "(no picture view)";
    // Only the first subview is looked at. An image view without an image and a first subview of
    // another type both give "".
    auto picture = std::dynamic_pointer_cast<ImageView>(views.front());
    return picture && picture->image() ? ImageResources::nameOf(*picture->image()) : "";
}

// The small tolerance absorbs the rounding of widths such as 375 / 7, which has no exact binary
// value.
void expectNear(const Rect& actual, const Rect& expected)
{
    EXPECT_NEAR(actual.x(), expected.x(), 1e-9);
    EXPECT_NEAR(actual.y(), expected.y(), 1e-9);
    EXPECT_NEAR(actual.width(), expected.width(), 1e-9);
    EXPECT_NEAR(actual.height(), expected.height(), 1e-9);
}

// A row of keys is a section of the grid and a key is an item in it, hence the swapped order in
// forItem(key, row). A page out of range throws from at().
std::shared_ptr<CollectionViewCell> keyAt(EmotionWindow& panel, int page, int row, int key)
{
    auto& grid = panel.grids().at(static_cast<std::size_t>(page));
    // Forces the layout first, so the lookup does not depend on whether a layout pass has already
    // run.
    grid->layoutIfNeeded();
    return grid->cellForItemAtIndexPath(IndexPath::forItem(key, row));
}

}

TEST(EmotionWindow, PagesHoldTwentyOneKeysRoundedUp)
{
    struct Case {
        std::size_t codes;
        int pages;
    };
    // A page holds 3 rows of 7 keys. The cases sit on both sides of a full page: 21 codes fit on
    // one page and 22 need a second, 105 fill five and 106 need a sixth.
    for (Case c : { Case { 0, 0 }, Case { 1, 1 }, Case { 21, 1 }, Case { 22, 2 }, Case { 105, 5 }, Case { 106, 6 } }) {
        SCOPED_TRACE(c.codes);
        EXPECT_EQ(EmotionWindow::numberOfPages(c.codes), c.pages);
    }
    // The index is page * 21 + row * 7 + key, all counted from zero: 21 + 14 + 4 = 39 here, and 42
    // + 0 + 6 = 48 two lines down.
    EXPECT_EQ(EmotionWindow::entryIndex(1, 2, 4), 39u);
    EXPECT_EQ(EmotionWindow::entryIndex(0, 0, 0), 0u);
    EXPECT_EQ(EmotionWindow::entryIndex(2, 0, 6), 48u);
}

TEST(EmotionWindow, BuildsOnePageGridPerTwentyOneCodesOnEveryScreen)
{
    for (Size size : test::usualScreens()) {
        SCOPED_TRACE(size.width);
        // Made inside the loop, so each screen size starts without a shared panel and the
        // environment is torn down before the next size.
        PanelEnvironment env(size);
        auto panel = EmotionWindow::create({ 0, size.height, size.width, 180 });
        ASSERT_TRUE(panel);
        const int pages = EmotionWindow::numberOfPages(shippedCodes());
        // With no pages the loop over the grids would check nothing and still pass.
        ASSERT_GT(pages, 0);
        EXPECT_EQ(panel->frame(), (Rect { 0, size.height, size.width, 180 }));
        EXPECT_DOUBLE_EQ(panel->cellWidth(), size.width / 7);
        EXPECT_TRUE(panel->scrollView()->isPagingEnabled());
        // The content is one panel width per page, which lets paging stop exactly on a grid.
        EXPECT_EQ(panel->scrollView()->contentSize(), (Size { pages * size.width, 180 }));
        EXPECT_FALSE(panel->scrollView()->showsHorizontalScrollIndicator());
        EXPECT_EQ(panel->pageControl()->numberOfPages(), pages);
        EXPECT_EQ(panel->pageControl()->currentPage(), 0);
        EXPECT_EQ(panel->pageControl()->currentPageIndicatorTintColor(), Color::white(0.5));
        EXPECT_TRUE(panel->emotionTab());
        ASSERT_EQ(panel->grids().size(), static_cast<std::size_t>(pages));
        for (int page = 0; page < pages; ++page) {
            const auto& grid = panel->grids()[static_cast<std::size_t>(page)];
            // Grids lie side by side, 10 points below the panel's top. Three rows of 48 end at 10
            // + 144 = 154, inside the panel's 180.
            EXPECT_EQ(grid->frame(), (Rect { page * size.width, 10, size.width, 180 }));
            EXPECT_EQ(grid->tag(), page);
            EXPECT_EQ(grid->superview(), panel->scrollView());
            EXPECT_EQ(grid->numberOfSections(), 3);
            // Seven keys to a row with no spacing, even where a seventh of the width does not add up exactly.
            for (int key = 0; key < 7; ++key) {
                SCOPED_TRACE(key);
                // The bottom row is checked because its top, 2 * 48 = 96, also proves the height
                // of the rows above it.
                expectNear(grid->frameForItemAtIndexPath(IndexPath::forItem(key, 2)), { key * size.width / 7, 96, size.width / 7, 48 });
            }
        }
    }
}

TEST(EmotionWindow, EachKeyShowsItsEntryOfTheKeyList)
{
    PanelEnvironment env;
    auto panel = EmotionWindow::create({ 0, 667, 375, 180 });
    ASSERT_TRUE(panel);
    const Json& entries = shippedEntries();
    for (int page = 0; page < static_cast<int>(panel->grids().size()); ++page) {
        for (int row = 0; row < 3; ++row) {
            for (int key = 0; key < 7; ++key) {
                std::size_t i = EmotionWindow::entryIndex(page, row, key);
                // Keys past the end of the list must have no picture view at all, which pictureOf
                // keeps apart from an empty one.
                std::string expected = i < entries.size() ? json::description(entries[i]["emotion"]) : "(no picture view)";
                EXPECT_EQ(pictureOf(keyAt(*panel, page, row, key)), expected) << page << "/" << row << "/" << key;
            }
        }
    }
    // Row 2, key 4 of page 1 is entry 39, its picture 28 pt square in the middle of the key.
    ASSERT_GT(entries.size(), 39u);
    auto cell = keyAt(*panel, 1, 2, 4);
    EXPECT_EQ(pictureOf(cell), json::description(entries[39]["emotion"]));
    // A key is 375 / 7, about 53.57 wide, which leaves (53.57 - 28) / 2 = 12.79 on the left. Its
    // height of 48 leaves (48 - 28) / 2 = 10 above.
    EXPECT_EQ(cell->contentView()->subviews().front()->frame(), (Rect { (375.0 / 7 - 28) / 2, 10, 28, 28 }));
}

TEST(EmotionWindow, TappingAKeyHandsItsCodeOrTheDeleteKeyToTheDelegate)
{
    PanelEnvironment env;
    auto screen = std::make_shared<RecordingScreen>();
    auto window = env.showWindow(screen);
    EmotionWindow::show(screen);
    auto panel = EmotionWindow::sharedPanel();
    ASSERT_TRUE(panel);
    const Json& entries = shippedEntries();

    std::vector<std::string> expected;
    for (int page = 0; page < static_cast<int>(panel->grids().size()); ++page) {
        // Taps the first and last key of each page's bottom row, entries 14 and 20 on page 0, then
        // 35 and 41 on page 1.
        for (int key : { 0, 6 }) {
            std::size_t i = EmotionWindow::entryIndex(page, 2, key);
            if (i >= entries.size())
                continue;
            std::string name = json::description(entries[i]["name"]);
            // The delete key is an ordinary entry marked only by its name. It must reach
            // deleteEmotion instead of being passed on as a name.
            expected.push_back(name == "[删除]" ? "delete" : name);
            panel->grids()[static_cast<std::size_t>(page)]->tapItemAtIndexPath(IndexPath::forItem(key, 2));
        }
    }
    EXPECT_EQ(screen->calls, expected);
    // Without a delete key among the tapped positions, the comparison above would never have
    // tested that branch.
    EXPECT_NE(std::find(expected.begin(), expected.end(), "delete"), expected.end()) << "the shipped list has a delete key";

    // Keys past the end of a shorter list stay empty and do nothing.
    Json shorter = Json::array();
    // Indexing a const array does no range check, so the shipped list must have at least 30
    // entries.
    for (std::size_t i = 0; i < 30; ++i)
        shorter.push_back(entries[i]);
    // Thirty entries still need two pages, so grids()[1] is valid below. Of the two taps only the
    // second lands on an entry, so exactly one call is expected.
    panel->setEmotionArr(shorter);
    screen->calls.clear();
    panel->grids()[1]->tapItemAtIndexPath(IndexPath::forItem(0, 2));   // entry 35
    panel->grids()[1]->tapItemAtIndexPath(IndexPath::forItem(1, 1));   // entry 29, the last
    EXPECT_EQ(screen->calls, (std::vector<std::string> { json::description(entries[29]["name"]) }));
}

TEST(EmotionWindow, ShowSlidesThePanelUpAndDismissTakesItAway)
{
    PanelEnvironment env({ 320, 568 });
    auto screen = std::make_shared<RecordingScreen>();
    auto window = env.showWindow(screen);
    EmotionWindow::dismiss();   // nothing shown yet: nothing made
    EXPECT_FALSE(EmotionWindow::sharedPanel());

    EmotionWindow::show(screen);
    // A repeated show must neither add the panel a second time nor move it from the top of the
    // subviews.
    EmotionWindow::show(screen);
    auto panel = EmotionWindow::sharedPanel();
    ASSERT_TRUE(panel);
    EXPECT_EQ(std::count(screen->view()->subviews().begin(), screen->view()->subviews().end(), panel), 1);
    EXPECT_EQ(screen->view()->subviews().back(), panel);
    EXPECT_EQ(panel->frame(), (Rect { 0, 568 - 180, 320, 180 }));
    // RecordingScreen has two base classes, so the delegate part may lie at another address than
    // the object; the cast gives the matching pointer.
    EXPECT_EQ(panel->delegate().get(), static_cast<EmotionSelectDelegate*>(screen.get()));

    EmotionWindow::dismiss();
    // The frame already holds its final value while the slide runs, so it cannot tell whether the
    // slide has ended; the superview can.
    EXPECT_EQ(panel->frame(), (Rect { 0, 568, 320, 180 }));
    EXPECT_EQ(panel->superview(), screen->view()) << "it leaves when the slide ends";
    env.advanceBy(seconds(0.3));
    // Lets the work that follows the slide run, which is where the panel leaves its superview.
    env.runUntilIdle();
    EXPECT_FALSE(panel->superview());
    EXPECT_EQ(EmotionWindow::sharedPanel(), panel) << "the panel is kept for the next show";
}

TEST(EmotionWindow, AShowDuringTheDismissSlideKeepsThePanelUp)
{
    PanelEnvironment env;
    auto screen = std::make_shared<RecordingScreen>();
    auto window = env.showWindow(screen);
    EmotionWindow::show(screen);
    // Lets the slide up finish, so the dismissal starts from a panel at rest.
    env.advanceBy(seconds(0.3));
    EmotionWindow::dismiss();
    env.advanceBy(seconds(0.1));
    // Comes 0.1 seconds into the dismissal. When that slide would have ended, its clean-up must
    // not remove the panel that is now wanted again.
    EmotionWindow::show(screen);
    // Long enough for both slides to end, so a late removal would show in the checks below.
    env.advanceBy(seconds(1));
    env.runUntilIdle();
    auto panel = EmotionWindow::sharedPanel();
    EXPECT_EQ(panel->superview(), screen->view());
    EXPECT_EQ(panel->frame(), (Rect { 0, 667 - 180, 375, 180 }));
}

TEST(EmotionWindow, ShowingInAnotherScreenMovesThePanelAndItsDelegate)
{
    PanelEnvironment env;
    auto first = std::make_shared<RecordingScreen>();
    auto second = std::make_shared<RecordingScreen>();
    auto window = env.showWindow(first);
    EmotionWindow::show(first);
    EmotionWindow::show(second);
    auto panel = EmotionWindow::sharedPanel();
    EXPECT_EQ(panel->superview(), second->view());
    // One tap is enough to show that the delegate moved along with the view: the first screen must
    // hear nothing and the second exactly one call.
    panel->grids()[0]->tapItemAtIndexPath(IndexPath::forItem(0, 0));
    EXPECT_TRUE(first->calls.empty());
    EXPECT_EQ(second->calls.size(), 1u);
}

TEST(EmotionWindow, AScreenThatGoesLeavesThePanelWithoutDelegate)
{
    PanelEnvironment env;
    auto keep = std::make_shared<RecordingScreen>();
    auto window = env.showWindow(keep);
    {
        auto gone = std::make_shared<RecordingScreen>();
        // The screen's only owner in this test ends with the block. A panel that kept its delegate
        // alive would fail the null check below.
        EmotionWindow::show(gone);
    }
    auto panel = EmotionWindow::sharedPanel();
    ASSERT_TRUE(panel);
    EXPECT_FALSE(panel->delegate());
    panel->grids()[0]->tapItemAtIndexPath(IndexPath::forItem(0, 0));   // reaches nobody, harms nothing
    EmotionWindow::show(keep);
    // Exactly one call shows that the tap made without a delegate was not kept and delivered
    // later.
    panel->grids()[0]->tapItemAtIndexPath(IndexPath::forItem(0, 0));
    EXPECT_EQ(keep->calls.size(), 1u);
}

TEST(EmotionWindow, StoppingOnAPageMovesThePageIndicator)
{
    PanelEnvironment env;
    auto panel = EmotionWindow::create({ 0, 0, 375, 180 });
    ASSERT_TRUE(panel);
    // The fling needs a second page to land on.
    ASSERT_GE(panel->pageControl()->numberOfPages(), 2);
    // A drag to the left moves the content offset to the right. Paging then settles on a page
    // edge, 375 being one panel width, and the indicator follows to page 1.
    panel->scrollView()->flingBy({ -200, 0 }, { -800, 0 });
    env.advanceBy(seconds(2));
    env.runUntilIdle();
    EXPECT_DOUBLE_EQ(panel->scrollView()->contentOffset().x, 375);
    EXPECT_EQ(panel->pageControl()->currentPage(), 1);
}

TEST(EmotionWindow, TheLayoutDecidesWhatCreateGives)
{
    PanelEnvironment env;
    // The builders are registered under the layout's name beyond this test's scope, so they must
    // be removed before the app's own layout can be used again.
    auto restore = [] { Nib::unregisterBuilder(EmotionWindow::layoutName); };
    Nib::registerBuilder(EmotionWindow::layoutName, [](Responder*) { return Nib::Objects {}; });
    // A layout without objects gives a null panel, which callers of create have to expect.
    EXPECT_FALSE(EmotionWindow::create({ 0, 0, 375, 180 }));

    Nib::registerBuilder(EmotionWindow::layoutName, [](Responder*) { return Nib::Objects { std::make_shared<View>() }; });
    auto bare = EmotionWindow::create({ 0, 0, 375, 180 });
    ASSERT_TRUE(bare);
    EXPECT_TRUE(bare->grids().empty()) << "no panel in the layout: the view comes without set-up";
    restore();

    auto panel = EmotionWindow::create({ 0, 0, 375, 180 });   // the app's own layout again
    ASSERT_TRUE(panel);
    EXPECT_FALSE(panel->grids().empty());
}

TEST(EmotionWindow, DeleteRemovesATrailingKnownCodeElseOneCharacter)
{
    PanelEnvironment env;
    auto codes = PlistInfoManager::emojiDictionary();
    // The cases below rest on one code being in the dictionary and the other being absent, so both
    // are checked first.
    ASSERT_TRUE(codes && codes->contains("[微笑]"));
    ASSERT_FALSE(codes->contains("[不在表里]"));
    struct Case {
        std::string text;
        std::string result;
    };
    // A closing bracket at the end is matched with the nearest opening one, and the piece between
    // them goes whole only if it is a known code. In "[微[微笑]" that piece is "[微笑]", which leaves
    // "[微". Everything else loses one character, and empty text stays empty.
    const Case cases[] {
        { "", "" },
        { "a", "" },
        { "]", "" },
        { "好", "" },
        { "😀", "" },                            // one character of two units: gone whole
        { "ab", "a" },
        { "你好", "你" },
        { "a😀", "a" },                          // the last character is a pair: it goes whole
        { "好[微笑]", "好" },
        { "[微笑][微笑]", "[微笑]" },
        { "x[不在表里]", "x[不在表里" },         // an unknown bracketed name loses only its bracket
        { "abc]", "abc" },                       // no opening bracket before it
        { "[微笑", "[微" },
        { "[微[微笑]", "[微" },                  // the nearest opening bracket counts
        { "[]", "[" },
        { "a[微笑]b", "a[微笑]" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(EmotionWindow::deleteEmotionResult(c.text), c.result);
    }
}
