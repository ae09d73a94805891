/*
 * Checks how message times become dates and then the text shown beside a message. A value over the
 * threshold counts as milliseconds, and any other as seconds. The text depends on the whole hours
 * between the start of today and the message, and on whether the locale keeps a 12 or 24 hour
 * clock. Clock, time zone and locale are shared state, so the fixture sets the zone before a test
 * and undoes zone and locale after it. A test picks its locale before it asks for a text.
 */
#include "tests/chat/ChatTestSupport.h"

#include "chat/ChatStrings.h"
#include "chat/DateCategory.h"
#include "platform/foundation/DateFormatter.h"

namespace vorlo {
namespace {

using test::TestEnvironment;

// Zone and locale are fixed on the formatter itself, so the result stays the same whatever locale
// a test has made current.
std::string utc(Date date)
{
    DateFormatter formatter("yyyy-MM-dd HH:mm:ss");
    formatter.setTimeZone(TimeZone::gmt());
    formatter.setLocale(Locale("en_US_POSIX"));
    return formatter.stringFromDate(date);
}

class MessageTimes : public ::testing::Test {
protected:
    void SetUp() override { TimeZone::setCurrent(TimeZone::gmt()); }
    void TearDown() override
    {
        // Both settings are process-wide. The locale is reset here although SetUp leaves it alone,
        // because the tests themselves change it.
        TimeZone::resetCurrent();
        Locale::resetCurrent();
    }
    // Now is `now` (UTC text); the text shown for a message at `at`.
    std::string shown(const char* now, const char* at)
    {
        DateFormatter parse("yyyy-MM-dd HH:mm");
        parse.setTimeZone(TimeZone::gmt());
        // The clock has to be moved before the text is asked for, since formattedTime takes no
        // "now" of its own. Both texts must match the pattern, because the parse results are
        // dereferenced unchecked.
        env.clock().setWallTime(parse.dateFromString(now)->secondsSince1970());
        return DateCategory::formattedTime(*parse.dateFromString(at));
    }
    TestEnvironment env;
};

TEST_F(MessageTimes, MillisecondsAndSeconds)
{
    // As `date -u -d @1418000000` prints it.
    EXPECT_EQ(utc(DateCategory::dateWithTimeIntervalInMilliSecondSince1970(1418000000000.0)), "2014-12-08 00:53:20");
    // The same moment given in seconds lies below the threshold and is taken unchanged.
    EXPECT_EQ(utc(DateCategory::dateWithTimeIntervalInMilliSecondSince1970(1418000000.0)), "2014-12-08 00:53:20");
    // The threshold itself is seconds.
    EXPECT_EQ(DateCategory::dateWithTimeIntervalInMilliSecondSince1970(140000000000.0).secondsSince1970(), 140000000000.0);
    // One above the threshold is divided by 1000: 140000000001 becomes 140000000.001.
    EXPECT_EQ(DateCategory::dateWithTimeIntervalInMilliSecondSince1970(140000000001.0).secondsSince1970(), 140000000.001);
}

TEST_F(MessageTimes, HoursAreTruncatedTowardZero)
{
    // Half an hour before gives -0.5 and reads 0, an hour and a half before gives -1.5 and reads
    // -1, and 7199 seconds give 1.99 and read 1. Rounding down would turn the first two into -1
    // and -2.
    Date start(86400 * 100);
    EXPECT_EQ(DateCategory::hoursAfterDate(start.adding(-1800), start), 0);
    EXPECT_EQ(DateCategory::hoursAfterDate(start.adding(-5400), start), -1);
    EXPECT_EQ(DateCategory::hoursAfterDate(start.adding(7199), start), 1);
}

TEST_F(MessageTimes, BandsForTwelveAndTwentyFourHourLocales)
{
    // Now is 2026-03-10 12:00 UTC; the start of today is 00:00. h is whole hours after it.
    struct Case {
        const char* at;
        // The word "yesterday" is a marker within this table, which the loop replaces by the text8
        // pattern applied to the message's time.
        const char* twentyFour;
        const char* twelveKey; // a key of the strings table, or a literal pattern's result
    };
    // The rows sit on both sides of each band's edge. Truncation stretches the bands: 2026-03-08
    // 23:30 is 24.5 hours before today, gives h = -24 and still counts as yesterday.
    const Case cases[] {
        { "2026-03-11 00:30", "00:30", "NSDateCategory.text12" }, // h = 24
        { "2026-03-11 01:00", "2026-03-11", "2026-03-11" },        // h = 25
        { "2026-03-10 07:00", "07:00", "NSDateCategory.text10" }, // h = 7
        { "2026-03-10 06:59", "06:59", "NSDateCategory.text9" },  // h = 6
        { "2026-03-10 00:05", "00:05", "NSDateCategory.text9" },  // h = 0
        { "2026-03-09 23:30", "23:30", "NSDateCategory.text9" },  // h = 0: half an hour before today
        { "2026-03-09 22:30", "yesterday", "NSDateCategory.text13" }, // h = -1
        { "2026-03-09 00:30", "yesterday", "NSDateCategory.text13" }, // h = -23
        { "2026-03-08 23:30", "yesterday", "NSDateCategory.text13" }, // h = -24
        { "2026-03-08 12:00", "2026-03-08", "2026-03-08" },          // h = -36
    };
    DateFormatter parse("yyyy-MM-dd HH:mm");
    parse.setTimeZone(TimeZone::gmt());
    for (const Case& c : cases) {
        Date at = *parse.dateFromString(c.at);
        Locale::setCurrent(Locale("zh_CN"));
        std::string expected24 = std::string(c.twentyFour) == "yesterday"
            ? DateFormatter(chatString("NSDateCategory.text8")).stringFromDate(at) : c.twentyFour;
        EXPECT_EQ(shown("2026-03-10 12:00", c.at), expected24) << c.at;
        // The locale changes before the expected text is built, so that text and the one under
        // test are formatted under the same locale.
        Locale::setCurrent(Locale("en_US"));
        std::string key = c.twelveKey;
        std::string expected12 = key.starts_with("NSDate") ? DateFormatter(chatString(key)).stringFromDate(at) : key;
        EXPECT_EQ(shown("2026-03-10 12:00", c.at), expected12) << c.at;
    }
    // With an empty pattern the expected and the shown text could agree without proving anything,
    // so the table must really hold this key.
    EXPECT_FALSE(chatString("NSDateCategory.text8").empty());
}

TEST_F(MessageTimes, YearEndsKeepTodayOnItsCalendarDay)
{
    // 2025-12-31 already belongs to ISO week 1 of 2026. A start of today worked out with the
    // week-based year would land on another day and break these cases.
    Locale::setCurrent(Locale("zh_CN"));
    EXPECT_EQ(shown("2025-12-31 23:50", "2025-12-31 08:15"), "08:15");
    EXPECT_EQ(shown("2026-01-01 00:10", "2026-01-01 00:05"), "00:05");
    // 1767168900 is 2025-12-31 08:15 UTC, 15.75 hours before the new day, so h is -15 and the
    // yesterday pattern applies across the year's change.
    EXPECT_EQ(shown("2026-01-01 00:10", "2025-12-31 08:15"), DateFormatter(chatString("NSDateCategory.text8")).stringFromDate(Date(1767168900)));
    EXPECT_EQ(shown("2026-01-01 09:00", "2025-12-30 08:15"), "2025-12-30");
    // From milliseconds, as the conversation list asks.
    env.clock().setWallTime(1767258000); // 2026-01-01 09:00
    EXPECT_EQ(DateCategory::formattedTimeFromTimeInterval(1767254400000LL), "08:00");
}

}
}
