/*
 * Checks how dates turn into text and back under different patterns, zones and locales, and where
 * the device's zone, locale and clock come from. The fixture sets Shanghai and zh_CN for its
 * tests, some of which switch the zone midway. Most expectations rest on one instant, midnight UTC
 * at the start of 2026, which is 08:00 in Shanghai. The closing tests leave the fixture and work
 * on named zones, POSIX locale names, the test clock and environment variables.
 */
#include "platform/foundation/DateFormatter.h"

#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

using namespace vorlo;

namespace {

// Sets the device's zone and locale for one test and restores the host's afterwards.
class DeviceZone : public ::testing::Test {
protected:
    void SetUp() override { use("Asia/Shanghai"); Locale::setCurrent(Locale("zh_CN")); }
    void TearDown() override
    {
        TimeZone::resetCurrent();
        Locale::resetCurrent();
    }
    static void use(const char* zone) { TimeZone::setCurrent(*TimeZone::named(zone)); }

    test::TestEnvironment m_env;
};

constexpr double newYear2026Utc = 1767225600.0; // 2026-01-01 00:00:00 UTC

}

TEST_F(DeviceZone, WritesServerPatternsInTheDeviceZone)
{
    // The half second shows as 500 under SSS and is dropped, not rounded up, by the patterns
    // without it.
    Date date(newYear2026Utc + 0.5);
    struct Case {
        const char* pattern;
        const char* expected;
    };
    // The last pattern shows that Chinese characters pass through as literal text without quotes.
    for (Case c : { Case { "yyyy-MM-dd HH:mm:ss", "2026-01-01 08:00:00" }, { "yyyy-MM-dd", "2026-01-01" },
             { "yyyyMMddHHmmss", "20260101080000" }, { "yyyyMMddHHmmssSSS", "20260101080000500" },
             { "MM-dd HH:mm", "01-01 08:00" }, { "今天 HH:mm", "今天 08:00" } })
        EXPECT_EQ(DateFormatter(c.pattern).stringFromDate(date), c.expected) << c.pattern;
}

TEST_F(DeviceZone, ReadsWhatItWritesInEachZone)
{
    for (const char* zone : { "Asia/Shanghai", "America/New_York", "Europe/Berlin", "GMT" }) {
        use(zone);
        for (const char* pattern : { "yyyy-MM-dd HH:mm:ss", "yyyyMMddHHmmss" }) {
            DateFormatter formatter(pattern);
            // The instants have whole seconds because the patterns hold no fraction. The second is
            // 2026-07-01 01:02:03 UTC, summer time in New York and Berlin; 0.0 falls in 1969 in
            // New York; the last is 29 February 2000.
            for (double seconds : { newYear2026Utc, newYear2026Utc + 181 * 86400 + 3723, 0.0, 951782400.0 }) {
                auto text = formatter.stringFromDate(Date(seconds));
                auto back = formatter.dateFromString(text);
                ASSERT_TRUE(back) << zone << " " << text;
                EXPECT_EQ(back->secondsSince1970(), seconds) << zone << " " << text;
            }
        }
    }
}

TEST_F(DeviceZone, ReadsInTheDeviceZone)
{
    EXPECT_EQ(DateFormatter("yyyy-MM-dd HH:mm:ss").dateFromString("2026-01-01 08:00:00"), Date(newYear2026Utc));
    // Text without a time reads as midnight in the device's zone, eight hours before midnight UTC.
    EXPECT_EQ(DateFormatter("yyyy-MM-dd").dateFromString("2026-01-01"), Date(newYear2026Utc - 8 * 3600));
    // Noon on 1 July is 16:00 UTC here: 1767225600 plus 181 days and 16 hours gives 1782921600.
    use("America/New_York");
    // Summer time: four hours behind GMT.
    EXPECT_EQ(DateFormatter("yyyy-MM-dd HH:mm:ss").dateFromString("2026-07-01 12:00:00"), Date(1782921600.0));
}

TEST_F(DeviceZone, RejectsTextThatDoesNotRead)
{
    DateFormatter formatter("yyyy-MM-dd HH:mm:ss");
    // The whole text has to match, so one trailing character is enough for a refusal. Fields out
    // of range are refused too: 30 February does not roll over into March.
    for (const char* text : { "", "abc", "2026-01-01", "2026-01-01 10:00:00x", "2026-02-30 10:00:00", "2026-13-01 10:00:00",
             "2026-01-01 25:00:00", "2026/01/01 10:00:00" })
        EXPECT_FALSE(formatter.dateFromString(text)) << text;
    EXPECT_FALSE(DateFormatter("yyyy-MM-dd").dateFromString("2025-02-29"));
    EXPECT_TRUE(DateFormatter("yyyy-MM-dd").dateFromString("2024-02-29"));
}

TEST_F(DeviceZone, AGmtFormatterIgnoresTheDeviceZone)
{
    DateFormatter formatter("HH:mm:ss");
    // 3725 seconds are 1 h 2 min 5 s. With no date in the pattern, reading assumes 1 January 1970,
    // so in GMT the same number comes back; Shanghai would have written 09:02:05.
    formatter.setTimeZone(TimeZone::gmt());
    EXPECT_EQ(formatter.stringFromDate(Date(3725)), "01:02:05");
    EXPECT_EQ(formatter.dateFromString("01:02:05"), Date(3725));
    EXPECT_EQ(formatter.timeZone().identifier(), "GMT");
}

