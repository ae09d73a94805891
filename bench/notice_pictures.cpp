// Nine 4000x3000 photos prepared for a notice: bounded by PhotoUploadSizeLimit, encoded at the cache
// quality and written to a cache folder. Our decoder-scaled path beside ImageMagick doing the same
// nine in the same run. The inputs are made by ImageMagick in child processes, so this process holds
// no large picture before ours run; the growth of its peak resident size over our nine is reported.
#include "bench/CameraPhotoSamples.h"
#include "core/media/ImageUtils.h"
#include "core/media/ImageUtilsScreen.h"
#include "platform/media/Image.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using namespace vorlo;

namespace {

constexpr int kPictures = 9;

const std::filesystem::path& folder()
{
    static const std::filesystem::path path = [] {
        auto dir = std::filesystem::temp_directory_path() / "vorlo-bench-notice-pictures";
        std::filesystem::create_directories(dir / "cache");
        std::filesystem::create_directories(dir / "magick");
        return dir;
    }();
    return path;
}

std::filesystem::path input(int i) { return folder() / ("photo" + std::to_string(i) + ".jpg"); }

bool makeInputs() { return bench::makeCameraPhotos(folder(), "photo", kPictures); }

long peakResidentKb()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

std::vector<std::uint8_t> readFile(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return { std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>() };
}

// One notice picture: decoded straight to the bound's pixels (the decoder scales by n/8), bounded,
// encoded at the cache quality and written.
bool prepare(int i)
{
    Size limit = ImageUtils::photoUploadSizeLimit();
    double scale = ImageUtilsScreen::scale();
    auto bytes = readFile(input(i));
    auto picture = Image::fromDataFitting(bytes, { limit.width * scale, limit.height * scale }, scale);
    auto bounded = ImageUtils::scaleImage(picture, limit.width, limit.height);
    if (!bounded)
        return false;
    auto jpeg = bounded->jpegData(ImageUtils::cacheJpegQuality);
    std::ofstream out(folder() / "cache" / ("notice" + std::to_string(i) + ".jpg"), std::ios::binary);
    out.write(reinterpret_cast<const char*>(jpeg.data()), std::streamsize(jpeg.size()));
    return !jpeg.empty() && bool(out);
}

void BM_OursNinePictures(benchmark::State& state)
{
    ImageUtilsScreen::set({ 375, 667 }, 2);
    if (!makeInputs()) {
        state.SkipWithError("could not make the input pictures");
        return;
    }
    // Taken once, so that every repetition reports the growth over the process's peak before ours ran.
    static const long before = peakResidentKb();
    for (auto _ : state) {
        for (int i = 0; i < kPictures; ++i) {
            if (!prepare(i)) {
                state.SkipWithError("a picture failed");
                return;
            }
        }
    }
    state.counters["peak_growth_MB"] = double(peakResidentKb() - before) / 1024;
    state.counters["peak_MB"] = double(peakResidentKb()) / 1024;
}

void BM_ImageMagickNinePictures(benchmark::State& state)
{
    if (!makeInputs()) {
        state.SkipWithError("could not make the input pictures");
        return;
    }
    // 4000x3000 into 360x480 points at scale 2: 720x540 pixels, quality 50.
    for (auto _ : state) {
        for (int i = 0; i < kPictures; ++i) {
            std::string command = "convert-im6.q16 '" + input(i).string() + "' -resize 720x540 -quality 50 '"
                + (folder() / "magick" / ("notice" + std::to_string(i) + ".jpg")).string() + "'";
            if (std::system(command.c_str()) != 0) {
                state.SkipWithError("convert-im6.q16 failed");
                return;
            }
        }
    }
}

}

BENCHMARK(BM_OursNinePictures)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_ImageMagickNinePictures)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);
