// KitClock: the camera kit's millisecond and microsecond tick clocks, read from Clock::current() so
// that tests move them with a ManualClock.
#pragma once

#include <cstdint>

namespace vorlo {

class KitClock {
public:
    static std::int64_t milliseconds();
    static std::int64_t microseconds();
    // Seconds since 1970 (wall time).
    static std::int64_t secondsSince1970();
};

}
