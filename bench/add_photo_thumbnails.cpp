// The add-photos grid's thumbnails of 15 camera photos of 4000x3000: each file read as the screen
// reads it and redrawn as a 135-point logo at scale 2, beside ImageMagick making the same 15
// thumbnails (270x270 pixels, one process per file) in the same run. The inputs are made by
// ImageMagick in child processes before either side runs.
#include "bench/CameraPhotoSamples.h"
#include "core/media/ImageUtils.h"
#include "core/media/ImageUtilsScreen.h"
#include "platform/media/Image.h"
#include "widgets/forms/PickedPhotos.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

using namespace vorlo;

namespace {

constexpr int kPhotos = 15;

const std::filesystem::path& folder()
{
    static const std::filesystem::path path = [] {
        auto dir = std::filesystem::temp_directory_path() / "vorlo-bench-add-photo";
        std::filesystem::create_directories(dir / "magick");
        return dir;
    }();
    return path;
}

std::filesystem::path input(int i) { return folder() / ("camera_image" + std::to_string(i) + ".jpg"); }

bool makeInputs() { return bench::makeCameraPhotos(folder(), "camera_image", kPhotos); }

void BM_OursFifteenThumbnails(benchmark::State& state)
{
    ImageUtilsScreen::set({ 375, 667 }, 2);
    if (!makeInputs()) {
        state.SkipWithError("could not make the input photos");
        return;
    }
    for (auto _ : state) {
        for (int i = 0; i < kPhotos; ++i) {
            auto logo = PickedPhotos::thumbnail(PickedPhoto(input(i).string()));
            if (!logo || logo->pixelWidth() != 270) {
                state.SkipWithError("a thumbnail failed");
                return;
            }
            benchmark::DoNotOptimize(logo);
        }
    }
}

void BM_ImageMagickFifteenThumbnails(benchmark::State& state)
{
    if (!makeInputs()) {
        state.SkipWithError("could not make the input photos");
        return;
    }
    for (auto _ : state) {
        for (int i = 0; i < kPhotos; ++i) {
            std::string command = "convert-im6.q16 '" + input(i).string() + "' -resize '270x270!' '"
                + (folder() / "magick" / ("logo" + std::to_string(i) + ".png")).string() + "'";
            if (std::system(command.c_str()) != 0) {
                state.SkipWithError("convert-im6.q16 failed");
                return;
            }
        }
    }
}

}

BENCHMARK(BM_OursFifteenThumbnails)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_ImageMagickFifteenThumbnails)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);
