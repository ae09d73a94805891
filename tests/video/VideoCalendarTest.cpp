/*
 * Checks the calendar from two sides: the month records behind it, and the laid-out grid, tapped
 * through a window. The start day and the limit in days decide the style of a record; a tap on an
 * allowed day moves the pick and calls the block with its record. find() links a date to its
 * record and index path, and tapDay() and cellOf() use that path to reach the grid. The lunar
 * tests call CalendarLogic directly, and the last one compares its table with ICU day by day.
 */
#include "tests/widgets/ScreenTestSupport.h"

#include "video/VideoInstall.h"
#include "video/calendar/CalendarDayCell.h"
#include "video/calendar/CalendarLogic.h"
#include "video/calendar/CalendarMonthCollectionViewLayout.h"
#include "video/calendar/CalendarMonthHeaderView.h"
#include "video/calendar/VideoCalendar.h"

#include "core/shell/AppSeams.h"
#include "widgets/text/MonthCalendar.h"

#include "platform/foundation/Calendar.h"
#include "platform/foundation/TimeZone.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewRenderer.h"

#include <gtest/gtest.h>

#include <map>

namespace vorlo::test {
namespace {

Date day(const char* text)
{
    return MonthCalendar::dateFromString(text).value();
}

class VideoCalendarTest : public ::testing::Test {
protected:
    // The zone is set for the whole process, so that a date text means the same instant on any
    // machine; the destructor puts it back for other tests.
    VideoCalendarTest() { TimeZone::setCurrent(*TimeZone::named("Asia/Shanghai")); }
    ~VideoCalendarTest() override { TimeZone::resetCurrent(); }

    // The calendar over a plain screen in a window, as the service detail lays it.
    std::shared_ptr<VideoCalendar> show(int days, const char* start)
    {
        // Kept in the fixture because tapDay sends its taps through this window.
        m_window = env.showWindow(m_root);
        auto calendar = VideoCalendar::create(Screen::main().bounds());
        calendar->setLimitDays(days, day(start));
        m_root->view()->addSubview(calendar);
        // Without a layout pass the headers and cells that the tests ask for might not be in place
        // yet.
        calendar->collectionView()->layoutIfNeeded();
        return calendar;
    }
    // The record of `date` in the calendar's months, with its index path.
    static std::pair<std::shared_ptr<CalendarDayModel>, IndexPath> find(const VideoCalendar& calendar, int y, int m, int d)
    {
        const auto& months = calendar.calendarMonth();
        for (std::size_t s = 0; s < months.size(); ++s)
            for (std::size_t i = 0; i < months[s].size(); ++i) {
                const auto& r = months[s][i];
                // A filler carries a date of the month before, such as 27 November in front of
                // December, so it must not be taken for the day itself.
                if (r->style != CalendarDayModel::Filler && int(r->year) == y && int(r->month) == m && int(r->day) == d)
                    return { r, { int(s), int(i) } };
            }
        // A date outside the shown months gives a null record, which tapDay checks for.
        return {};
    }
    void tapDay(VideoCalendar& calendar, int y, int m, int d)
    {
        auto [record, path] = find(calendar, y, m, d);
        ASSERT_TRUE(record);
        auto& grid = *calendar.collectionView();
        const Rect frame = grid.frameForItemAtIndexPath(path);
        // Puts the day 100 points below the top of the grid, clear of the month header, which
        // stays at the top and is 65 high. For days in the first 100 points the offset remains 0.
        grid.setContentOffset({ 0, std::max(0.0, frame.y() - 100) });
        grid.layoutIfNeeded();
        m_window->tapAt(grid.convertPoint({ frame.midX(), frame.midY() }, nullptr));
    }
    std::shared_ptr<CalendarDayCell> cellOf(VideoCalendar& calendar, int y, int m, int d)
    {
        auto [record, path] = find(calendar, y, m, d);
        auto& grid = *calendar.collectionView();
        grid.setContentOffset({ 0, std::max(0.0, grid.frameForItemAtIndexPath(path).y() - 100) });
        // Asked for after the scroll, since a collection view holds cells for the items in view.
        // The date must lie in the shown months, as the record is not checked here.
        return std::dynamic_pointer_cast<CalendarDayCell>(grid.cellForItemAtIndexPath(path));
    }

