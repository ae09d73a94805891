/*
 * Checks a bottom sheet that picks either a page number, in tabs of fifty, or a month of a year,
 * with one tab per year. The layout tests make a sheet and read it without showing it; the
 * behaviour tests use Shown, which puts it on a stage and taps it through the window. Picks come
 * back as lines in a recording delegate's log, so one comparison covers what was reported and in
 * which order. The sheet takes its frame from the screen as it is made, so the screen size has to
 * be set first.
 */
#include "widgets/popups/ActivityFloorView.h"

#include "tests/widgets/PopupTestSupport.h"

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>

using namespace vorlo;
using namespace vorlo::test;

namespace {

// The colours are compared exactly, so they must equal the sheet's own. Red marks the chosen item
// or tab; grey marks the other tabs and the months without photos.
const Color kRed = Color::rgb(250, 80, 116);
const Color kGrey = Color::white(2.0 / 3);

// Turns each report into a line such as "page 57" or "year 2016 month 3". The year has to arrive
// as a JSON string, since get<std::string>() throws on a number.
struct RecordingDelegate : ActivityFloorSelectDelegate {
    void selectPageId(int page) override { log.push_back("page " + std::to_string(page)); }
    void selectYear(const Json& year, int month) override { log.push_back("year " + year.get<std::string>() + " month " + std::to_string(month)); }
    std::vector<std::string> log;
};

// Builds the year list in the form the sheet takes, with the months of a year as one
// comma-separated string such as "11,12".
Json years(std::initializer_list<std::pair<const char*, const char*>> entries)
{
    Json list = Json::array();
    for (auto& [year, months] : entries)
        list.push_back({ { "year", year }, { "month", months } });
    return list;
}

std::shared_ptr<Label> labelAt(const ActivityFloorView& sheet, int index)
{
    auto cell = sheet.cellForItem(index);
    return cell ? firstSubviewOfType<Label>(*cell->contentView()) : nullptr;
}

// Gives the numbers written on the red items, not their indexes, so the first item of the second
// tab reads 51. All of them are collected, so a highlight left behind by an earlier pick shows up
// as an extra number.
std::vector<int> highlighted(const ActivityFloorView& sheet)
{
    std::vector<int> numbers;
    for (int i = 0; i < sheet.numberOfItems(); ++i) {
        if (labelAt(sheet, i)->backgroundColor() == kRed)
            numbers.push_back(std::stoi(labelAt(sheet, i)->text()));
    }
    return numbers;
}

// Taps the middle of the view through the window, so the tap fails to arrive if something else
// covers that point.
void tapView(PopupStage& stage, const View& view)
{
    stage.window->tapAt(view.convertPoint(view.bounds().center(), stage.window.get()));
}

// The tag doubles as the index among the bar's subviews: 0 is the first page, 1 the heading, 2 the
// last page. The cast is unchecked, so these three have to stay buttons and stay first.
std::shared_ptr<Button> barButton(const ActivityFloorView& sheet, int tag)
{
    return std::static_pointer_cast<Button>(sheet.bar()->subviews()[static_cast<std::size_t>(tag)]);
}

// Holds a shown sheet with its stage and its delegate. The stage is declared before the sheet
// because members are built in that order and the stage sets the screen size.
class Shown {
public:
    // The sheet is made once the screen has its size.
    Shown(UiEnvironment& env, const std::function<std::shared_ptr<ActivityFloorView>()>& make, Size screen = { 320, 568 })
        : stage(env, screen)
        , sheet(make())
    {
        this->sheet->setDelegate(delegate);
        this->sheet->show();
    }
    PopupStage stage;
    std::shared_ptr<ActivityFloorView> sheet;
    // This is the reference that keeps the delegate alive; the sheet does not hold it.
    std::shared_ptr<RecordingDelegate> delegate { std::make_shared<RecordingDelegate>() };
};

}

