// Fifty 4000x3000 server pictures through the image download and cache from the fake school server,
// ten at a time as a screenful of rows asks for them: decoded under the display cap as the app
// installs it (the JPEG decoder scaling by n/8), beside the same loads decoded whole, in the same
// run. Ten photo-like pictures are made by ImageMagick in child processes and each is served under
// five addresses. Each variant starts with the memory and disk caches empty and reports the growth
// of the process's peak resident size over its own start.
#include "bench/CameraPhotoSamples.h"
#include "core/media/CappedDecode.h"
#include "core/media/ImageUtilsScreen.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Sandbox.h"
#include "platform/media/Image.h"
#include "platform/ui/ImageLoader.h"
#include "tests/support/FakeSchoolServer.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

using namespace vorlo;

namespace {

constexpr int kPhotos = 10;
constexpr int kAddressesEach = 5;
constexpr int kScreenful = 10;

const std::filesystem::path& folder()
{
    static const std::filesystem::path path = std::filesystem::temp_directory_path() / "vorlo-bench-server-pictures";
    return path;
}

// A line of /proc/self/status, in kB.
long statusKb(const std::string& key)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(key + ":", 0) == 0)
            return std::stol(line.substr(key.size() + 1));
    }
    return 0;
}

// Starts a new peak: the kernel's high-water mark of the resident size falls back to the current size.
void resetPeak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

test::FakeSchoolServer* server()
{
    static test::FakeSchoolServer* running = [] {
        auto* made = new test::FakeSchoolServer;
        if (!bench::makeCameraPhotos(folder(), "photo", kPhotos) || !made->start())
            return static_cast<test::FakeSchoolServer*>(nullptr);
        for (int i = 0; i < kPhotos; ++i) {
            std::ifstream file(folder() / ("photo" + std::to_string(i) + ".jpg"), std::ios::binary);
            std::string bytes { std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>() };
            for (int k = 0; k < kAddressesEach; ++k)
                made->answer("GET", "photos/" + std::to_string(i * kAddressesEach + k) + ".jpg",
                    test::FakeSchoolServer::Answer::text(bytes, "image/jpeg"));
        }
        Sandbox::setRoot(folder() / "sandbox");
        ImageUtilsScreen::set({ 375, 667 }, 2);
        return made;
    }();
    return running;
}

void capped()
{
    ImageLoader::shared().setDecoder([](const std::string& bytes, const std::string& url) {
        std::span<const std::uint8_t> data(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
        return CappedDecode::decodedImageWithData(data, ImageLoader::scaleOfUrl(url));
    });
}

// Loads every picture, a screenful at a time; false when one did not come.
bool loadAll()
{
    for (int first = 0; first < kPhotos * kAddressesEach; first += kScreenful) {
        int loaded = 0;
        bool failed = false;
        for (int i = first; i < first + kScreenful; ++i) {
            ImageLoader::shared().load(server()->baseUrl() + "photos/" + std::to_string(i) + ".jpg",
                [&](std::shared_ptr<Image> image, ImageLoader::Source) {
                    failed = failed || !image;
                    ++loaded;
                });
        }
        if (!RunLoop::main().runUntil([&] { return loaded == kScreenful; }, std::chrono::seconds(120)) || failed)
            return false;
    }
    return true;
}

void run(benchmark::State& state, void (*decoder)())
{
    if (!server()) {
        state.SkipWithError("could not make or serve the pictures");
        return;
    }
    long growth = 0;
    std::size_t kept = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ImageLoader::shared().reset();
        ImageLoader::shared().clearDisk();
        if (decoder)
            decoder();
        long start = statusKb("VmRSS");
        resetPeak();
        state.ResumeTiming();
        if (!loadAll()) {
            state.SkipWithError("a picture did not load");
            return;
        }
        state.PauseTiming();
        growth = std::max(growth, statusKb("VmHWM") - start);
        kept = ImageLoader::shared().memoryBytes();
        state.ResumeTiming();
    }
    ImageLoader::shared().reset();
    state.counters["peak_growth_MB"] = double(growth) / 1024;
    state.counters["memory_cache_MB"] = double(kept) / (1024 * 1024);
}

void BM_FiftyServerPicturesCapped(benchmark::State& state) { run(state, capped); }
void BM_FiftyServerPicturesWhole(benchmark::State& state) { run(state, nullptr); }

}

BENCHMARK(BM_FiftyServerPicturesCapped)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(5);
BENCHMARK(BM_FiftyServerPicturesWhole)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(5);
