// The DH separator over a 64 MiB stream of 200 KB DH frames, read 32 KB at a time as the transport
// channel does, beside plain memcpy of the same bytes in the same run.
#include "camerastream/CDHSeparator.h"
#include "platform/foundation/Log.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <vector>

using namespace vorlo;

namespace {

// Times the cutting of a prepared byte stream into frames, with a plain copy of the same bytes as
// the yardstick. Both benchmarks share one stream, built on first use and constant afterwards. The
// separator run repeats a cycle: copy into the separator's own free space, call separate with the
// number of bytes added, then look at the slots it reports. Frames of the expected length are
// counted, so a run that loses frames shows in the counter.
constexpr std::size_t kStreamSize = 64u << 20;
constexpr std::size_t kFrameSize = 200 * 1000;

const std::vector<std::uint8_t>& stream()
{
    static const std::vector<std::uint8_t> bytes = [] {
        std::vector<std::uint8_t> out;
        out.reserve(kStreamSize + kFrameSize);
        std::uint8_t fill = 0;
        // A frame takes 200,006 bytes with its header, so 335 fit in 67,108,864 bytes and the
        // stream ends on a whole frame at 67,002,010.
        while (out.size() + 6 + kFrameSize <= kStreamSize) {
            // The length is written high byte first: 200,000 is 0x00030D40, giving 0, 3, 0x0D,
            // 0x40.
            const std::uint8_t header[6] = { '$', 0, static_cast<std::uint8_t>(kFrameSize >> 24), static_cast<std::uint8_t>(kFrameSize >> 16),
                static_cast<std::uint8_t>(kFrameSize >> 8), static_cast<std::uint8_t>(kFrameSize) };
            out.insert(out.end(), header, header + 6);
            out.insert(out.end(), kFrameSize, fill++);
        }
        return out;
    }();
    return bytes;
}

void BM_DhSeparator(benchmark::State& state)
{
    Log::setLevel(LogLevel::Off);
    const auto& bytes = stream();
    std::size_t frames = 0;
    for (auto _ : state) {
        // A new separator for each pass keeps leftover bytes of one pass out of the next.
        CDHSeparator separator;
        for (std::size_t at = 0; at < bytes.size();) {
            std::size_t take = std::min(separator.freeSpaceSize(), bytes.size() - at);
            std::memcpy(separator.freeSpace(), bytes.data() + at, take);
            at += take;
            int slots = separator.separate(take);
            for (int i = 0; i < slots; ++i)
                frames += separator.slot(i).length == static_cast<int>(kFrameSize);
        }
        benchmark::DoNotOptimize(frames);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
    // Frames add up over all iterations, so the division gives the count per pass: 335 when each
    // built frame comes back with length 200,000.
    state.counters["frames"] = static_cast<double>(frames) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_DhSeparator)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_Memcpy(benchmark::State& state)
{
    const auto& bytes = stream();
    // Allocated and zeroed before timing, so the loop measures the copy and not first-touch page
    // faults.
    std::vector<std::uint8_t> target(bytes.size());
    for (auto _ : state) {
        std::memcpy(target.data(), bytes.data(), bytes.size());
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_Memcpy)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}
