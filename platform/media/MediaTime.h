// MediaTime: a time in a media file or a player as a value over a timescale (value / timescale
// seconds), so that whole-second arithmetic on it is exact, as the platform's media times are.
#pragma once

#include <cmath>
#include <cstdint>

namespace vorlo {

struct MediaTime {
    std::int64_t value { 0 };
    std::int32_t timescale { 600 };

    static MediaTime fromSeconds(double seconds, std::int32_t timescale = 600)
    {
        return { std::llround(seconds * timescale), timescale };
    }
    static MediaTime zero() { return {}; }

    double seconds() const { return timescale > 0 ? double(value) / timescale : 0; }
    bool operator==(const MediaTime& other) const { return value * other.timescale == other.value * timescale; }
};

// A stretch of media time: a start and a duration.
struct MediaTimeRange {
    MediaTime start;
    MediaTime duration;
    double endSeconds() const { return start.seconds() + duration.seconds(); }
};

}