// Up to 49 pages the grid grows with its rows of five: 12 pages make 3 rows, 3 * 35 + 35 = 140,
// and 49 make 10 rows, 385. From 50 pages on the grid stays at 380 and a tab strip appears.
TEST(ActivityFloorView, PageModeLayoutByPageCount)
{
    struct Case {
        int pages;
        int tabs;
        double grid;
        int items;
        std::vector<std::string> titles;
    };
    const Case cases[] = {
        { 12, 0, 140, 12, {} },
        { 49, 0, 385, 49, {} },
        { 50, 1, 380, 50, { "1-50" } },
        { 120, 3, 380, 50, { "1-50", "51-100", "101-120" } },
    };
    for (const auto& screen : kFourScreens) {
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << screen.width << "x" << screen.height << " pages " << c.pages);
            UiEnvironment env;
            Screen::main().setSize({ screen.width, screen.height });
            auto sheet = ActivityFloorView::initWithFloorNumber(c.pages);
            double w = screen.width;
            // The bar takes 40 and the tab strip 60. With 12 pages on a 568-point screen the sheet
            // is 140 + 40 = 180 high and starts at 388; with 120 pages it is 480 high and starts
            // at 88.
            double height = c.grid + 40 + (c.tabs ? 60 : 0);
            EXPECT_EQ(sheet->frame(), (Rect { 0, screen.height - height, w, height }));
            EXPECT_EQ(sheet->topTabNum(), c.tabs);
            EXPECT_EQ(sheet->numberOfItems(), c.items);
            EXPECT_EQ(sheet->selectPage(), 1);
            EXPECT_EQ(highlighted(*sheet), (std::vector<int> { 1 }));
            // The grid starts 15 below the bar or the tab strip and is 15 shorter, so it ends at
            // the bottom of the sheet: 55 + 125 = 180 for 12 pages.
            double gridTop = (c.tabs ? 100 : 40) + 15;
            EXPECT_EQ(sheet->collectView()->frame(), (Rect { 0, gridTop, w, c.grid - 15 }));
            // Item 6 is the second item of the second row, one cell in and one cell down. Its
            // 35-point label is centred in the cell: on a width of 320 the cell is 64 wide and the
            // label starts at 14.5.
            EXPECT_TRUE(rectNear(sheet->cellForItem(6)->frame(), { w / 5, 35, w / 5, 35 }));
            EXPECT_TRUE(rectNear(labelAt(*sheet, 6)->frame(), { (w / 5 - 35) * 0.5, 0, 35, 35 }));
            ASSERT_EQ(sheet->tabArr().size(), c.titles.size());
            // Four tabs and five gaps of 10 fill the width. On 320 points a tab is 67.5 wide, and
            // three of them need 3 * 67.5 + 30 + 10 = 242.5 of content.
            double d = (w - 50) / 4;
            for (std::size_t i = 0; i < c.titles.size(); ++i) {
                EXPECT_EQ(sheet->tabArr()[i]->currentTitle(), c.titles[i]);
                EXPECT_TRUE(rectNear(sheet->tabArr()[i]->frame(), { i * d + 10.0 * i + 10, 10, d, 35 }));
                EXPECT_EQ(sheet->tabArr()[i]->backgroundColor(), i == 0 ? kRed : kGrey);
            }
            if (c.tabs) {
                EXPECT_EQ(sheet->tabContentSize(), (Size { c.tabs * d + 10.0 * c.tabs + 10, 60 }));
            }
        }
    }
}

TEST(ActivityFloorView, BarLooksAsDrawn)
{
    UiEnvironment env;
    Screen::main().setSize({ 375, 667 });
    auto sheet = ActivityFloorView::initWithFloorNumber(12);
    EXPECT_EQ(sheet->bar()->frame(), (Rect { 0, 0, 375, 40 }));
    const char* titles[] = { "首页", "翻页", "末页" };
    for (int i = 0; i < 3; ++i) {
        auto button = barButton(*sheet, i);
        EXPECT_EQ(button->currentTitle(), titles[i]);
        EXPECT_EQ(button->frame(), (Rect { i * 125.0, 0, 125, 40 }));
        EXPECT_EQ(button->titleColorForState(ControlState::Normal), i == 1 ? Color::black() : kRed);
        EXPECT_EQ(button->titleLabel()->font().pointSize(), 15);
    }
}

