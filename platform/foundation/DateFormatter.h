// DateFormatter: writes and reads dates with LDML patterns ("yyyy-MM-dd HH:mm:ss", "yyyyMMddHHmmss",
// "HH:mm:ss"), in the device's calendar, locale and time zone unless others are set. Reading is
// strict: the whole text must match the pattern and name a real date.
//
//     DateFormatter formatter("yyyy-MM-dd");
//     formatter.setTimeZone(TimeZone::gmt());
//     std::optional<Date> day = formatter.dateFromString("2026-02-17");
#pragma once

#include "platform/foundation/Calendar.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/TimeZone.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace vorlo {

class DateFormatter {
public:
    explicit DateFormatter(std::string_view pattern = {});
    ~DateFormatter();
    DateFormatter(const DateFormatter&) = delete;
    DateFormatter& operator=(const DateFormatter&) = delete;
    DateFormatter(DateFormatter&&) noexcept;
    DateFormatter& operator=(DateFormatter&&) noexcept;

    const std::string& dateFormat() const { return m_pattern; }
    void setDateFormat(std::string_view pattern);
    const TimeZone& timeZone() const { return m_timeZone; }
    void setTimeZone(const TimeZone& zone);
    const Locale& locale() const { return m_locale; }
    void setLocale(const Locale& locale);
    Calendar::Identifier calendar() const { return m_calendar; }
    void setCalendar(Calendar::Identifier calendar);

    std::string stringFromDate(Date date) const;
    std::optional<Date> dateFromString(std::string_view text) const;

private:
    struct Impl;
    const Impl& impl() const;

    std::string m_pattern;
    TimeZone m_timeZone { TimeZone::current() };
    Locale m_locale { Locale::current() };
    Calendar::Identifier m_calendar { Calendar::currentIdentifier() };
    mutable std::unique_ptr<Impl> m_impl;
};

}
