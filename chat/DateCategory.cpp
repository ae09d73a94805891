/*
 * Turns a timestamp into text in steps: the number is scaled to seconds, its distance in whole
 * hours from today's midnight is taken, and that count together with the locale's clock style
 * picks the pattern for a fresh formatter. The current time and zone are read again at each call,
 * so the same message can read differently a day later.
 */
#include "chat/DateCategory.h"

#include "chat/ChatStrings.h"
#include "platform/foundation/Calendar.h"
#include "platform/foundation/DateTemplate.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/TimeZone.h"

namespace vorlo {

namespace {

constexpr double kMillisecondThreshold = 140000000000.0;

// The pattern of the band that `hours` after the start of today falls in.
std::string patternForHours(long long hours, bool twelveHour)
{
    // The count is already truncated, so each limit takes in its whole hour: on a day without a
    // clock change 6:59 gives 6 and text9, 15:20 gives 15 and text11.
    if (hours >= 0 && hours <= 24) {
        if (!twelveHour)
            return "HH:mm";
        if (hours <= 6)
            return chatString("NSDateCategory.text9");
        if (hours <= 11)
            return chatString("NSDateCategory.text10");
        if (hours <= 17)
            return chatString("NSDateCategory.text11");
        return chatString("NSDateCategory.text12");
    }
    if (hours >= -24 && hours <= -1)
        return chatString(twelveHour ? "NSDateCategory.text13" : "NSDateCategory.text8");
    return "yyyy-MM-dd";
}

}

Date DateCategory::dateWithTimeIntervalInMilliSecondSince1970(double interval)
{
    // 1,700,000,000,000 becomes 1,700,000,000, while 1,700,000,000 passes through as it is.
    if (interval > kMillisecondThreshold)
        interval /= 1000;
    return Date(interval);
}

std::string DateCategory::formattedTimeFromTimeInterval(std::int64_t milliseconds)
{
    return formattedTime(dateWithTimeIntervalInMilliSecondSince1970(static_cast<double>(milliseconds)));
}

long long DateCategory::hoursAfterDate(Date date, Date other)
{
    return static_cast<long long>(date.secondsSince(other) / 3600);
}

std::string DateCategory::formattedTime(Date date)
{
    Calendar calendar(Calendar::Identifier::Gregorian);
    calendar.setTimeZone(TimeZone::current());
    Date startOfToday = calendar.startOfDay(Date::now());
    long long hours = hoursAfterDate(date, startOfToday);
    // The template letter j asks for the locale's preferred hour form; an "a" in the answer is the
    // day-period mark of a 12-hour clock.
    bool twelveHour = dateFormatFromTemplate("j", Locale::current()).find('a') != std::string::npos;
    return DateFormatterCategory::dateFormatterWithFormat(patternForHours(hours, twelveHour)).stringFromDate(date);
}

DateFormatter DateFormatterCategory::dateFormatterWithFormat(std::string_view format)
{
    return DateFormatter(format);
}

}
