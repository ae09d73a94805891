#include "camerastream/DhavTime.h"

namespace vorlo::DhavTime {

namespace {

// Days since 1970-01-01 of a proleptic Gregorian date, and back (H. Hinnant's algorithms).
std::int64_t daysFromCivil(std::int64_t y, unsigned m, unsigned d)
{
    y -= m <= 2;
    std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    unsigned yoe = static_cast<unsigned>(y - era * 400);
    unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

void civilFromDays(std::int64_t z, std::int64_t& y, unsigned& m, unsigned& d)
{
    z += 719468;
    std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    unsigned doe = static_cast<unsigned>(z - era * 146097);
    unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    y = static_cast<std::int64_t>(yoe) + era * 400;
    unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    y += m <= 2;
}

}

std::uint32_t pack(std::int64_t seconds)
{
    std::int64_t days = seconds >= 0 ? seconds / 86400 : (seconds - 86399) / 86400;
    std::int64_t rest = seconds - days * 86400;
    std::int64_t year;
    unsigned month, day;
    civilFromDays(days, year, month, day);
    auto field = [](std::int64_t value, unsigned bits, unsigned shift) {
        return (static_cast<std::uint32_t>(value) & ((1u << bits) - 1)) << shift;
    };
    return field(year - 2000, 6, 26) | field(month, 4, 22) | field(day, 5, 17) | field(rest / 3600, 5, 12)
        | field(rest / 60 % 60, 6, 6) | field(rest % 60, 6, 0);
}

std::int64_t unpack(std::uint32_t packed)
{
    std::int64_t year = 2000 + (packed >> 26);
    unsigned month = (packed >> 22) & 0xF;
    unsigned day = (packed >> 17) & 0x1F;
    std::int64_t hour = (packed >> 12) & 0x1F;
    std::int64_t minute = (packed >> 6) & 0x3F;
    std::int64_t second = packed & 0x3F;
    return daysFromCivil(year, month, day) * 86400 + hour * 3600 + minute * 60 + second;
}

}