TEST(ActivityFloorView, PagePickReportsAndCloses)
{
    UiEnvironment env;
    Shown shown(env, [&] { return ActivityFloorView::initWithFloorNumber(120); });
    auto& sheet = shown.sheet;
    EXPECT_EQ(sheet->superview(), shown.stage.top());
    tapView(shown.stage, *sheet->tabArr()[1]);
    EXPECT_EQ(sheet->curTabIndex(), 1);
    EXPECT_EQ(labelAt(*sheet, 0)->text(), "51");
    EXPECT_EQ(sheet->tabArr()[1]->backgroundColor(), kRed);
    EXPECT_EQ(sheet->tabArr()[0]->backgroundColor(), kGrey);

    // The second tab starts at page 51, so its item 6 is page 57.
    tapView(shown.stage, *sheet->cellForItem(6));
    EXPECT_EQ(shown.delegate->log, (std::vector<std::string> { "page 57" }));
    EXPECT_FALSE(sheet->superview());
    EXPECT_FALSE(sheet->backImageView());
    EXPECT_TRUE(shown.stage.top()->subviews().empty());

    sheet->show();
    EXPECT_EQ(sheet->selectPage(), 57) << "the selection survives between showings";
    // Only the items of the current tab are read, so finding 57 also shows that the sheet reopened
    // on its second tab.
    EXPECT_EQ(highlighted(*sheet), (std::vector<int> { 57 }));
}

TEST(ActivityFloorView, BarButtonsInPageMode)
{
    // The tab is the one selected after the press: the last of 120 pages lies on the third tab,
    // index 2, while 12 pages have no tabs and stay at 0.
    struct Case {
        int pages;
        int tag;
        std::vector<std::string> log;
        int tab;
        bool closes;
    };
    const Case cases[] = {
        { 120, 2, { "page 120" }, 2, true },
        { 120, 0, { "page 1" }, 0, true },
        { 12, 2, { "page 12" }, 0, true },
        { 120, 1, {}, 0, false }, // the heading does nothing
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pages << " tag " << c.tag);
        UiEnvironment env;
        Shown shown(env, [&] { return ActivityFloorView::initWithFloorNumber(c.pages); });
        tapView(shown.stage, *barButton(*shown.sheet, c.tag));
        EXPECT_EQ(shown.delegate->log, c.log);
        EXPECT_EQ(shown.sheet->curTabIndex(), c.tab);
        EXPECT_EQ(shown.sheet->superview() == nullptr, c.closes);
        if (c.closes) {
            std::vector<int> expected { c.tag == 0 ? 1 : c.pages };
            EXPECT_EQ(highlighted(*shown.sheet), expected);
        }
    }
}

