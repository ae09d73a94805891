// CalendarDayModel: one day of the video calendar's month grid: its Gregorian date, weekday, how it
// is drawn (its style) and its Chinese lunar day and festival.
#pragma once

#include "platform/foundation/Date.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace vorlo {

class CalendarDayModel {
public:
    enum Style : std::int64_t {
        Filler = 0,      // before the month's first day; drawn empty
        OutOfRange = 1,  // grey, cannot be picked
        Weekday = 2,     // allowed
        Weekend = 3,     // an allowed Saturday or Sunday
        Picked = 4,
    };

    static std::shared_ptr<CalendarDayModel> calendarDayWithYear(std::uint64_t year, std::uint64_t month, std::uint64_t day);

    // The start of the day in the device's calendar.
    Date date() const;
    // "yyyy-MM-dd".
    std::string toString() const;
    bool isWeekend() const { return week == 1 || week == 7; }

    std::uint64_t year { 0 };
    std::uint64_t month { 0 };
    std::uint64_t day { 0 };
    // 1 Sunday ... 7 Saturday, for days of the shown month.
    std::uint64_t week { 0 };
    std::int64_t style { Filler };
    std::string Chinese_calendar;
    std::optional<std::string> holiday;
};

}
