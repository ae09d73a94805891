// Date: a moment in time as seconds since 1 January 1970 UTC, as the platform's date type holds it.
// Date::now() reads the current Clock, so tests that install a ManualClock control "now".
#pragma once

#include <compare>

namespace vorlo {

class Date {
public:
    Date() = default;
    explicit Date(double secondsSince1970)
        : m_seconds(secondsSince1970)
    {
    }

    static Date now();

    double secondsSince1970() const { return m_seconds; }
    Date adding(double seconds) const { return Date(m_seconds + seconds); }
    double secondsSince(Date other) const { return m_seconds - other.m_seconds; }

    auto operator<=>(const Date&) const = default;

private:
    double m_seconds { 0 };
};

}
