// Nine 4000x3000 library photos through the photo-source pop's hand-over (each decoded at the
// full-screen size and fitted into the upload bound for selectOk), beside ImageMagick resizing the
// same nine files to 720x960 in the same run.
#include "albums/upload/SelectPhotoPop.h"
#include "albums/upload/VLAssetsViewController.h"

#include "platform/media/Asset.h"
#include "platform/media/Image.h"
#include "platform/media/ImageContext.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

using namespace vorlo;

namespace {

constexpr int photoCount = 9;

const std::filesystem::path& folder()
{
    // The folder is created on the first call; later calls return the stored path.
    static const std::filesystem::path path = [] {
        auto dir = std::filesystem::temp_directory_path() / "vorlo-bench-album-pick";
        std::filesystem::create_directories(dir);
        return dir;
    }();
    return path;
}

// Nine photo-like pictures: colour bands and hard-edged shapes, each a little different.
const std::vector<std::filesystem::path>& photos()
{
    // Drawing and encoding happen once per process, on the first call. Both benchmarks call
    // photos() before their timed loops, so this cost stays out of the results and both read the
    // same files.
    static const std::vector<std::filesystem::path> paths = [] {
        std::vector<std::filesystem::path> list;
        for (int n = 0; n < photoCount; ++n) {
            ImageContext context({ 4000, 3000 }, true, 1);
            for (int band = 0; band < 30; ++band)
                context.fillRect({ 0, band * 100.0, 4000, 100 }, Color::rgb(40 + band * 7, 120 + (band * 13 + n * 9) % 100, 220 - band * 5));
            for (int i = 0; i < 300; ++i) {
                // The start wraps at 3900 across and 2900 down, while n shifts it from photo to
                // photo. For i = 10 and n = 1, x is 4001 - 3900 = 101 and y is 2127, with a shape
                // of 50 by 40. A wide shape can run past the right edge.
                double x = std::fmod(i * 397.0 + n * 31, 3900), y = std::fmod(i * 211.0 + n * 17, 2900);
                context.fillRect({ x, y, 40.0 + i % 90, 30.0 + i % 70 }, Color::rgb((i * 37) % 256, (i * 91 + n) % 256, (i * 53) % 256));
            }
            auto bytes = context.image()->jpegData(0.9);
            auto path = folder() / ("photo" + std::to_string(n) + ".jpg");
            // The temporary stream closes at the end of this statement, so the file is complete
            // before its path is listed.
            std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
            list.push_back(path);
        }
        return list;
    }();
    return paths;
}

// Counts the delivered images without keeping them, so that memory doesn't grow with the
// iterations.
struct CountingDelegate : SelectPhotoPopDelegrate {
    void selectOk(const std::vector<std::shared_ptr<Image>>& images) override { delivered += images.size(); }
    std::size_t delivered { 0 };
};

void BM_SelectOkNinePhotos(benchmark::State& state)
{
    // The assets, the delegate and the picker are built once and reused; a timed pass covers a new
    // pop and its hand-over.
    std::vector<std::shared_ptr<Asset>> assets;
    for (std::size_t i = 0; i < photos().size(); ++i)
        assets.push_back(std::make_shared<Asset>(photos()[i], "assets-library://bench/" + std::to_string(i), AssetType::Photo, 0));
    auto delegate = std::make_shared<CountingDelegate>();
    auto picker = std::make_shared<VLAssetsViewController>(photoCount);
    for (auto _ : state) {
        auto pop = std::make_shared<SelectPhotoPop>(Rect { 0, 0, 375, 667 }, -1);
        pop->setDelegrate(delegate);
        pop->didSelectAssets(*picker, assets);
    }
    // Each pass must deliver nine images, so 4 iterations must end at 36. A shortfall means that
    // photos were dropped or not yet delivered when the loop ended, and the time would then not
    // cover the whole job.
    if (delegate->delivered != static_cast<std::size_t>(state.iterations()) * photoCount)
        state.SkipWithError("not every photo was delivered");
}

void BM_ImageMagickResizeNinePhotos(benchmark::State& state)
{
    // Called for its side effect: the input files must exist before timing starts.
    photos();
    for (auto _ : state) {
        for (std::size_t i = 0; i < photos().size(); ++i) {
            // Without a "!" the size is a bound that keeps the proportions, so 4000x3000 becomes
            // 720x540. The PPM output is uncompressed, which keeps encoding cost out of the
            // comparison.
            const std::string command = "convert-im6.q16 '" + photos()[i].string() + "' -resize 720x960 '"
                + (folder() / ("im6-" + std::to_string(i) + ".ppm")).string() + "'";
            if (std::system(command.c_str()) != 0) {
                state.SkipWithError("convert-im6.q16 failed");
                return;
            }
        }
    }
}

}

// Wall-clock time is used because ImageMagick works in child processes, whose CPU time isn't part
// of this process's own.
BENCHMARK(BM_SelectOkNinePhotos)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_ImageMagickResizeNinePhotos)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);
