// Calendar: calendar arithmetic and date components in the Gregorian or the Chinese calendar, in a
// time zone (the device's by default). Components follow the platform: months from 1, weekdays
// 1 (Sunday) to 7 (Saturday); in the Chinese calendar the year is the year of the 60-year cycle, the
// era the cycle, and a leap month carries the number of the month it repeats.
//
//     Calendar chinese(Calendar::Identifier::Chinese);
//     DateComponents c = chinese.components(date);   // c.month == 1, c.day == 1 on New Year
#pragma once

#include "platform/foundation/Date.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/TimeZone.h"

#include <memory>
#include <optional>

namespace vorlo {

enum class CalendarUnit { Era, Year, Month, Day, Hour, Minute, Second, Weekday, WeekOfMonth, WeekOfYear };

struct DateComponents {
    int era { 0 }; // 0 in dateFromComponents: the calendar's present era
    int year { 0 };
    int month { 1 };
    int day { 1 };
    int hour { 0 };
    int minute { 0 };
    int second { 0 };
    long nanosecond { 0 };
    int weekday { 0 }; // filled by components(); dateFromComponents ignores it
    bool leapMonth { false };
};

class Calendar {
public:
    enum class Identifier { Gregorian, Chinese };

    explicit Calendar(Identifier identifier = Identifier::Gregorian);
    ~Calendar();
    Calendar(const Calendar& other);
    Calendar& operator=(const Calendar& other);

    // The device's calendar: the Chinese one when the device locale asks for it
    // ("zh_CN@calendar=chinese"), else the Gregorian one; in the device's zone.
    static Calendar current();
    static Identifier currentIdentifier();

    Identifier identifier() const { return m_identifier; }
    const TimeZone& timeZone() const { return m_timeZone; }
    void setTimeZone(const TimeZone& zone);
    // 1 (Sunday) to 7 (Saturday); from the locale by default.
    int firstWeekday() const;
    void setFirstWeekday(int weekday);

    DateComponents components(Date date) const;
    // Lenient, as the platform's: a day 32 runs into the next month. None when ICU refuses.
    std::optional<Date> dateFromComponents(const DateComponents& components) const;
    // Calendar arithmetic: adding a month keeps the day, or the month's last day when it is shorter.
    Date adding(CalendarUnit unit, int amount, Date date) const;
    Date addingDays(int days, Date date) const { return adding(CalendarUnit::Day, days, date); }
    Date addingMonths(int months, Date date) const { return adding(CalendarUnit::Month, months, date); }
    // Whole units from `from` to `to`, truncated towards zero (negative when `to` is earlier).
    long long difference(CalendarUnit unit, Date from, Date to) const;

    // The position of the smaller unit within the larger one, from 1: (Day, Weekday-week) counts from
    // firstWeekday. Supported: (Day, WeekOfMonth or WeekOfYear), (Day, Month), (Day, Year),
    // (WeekOfMonth, Month); none for any other pair.
    std::optional<int> ordinality(CalendarUnit smaller, CalendarUnit larger, Date date) const;
    int numberOfDaysInMonth(Date date) const;
    Date startOfDay(Date date) const;
    Date startOfMonth(Date date) const;

private:
    struct Impl;
    Identifier m_identifier { Identifier::Gregorian };
    TimeZone m_timeZone;
    std::unique_ptr<Impl> m_impl;
};

}