TEST_F(DeviceZone, SettingsChangeTheOutput)
{
    DateFormatter formatter("yyyy-MM-dd HH:mm");
    EXPECT_EQ(formatter.stringFromDate(Date(newYear2026Utc)), "2026-01-01 08:00");
    // Tokyo is one hour ahead of Shanghai. The change applies to a formatter that has already been
    // used, so nothing from the first call may stick.
    formatter.setTimeZone(*TimeZone::named("Asia/Tokyo"));
    EXPECT_EQ(formatter.stringFromDate(Date(newYear2026Utc)), "2026-01-01 09:00");
    formatter.setDateFormat("EEE");
    // The locale decides the weekday's name: the same Thursday is "Thu" in English and "周四" in
    // Chinese.
    formatter.setLocale(Locale("en_US"));
    EXPECT_EQ(formatter.stringFromDate(Date(newYear2026Utc)), "Thu");
    formatter.setLocale(Locale("zh_CN"));
    EXPECT_EQ(formatter.stringFromDate(Date(newYear2026Utc)), "周四");
}

TEST(TimeZone, KnowsNamedZonesAndRefusesUnknownOnes)
{
    // An unknown name gives no zone at all, not GMT as a silent substitute.
    EXPECT_FALSE(TimeZone::named("Mars/Olympus"));
    auto shanghai = TimeZone::named("Asia/Shanghai");
    ASSERT_TRUE(shanghai);
    // Offsets are positive east of Greenwich and are asked for a given instant, since summer time
    // changes them: New York is at -4 hours in July.
    EXPECT_EQ(shanghai->secondsFromGmt(Date(newYear2026Utc)), 8 * 3600);
    EXPECT_EQ(TimeZone::named("America/New_York")->secondsFromGmt(Date(1782921600.0)), -4 * 3600);
    EXPECT_EQ(TimeZone::gmt().secondsFromGmt(Date(0)), 0);
}

TEST(Locale, ComesFromThePosixVariables)
{
    // The encoding after the dot and the modifier after the at sign are dropped; "C" and an empty
    // value both give en_US_POSIX.
    EXPECT_EQ(Locale::fromPosix("zh_CN.UTF-8").identifier(), "zh_CN");
    EXPECT_EQ(Locale::fromPosix("de_DE@euro").identifier(), "de_DE");
    EXPECT_EQ(Locale::fromPosix("C").identifier(), "en_US_POSIX");
    EXPECT_EQ(Locale::fromPosix("").identifier(), "en_US_POSIX");
}

TEST(Date, NowFollowsTheInstalledClock)
{
    test::TestEnvironment env;
    EXPECT_EQ(Date::now(), Date(newYear2026Utc));
    // Moves the test clock, so 90 seconds pass for Date::now without waiting.
    env.advanceBy(seconds(90));
    EXPECT_EQ(Date::now().secondsSince(Date(newYear2026Utc)), 90.0);
}

namespace {
// Sets an environment variable for one scope and puts the old value back.
class ScopedEnv {
public:
    // Keeps the name as a bare pointer, so it must outlive the object, as a literal does. The old
    // value is copied into a string because setenv may invalidate what getenv returned.
    ScopedEnv(const char* name, const char* value)
        : m_name(name)
    {
        if (const char* old = std::getenv(name))
            m_old = old;
        ::setenv(name, value, 1);
    }
    ~ScopedEnv()
    {
        // An unset variable and an empty one are different states, so a variable that was missing
        // before is removed again.
        if (m_old)
            ::setenv(m_name, m_old->c_str(), 1);
        else
            ::unsetenv(m_name);
    }
    // A copy would restore the variable a second time, so copying is ruled out.
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* m_name;
    std::optional<std::string> m_old;
};
}

TEST(DeviceDefaults, ZoneFromTzAndLocaleFromLang)
{
    ScopedEnv tz("TZ", "Asia/Tokyo");
    // A non-empty LC_ALL overrides LANG, so it is emptied to let LANG decide, whatever the host
    // has set.
    ScopedEnv all("LC_ALL", "");
    ScopedEnv lang("LANG", "zh_CN.UTF-8");
    // The variables must be in place before the resets, which drop any zone and locale held so far
    // so that the defaults come from the environment.
    TimeZone::resetCurrent();
    Locale::resetCurrent();
    EXPECT_EQ(TimeZone::current().identifier(), "Asia/Tokyo");
    EXPECT_EQ(Locale::current().identifier(), "zh_CN");
    EXPECT_EQ(DateFormatter("HH:mm").stringFromDate(Date(newYear2026Utc)), "09:00");
    // A zone set explicitly wins over TZ, which still says Tokyo here.
    TimeZone::setCurrent(TimeZone::gmt());
    EXPECT_EQ(DateFormatter("HH:mm").stringFromDate(Date(newYear2026Utc)), "00:00");
    TimeZone::resetCurrent();
    Locale::resetCurrent();
}
