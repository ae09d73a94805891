/*
 * Turns dates into text and text into dates through one ICU formatter built from four settings:
 * pattern, time zone, locale and calendar. Each setter stores its value and drops the built
 * formatter, so the next conversion rebuilds it through impl(). The const conversions fill that
 * cache without a lock, so threads must not share one object unguarded.
 */
#include "platform/foundation/DateFormatter.h"

#include "platform/foundation/IcuSupport.h"

#include <unicode/smpdtfmt.h>

namespace vorlo {

using icu_support::millisecondsPerSecond;

// The ICU formatter, built on first use after a setting changed.
struct DateFormatter::Impl {
    std::unique_ptr<icu::SimpleDateFormat> format;
};

DateFormatter::DateFormatter(std::string_view pattern)
    : m_pattern(pattern)
{
}

// Defined here because unique_ptr needs the complete Impl to delete it.
DateFormatter::~DateFormatter() = default;
DateFormatter::DateFormatter(DateFormatter&&) noexcept = default;
DateFormatter& DateFormatter::operator=(DateFormatter&&) noexcept = default;

void DateFormatter::setDateFormat(std::string_view pattern)
{
    m_pattern = pattern;
    m_impl.reset();
}

void DateFormatter::setTimeZone(const TimeZone& zone)
{
    m_timeZone = zone;
    m_impl.reset();
}

void DateFormatter::setLocale(const Locale& locale)
{
    m_locale = locale;
    m_impl.reset();
}

void DateFormatter::setCalendar(Calendar::Identifier calendar)
{
    m_calendar = calendar;
    m_impl.reset();
}

const DateFormatter::Impl& DateFormatter::impl() const
{
    if (!m_impl) {
        m_impl = std::make_unique<Impl>();
        UErrorCode status = U_ZERO_ERROR;
        auto locale = icu_support::locale(m_locale, m_calendar == Calendar::Identifier::Chinese ? "chinese" : "gregorian");
        auto format = std::make_unique<icu::SimpleDateFormat>(icu_support::unicode(m_pattern), locale, status);
        // When ICU refuses the settings, an Impl with a null format stays cached: conversions give
        // nothing until a setter resets it.
        if (U_SUCCESS(status)) {
            // ICU takes ownership of the zone, hence the release().
            format->adoptTimeZone(icu_support::zone(m_timeZone).release());
            format->setLenient(false);
            m_impl->format = std::move(format);
        }
    }
    return *m_impl;
}

std::string DateFormatter::stringFromDate(Date date) const
{
    const auto& format = impl().format;
    if (!format)
        return {};
    icu::UnicodeString out;
    format->format(date.secondsSince1970() * millisecondsPerSecond, out);
    return icu_support::utf8(out);
}

std::optional<Date> DateFormatter::dateFromString(std::string_view text) const
{
    const auto& format = impl().format;
    if (!format || text.empty())
        return std::nullopt;
    icu::UnicodeString input = icu_support::unicode(text);
    icu::ParsePosition position(0);
    std::unique_ptr<icu::Calendar> calendar(format->getCalendar()->clone());
    // Cleared so that fields the pattern lacks do not come from the current time; "HH:mm" reads as
    // a time on 1970-01-01.
    calendar->clear();
    format->parse(input, *calendar, position);
    // Parsing may stop early without an error: "2026-02-17x" ends at index 10 of 11 and is
    // refused.
    if (position.getErrorIndex() >= 0 || position.getIndex() != input.length())
        return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    // The clone is not lenient either, so a date such as February 30 fails here, when the fields
    // are resolved.
    UDate ms = calendar->getTime(status);
    if (U_FAILURE(status))
        return std::nullopt;
    return Date(ms / millisecondsPerSecond);
}

}