// A page count from a server answer sizes the grid and the tabs only up to maxPages; a negative one
// gives an empty sheet.
TEST(ActivityFloorView, PageCountsBeyondTheRangeAreCut)
{
    // 10000 pages fill 200 tabs of 50. 9999 pages still need 200 tabs, but the last one starts at
    // 9951 and holds 49 items.
    struct Case {
        int pages;
        int shown;
        int tabs;
        std::string lastTitle;
        int lastItems;
    };
    const Case cases[] = {
        { ActivityFloorView::maxPages, ActivityFloorView::maxPages, 200, "9951-10000", 50 },
        { 10001, ActivityFloorView::maxPages, 200, "9951-10000", 50 },
        { 2000000000, ActivityFloorView::maxPages, 200, "9951-10000", 50 },
        { INT_MAX, ActivityFloorView::maxPages, 200, "9951-10000", 50 },
        { 9999, 9999, 200, "9951-9999", 49 },
        { -1, 0, 0, "", 0 },
        { INT_MIN, 0, 0, "", 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pages);
        UiEnvironment env;
        Shown shown(env, [&] { return ActivityFloorView::initWithFloorNumber(c.pages); });
        auto& sheet = shown.sheet;
        EXPECT_EQ(sheet->totalPage(), c.shown);
        EXPECT_EQ(sheet->topTabNum(), c.tabs);
        ASSERT_EQ(sheet->tabArr().size(), static_cast<std::size_t>(c.tabs));
        if (c.tabs == 0) {
            EXPECT_EQ(sheet->numberOfItems(), 0);
            // The last-page button reports the total, which is 0 on an empty sheet.
            tapView(shown.stage, *barButton(*sheet, 2));
            EXPECT_EQ(shown.delegate->log, (std::vector<std::string> { "page 0" }));
            // There is no last tab to look at here, and calling back() on an empty vector is
            // undefined.
            continue;
        }
        EXPECT_EQ(sheet->tabArr().back()->currentTitle(), c.lastTitle);
        tapView(shown.stage, *barButton(*sheet, 2));
        EXPECT_EQ(shown.delegate->log, (std::vector<std::string> { "page " + std::to_string(c.shown) }));
        EXPECT_EQ(sheet->curTabIndex(), c.tabs - 1);
        EXPECT_EQ(sheet->numberOfItems(), c.lastItems);
    }
}

// One year needs no tab strip, so the sheet is 175 high; two years add the strip of 60 and make
// 235. An empty list keeps the height and the total of 12 but has no items, and no month is chosen
// at the start, where page mode starts on page 1.
TEST(ActivityFloorView, MonthModeLayout)
{
    struct Case {
        Json years;
        double height;
        std::vector<std::string> titles;
    };
    const Case cases[] = {
        { years({ { "2016", "3,4" } }), 175, {} },
        { years({ { "2016", "3,4" }, { "2015", "11,12" } }), 235, { "2016", "2015" } },
        { Json::array(), 175, {} },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.titles.size());
        UiEnvironment env;
        Screen::main().setSize({ 320, 568 });
        auto sheet = ActivityFloorView::initWithYearArray(c.years);
        EXPECT_EQ(sheet->frame(), (Rect { 0, 568 - c.height, 320, c.height }));
        EXPECT_EQ(sheet->totalPage(), 12);
        EXPECT_EQ(sheet->selectPage(), 0);
        EXPECT_EQ(sheet->numberOfItems(), c.years.empty() ? 0 : 12);
        ASSERT_EQ(sheet->tabArr().size(), c.titles.size());
        for (std::size_t i = 0; i < c.titles.size(); ++i)
            EXPECT_EQ(sheet->tabArr()[i]->currentTitle(), c.titles[i]);
        EXPECT_TRUE(highlighted(*sheet).empty());
    }
}

// "11,12" contains the digits 1 and 2, so January and February would pass a plain substring
// search. The month therefore has to match a whole entry of the list.
TEST(ActivityFloorView, MonthsWithoutPhotosAreGreyAndIgnoreTaps)
{
    UiEnvironment env;
    Shown shown(env, [&] { return ActivityFloorView::initWithYearArray(years({ { "2015", "11,12" } })); });
    auto& sheet = shown.sheet;
    for (int month = 1; month <= 12; ++month) {
        SCOPED_TRACE(month);
        bool photos = month >= 11;
        EXPECT_EQ(sheet->currentMonthIncludePhotoData(month), photos);
        EXPECT_EQ(labelAt(*sheet, month - 1)->textColor(), photos ? Color::black() : kGrey);
    }
    // Items 0 and 1 are January and February. Tapping them neither reports anything nor closes the
    // sheet.
    tapView(shown.stage, *sheet->cellForItem(0));
    tapView(shown.stage, *sheet->cellForItem(1));
    EXPECT_TRUE(shown.delegate->log.empty());
    EXPECT_EQ(sheet->superview(), shown.stage.top());
    tapView(shown.stage, *sheet->cellForItem(10));
    EXPECT_EQ(shown.delegate->log, (std::vector<std::string> { "year 2015 month 11" }));
    EXPECT_FALSE(sheet->superview());
}

