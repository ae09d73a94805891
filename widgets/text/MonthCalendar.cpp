/*
 * Answers month and day questions by handing each date to a calendar and reading back its parts.
 * Grid and month arithmetic uses the device's current calendar, the day difference is fixed to the
 * Gregorian one, and the weekday and near-day labels use the Chinese one. Results of the first
 * group can therefore change with the device's settings.
 */
#include "widgets/text/MonthCalendar.h"

#include "platform/foundation/DateFormatter.h"

#include <array>

namespace vorlo {

namespace {
constexpr std::string_view isoDayFormat = "yyyy-MM-dd";

unsigned rowsOf(unsigned days)
{
    // Rounds up to whole weeks: 28 days fill 4 rows, 29 need 5.
    return days / 7 + (days % 7 != 0 ? 1 : 0);
}
}

unsigned MonthCalendar::numberOfDaysInCurrentMonth(Date date)
{
    return static_cast<unsigned>(Calendar::current().numberOfDaysInMonth(date));
}

unsigned MonthCalendar::numberOfWeeksInCurrentMonth(Date date)
{
    // The first day's place in its week decides how many cells of the top row stay empty.
    unsigned firstWeekday = weeklyOrdinality(firstDayOfCurrentMonth(date));
    unsigned days = numberOfDaysInCurrentMonth(date);
    if (firstWeekday == 1)
        return rowsOf(days);
    // The first, partial row holds 8 - firstWeekday days.
    unsigned rest = days + firstWeekday - 8;
    // For 31 days whose first is the 6th day of its week, the top row holds 2 and the other 29
    // take 5 rows, 6 in all.
    return 1 + rowsOf(rest);
}

unsigned MonthCalendar::weeklyOrdinality(Date date)
{
    // Falls back to 1, the start of a week, when the calendar gives no ordinal, which keeps the
    // result usable in the row count.
    return static_cast<unsigned>(Calendar::current().ordinality(CalendarUnit::Day, CalendarUnit::WeekOfMonth, date).value_or(1));
}

Date MonthCalendar::firstDayOfCurrentMonth(Date date)
{
    return Calendar::current().startOfMonth(date);
}

Date MonthCalendar::lastDayOfCurrentMonth(Date date)
{
    Calendar calendar = Calendar::current();
    DateComponents parts = calendar.components(date);
    // Starts from empty parts, so the time of day of the given date is not copied. The leap-month
    // mark has to go along, because in a lunar calendar a leap month shares its number with the
    // month before it.
    DateComponents last;
    last.era = parts.era;
    last.year = parts.year;
    last.month = parts.month;
    last.leapMonth = parts.leapMonth;
    last.day = calendar.numberOfDaysInMonth(date);
    return calendar.dateFromComponents(last).value_or(date);
}

Date MonthCalendar::dayInThePreviousMonth(Date date)
{
    // Stepping back is the same addition with a negative count.
    return dayInTheFollowingMonth(date, -1);
}

Date MonthCalendar::dayInTheFollowingMonth(Date date)
{
    return dayInTheFollowingMonth(date, 1);
}

Date MonthCalendar::dayInTheFollowingMonth(Date date, std::int32_t months)
{
    return Calendar::current().addingMonths(months, date);
}

Date MonthCalendar::dayInTheFollowingDay(Date date, std::int32_t days)
{
    return Calendar::current().addingDays(days, date);
}

DateComponents MonthCalendar::YMDComponents(Date date)
{
    DateComponents all = Calendar::current().components(date);
    DateComponents ymd;
    ymd.year = all.year;
    ymd.month = all.month;
    ymd.day = all.day;
    ymd.weekday = all.weekday;
    return ymd;
}

std::optional<Date> MonthCalendar::dateFromString(std::string_view text)
{
    return DateFormatter(isoDayFormat).dateFromString(text);
}

std::string MonthCalendar::stringFromDate(Date date)
{
    return DateFormatter(isoDayFormat).stringFromDate(date);
}

long long MonthCalendar::getDayNumbertoDay(Date from, Date to)
{
    // Pinned to one calendar, so the device's choice does not affect the count.
    return Calendar(Calendar::Identifier::Gregorian).difference(CalendarUnit::Day, from, to);
}

int MonthCalendar::getWeekIntValueWithDate(Date date)
{
    return Calendar(Calendar::Identifier::Chinese).components(date).weekday;
}

std::string MonthCalendar::compareIfTodayWithDate(Date date)
{
    Calendar chinese(Calendar::Identifier::Chinese);
    DateComponents today = chinese.components(Date::now());
    DateComponents then = chinese.components(date);
    // Day numbers restart with each month, so they are subtracted only when era, year, month and
    // leap mark agree. With today on day 10, day 12 gives 2 and the label 后天.
    if (today.era == then.era && today.year == then.year && today.month == then.month
        && today.leapMonth == then.leapMonth) {
        static constexpr std::array<std::string_view, 3> near { "今天", "明天", "后天" };
        int ahead = then.day - today.day;
        // A day earlier in the month gives a negative number and falls through to the weekday
        // name, as does one 3 or more days ahead.
        if (ahead >= 0 && ahead < static_cast<int>(near.size()))
            return std::string(near[static_cast<std::size_t>(ahead)]);
    }
    return getWeekStringFromInteger(getWeekIntValueWithDate(date)).value_or("");
}

std::optional<std::string> MonthCalendar::getWeekStringFromInteger(long weekday)
{
    static constexpr std::array<std::string_view, 7> names { "周日", "周一", "周二", "周三", "周四", "周五", "周六" };
    if (weekday < 1 || weekday > 7)
        return std::nullopt;
    return std::string(names[static_cast<std::size_t>(weekday - 1)]);
}

}
