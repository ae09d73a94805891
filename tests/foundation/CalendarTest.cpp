/*
 * Checks Gregorian and Chinese calendar arithmetic against dates written as text. The fixture pins
 * the zone to Asia/Shanghai and the locale to zh_CN, so that every fixture test reads and writes
 * local wall-clock time whatever the host's settings. Text becomes a Date through at or day, goes
 * through a Calendar call, and comes back either as fields or, through show, as text again. The
 * last test stands outside the fixture and sets and resets the locale itself.
 */
#include "platform/foundation/Calendar.h"

#include "platform/foundation/DateFormatter.h"

#include <gtest/gtest.h>

using namespace vorlo;

namespace {

class CalendarInShanghai : public ::testing::Test {
protected:
    void SetUp() override
    {
        TimeZone::setCurrent(*TimeZone::named("Asia/Shanghai"));
        Locale::setCurrent(Locale("zh_CN"));
    }
    // Undoes what SetUp pinned, so that a later test in the same process does not inherit Shanghai
    // or zh_CN.
    void TearDown() override
    {
        TimeZone::resetCurrent();
        Locale::resetCurrent();
    }
    // These helpers dereference the parse result directly, so the text has to match the pattern in
    // full: at needs a time, day must not have one.
    static Date at(const char* text) { return *DateFormatter("yyyy-MM-dd HH:mm:ss").dateFromString(text); }
    static Date day(const char* text) { return *DateFormatter("yyyy-MM-dd").dateFromString(text); }
    static std::string show(Date date) { return DateFormatter("yyyy-MM-dd HH:mm:ss").stringFromDate(date); }
};

}

TEST_F(CalendarInShanghai, GregorianComponents)
{
    // The pattern in at stops at whole seconds, so the fraction is added afterwards. A quarter is
    // exact in binary, which lets the nanosecond be compared as exactly 250000000.
    DateComponents c = Calendar().components(at("2026-02-17 13:04:05").adding(0.25));
    EXPECT_EQ(c.era, 1);
    EXPECT_EQ(c.year, 2026);
    EXPECT_EQ(c.month, 2);
    EXPECT_EQ(c.day, 17);
    EXPECT_EQ(c.hour, 13);
    EXPECT_EQ(c.minute, 4);
    EXPECT_EQ(c.second, 5);
    EXPECT_EQ(c.nanosecond, 250000000);
    // Weekdays count from Sunday as 1, so Tuesday is 3.
    EXPECT_EQ(c.weekday, 3); // a Tuesday
    EXPECT_FALSE(c.leapMonth);
}

TEST_F(CalendarInShanghai, ComponentsRoundTrip)
{
    Calendar calendar;
    // Minute and second stay unset and come out as 00 in the expected text.
    DateComponents c;
    c.year = 2026;
    c.month = 3;
    c.day = 32; // lenient: the first of April
    c.hour = 7;
    EXPECT_EQ(show(*calendar.dateFromComponents(c)), "2026-04-01 07:00:00");
    Date date = at("2024-02-29 23:59:59");
    EXPECT_EQ(calendar.dateFromComponents(calendar.components(date)), date);
}

TEST_F(CalendarInShanghai, AddsDaysAndMonths)
{
    Calendar calendar;
    struct Case {
        const char* from;
        int months;
        int days;
        const char* expected;
    };
    // A month step keeps the day of the month where it exists and otherwise falls back to the
    // month's last day: 31 January plus one month is 28 February in 2026 and 29 February in 2024.
    // Thirteen months from December 2026 cross two year ends.
    const Case cases[] = {
        { "2026-01-31 10:00:00", 1, 0, "2026-02-28 10:00:00" },
        { "2024-01-31 10:00:00", 1, 0, "2024-02-29 10:00:00" },
        { "2026-03-31 10:00:00", -1, 0, "2026-02-28 10:00:00" },
        { "2026-12-15 00:00:00", 13, 0, "2028-01-15 00:00:00" },
        { "2026-12-31 22:00:00", 0, 1, "2027-01-01 22:00:00" },
        { "2026-03-01 08:00:00", 0, -1, "2026-02-28 08:00:00" },
    };
    for (const Case& c : cases) {
        // Each row has either months or days at zero, so the order of the two steps does not
        // affect the result, and the zero step must leave the date as it was.
        Date result = calendar.addingDays(c.days, calendar.addingMonths(c.months, at(c.from)));
        EXPECT_EQ(show(result), c.expected) << c.from;
    }
}

