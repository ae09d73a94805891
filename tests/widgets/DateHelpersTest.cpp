/*
 * Checks the date texts, month calculations and Chinese-text test against fixed moments in
 * Shanghai time. The date tests share a fixture that sets the process-wide time zone and locale
 * before each test and resets them after it, while a simulated clock supplies the current time.
 * Dates go in and come out as text through the fixture's helpers, so expected values read as local
 * times. A test whose result depends on the current time has to call setNow first.
 */
#include "widgets/text/GetWeekdayAndCompare.h"
#include "widgets/text/MonthCalendar.h"
#include "widgets/text/StringValid.h"

#include "platform/foundation/DateFormatter.h"
#include "tests/support/TestEnvironment.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

using namespace vorlo;

namespace {

// Time zone and locale are global state, so leaving out a reset would leak Shanghai or a test's
// own locale into tests that run later.
class DatesInShanghai : public ::testing::Test {
protected:
    void SetUp() override
    {
        TimeZone::setCurrent(*TimeZone::named("Asia/Shanghai"));
        Locale::setCurrent(Locale("zh_CN"));
    }
    void TearDown() override
    {
        TimeZone::resetCurrent();
        Locale::resetCurrent();
    }
    // The text is read in the current time zone, so this gives the intended moment only after
    // SetUp has chosen Shanghai.
    void setNow(const char* text) { env.clock().setWallTime(at(text).secondsSince1970()); }
    // The parse result is dereferenced without a check, so the text must match the pattern in
    // full, time included.
    static Date at(const char* text) { return *DateFormatter("yyyy-MM-dd HH:mm:ss").dateFromString(text); }
    static std::string show(Date date) { return DateFormatter("yyyy-MM-dd HH:mm:ss").stringFromDate(date); }

    test::TestEnvironment env;
};

}

