// H264Sps: the picture facts of an H.264 sequence parameter set (ITU-T H.264 7.3.2.1.1) that the
// camera kit reports with a key frame: size after cropping and whether frames are progressive.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace vorlo {

struct H264Sps {
    int profile { 0 };
    int level { 0 };
    int width { 0 };
    int height { 0 };
    bool progressive { true };

    // `nal` is the whole NAL unit with its one-byte header (type 7, or type 15 for a subset SPS
    // whose leading seq_parameter_set_data is read). None when the unit is cut short or corrupt.
    static std::optional<H264Sps> parse(std::span<const std::uint8_t> nal);
};

// Removes the emulation-prevention bytes (00 00 03 -> 00 00) of a NAL unit's payload.
std::vector<std::uint8_t> removeEmulationPrevention(std::span<const std::uint8_t> bytes);

}