    ScreenEnvironment env;
    std::shared_ptr<ViewController> m_root { std::make_shared<ViewController>() };
    std::shared_ptr<Window> m_window;
};

TEST_F(VideoCalendarTest, ThirtyDaysFromTheTwentiethOfDecember)
{
    auto calendar = show(30, "2016-12-20");
    const auto& months = calendar->calendarMonth();
    ASSERT_EQ(months.size(), 2u);
    // 1 December 2016 is a Thursday: four fillers from November; 1 January 2017 a Sunday: none.
    EXPECT_EQ(months[0].size(), 4u + 31u);
    // Weeks begin on Sunday, so the four fillers are 27 to 30 November.
    EXPECT_EQ(months[0][0]->style, CalendarDayModel::Filler);
    EXPECT_EQ(months[0][0]->day, 27u);
    EXPECT_EQ(months[1].size(), 31u);
    EXPECT_EQ(months[1][0]->week, 1u);
    for (const auto& month : months)
        for (const auto& r : month) {
            if (r->style == CalendarDayModel::Filler)
                continue;
            const std::string text = r->toString();
            // The start counts as the first of the 30 days: 12 in December (20 to 31) and 18 in
            // January. Year-month-day texts with leading zeros compare in the order of their
            // dates.
            const bool allowed = text >= "2016-12-20" && text <= "2017-01-18";
            // The order of the conditions matters: the pick comes before the range, and the range
            // before the weekend. Sunday 18 December is out of range, while Saturday 24 December
            // is a weekend day.
            const std::int64_t expected = text == "2016-12-20" ? CalendarDayModel::Picked
                : !allowed                                     ? CalendarDayModel::OutOfRange
                : r->isWeekend()                               ? CalendarDayModel::Weekend
                                                               : CalendarDayModel::Weekday;
            EXPECT_EQ(r->style, expected) << text;
        }
    auto header = std::dynamic_pointer_cast<CalendarMonthHeaderView>(
        calendar->collectionView()->supplementaryViewForElementKind(kCollectionElementKindSectionHeader, 0));
    ASSERT_TRUE(header);
    EXPECT_EQ(header->masterLabel()->text(), "2016年 12月");
    EXPECT_EQ(header->dayLabels()[0]->text(), "日");
    EXPECT_EQ(header->dayLabels()[6]->text(), "六");
    ViewRenderer::writePng(*m_window, env.root() / "calendar.png");
}

TEST_F(VideoCalendarTest, WithNoDaysOnlyTheStartDayReacts)
{
    int picks = 0;
    auto calendar = show(0, "2016-12-20");
    calendar->setCalendarblock([&](const CalendarDayModel&) { ++picks; });
    ASSERT_EQ(calendar->calendarMonth().size(), 1u);
    // With a limit of 0 the neighbours on both sides do not react. The start day is picked from
    // the outset, and tapping it again still calls the block, so two taps give two calls.
    tapDay(*calendar, 2016, 12, 21);
    tapDay(*calendar, 2016, 12, 19);
    EXPECT_EQ(picks, 0);
    tapDay(*calendar, 2016, 12, 20);
    tapDay(*calendar, 2016, 12, 20);
    EXPECT_EQ(picks, 2);
}

TEST_F(VideoCalendarTest, AMonthStartingOnASaturdayHasSixFillers)
{
    CalendarLogic logic;
    const auto months = logic.reloadCalendarView(day("2016-10-01"), std::nullopt, 0);
    ASSERT_EQ(months.size(), 1u);
    // Saturday is the last column (week 7), so six is the most fillers a month can need: here 25
    // to 30 September.
    EXPECT_EQ(months[0].size(), 6u + 31u);
    EXPECT_EQ(months[0][5]->day, 30u);
    EXPECT_EQ(months[0][6]->week, 7u);
}

TEST_F(VideoCalendarTest, LunarDaysAndFestivals)
{
    struct Case {
        const char* date;
        const char* lunar;
        const char* festival;
    };
    // A lunar date is month and day joined by a hyphen, with 闰 before a leap month. The eve is
    // tied to 腊-三十: 2016-02-07 is the last day of its lunar year but a 廿九, and gets no name. The
    // table runs from 1921-02-08 to 2021-02-11; the day before and the day after give an empty
    // text.
    for (const Case& c : { Case { "2019-02-05", "正-初一", "春节" }, Case { "2019-02-04", "腊-三十", "除夕" },
             Case { "2019-01-29", "腊-廿四", "小年" }, Case { "2016-02-07", "腊-廿九", "" }, Case { "2017-07-23", "闰六-初一", "" },
             Case { "1921-02-08", "正-初一", "春节" }, Case { "2016-09-15", "八-十五", "中秋" }, Case { "1921-02-07", "", "" },
             Case { "2021-02-11", "腊-三十", "除夕" }, Case { "2021-02-12", "", "" } }) {
        SCOPED_TRACE(c.date);
        const DateComponents g = Calendar::current().components(day(c.date));
        EXPECT_EQ(CalendarLogic::LunarForSolarYear(g.year, g.month, g.day), c.lunar);
        auto record = CalendarDayModel::calendarDayWithYear(g.year, g.month, g.day);
        // This overload writes into the record, and value_or turns a holiday left unset into the
        // empty text of the case.
        CalendarLogic::LunarForSolarYear(*record);
        EXPECT_EQ(record->holiday.value_or(""), c.festival);
    }
}

TEST_F(VideoCalendarTest, APickedFestivalShowsItsNumberAndTheFormerPickGetsItsLookBack)
{
    std::vector<std::string> picked;
    // 5 February 2019 (Tuesday) is New Year; 9 February a Saturday.
    auto calendar = show(10, "2019-02-05");
    calendar->setCalendarblock([&](const CalendarDayModel& day) { picked.push_back(day.toString()); });
    auto cell = cellOf(*calendar, 2019, 2, 5);
    ASSERT_TRUE(cell);
    // While it is picked, the festival shows its number and the image; once the pick moves on, the
    // day shows 春节 and the image is hidden.
    EXPECT_EQ(cell->dayLabel()->text(), "5");
    EXPECT_FALSE(cell->imgview()->isHidden());

    tapDay(*calendar, 2019, 2, 9);
    EXPECT_EQ(picked, std::vector<std::string> { "2019-02-09" });
    EXPECT_EQ(find(*calendar, 2019, 2, 9).first->style, CalendarDayModel::Picked);
    // The former pick gets a style that fits its date again: Tuesday the 5th becomes a weekday,
    // and further down Saturday the 9th a weekend day.
    EXPECT_EQ(find(*calendar, 2019, 2, 5).first->style, CalendarDayModel::Weekday);
    // Fetched again, because tapDay has scrolled the grid and the record behind the cell has
    // changed.
    cell = cellOf(*calendar, 2019, 2, 5);
    EXPECT_EQ(cell->dayLabel()->text(), "春节");
    EXPECT_TRUE(cell->imgview()->isHidden());

    tapDay(*calendar, 2019, 2, 6);
    EXPECT_EQ(find(*calendar, 2019, 2, 9).first->style, CalendarDayModel::Weekend);
    tapDay(*calendar, 2019, 2, 4);   // before the start: grey
    EXPECT_EQ(picked, (std::vector<std::string> { "2019-02-09", "2019-02-06" }));
}

TEST_F(VideoCalendarTest, TheSeamPicksOneDayAndCloses)
{
    // Registers showVideoCalendar in the shared seams. They outlive the test, hence the reset at
    // the end.
    installVideoFeature(AppSeams::shared());
    m_window = env.showWindow(m_root);
    std::vector<std::string> picked;
    AppSeams::shared().showVideoCalendar(m_root, 30, "2016-12-20", [&](const std::string& day) { picked.push_back(day); });
    // The calendar is not handed back to the caller, so it is found as the last subview added to
    // the root.
    auto calendar = std::dynamic_pointer_cast<VideoCalendar>(m_root->view()->subviews().back());
    ASSERT_TRUE(calendar);
    tapDay(*calendar, 2016, 12, 28);
    EXPECT_EQ(picked, std::vector<std::string> { "2016-12-28" });
    EXPECT_FALSE(calendar->superview());
    AppSeams::reset();
}

TEST_F(VideoCalendarTest, TheBackdropClosesTheCalendar)
{
    auto calendar = show(30, "2016-12-20");
    // The grid is 200 points shorter than the screen, and this point near the top left corner lies
    // outside it.
    m_window->tapAt({ 10, 20 });
    EXPECT_FALSE(calendar->superview());
}

TEST_F(VideoCalendarTest, TheMonthHeaderStaysAtTheTopUntilTheNextPushesItUp)
{
    auto calendar = show(30, "2016-12-20");
    auto& grid = *calendar->collectionView();
    // December: header 0..65, five rows to 415; January's header 415..480, its rows to 830.
    struct Case {
        double offset;
        double december;
        std::optional<double> january;
    };
    // A header sits at the offset, but no lower than the next header's top less its own height. At
    // 200 December follows the offset; at 360 January's top of 415 holds it at 415 - 65 = 350.
    for (const Case& c : { Case { 0, 0, 415 }, Case { 200, 200, 415 }, Case { 360, 350, 415 } }) {
        SCOPED_TRACE(c.offset);
        grid.setContentOffset({ 0, c.offset });
        grid.layoutIfNeeded();
        auto december = grid.supplementaryViewForElementKind(kCollectionElementKindSectionHeader, 0);
        ASSERT_TRUE(december);
        EXPECT_DOUBLE_EQ(december->frame().y(), c.december);
        if (c.january) {
            auto january = grid.supplementaryViewForElementKind(kCollectionElementKindSectionHeader, 1);
            ASSERT_TRUE(january);
            EXPECT_DOUBLE_EQ(january->frame().y(), *c.january);
        }
        // Headers lie above the days.
        EXPECT_EQ(grid.subviews().back()->frame().height(), 65);
    }
}

TEST_F(VideoCalendarTest, TheGridFollowsTheScreenWidth)
{
    for (double width : { 320.0, 414.0 }) {
        SCOPED_TRACE(width);
        // Set before show(), which creates the calendar from the screen's bounds.
        Screen::main().setSize({ width, width == 320 ? 568.0 : 736.0 });
        auto calendar = show(30, "2016-12-20");
        auto& grid = *calendar->collectionView();
        EXPECT_DOUBLE_EQ(grid.frame().height(), Screen::main().bounds().height() - 200);
        EXPECT_DOUBLE_EQ(grid.frameForItemAtIndexPath({ 0, 1 }).width(), width / 7);
        EXPECT_DOUBLE_EQ(grid.frameForItemAtIndexPath({ 0, 1 }).x(), width / 7);
        auto header = std::dynamic_pointer_cast<CalendarMonthHeaderView>(grid.supplementaryViewForElementKind(kCollectionElementKindSectionHeader, 0));
        ASSERT_TRUE(header);
        // Seven labels share the width with eight gaps of 5. At 320 a label is (320 - 40) / 7 = 40
        // wide, and the last one starts at 5 + 6 x 45 = 275 and ends 5 short of the edge.
        const double label = (width - 40) / 7;
        EXPECT_DOUBLE_EQ(header->dayLabels()[6]->frame().x(), 5 + 6 * (label + 5));
        EXPECT_DOUBLE_EQ(header->masterLabel()->frame().width(), width - 20);
        ViewRenderer::writePng(*m_window, env.root() / ("calendar-" + std::to_string(int(width)) + ".png"));
        calendar->dismiss();
    }
}

// The table's lunar date of every day it covers against ICU's Chinese calendar in China's zone.
TEST_F(VideoCalendarTest, TheTableAgreesWithTheChineseCalendarOfIcu)
{
    std::map<std::string, int> monthNumbers;
    const char* names[] = { "正", "二", "三", "四", "五", "六", "七", "八", "九", "十", "十一", "腊" };
    for (int i = 0; i < 12; ++i)
        monthNumbers[names[i]] = i + 1;
    const char* dayNames[] = { "初一", "初二", "初三", "初四", "初五", "初六", "初七", "初八", "初九", "初十", "十一", "十二", "十三", "十四", "十五",
        "十六", "十七", "十八", "十九", "二十", "廿一", "廿二", "廿三", "廿四", "廿五", "廿六", "廿七", "廿八", "廿九", "三十" };
    std::map<std::string, int> dayNumbers;
    for (int i = 0; i < 30; ++i)
        dayNumbers[dayNames[i]] = i + 1;

    Calendar gregorian;
    Calendar chinese(Calendar::Identifier::Chinese);
    std::vector<std::pair<std::string, int>> differing;
    int lastDiffering = 0;
    int covered = 0;
    // Starting twelve hours into the day keeps an hour's shift of the zone from carrying a step
    // into a neighbouring date. The loop has no end condition; it breaks when the table gives an
    // empty text.
    for (Date at = day("1921-02-08").adding(12 * 3600);; at = gregorian.addingDays(1, at)) {
        const DateComponents g = gregorian.components(at);
        const std::string lunar = CalendarLogic::LunarForSolarYear(g.year, g.month, g.day);
        if (lunar.empty())
            break;
        ++covered;
        const auto dash = lunar.find('-');
        std::string month = lunar.substr(0, dash);
        const bool leap = month.starts_with("闰");
        if (leap)
            month = month.substr(std::string("闰").size());
        const DateComponents c = chinese.components(at);
        // For a name missing from the maps operator[] inserts 0, which matches no month or day
        // number, so an unknown name shows up as a difference.
        if (c.month != monthNumbers[month] || c.day != dayNumbers[lunar.substr(dash + 1)] || c.leapMonth != leap)
        {
            // Runs of consecutive days: their first day and length.
            const std::string text = MonthCalendar::stringFromDate(at);
            // covered is the running number of the present day, so a difference extends the last
            // run exactly when the day before differed too.
            if (!differing.empty() && lastDiffering + 1 == covered)
                ++differing.back().second;
            else
                differing.emplace_back(text, 1);
            lastDiffering = covered;
        }
    }
    // The 100 years from 1921-02-08 hold 36525 days; three more lead to 2021-02-11, and counting
    // both ends adds one.
    EXPECT_EQ(covered, 36529);
    // Where the published table and ICU's astronomical calendar part: two leap months placed one
    // month apart (1922, 1987) and five months whose first day falls one day apart (new moons near
    // midnight in China's zone). The table holds.
    const std::vector<std::pair<std::string, int>> known { { "1922-06-25", 59 }, { "1954-02-03", 30 }, { "1955-02-22", 30 },
        { "1987-07-26", 59 }, { "1999-01-17", 30 }, { "2012-08-17", 30 }, { "2018-11-07", 30 } };
    EXPECT_EQ(differing, known);
}

}
}
