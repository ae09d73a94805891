// TimeZone: an IANA time zone by identifier ("Asia/Shanghai", "GMT"). The device's zone comes from
// TZ (else the host's setting) and can be replaced, as tests and the settings screen do.
//
//     TimeZone::setCurrent(*TimeZone::named("Asia/Shanghai"));
#pragma once

#include "platform/foundation/Date.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace vorlo {

class TimeZone {
public:
    // The zone that formatters and calendars use unless told otherwise.
    static TimeZone current();
    static void setCurrent(const TimeZone& zone);
    // Forgets a zone set by setCurrent and goes back to the host's (TZ).
    static void resetCurrent();

    static TimeZone gmt();
    // A zone known to the time-zone database; none for an unknown identifier.
    static std::optional<TimeZone> named(std::string_view identifier);

    const std::string& identifier() const { return m_identifier; }
    // The zone's offset from GMT at the given moment, daylight saving included.
    int secondsFromGmt(Date date) const;

    bool operator==(const TimeZone&) const = default;

private:
    explicit TimeZone(std::string identifier)
        : m_identifier(std::move(identifier))
    {
    }

    std::string m_identifier;
};

}