// March is item 2 on both tabs, so the highlight has to depend on the chosen year as well as on
// the month.
TEST(ActivityFloorView, ChosenMonthIsHighlightedOnlyOnItsYear)
{
    UiEnvironment env;
    Shown shown(env, [&] { return ActivityFloorView::initWithYearArray(years({ { "2016", "1,3" }, { "2015", "5" } })); });
    auto& sheet = shown.sheet;
    tapView(shown.stage, *sheet->cellForItem(2));
    EXPECT_EQ(shown.delegate->log, (std::vector<std::string> { "year 2016 month 3" }));
    EXPECT_EQ(sheet->curSelectYear(), 2016);
    EXPECT_EQ(sheet->curSelectMonth(), 3);

    sheet->show();
    tapView(shown.stage, *sheet->tabArr()[1]);
    EXPECT_TRUE(highlighted(*sheet).empty());
    tapView(shown.stage, *sheet->tabArr()[0]);
    EXPECT_EQ(highlighted(*sheet), (std::vector<int> { 3 }));
}

// In month mode the outer buttons report -1 and -2 in place of a page number. A month is picked
// first and the other year's tab is opened, so that there is a year, a month and a tab for the
// press to set back to 0.
TEST(ActivityFloorView, BarButtonsInMonthMode)
{
    struct Case {
        int tag;
        std::string report;
        int selectPage;
    };
    const Case cases[] = { { 0, "page -1", -1 }, { 2, "page -2", -2 } };
    for (const auto& c : cases) {
        UiEnvironment env;
        Shown shown(env, [&] { return ActivityFloorView::initWithYearArray(years({ { "2016", "3" }, { "2015", "5" } })); });
        auto& sheet = shown.sheet;
        tapView(shown.stage, *sheet->cellForItem(2));
        sheet->show();
        tapView(shown.stage, *sheet->tabArr()[1]);
        tapView(shown.stage, *barButton(*sheet, c.tag));
        EXPECT_EQ(shown.delegate->log, (std::vector<std::string> { "year 2016 month 3", c.report }));
        EXPECT_EQ(sheet->selectPage(), c.selectPage);
        EXPECT_EQ(sheet->curTabIndex(), 0);
        EXPECT_EQ(sheet->curSelectYear(), 0);
        EXPECT_EQ(sheet->curSelectMonth(), 0);
        EXPECT_FALSE(sheet->superview());
    }
}

TEST(ActivityFloorView, VeilTapClosesWithoutTellingTheDelegate)
{
    UiEnvironment env;
    Shown shown(env, [&] { return ActivityFloorView::initWithFloorNumber(12); });
    auto& subviews = shown.stage.top()->subviews();
    // The veil is added before the sheet and so lies under it; only taps outside the sheet reach
    // the veil.
    ASSERT_EQ(subviews.size(), 2u);
    EXPECT_EQ(subviews[0], shown.sheet->backImageView());
    EXPECT_EQ(subviews[1], shown.sheet);
    EXPECT_DOUBLE_EQ(shown.sheet->backImageView()->alpha(), 0.45);
    // A 12-page sheet starts 180 points above the bottom of the 568-point screen, so a point near
    // the top left corner is on the veil.
    shown.stage.window->tapAt({ 5, 5 });
    EXPECT_FALSE(shown.sheet->superview());
    EXPECT_TRUE(shown.stage.top()->subviews().empty());
    EXPECT_TRUE(shown.delegate->log.empty());
}

// The sheet does not keep its delegate alive. With the delegate gone a pick still selects its
// page, item 3 being page 4, and still closes the sheet.
TEST(ActivityFloorView, GoneDelegateIsNotCalled)
{
    UiEnvironment env;
    Shown shown(env, [&] { return ActivityFloorView::initWithFloorNumber(12); });
    shown.delegate.reset();
    tapView(shown.stage, *shown.sheet->cellForItem(3));
    EXPECT_EQ(shown.sheet->selectPage(), 4);
    EXPECT_FALSE(shown.sheet->superview());
}
