// The album upload row's picture making for one 4000x3000 camera file (a face-cropped square
// thumbnail and the upload image fitted into the upload bound, both encoded as JPEG at quality
// 1.0), beside ImageMagick making the same two files in the same run; and 5,000 records arriving
// as 100 pages of 50 into the photo list base (merging, day sections, row heights), beside 100 bare
// copies of the growing list.
#include "albums/photos/SchoolPhotoBaseViewController.h"
#include "albums/photos/SchoolPhotoCell.h"
#include "albums/upload/UploadImageView.h"

#include "platform/media/Image.h"
#include "platform/media/ImageContext.h"
#include "platform/ui/Screen.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

using namespace vorlo;

namespace {

const std::filesystem::path& cameraFile()
{
    // The picture is drawn and encoded once per process; later calls return the path. Both picture
    // benchmarks fetch it before their timed loops.
    static const std::filesystem::path path = [] {
        auto dir = std::filesystem::temp_directory_path() / "vorlo-bench-album-upload";
        std::filesystem::create_directories(dir);
        ImageContext context({ 4000, 3000 }, true, 1);
        for (int band = 0; band < 30; ++band)
            context.fillRect({ 0, band * 100.0, 4000, 100 }, Color::rgb(40 + band * 7, 120 + band * 3, 220 - band * 5));
        for (int i = 0; i < 300; ++i)
            context.fillRect({ std::fmod(i * 397.0, 3900), std::fmod(i * 211.0, 2900), 40.0 + i % 90, 30.0 + i % 70 },
                Color::rgb((i * 37) % 256, (i * 91) % 256, (i * 53) % 256));
        auto bytes = context.image()->jpegData(0.9);
        auto file = dir / "camera.jpg";
        std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return file;
    }();
    return path;
}

void BM_UploadRowPictures(benchmark::State& state)
{
    // The size and scale are set before any picture or row is made, so that the result doesn't
    // depend on which benchmark ran earlier.
    Screen::main().set({ 375, 667 }, 2);
    const PickedPhoto photo = cameraFile().string();
    std::size_t bytes = 0;
    for (auto _ : state) {
        auto images = UploadImageView::makeUploadImages(photo, UploadTaskClassAlbum);
        // Both entries are dereferenced below, so a missing picture ends the run with an error
        // instead.
        if (!images[0] || !images[1]) {
            state.SkipWithError("no pictures");
            return;
        }
        // Encoding belongs to the measured work, as ImageMagick also writes JPEG files. Summing
        // the sizes keeps the encoded bytes in use.
        bytes += images[0]->jpegData(1.0).size() + images[1]->jpegData(1.0).size();
    }
    benchmark::DoNotOptimize(bytes);
}

void BM_ImageMagickUploadPictures(benchmark::State& state)
{
    const std::string in = cameraFile().string();
    const auto dir = cameraFile().parent_path();
    // The centred crop takes 500 pixels off the left and right of the 4000x3000 picture, +repage
    // drops the crop's offset, and "!" forces exactly 270x270.
    const std::string thumb = "convert-im6.q16 '" + in + "' -gravity center -crop 3000x3000+0+0 +repage -resize 270x270! -quality 100 '"
        + (dir / "thumb.jpg").string() + "'";
    // This size is a bound that keeps the proportions, so the result is 720x540.
    const std::string upload = "convert-im6.q16 '" + in + "' -resize 720x960 -quality 100 '" + (dir / "upload.jpg").string() + "'";
    for (auto _ : state) {
        // One pass starts two processes, one after the other; the second is skipped when the first
        // fails.
        if (std::system(thumb.c_str()) != 0 || std::system(upload.c_str()) != 0) {
            state.SkipWithError("convert-im6.q16 failed");
            return;
        }
    }
}

Json page(int number)
{
    Json records = Json::array();
    for (int i = 0; i < 50; ++i) {
        // Numbers the record across all pages, so ids are unique and fall as pages go on: page 2
        // starts at n = 100 with id 99900.
        const int n = number * 50 + i;
        // Sixty records in a row share a day and 600 share a month, so n = 130 falls on
        // 2016-01-12. As a page holds 50, days cross page borders: records 50 to 59 on page 1
        // belong to the day that page 0 began. The 5,000 records cover 84 days, in months 01 to
        // 09.
        records.push_back({ { "id", 100000 - n }, { "type", n % 7 == 0 ? 1 : 0 }, { "url", "album/p" + std::to_string(n) + ".jpg" },
            { "logoUrl", "album/t" + std::to_string(n) + ".jpg" },
            { "createTime", "2016-" + std::string(n / 600 < 9 ? "0" : "") + std::to_string(n / 600 + 1) + "-1" + std::to_string(n / 60 % 10) + " 10:00:00" } });
    }
    return records;
}

// Fixes the base's two constructor arguments, so the benchmark can make a list without passing
// any.
struct Grouping : SchoolPhotoBaseViewController {
    Grouping()
        : SchoolPhotoBaseViewController("44", "bench")
    {
    }
};

void BM_PhotoListHundredPages(benchmark::State& state)
{
    Screen::main().set({ 375, 667 }, 2);
    std::vector<Json> pages;
    for (int n = 0; n < 100; ++n)
        pages.push_back(page(n));
    double height = 0;
    for (auto _ : state) {
        // A new list for each iteration; otherwise the pages would pile up on those of the pass
        // before.
        auto list = std::make_shared<Grouping>();
        for (const auto& records : pages) {
            list->sortZoneContentData(records, false);
            // After each page the heights of all days so far are asked for again, not just those
            // of the new records, so the work per page grows with the list.
            for (const auto& day : list->zoneContentArr())
                height += SchoolPhotoCell::caculateCellHeightWithData(day["contentList"]);
        }
    }
    benchmark::DoNotOptimize(height);
}

void BM_HundredCopiesOfTheGrowingList(benchmark::State& state)
{
    std::vector<Json> pages;
    for (int n = 0; n < 100; ++n)
        pages.push_back(page(n));
    std::size_t size = 0;
    for (auto _ : state) {
        Json flat = Json::array();
        for (const auto& records : pages) {
            flat.insert(flat.end(), records.begin(), records.end());
            // A deep copy of all records so far. The copies hold 50 + 100 + ... + 5000 = 252,500
            // records per iteration, and adding up their sizes keeps them in use.
            Json copy = flat;
            size += copy.size();
        }
    }
    benchmark::DoNotOptimize(size);
}

}

// Wall-clock time counts the waiting for child processes, which this process's CPU time would
// miss. Five repetitions are run and their aggregates reported.
BENCHMARK(BM_UploadRowPictures)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_ImageMagickUploadPictures)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_PhotoListHundredPages)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_HundredCopiesOfTheGrowingList)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);
