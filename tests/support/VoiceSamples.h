// What the voice tests measure sound with: a sine tone as a recorder's sample source, GStreamer's
// own AMR-NB decoder as the reference, the share of a signal's energy near one frequency, and the
// best normalised correlation of two signals over a range of lags.
#pragma once

#include "platform/media/AudioSampleSource.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

namespace vorlo::test {

// A sine tone of a given amplitude (0 to 1 of full scale).
struct ToneSource : AudioSampleSource {
    explicit ToneSource(double amplitude, double frequency = 400)
        : amplitude(amplitude)
        , frequency(frequency)
    {
    }
    void fill(std::span<std::int16_t> samples, const PcmFormat& format) override;

    double amplitude;
    double frequency;
    std::uint64_t position { 0 };
};

// The samples (8 kHz mono) that GStreamer's avdec_amrnb makes of an AMR file, written through
// `scratch`; none when the decoder is missing or fails.
std::optional<std::vector<std::int16_t>> referenceAmrDecode(const std::filesystem::path& amr, const std::filesystem::path& scratch);

// The share (0 to 1) of the signal's energy within `band` Hz of `frequency`.
double energyShareNear(std::span<const std::int16_t> samples, int sampleRate, double frequency, double band = 10);

// The largest normalised correlation of `a` and `b` with `b` shifted by up to `maxLag` samples.
double bestCorrelation(std::span<const std::int16_t> a, std::span<const std::int16_t> b, int maxLag);

}