TEST_F(DatesInShanghai, SpecialTimeForShow)
{
    setNow("2026-03-12 15:00:00"); // a Thursday
    struct Case { const char* time; const char* shown; };
    // Weekday names reach back six days: the 6th is still shown as Friday, while the 5th, a full
    // week back and again a Thursday, gets its date. A time later on the same day counts as future
    // and is shown in full. Empty text and a date without a time give an empty string.
    const Case cases[] = {
        { "2026-03-12 08:05:09", "今天 08:05:09" },
        { "2026-03-11 23:59:59", "昨天 23:59:59" },
        { "2026-03-10 07:00:00", "星期二 07:00:00" },
        { "2026-03-06 07:00:00", "星期五 07:00:00" },
        { "2026-03-05 07:00:00", "2026-03-05 07:00:00" },
        { "2026-03-12 16:00:00", "2026-03-12 16:00:00" }, // in the future
        { "2025-12-31 10:00:00", "2025-12-31 10:00:00" },
        { "", "" },
        { "2026-03-12", "" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetWeekdayAndCompare::specialTimeForShow(c.time), c.shown) << c.time;
}

TEST_F(DatesInShanghai, LastYearSeenOnNewYearsDayIsShownInFull)
{
    setNow("2026-01-01 09:00:00");
    // The date is only one calendar day back, but the change of year wins over the word for
    // yesterday.
    EXPECT_EQ(GetWeekdayAndCompare::specialTimeForShow("2025-12-31 22:10:00"), "2025-12-31 22:10:00");
}

TEST_F(DatesInShanghai, WeekdayNames)
{
    // Weekdays count from 1 for Sunday to 7 for Saturday. Outside that range weekString gives an
    // empty string, while getWeekStringFromInteger gives nullopt, so callers have to handle the
    // two differently.
    EXPECT_EQ(GetWeekdayAndCompare::weekString(1), "星期天");
    EXPECT_EQ(GetWeekdayAndCompare::weekString(7), "星期六");
    EXPECT_EQ(GetWeekdayAndCompare::weekString(0), "");
    EXPECT_EQ(GetWeekdayAndCompare::weekString(8), "");
    EXPECT_EQ(MonthCalendar::getWeekStringFromInteger(1), "周日");
    EXPECT_EQ(MonthCalendar::getWeekStringFromInteger(4), "周三");
    EXPECT_EQ(MonthCalendar::getWeekStringFromInteger(0), std::nullopt);
    EXPECT_EQ(MonthCalendar::getWeekStringFromInteger(8), std::nullopt);
}

TEST_F(DatesInShanghai, CurrentTimeAndSecondsTexts)
{
    setNow("2026-03-12 15:04:05");
    EXPECT_EQ(GetWeekdayAndCompare::GetCurrentTime(), "2026-03-12 15:04:05");
    EXPECT_EQ(GetWeekdayAndCompare::dateFromString("2026-03-12 15:04:05"), at("2026-03-12 15:04:05"));
    EXPECT_EQ(GetWeekdayAndCompare::dateFromString("2026-03-12"), std::nullopt);
    // 1773299045 is 2026-03-12 15:04:05 in Shanghai; milliseconds are cut away with the text.
    EXPECT_EQ(GetWeekdayAndCompare::getDayAndTime(Json("1773299045123")), "03-12 15:04");
    // The value may come as a JSON number or as a string; null gives an empty text.
    EXPECT_EQ(GetWeekdayAndCompare::getDayAndTime(Json(1773299045)), "03-12 15:04");
    EXPECT_EQ(GetWeekdayAndCompare::getDayAndTime(Json()), "");
}

TEST_F(DatesInShanghai, MonthGridFollowsTheLocalesFirstWeekday)
{
    // zh_CN weeks start on Monday, en_US weeks on Sunday.
    struct Case { const char* day; unsigned days; unsigned rowsMonday; unsigned ordinalMonday; unsigned rowsSunday; unsigned ordinalSunday; };
    // Rows are the blank cells before the 1st plus the days, divided by 7 and rounded up. May 2026
    // starts on a Friday: 4 + 31 = 35 gives 5 Monday rows, 5 + 31 = 36 gives 6 Sunday rows. The
    // ordinal is the place of the given day in its own week, not that of the 1st: 2026-02-10 is a
    // Tuesday, so 2 from Monday and 3 from Sunday.
    const Case cases[] = {
        { "2026-02-10 12:00:00", 28, 5, 2, 4, 3 }, // the month starts on a Sunday: four full Sunday rows
        { "2026-03-31 12:00:00", 31, 6, 2, 5, 3 }, // starts on a Sunday, 31 days
        { "2026-05-01 00:00:00", 31, 5, 5, 6, 6 }, // starts on a Friday
        { "2024-02-29 23:00:00", 29, 5, 4, 5, 5 }, // leap February, starts on a Thursday
        { "2026-08-15 12:00:00", 31, 6, 6, 6, 7 }, // starts on a Saturday
        { "2027-02-01 08:00:00", 28, 4, 1, 5, 2 }, // starts on a Monday: four full Monday rows
    };
    for (const Case& c : cases) {
        Date date = at(c.day);
        // The locale is set again for each case because the previous round ended with en_US.
        Locale::setCurrent(Locale("zh_CN"));
        EXPECT_EQ(MonthCalendar::numberOfDaysInCurrentMonth(date), c.days) << c.day;
        EXPECT_EQ(MonthCalendar::numberOfWeeksInCurrentMonth(date), c.rowsMonday) << c.day;
        EXPECT_EQ(MonthCalendar::weeklyOrdinality(date), c.ordinalMonday) << c.day;
        Locale::setCurrent(Locale("en_US"));
        EXPECT_EQ(MonthCalendar::numberOfWeeksInCurrentMonth(date), c.rowsSunday) << c.day;
        EXPECT_EQ(MonthCalendar::weeklyOrdinality(date), c.ordinalSunday) << c.day;
    }
}

TEST_F(DatesInShanghai, MonthArithmetic)
{
    Date day = at("2026-01-31 10:20:30");
    EXPECT_EQ(show(MonthCalendar::firstDayOfCurrentMonth(day)), "2026-01-01 00:00:00");
    // First and last day are cut to midnight, while the month and day steps below keep the time of
    // day.
    EXPECT_EQ(show(MonthCalendar::lastDayOfCurrentMonth(day)), "2026-01-31 00:00:00");
    EXPECT_EQ(show(MonthCalendar::lastDayOfCurrentMonth(at("2024-02-03 01:00:00"))), "2024-02-29 00:00:00");
    // February has no 31st, so the day is pulled back to the 28th and does not spill into March.
    // Two months back from January 31 likewise ends on November 30.
    EXPECT_EQ(show(MonthCalendar::dayInTheFollowingMonth(day)), "2026-02-28 10:20:30");
    EXPECT_EQ(show(MonthCalendar::dayInThePreviousMonth(day)), "2025-12-31 10:20:30");
    EXPECT_EQ(show(MonthCalendar::dayInTheFollowingMonth(day, 12)), "2027-01-31 10:20:30");
    EXPECT_EQ(show(MonthCalendar::dayInTheFollowingMonth(day, -2)), "2025-11-30 10:20:30");
    EXPECT_EQ(show(MonthCalendar::dayInTheFollowingDay(day, 1)), "2026-02-01 10:20:30");
    EXPECT_EQ(show(MonthCalendar::dayInTheFollowingDay(day, -31)), "2025-12-31 10:20:30");

    DateComponents ymd = MonthCalendar::YMDComponents(day);
    EXPECT_EQ(ymd.year, 2026);
    EXPECT_EQ(ymd.month, 1);
    EXPECT_EQ(ymd.day, 31);
    EXPECT_EQ(ymd.weekday, 7);
    // The hour stays 0 although the date is at 10:20:30, as only the calendar fields are filled
    // in.
    EXPECT_EQ(ymd.hour, 0);

    EXPECT_EQ(MonthCalendar::stringFromDate(day), "2026-01-31");
    EXPECT_EQ(MonthCalendar::dateFromString("2026-01-31"), at("2026-01-31 00:00:00"));
    // An impossible day is refused and not rolled over into March.
    EXPECT_EQ(MonthCalendar::dateFromString("2026-02-30"), std::nullopt);
    // 31 days of January and 28 of February make 59.
    EXPECT_EQ(MonthCalendar::getDayNumbertoDay(at("2026-01-01 00:00:00"), at("2026-03-01 00:00:00")), 59);
    // The second date lies 12 hours before the first, which is less than a whole day and counts as
    // 0.
    EXPECT_EQ(MonthCalendar::getDayNumbertoDay(at("2026-03-01 00:00:00"), at("2026-02-28 12:00:00")), 0);
}

TEST_F(DatesInShanghai, TodayTomorrowAndTheDayAfter)
{
    setNow("2026-03-12 15:00:00"); // lunar 1-24, a Thursday
    EXPECT_EQ(MonthCalendar::getWeekIntValueWithDate(at("2026-03-12 00:00:00")), 5);
    EXPECT_EQ(MonthCalendar::compareIfTodayWithDate(at("2026-03-12 01:00:00")), "今天");
    EXPECT_EQ(MonthCalendar::compareIfTodayWithDate(at("2026-03-13 23:00:00")), "明天");
    EXPECT_EQ(MonthCalendar::compareIfTodayWithDate(at("2026-03-14 08:00:00")), "后天");
    // Three days ahead there is no special word any more, and yesterday has none either; both fall
    // back to the weekday.
    EXPECT_EQ(MonthCalendar::compareIfTodayWithDate(at("2026-03-15 08:00:00")), "周日");
    EXPECT_EQ(MonthCalendar::compareIfTodayWithDate(at("2026-03-11 08:00:00")), "周三");
}

TEST_F(DatesInShanghai, TomorrowInTheNextLunarMonthIsShownByItsWeekday)
{
    // 2026-03-18 is the last day (1-30) of the first lunar month; the 19th begins the second.
    setNow("2026-03-18 10:00:00");
    // By the ordinary calendar the 19th is simply tomorrow, but the word for it is not used across
    // the change of lunar month.
    EXPECT_EQ(MonthCalendar::compareIfTodayWithDate(at("2026-03-19 10:00:00")), "周四");
}

// Every character has to be a Chinese ideograph, so one Latin letter or space is enough to fail,
// and so is empty text. 龥 is U+9FA5, still accepted, while 〇 is U+3007, outside the main ideograph
// block, and is refused.
TEST(StringValid, IsChinese)
{
    EXPECT_TRUE(StringValid::isChinese("小明"));
    EXPECT_TRUE(StringValid::isChinese("龥"));
    EXPECT_FALSE(StringValid::isChinese("小明a"));
    EXPECT_FALSE(StringValid::isChinese(""));
    EXPECT_FALSE(StringValid::isChinese("〇"));
    EXPECT_FALSE(StringValid::isChinese("小 明"));
}
