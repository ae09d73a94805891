/*
 * Converts between calendar dates and seconds since 1970 with integer arithmetic. Years are
 * counted from 1 March, which puts the leap day last; fromUnixSeconds() undoes what
 * daysFromCivil() and toUnixSeconds() compute. localNow() leaves the time zone to localtime_r.
 */
#include "platform/sdk/camerakit/media/CalendarTime.h"

#include "platform/foundation/Clock.h"

#include <cmath>
#include <ctime>

namespace vorlo {

namespace {
constexpr std::int64_t kSecondsPerDay = 86400;

// Rounds down where plain division truncates: second -1 falls on day -1 with 86399 seconds left,
// not on day 0 with a negative time.
std::int64_t floorDiv(std::int64_t a, std::int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }
}

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's civil-date algorithm).
std::int64_t CalendarTime::daysFromCivil(int year, int month, int day)
{
    std::int64_t y = std::int64_t(year) - (month <= 2 ? 1 : 0);
    std::int64_t era = floorDiv(y, 400);
    std::int64_t yearOfEra = y - era * 400;
    // With March as month 0, (153 * m + 2) / 5 is the number of days before month m: 0, 31, 61.
    std::int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

CalendarTime CalendarTime::fromUnixSeconds(std::int64_t seconds)
{
    std::int64_t days = floorDiv(seconds, kSecondsPerDay);
    std::int64_t rest = seconds - days * kSecondsPerDay;
    std::int64_t z = days + 719468;
    std::int64_t era = floorDiv(z, 146097);
    std::int64_t dayOfEra = z - era * 146097;
    // Takes the leap days out before dividing: day 1460, the first leap day of the era, gives 1459
    // / 365 = year 3, not 4.
    std::int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    std::int64_t mp = (5 * dayOfYear + 2) / 153;
    CalendarTime t;
    t.day = static_cast<int>(dayOfYear - (153 * mp + 2) / 5 + 1);
    t.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    // January and February end the March-based year, so they belong to the next calendar year.
    t.year = static_cast<int>(yearOfEra + era * 400 + (t.month <= 2 ? 1 : 0));
    t.hour = static_cast<int>(rest / 3600);
    t.minute = static_cast<int>(rest / 60 % 60);
    t.second = static_cast<int>(rest % 60);
    return t;
}

std::int64_t CalendarTime::toUnixSeconds() const
{
    return daysFromCivil(year, month, day) * kSecondsPerDay + hour * 3600 + minute * 60 + second;
}

CalendarTime CalendarTime::localNow()
{
    std::time_t now = static_cast<std::time_t>(std::floor(Clock::current().secondsSince1970()));
    std::tm local {};
    // If the conversion fails, the UTC fields stand in for local time.
    if (!localtime_r(&now, &local))
        return fromUnixSeconds(now);
    return { local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec };
}

}
