// MediaFrame: one access unit given out by the camera kit's RTP depacketizer or transport-stream
// demultiplexer, with its frame-type letter ('I', 'P', 'B', 'J', 'A', 'W') and picture facts.
#pragma once

#include <cstdint>
#include <vector>

namespace vorlo {

struct MediaFrame {
    std::vector<std::uint8_t> data;
    char type { 'P' };
    std::uint32_t timestamp { 0 }; // RTP timestamp, or 90 kHz PTS for a transport stream
    bool keyFrame { false };
    int width { 0 };
    int height { 0 };
    bool progressive { true };
};

}
