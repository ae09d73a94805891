/*
 * Maps zone identifiers to ICU's time-zone data and keeps a process-wide current zone behind a
 * mutex. That zone is detected from the host on first use and stays cached until it is replaced or
 * reset. Only the identifier is stored, so each offset query builds the ICU zone anew.
 */
#include "platform/foundation/TimeZone.h"

#include <unicode/timezone.h>

#include <memory>
#include <mutex>

namespace vorlo {

namespace {

std::mutex s_mutex;
std::optional<TimeZone> s_current;

std::string utf8(const icu::UnicodeString& text)
{
    std::string out;
    text.toUTF8String(out);
    return out;
}

std::unique_ptr<icu::TimeZone> icuZone(std::string_view identifier)
{
    return std::unique_ptr<icu::TimeZone>(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(identifier)));
}

}

TimeZone TimeZone::current()
{
    std::lock_guard lock(s_mutex);
    if (!s_current) {
        std::unique_ptr<icu::TimeZone> host(icu::TimeZone::detectHostTimeZone());
        icu::UnicodeString id;
        // When the host's zone cannot be determined, GMT stands in for it.
        s_current = TimeZone(host && *host != icu::TimeZone::getUnknown() ? utf8(host->getID(id)) : "GMT");
    }
    return *s_current;
}

void TimeZone::setCurrent(const TimeZone& zone)
{
    std::lock_guard lock(s_mutex);
    s_current = zone;
}

void TimeZone::resetCurrent()
{
    std::lock_guard lock(s_mutex);
    s_current.reset();
}

TimeZone TimeZone::gmt()
{
    return TimeZone("GMT");
}

std::optional<TimeZone> TimeZone::named(std::string_view identifier)
{
    auto zone = icuZone(identifier);
    // ICU answers an unknown identifier with its special unknown zone rather than null, so the
    // result has to be compared with it.
    if (!zone || *zone == icu::TimeZone::getUnknown())
        return std::nullopt;
    icu::UnicodeString id;
    return TimeZone(utf8(zone->getID(id)));
}

int TimeZone::secondsFromGmt(Date date) const
{
    auto zone = icuZone(m_identifier);
    int32_t raw = 0, dst = 0;
    UErrorCode status = U_ZERO_ERROR;
    // ICU takes and returns milliseconds, and `false` marks the moment as GMT, not local time. Raw
    // offset and daylight saving come separately: 3600000 + 3600000 gives 7200 seconds.
    zone->getOffset(date.secondsSince1970() * 1000.0, false, raw, dst, status);
    return U_SUCCESS(status) ? (raw + dst) / 1000 : 0;
}

}
