/*
 * Does calendar arithmetic on top of ICU. The ICU object a Calendar holds supplies the settings
 * (zone, locale, first weekday), and each date operation works on a clone of it, so a date set for
 * one call does not show in the next. Seconds become ICU's milliseconds on the way in and are
 * turned back on the way out. An ICU error shows as 0, the unchanged date or none, depending on
 * the operation.
 */
#include "platform/foundation/Calendar.h"

#include "platform/foundation/IcuSupport.h"

#include <unicode/calendar.h>

#include <cmath>

namespace vorlo {

using icu_support::millisecondsPerSecond;

// Keeps the ICU types out of the header.
struct Calendar::Impl {
    std::unique_ptr<icu::Calendar> calendar;

    // A working copy set to `date`, so that const operations never share ICU state.
    std::unique_ptr<icu::Calendar> at(Date date) const
    {
        std::unique_ptr<icu::Calendar> copy(calendar->clone());
        UErrorCode status = U_ZERO_ERROR;
        copy->setTime(date.secondsSince1970() * millisecondsPerSecond, status);
        return copy;
    }
};

namespace {

const char* calendarType(Calendar::Identifier identifier)
{
    return identifier == Calendar::Identifier::Chinese ? "chinese" : "gregorian";
}

UCalendarDateFields icuField(CalendarUnit unit)
{
    switch (unit) {
    case CalendarUnit::Era: return UCAL_ERA;
    case CalendarUnit::Year: return UCAL_YEAR;
    case CalendarUnit::Month: return UCAL_MONTH;
    case CalendarUnit::Day: return UCAL_DATE;
    case CalendarUnit::Hour: return UCAL_HOUR_OF_DAY;
    case CalendarUnit::Minute: return UCAL_MINUTE;
    case CalendarUnit::Second: return UCAL_SECOND;
    case CalendarUnit::Weekday: return UCAL_DAY_OF_WEEK;
    case CalendarUnit::WeekOfMonth: return UCAL_WEEK_OF_MONTH;
    case CalendarUnit::WeekOfYear: return UCAL_WEEK_OF_YEAR;
    }
    return UCAL_DATE;
}

// get may have to compute the fields first and can fail there; a failure reads as 0.
int field(const icu::Calendar& calendar, UCalendarDateFields which)
{
    UErrorCode status = U_ZERO_ERROR;
    int value = calendar.get(which, status);
    return U_SUCCESS(status) ? value : 0;
}

// A failure gives the start of 1970.
Date dateOf(const icu::Calendar& calendar)
{
    UErrorCode status = U_ZERO_ERROR;
    UDate ms = calendar.getTime(status);
    return Date(U_SUCCESS(status) ? ms / millisecondsPerSecond : 0);
}

}

Calendar::Calendar(Identifier identifier)
    : m_identifier(identifier)
    , m_timeZone(TimeZone::current())
    , m_impl(std::make_unique<Impl>())
{
    UErrorCode status = U_ZERO_ERROR;
    // createInstance takes ownership of the zone, hence the release().
    m_impl->calendar.reset(icu::Calendar::createInstance(icu_support::zone(m_timeZone).release(),
        icu_support::locale(Locale::current(), calendarType(identifier)), status));
    if (U_FAILURE(status) || !m_impl->calendar) {
        // ICU calls return at once when handed a failed status, so it must be reset before the
        // second attempt, which asks for the same kind of calendar in GMT with the root locale.
        status = U_ZERO_ERROR;
        m_impl->calendar.reset(icu::Calendar::createInstance(icu::TimeZone::getGMT()->clone(),
            icu::Locale::createFromName(identifier == Identifier::Chinese ? "root@calendar=chinese" : "root@calendar=gregorian"), status));
    }
}

// Defined here because unique_ptr needs the complete Impl to delete it.
Calendar::~Calendar() = default;

Calendar::Calendar(const Calendar& other)
    : m_identifier(other.m_identifier)
    , m_timeZone(other.m_timeZone)
    , m_impl(std::make_unique<Impl>())
{
    // Cloned, so that a later setTimeZone or setFirstWeekday on one copy leaves the other alone.
    m_impl->calendar.reset(other.m_impl->calendar->clone());
}

Calendar& Calendar::operator=(const Calendar& other)
{
    if (this != &other) {
        m_identifier = other.m_identifier;
        m_timeZone = other.m_timeZone;
        m_impl->calendar.reset(other.m_impl->calendar->clone());
    }
    return *this;
}

Calendar Calendar::current()
{
    return Calendar(currentIdentifier());
}

Calendar::Identifier Calendar::currentIdentifier()
{
    return Locale::current().identifier().find("calendar=chinese") != std::string::npos ? Identifier::Chinese : Identifier::Gregorian;
}

void Calendar::setTimeZone(const TimeZone& zone)
{
    m_timeZone = zone;
    // adoptTimeZone takes ownership of the pointer. Both the member and the ICU object must change
    // together, or timeZone() would disagree with the results.
    m_impl->calendar->adoptTimeZone(icu_support::zone(zone).release());
}

int Calendar::firstWeekday() const
{
    return static_cast<int>(m_impl->calendar->getFirstDayOfWeek());
}

void Calendar::setFirstWeekday(int weekday)
{
    // A value outside 1 to 7 is ignored and the old first day stays. ICU numbers weekdays the same
    // way, so the cast needs no shift.
    if (weekday >= 1 && weekday <= 7)
        m_impl->calendar->setFirstDayOfWeek(static_cast<UCalendarDaysOfWeek>(weekday));
}

DateComponents Calendar::components(Date date) const
{
    auto cal = m_impl->at(date);
    DateComponents c;
    c.era = field(*cal, UCAL_ERA);
    c.year = field(*cal, UCAL_YEAR);
    // ICU counts months from 0, so January's 0 becomes 1; dateFromComponents takes the 1 off
    // again.
    c.month = field(*cal, UCAL_MONTH) + 1;
    c.day = field(*cal, UCAL_DATE);
    c.hour = field(*cal, UCAL_HOUR_OF_DAY);
    c.minute = field(*cal, UCAL_MINUTE);
    c.second = field(*cal, UCAL_SECOND);
    // floor keeps the fraction positive before 1970 too: -0.25 has the floor -1, leaving 0.75, or
    // 750000000 ns. The remainder turns a fraction that rounds up to a full 1000000000 into 0, so
    // the field stays below one second.
    double wholeSeconds = std::floor(date.secondsSince1970());
    c.nanosecond = static_cast<long>(std::llround((date.secondsSince1970() - wholeSeconds) * 1e9) % 1000000000);
    c.weekday = field(*cal, UCAL_DAY_OF_WEEK);
    c.leapMonth = m_identifier == Identifier::Chinese && field(*cal, UCAL_IS_LEAP_MONTH) != 0;
    return c;
}

std::optional<Date> Calendar::dateFromComponents(const DateComponents& c) const
{
    std::unique_ptr<icu::Calendar> cal(m_impl->calendar->clone());
    // An era of 0 or less is replaced by that of the current Clock's time, so such a result
    // depends on the installed clock.
    int era = c.era > 0 ? c.era : field(*m_impl->at(Date::now()), UCAL_ERA);
    // Without clear() the clone's own fields, such as its milliseconds, would leak into the
    // result.
    cal->clear();
    cal->set(UCAL_ERA, era);
    cal->set(UCAL_YEAR, c.year);
    cal->set(UCAL_MONTH, c.month - 1);
    if (m_identifier == Identifier::Chinese)
        cal->set(UCAL_IS_LEAP_MONTH, c.leapMonth ? 1 : 0);
    cal->set(UCAL_DATE, c.day);
    cal->set(UCAL_HOUR_OF_DAY, c.hour);
    cal->set(UCAL_MINUTE, c.minute);
    cal->set(UCAL_SECOND, c.second);
    UErrorCode status = U_ZERO_ERROR;
    // The fields set above are resolved into a time only here, so this is where ICU reports a
    // combination it refuses.
    UDate ms = cal->getTime(status);
    if (U_FAILURE(status))
        return std::nullopt;
    // The nanoseconds are added after the conversion, since ICU's fields stop at milliseconds.
    return Date(ms / millisecondsPerSecond + static_cast<double>(c.nanosecond) / 1e9);
}

Date Calendar::adding(CalendarUnit unit, int amount, Date date) const
{
    auto cal = m_impl->at(date);
    UErrorCode status = U_ZERO_ERROR;
    // A step of one Weekday counts as one day.
    cal->add(icuField(unit == CalendarUnit::Weekday ? CalendarUnit::Day : unit), amount, status);
    return U_SUCCESS(status) ? dateOf(*cal) : date;
}

long long Calendar::difference(CalendarUnit unit, Date from, Date to) const
{
    auto cal = m_impl->at(from);
    UErrorCode status = U_ZERO_ERROR;
    // fieldDifference also moves the calendar forward by the units it counted, which is harmless
    // on a working copy. From 10 January to 9 March in months it gives 1, as the second month is
    // not complete.
    int32_t count = cal->fieldDifference(to.secondsSince1970() * millisecondsPerSecond, icuField(unit), status);
    return U_SUCCESS(status) ? count : 0;
}

std::optional<int> Calendar::ordinality(CalendarUnit smaller, CalendarUnit larger, Date date) const
{
    auto cal = m_impl->at(date);
    bool week = larger == CalendarUnit::WeekOfMonth || larger == CalendarUnit::WeekOfYear;
    // Adding 7 keeps the remainder from going negative. With Monday (2) first, Sunday (1) gives (1
    // - 2 + 7) % 7 + 1 = 7 and Monday gives 1.
    if (smaller == CalendarUnit::Day && week)
        return (field(*cal, UCAL_DAY_OF_WEEK) - firstWeekday() + 7) % 7 + 1;
    if (smaller == CalendarUnit::Day && larger == CalendarUnit::Month)
        return field(*cal, UCAL_DATE);
    if (smaller == CalendarUnit::Day && larger == CalendarUnit::Year)
        return field(*cal, UCAL_DAY_OF_YEAR);
    if (smaller == CalendarUnit::WeekOfMonth && larger == CalendarUnit::Month)
        return field(*cal, UCAL_WEEK_OF_MONTH);
    return std::nullopt;
}

int Calendar::numberOfDaysInMonth(Date date) const
{
    auto cal = m_impl->at(date);
    UErrorCode status = U_ZERO_ERROR;
    // The actual maximum depends on the month the copy is set to: 28 or 29 for a Gregorian
    // February, whereas a plain maximum would give 31.
    int days = cal->getActualMaximum(UCAL_DATE, status);
    return U_SUCCESS(status) ? days : 0;
}

Date Calendar::startOfDay(Date date) const
{
    auto cal = m_impl->at(date);
    // The milliseconds must go too, or a fraction of a second would remain and two dates of one
    // day could compare as different. Midnight is that of this calendar's zone.
    for (auto which : { UCAL_HOUR_OF_DAY, UCAL_MINUTE, UCAL_SECOND, UCAL_MILLISECOND })
        cal->set(which, 0);
    return dateOf(*cal);
}

Date Calendar::startOfMonth(Date date) const
{
    auto cal = m_impl->at(date);
    // Moves to day 1 with the time of day kept; startOfDay then removes the time on a fresh copy.
    cal->set(UCAL_DATE, 1);
    return startOfDay(dateOf(*cal));
}

}
