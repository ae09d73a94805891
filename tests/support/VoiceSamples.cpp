#include "tests/support/VoiceSamples.h"

#include "tests/support/ImageTools.h"

#include "platform/media/WavFile.h"

#include <cmath>
#include <numbers>

namespace vorlo::test {

void ToneSource::fill(std::span<std::int16_t> samples, const PcmFormat& format)
{
    for (auto& s : samples) {
        const double t = double(position++) / format.sampleRate;
        s = std::int16_t(std::lround(amplitude * 32767 * std::sin(2 * std::numbers::pi * frequency * t)));
    }
}

std::optional<std::vector<std::int16_t>> referenceAmrDecode(const std::filesystem::path& amr, const std::filesystem::path& scratch)
{
    bool ok = false;
    runCommand("gst-launch-1.0 -q filesrc location=" + quoted(amr) + " ! amrparse ! avdec_amrnb ! audioconvert ! audioresample"
            + " ! audio/x-raw,format=S16LE,rate=8000,channels=1 ! wavenc ! filesink location=" + quoted(scratch) + " 2>&1",
        &ok);
    if (!ok)
        return std::nullopt;
    auto wav = WavFile::read(scratch);
    if (!wav || wav->format != PcmFormat { 8000, 1, 16 })
        return std::nullopt;
    return std::move(wav->samples);
}

double energyShareNear(std::span<const std::int16_t> samples, int sampleRate, double frequency, double band)
{
    const std::size_t n = samples.size();
    double total = 0;
    for (std::int16_t s : samples)
        total += double(s) * double(s);
    if (n == 0 || total == 0)
        return 0;
    // Parseval: the DFT's bins hold n times the energy; a real signal's energy is split between a
    // bin and its mirror, so the bins of one side count twice.
    const double spacing = double(sampleRate) / double(n);
    const auto first = std::size_t(std::max(1.0, std::ceil((frequency - band) / spacing)));
    const auto last = std::size_t(std::floor((frequency + band) / spacing));
    double inBand = 0;
    for (std::size_t k = first; k <= last && k < n / 2; ++k) {
        double re = 0;
        double im = 0;
        const double step = 2 * std::numbers::pi * double(k) / double(n);
        for (std::size_t i = 0; i < n; ++i) {
            re += samples[i] * std::cos(step * double(i));
            im -= samples[i] * std::sin(step * double(i));
        }
        inBand += re * re + im * im;
    }
    return 2 * inBand / (double(n) * total);
}

double bestCorrelation(std::span<const std::int16_t> a, std::span<const std::int16_t> b, int maxLag)
{
    double best = -1;
    for (int lag = -maxLag; lag <= maxLag; ++lag) {
        double ab = 0;
        double aa = 0;
        double bb = 0;
        for (std::size_t i = 0; i < a.size(); ++i) {
            const auto j = std::ptrdiff_t(i) + lag;
            if (j < 0 || std::size_t(j) >= b.size())
                continue;
            ab += double(a[i]) * b[std::size_t(j)];
            aa += double(a[i]) * a[i];
            bb += double(b[std::size_t(j)]) * b[std::size_t(j)];
        }
        if (aa > 0 && bb > 0)
            best = std::max(best, ab / std::sqrt(aa * bb));
    }
    return best;
}

}
