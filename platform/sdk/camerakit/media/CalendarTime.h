// CalendarTime: a Gregorian calendar date and time of day, converted from and to seconds since
// 1970 (UTC, no leap seconds) and from the NTP seconds that RTP senders stamp (RFC 3550).
//
//     CalendarTime t = CalendarTime::fromUnixSeconds(CalendarTime::ntpToUnix(ntpSeconds));
#pragma once

#include <cstdint>

namespace vorlo {

struct CalendarTime {
    int year { 1970 };
    int month { 1 }; // 1-12
    int day { 1 }; // 1-31
    int hour { 0 };
    int minute { 0 };
    int second { 0 };

    static constexpr std::int64_t kNtpToUnixOffset = 2208988800; // 1900-01-01 to 1970-01-01

    static CalendarTime fromUnixSeconds(std::int64_t seconds);
    std::int64_t toUnixSeconds() const;
    // The current wall time of the platform clock in the device's time zone.
    static CalendarTime localNow();

    static std::int64_t ntpToUnix(std::uint32_t ntpSeconds) { return std::int64_t(ntpSeconds) - kNtpToUnixOffset; }
    static std::int64_t daysFromCivil(int year, int month, int day);

    bool operator==(const CalendarTime&) const = default;
};

}