TEST_F(CalendarInShanghai, DaysInMonthAndStarts)
{
    Calendar calendar;
    EXPECT_EQ(calendar.numberOfDaysInMonth(day("2024-02-10")), 29);
    EXPECT_EQ(calendar.numberOfDaysInMonth(day("2026-02-10")), 28);
    EXPECT_EQ(calendar.numberOfDaysInMonth(day("2026-12-31")), 31);
    EXPECT_EQ(show(calendar.startOfMonth(at("2026-02-17 13:04:05"))), "2026-02-01 00:00:00");
    EXPECT_EQ(show(calendar.startOfDay(at("2026-02-17 13:04:05"))), "2026-02-17 00:00:00");
}

TEST_F(CalendarInShanghai, OrdinalityFollowsTheFirstWeekday)
{
    Calendar calendar;
    Date thursday = day("2026-01-01");
    calendar.setFirstWeekday(1);
    // 1 January 2026 is a Thursday: the fifth day of a week that starts on Sunday (1), the fourth
    // of one that starts on Monday (2).
    EXPECT_EQ(calendar.ordinality(CalendarUnit::Day, CalendarUnit::WeekOfMonth, thursday), 5);
    calendar.setFirstWeekday(2);
    EXPECT_EQ(calendar.firstWeekday(), 2);
    EXPECT_EQ(calendar.ordinality(CalendarUnit::Day, CalendarUnit::WeekOfMonth, thursday), 4);
    // With Monday first, Sunday closes the week and counts as 7 instead of 1.
    EXPECT_EQ(calendar.ordinality(CalendarUnit::Day, CalendarUnit::WeekOfMonth, day("2026-01-04")), 7); // a Sunday
    EXPECT_EQ(calendar.ordinality(CalendarUnit::Day, CalendarUnit::Month, day("2026-01-04")), 4);
    // Ordinals start at 1: the 31 days of January, then 1 February as day 32.
    EXPECT_EQ(calendar.ordinality(CalendarUnit::Day, CalendarUnit::Year, day("2026-02-01")), 32);
    // This pair of units gives no value, which callers must tell apart from a number.
    EXPECT_EQ(calendar.ordinality(CalendarUnit::Hour, CalendarUnit::Day, thursday), std::nullopt);
    // Weekdays run from 1 to 7; a number outside leaves the earlier setting of 2 in place.
    calendar.setFirstWeekday(9); // refused
    EXPECT_EQ(calendar.firstWeekday(), 2);
}

TEST_F(CalendarInShanghai, DifferenceInWholeDays)
{
    Calendar calendar;
    // The sign follows the order of the arguments: negative when the second date is the earlier
    // one.
    EXPECT_EQ(calendar.difference(CalendarUnit::Day, day("2026-03-01"), day("2026-02-28")), -1);
    EXPECT_EQ(calendar.difference(CalendarUnit::Day, day("2026-03-01"), day("2026-03-01")), 0);
    EXPECT_EQ(calendar.difference(CalendarUnit::Day, day("2024-01-01"), day("2025-01-01")), 366);
    // Elapsed time counts, not the change of date: 23:59:59 is one second short of a day.
    EXPECT_EQ(calendar.difference(CalendarUnit::Day, at("2026-03-01 10:00:00"), at("2026-03-02 09:59:59")), 0);
    // Two months from 31 January would be 31 March, one day past the end date, so only one month
    // is complete.
    EXPECT_EQ(calendar.difference(CalendarUnit::Month, day("2026-01-31"), day("2026-03-30")), 1);
}

