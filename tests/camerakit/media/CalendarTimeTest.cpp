/*
 * Checks the conversion between Unix seconds and calendar fields both ways, the shift from NTP
 * seconds, and local time taken from the test clock.
 */
#include "platform/sdk/camerakit/media/CalendarTime.h"

#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace vorlo::test {

TEST(CalendarTime, ConvertsSecondsSince1970BothWays)
{
    struct Case {
        std::int64_t seconds;
        CalendarTime time;
    };
    // The year 2000 is a leap year and 2100 is not, so one second after 28 February 2100 ends it
    // is 1 March.
    const Case cases[] = {
        { 0, { 1970, 1, 1, 0, 0, 0 } },
        { 1391011200, { 2014, 1, 29, 16, 0, 0 } },
        { 951782400, { 2000, 2, 29, 0, 0, 0 } },
        { 4107542399, { 2100, 2, 28, 23, 59, 59 } },
        { 4107542400, { 2100, 3, 1, 0, 0, 0 } },
        { -1, { 1969, 12, 31, 23, 59, 59 } },
        { 1767225599, { 2025, 12, 31, 23, 59, 59 } },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CalendarTime::fromUnixSeconds(c.seconds), c.time) << c.seconds;
        EXPECT_EQ(c.time.toUnixSeconds(), c.seconds) << c.seconds;
    }
}

TEST(CalendarTime, NtpSecondsOfTheRtpExtensionAreUtc)
{
    // NTP counts from 1900, which is 2208988800 seconds earlier: 3600000000 - 2208988800 =
    // 1391011200.
    EXPECT_EQ(CalendarTime::ntpToUnix(3600000000u), 1391011200);
    EXPECT_EQ(CalendarTime::ntpToUnix(2208988800u), 0);
}

TEST(CalendarTime, LocalNowReadsThePlatformClockInTheLocalZone)
{
    TestEnvironment env;
    const char* previous = std::getenv("TZ");
    std::string saved = previous ? previous : "";
    // POSIX zone offsets count westwards, so CST-8 is eight hours ahead of UTC and 16:00 becomes
    // midnight of the next day.
    setenv("TZ", "CST-8", 1);
    tzset();
    env.clock().setWallTime(1391011200.5);
    EXPECT_EQ(CalendarTime::localNow(), (CalendarTime { 2014, 1, 30, 0, 0, 0 }));
    if (previous)
        setenv("TZ", saved.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}

}
