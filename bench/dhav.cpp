// Building DHAV frames of 200 KB (prepare, payload copy, header sum, extensions, payload word sum,
// trailer), the payload checksum alone, and reading the frames back.
#include "camerastream/CDHAVStream.h"
#include "camerastream/CDHFrame.h"
#include "camerastream/DhavChecksum.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

using namespace vorlo;

namespace {

// Measures writing a DHAV frame, two checksums over its payload, and parsing a finished frame, all
// on the same generated 200,000 bytes. Building takes three steps in a fixed order: prepare gives
// the total size and the header length, the caller copies the payload in behind the header, and
// write completes the buffer. The read benchmark does this once before timing and then feeds the
// same frame to one stream object again and again.
constexpr std::size_t kPayload = 200 * 1000;

std::vector<std::uint8_t> payload()
{
    std::vector<std::uint8_t> bytes(kPayload);
    // The cast keeps the low eight bits, so the bytes run 7, 138, 13, 144 and so on. As 131 is
    // odd, each byte value turns up once in every 256 bytes.
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>(i * 131 + 7);
    return bytes;
}

void BM_DhavBuild(benchmark::State& state)
{
    auto data = payload();
    CDHFrame builder;
    builder.setFrameType('I');
    builder.setVideoSize(1280, 720);
    builder.setCodec(2);
    std::vector<std::uint8_t> frame;
    std::uint32_t sequence = 0;
    for (auto _ : state) {
        builder.setSequence(sequence++);
        int headerLength = 0;
        // The buffer is kept between iterations, so resizing to an unchanged length allocates
        // nothing. prepare also fills headerLength, which the copy below needs.
        frame.resize(builder.prepare(static_cast<std::uint32_t>(data.size()), headerLength));
        std::memcpy(frame.data() + headerLength, data.data(), data.size());
        // write receives just the pointer, so the buffer must already have its full prepared size
        // and hold the payload.
        builder.write(frame.data());
        benchmark::DoNotOptimize(frame.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kPayload));
}
BENCHMARK(BM_DhavBuild)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_DhavWordSum(benchmark::State& state)
{
    auto data = payload();
    for (auto _ : state)
        benchmark::DoNotOptimize(DhavChecksum::wordSum32(data.data(), data.size()));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kPayload));
}
BENCHMARK(BM_DhavWordSum)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_DhavCrc32(benchmark::State& state)
{
    auto data = payload();
    for (auto _ : state)
        benchmark::DoNotOptimize(DhavChecksum::crc32(data.data(), data.size()));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kPayload));
}
BENCHMARK(BM_DhavCrc32)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_DhavRead(benchmark::State& state)
{
    auto data = payload();
    CDHFrame builder;
    builder.setFrameType('P');
    int headerLength = 0;
    std::vector<std::uint8_t> frame(builder.prepare(static_cast<std::uint32_t>(data.size()), headerLength));
    std::memcpy(frame.data() + headerLength, data.data(), data.size());
    builder.write(frame.data());
    CDHAVStream stream;
    int good = 0;
    // Set before the first input call; good is captured by reference and counts the frames
    // reported without error.
    stream.setFrameCallback([&](const DhavFrameInfo& info, const std::uint8_t*) { good += info.error == DHAV_OK; });
    for (auto _ : state)
        stream.input(frame.data(), frame.size());
    benchmark::DoNotOptimize(good);
    // Counts the whole frame, header and trailer included, whereas the build benchmark counts
    // payload bytes alone.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * frame.size()));
}
BENCHMARK(BM_DhavRead)->Repetitions(5)->ReportAggregatesOnly(true);

}
