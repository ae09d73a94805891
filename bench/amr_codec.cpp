// A 60-second recording (8 kHz mono WAV) turned into AMR-NB and back into WAV through the voice
// files' codec, beside bare opencore-amrnb encode and decode loops over the same samples in memory.
// The codec's path should cost at most 1.2 times the bare loops.
#include "platform/media/AmrCodec.h"
#include "platform/media/WavFile.h"

#include <opencore-amrnb/interf_dec.h>
#include <opencore-amrnb/interf_enc.h>

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <numbers>
#include <vector>

using namespace vorlo;

namespace {

const std::vector<std::int16_t>& recording()
{
    static const std::vector<std::int16_t> samples = [] {
        std::vector<std::int16_t> out(60 * 8000);
        for (std::size_t i = 0; i < out.size(); ++i) {
            const double t = double(i) / 8000;
            // A voice-like mix: two tones and a slow swell.
            out[i] = std::int16_t(9000 * std::sin(2 * std::numbers::pi * 220 * t) * (0.6 + 0.4 * std::sin(2 * std::numbers::pi * 0.5 * t))
                + 3000 * std::sin(2 * std::numbers::pi * 1330 * t));
        }
        return out;
    }();
    return samples;
}

std::filesystem::path folder()
{
    static const std::filesystem::path path = [] {
        auto made = std::filesystem::temp_directory_path() / "vorlo-bench-amr";
        std::filesystem::create_directories(made);
        WavFile::write(made / "recording.wav", {}, recording());
        return made;
    }();
    return path;
}

void BM_VoiceFilesRoundTrip(benchmark::State& state)
{
    const auto base = folder();
    for (auto _ : state) {
        bool ok = AmrCodec::encodeWavFile(base / "recording.wav", base / "recording.amr");
        ok = ok && AmrCodec::decodeToWavFile(base / "recording.amr", base / "playable.wav");
        benchmark::DoNotOptimize(ok);
    }
}

void BM_BareOpencoreLoops(benchmark::State& state)
{
    const auto& samples = recording();
    std::vector<unsigned char> coded(samples.size() / 160 * 32 + 64);
    std::vector<short> decoded(samples.size());
    for (auto _ : state) {
        void* encoder = Encoder_Interface_init(0);
        std::size_t at = 0;
        for (std::size_t i = 0; i + 160 <= samples.size(); i += 160)
            at += std::size_t(Encoder_Interface_Encode(encoder, MR122, samples.data() + i, coded.data() + at, 0));
        Encoder_Interface_exit(encoder);
        void* decoder = Decoder_Interface_init();
        for (std::size_t frame = 0, i = 0; frame < at; frame += 32, i += 160)
            Decoder_Interface_Decode(decoder, coded.data() + frame, decoded.data() + i, 0);
        Decoder_Interface_exit(decoder);
        benchmark::DoNotOptimize(decoded.data());
    }
}

}

BENCHMARK(BM_VoiceFilesRoundTrip)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareOpencoreLoops)->Unit(benchmark::kMillisecond);
