// MonthCalendar: month arithmetic on a date for the month calendar grids and the end dates of
// service packages, in the device's calendar and zone; plus today / tomorrow / weekday labels.
//
//     Date next = MonthCalendar::dayInTheFollowingMonth(start, 3);
//     unsigned rows = MonthCalendar::numberOfWeeksInCurrentMonth(day);
#pragma once

#include "platform/foundation/Calendar.h"
#include "platform/foundation/Date.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vorlo {

class MonthCalendar {
public:
    MonthCalendar() = delete;

    static unsigned numberOfDaysInCurrentMonth(Date date);
    // The rows of a month grid whose weeks start on the calendar's first weekday.
    static unsigned numberOfWeeksInCurrentMonth(Date date);
    // 1 to 7, counted from the calendar's first weekday.
    static unsigned weeklyOrdinality(Date date);
    static Date firstDayOfCurrentMonth(Date date);
    static Date lastDayOfCurrentMonth(Date date);
    static Date dayInThePreviousMonth(Date date);
    static Date dayInTheFollowingMonth(Date date);
    static Date dayInTheFollowingMonth(Date date, std::int32_t months);
    static Date dayInTheFollowingDay(Date date, std::int32_t days);
    // Year, month, day and weekday.
    static DateComponents YMDComponents(Date date);
    // "yyyy-MM-dd" texts.
    static std::optional<Date> dateFromString(std::string_view text);
    static std::string stringFromDate(Date date);
    // Whole days from `from` to `to`, Gregorian.
    static long long getDayNumbertoDay(Date from, Date to);
    // 1 Sunday to 7 Saturday, in the Chinese calendar.
    static int getWeekIntValueWithDate(Date date);
    // "今天", "明天", "后天" (compared in the Chinese calendar), else "周日" to "周六".
    static std::string compareIfTodayWithDate(Date date);
    // "周日" for 1 to "周六" for 7; none for any other number.
    static std::optional<std::string> getWeekStringFromInteger(long weekday);
};

}
