// DhavTime: the packed date and time of a DHAV header (year - 2000, month, day, hour, minute, second
// in 6/4/5/5/6/6 bits) from and to seconds since 1970 (UTC).
#pragma once

#include <cstdint>

namespace vorlo::DhavTime {

std::uint32_t pack(std::int64_t secondsSince1970);
std::int64_t unpack(std::uint32_t packed);

}