TEST_F(CalendarInShanghai, ChineseNewYearIsMonthOneDayOne)
{
    Calendar chinese(Calendar::Identifier::Chinese);
    struct Case {
        const char* day;
        int cycleYear;
    };
    // 2024 甲辰, 2025 乙巳, 2026 丙午: years 41, 42 and 43 of the 78th cycle.
    for (Case c : { Case { "2024-02-10", 41 }, { "2025-01-29", 42 }, { "2026-02-17", 43 } }) {
        DateComponents lunar = chinese.components(day(c.day));
        EXPECT_EQ(lunar.month, 1) << c.day;
        EXPECT_EQ(lunar.day, 1) << c.day;
        EXPECT_FALSE(lunar.leapMonth) << c.day;
        EXPECT_EQ(lunar.year, c.cycleYear) << c.day;
        EXPECT_EQ(lunar.era, 78) << c.day;
        // The day before New Year belongs to month 12 of the previous cycle year, for example year
        // 40 for 2024-02-09.
        DateComponents eve = chinese.components(chinese.addingDays(-1, day(c.day)));
        EXPECT_EQ(eve.month, 12) << c.day;
        EXPECT_EQ(eve.year, c.cycleYear - 1) << c.day;
    }
}

TEST_F(CalendarInShanghai, ChineseLeapMonths)
{
    // A leap month has the number of the month it repeats; only leapMonth tells the two apart.
    Calendar chinese(Calendar::Identifier::Chinese);
    // 2023 repeats its second month from 22 March; 2025 its sixth from 25 July.
    DateComponents leap2023 = chinese.components(day("2023-03-22"));
    EXPECT_EQ(leap2023.month, 2);
    EXPECT_EQ(leap2023.day, 1);
    EXPECT_TRUE(leap2023.leapMonth);
    DateComponents before = chinese.components(day("2023-03-21"));
    EXPECT_EQ(before.month, 2);
    EXPECT_FALSE(before.leapMonth);
    DateComponents leap2025 = chinese.components(day("2025-07-25"));
    EXPECT_EQ(leap2025.month, 6);
    EXPECT_EQ(leap2025.day, 1);
    EXPECT_TRUE(leap2025.leapMonth);
    // And back: the leap sixth month's first day of 2025 (cycle year 42).
    DateComponents c;
    // Cycle years repeat every 60 years, so the era is needed to settle which year 42 is meant.
    c.era = 78;
    c.year = 42;
    c.month = 6;
    c.day = 1;
    // Without this flag the same fields name the ordinary sixth month, which began on 2025-06-25.
    c.leapMonth = true;
    EXPECT_EQ(chinese.dateFromComponents(c), day("2025-07-25"));
}

TEST_F(CalendarInShanghai, ChineseMonthArithmeticStepsThroughTheLeapMonth)
{
    Calendar chinese(Calendar::Identifier::Chinese);
    // One month on from the ordinary sixth month is the leap sixth month, not the seventh: the
    // step follows the sequence of months, not their numbers.
    DateComponents next = chinese.components(chinese.addingMonths(1, day("2025-06-25"))); // sixth month, first day
    EXPECT_EQ(next.month, 6);
    EXPECT_TRUE(next.leapMonth);
    EXPECT_EQ(chinese.components(day("2026-02-17")).weekday, 3);
}

TEST(CalendarDevice, TheLocaleChoosesTheCalendar)
{
    // The calendar keyword in the locale identifier picks the calendar; the same locale without it
    // gives the Gregorian one.
    Locale::setCurrent(Locale("zh_CN@calendar=chinese"));
    EXPECT_EQ(Calendar::currentIdentifier(), Calendar::Identifier::Chinese);
    Locale::setCurrent(Locale("zh_CN"));
    EXPECT_EQ(Calendar::current().identifier(), Calendar::Identifier::Gregorian);
    Locale::resetCurrent();
}
