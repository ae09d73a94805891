// A 4000x3000 photo shrunk to fit 720x960 and saved at quality 50: our decoder-scaled path beside
// ImageMagick's resize and beside djpeg's 1/4 scale piped into cjpeg, in the same run.
#include "platform/media/Image.h"
#include "platform/media/ImageContext.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using namespace vorlo;

namespace {

// Times three ways to turn one large JPEG into a small one, each reading the input from disk and
// writing its result to a shared temporary folder. The input is drawn and saved once per process,
// when a benchmark first asks for its path, which happens before the timed loop. The library path
// works inside this process, while the other two hand a command line to the shell through run.
const std::filesystem::path& folder()
{
    static const std::filesystem::path path = [] {
        auto dir = std::filesystem::temp_directory_path() / "vorlo-bench-image-scale";
        std::filesystem::create_directories(dir);
        return dir;
    }();
    return path;
}

// A photo-like picture: smooth colour fields, shapes with hard edges and fine stripes.
const std::filesystem::path& input()
{
    static const std::filesystem::path path = [] {
        ImageContext context({ 4000, 3000 }, true, 1);
        // Thirty bands of 100 fill the 3000 height, and the colour sums stay within a byte: the
        // last band is 243, 197, 75.
        for (int band = 0; band < 30; ++band)
            context.fillRect({ 0, band * 100.0, 4000, 100 }, Color::rgb(40 + band * 7, 120 + (band * 13) % 100, 220 - band * 5));
        for (int i = 0; i < 400; ++i) {
            // The multipliers scatter the shapes in a repeatable way: i = 10 gives x = 70, y =
            // 2110 and a size of 50 by 40.
            double x = std::fmod(i * 397.0, 3900), y = std::fmod(i * 211.0, 2900);
            context.fillRect({ x, y, 40.0 + i % 90, 30.0 + i % 70 }, Color::rgb((i * 37) % 256, (i * 91) % 256, (i * 53) % 256));
        }
        for (int x = 0; x < 4000; x += 6)
            context.fillRect({ double(x), 1400, 2, 400 }, Color::white(0.1));
        auto bytes = context.image()->jpegData(0.92);
        auto file = folder() / "in.jpg";
        // The temporary stream closes at the end of this statement, so the file is complete before
        // its path is handed out.
        std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        return file;
    }();
    return path;
}

void run(benchmark::State& state, const std::string& command)
{
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError(("failed: " + command).c_str());
            // The library needs the loop to be left by hand after SkipWithError.
            break;
        }
    }
}

void BM_VorloFitAndEncode(benchmark::State& state)
{
    auto in = input(), out = folder() / "vorlo.jpg";
    for (auto _ : state) {
        std::ifstream file(in, std::ios::binary);
        std::vector<std::uint8_t> bytes { std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>() };
        // The width is the tighter limit: 720 / 4000 = 0.18 against 960 / 3000 = 0.32, so the
        // fitted size is 720 by 540.
        auto image = Image::fromDataFitting(bytes, { 720, 960 });
        auto encoded = image->jpegData(0.5);
        std::ofstream(out, std::ios::binary).write(reinterpret_cast<const char*>(encoded.data()), std::streamsize(encoded.size()));
        benchmark::DoNotOptimize(encoded.data());
    }
}

void BM_ImageMagickResize(benchmark::State& state)
{
    auto in = input();
    run(state, "convert-im6.q16 '" + in.string() + "' -resize 720x960 -quality 50 '" + (folder() / "im6.jpg").string() + "'");
}

void BM_DjpegQuarterCjpeg(benchmark::State& state)
{
    auto in = input();
    // A quarter scale gives 1000 by 750, so this pipeline encodes more pixels than a 720 by 540
    // result has.
    run(state, "djpeg -scale 1/4 '" + in.string() + "' | cjpeg -quality 50 > '" + (folder() / "djpeg.jpg").string() + "'");
}

}

// Real time is needed for a fair comparison, because CPU time spent in the shell's child processes
// is not charged to this process.
BENCHMARK(BM_VorloFitAndEncode)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(7)->ReportAggregatesOnly(true);
BENCHMARK(BM_ImageMagickResize)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(7)->ReportAggregatesOnly(true);
BENCHMARK(BM_DjpegQuarterCjpeg)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(7)->ReportAggregatesOnly(true);
