// WavFile: the PCM WAV files that recording, playback and the voice conversions use: reading a
// file's format and samples, and writing one whole. WavWriter writes one as it grows.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

namespace vorlo {

struct PcmFormat {
    int sampleRate { 8000 };
    int channels { 1 };
    int bitsPerSample { 16 };
    bool operator==(const PcmFormat&) const = default;

    int bytesPerFrame() const { return channels * bitsPerSample / 8; }
};

struct WavFile {
    PcmFormat format;
    // 16-bit samples, channels interleaved (8-bit files are widened).
    std::vector<std::int16_t> samples;

    double duration() const;

    // None unless the file is a RIFF WAVE of linear PCM, 8 or 16 bits, with a "data" chunk. A data
    // chunk longer than the file (a recording cut short) is read as far as it goes.
    static std::optional<WavFile> read(const std::filesystem::path& path);
    // The most sample bytes the header's 32-bit sizes can count.
    static constexpr std::uint32_t maxDataBytes = (0xFFFFFFFFu - 36) & ~1u;

    // Writes the whole file; false when it cannot be written or holds more than `maxDataBytes`.
    static bool write(const std::filesystem::path& path, const PcmFormat& format, const std::vector<std::int16_t>& samples);

    // The 44-byte header of a 16-bit PCM file with `dataBytes` of samples.
    static std::vector<std::uint8_t> header(const PcmFormat& format, std::uint32_t dataBytes);
};

}
