// One time-album page from three 4000x3000 photos onto a 2580x2580 template (each photo cut to the
// part its slot shows, scaled into the slot, the template composited over, JPEG 0.5 written) beside
// ImageMagick doing the same in the same run; and 21 such pages in a row, with the peak resident
// memory of the process after them.
//
// The designer holds its slot pictures decoded, so BM_VorloPage starts from decoded photos;
// BM_VorloPageWithDecode decodes the three files too, as ImageMagick must.
#include "photobook/designer/TimeAlbumLayout.h"
#include "photobook/designer/TimeAlbumPageRenderer.h"

#include "platform/media/Image.h"
#include "platform/media/ImageContext.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using namespace vorlo;

namespace {

constexpr int templateSide = 2580;
// The cover's slot and the two of page 1: three photos on one canvas.
constexpr int slots[] = { 0, 1, 2 };

const std::filesystem::path& folder()
{
    static const std::filesystem::path path = [] {
        auto dir = std::filesystem::temp_directory_path() / "vorlo-bench-time-album";
        std::filesystem::create_directories(dir);
        return dir;
    }();
    return path;
}

void writeFile(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

std::vector<std::uint8_t> readFile(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
}

// Photo-like pictures: colour bands, hard-edged shapes and fine stripes.
const std::vector<std::filesystem::path>& photos()
{
    static const std::vector<std::filesystem::path> paths = [] {
        std::vector<std::filesystem::path> made;
        for (int n = 0; n < 3; ++n) {
            ImageContext context({ 4000, 3000 }, true, 1);
            for (int band = 0; band < 30; ++band)
                context.fillRect({ 0, band * 100.0, 4000, 100 }, Color::rgb(40 + band * 7, 120 + (band * 13 + n * 40) % 100, 220 - band * 5));
            for (int i = 0; i < 400; ++i) {
                double x = std::fmod(i * 397.0 + n * 50, 3900), y = std::fmod(i * 211.0, 2900);
                context.fillRect({ x, y, 40.0 + i % 90, 30.0 + i % 70 }, Color::rgb((i * 37) % 256, (i * 91 + n * 60) % 256, (i * 53) % 256));
            }
            auto file = folder() / ("photo" + std::to_string(n) + ".jpg");
            writeFile(file, context.image()->jpegData(0.92));
            made.push_back(file);
        }
        return made;
    }();
    return paths;
}

// The template: an opaque frame with transparent windows over the three slots.
const std::filesystem::path& templateFile()
{
    static const std::filesystem::path path = [] {
        ImageContext context({ templateSide, templateSide }, false, 1);
        context.fillRect({ 0, 0, templateSide, templateSide }, Color::rgb(60, 40, 110));
        cairo_t* cr = context.cairo();
        cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
        for (int slot : slots) {
            const Rect r = TimeAlbumLayout::slotRect(slot, templateSide);
            cairo_rectangle(cr, r.x(), r.y(), r.width(), r.height());
        }
        cairo_fill(cr);
        auto file = folder() / "template.png";
        writeFile(file, context.image()->pngData());
        return file;
    }();
    return path;
}

// What each slot showed: a picture fitted 1/15 of a 375-point screen wider than its slot, zoomed
// 1.5 times and panned to the middle, as the designer hands it over.
struct Cut {
    Rect visible;    // in the image view's own units
    Size viewSize;
    Rect pixels;     // the same part of the 4000x3000 photo
};

Cut cutFor(int slot)
{
    const Rect frame = TimeAlbumLayout::slotRect(slot, 375);
    const double width = frame.width() + 25;
    const Size view { width, width * 0.75 };
    const double zoom = 1.5;
    const Rect visible { (view.width - frame.width() / zoom) / 2, (view.height - frame.height() / zoom) / 2, frame.width() / zoom, frame.height() / zoom };
    const double s = 4000 / view.width;
    return { visible, view, { visible.x() * s, visible.y() * s, visible.width() * s, visible.height() * s } };
}

TimeAlbumPageRenderer::Page pageOf(const std::vector<std::shared_ptr<Image>>& pictures, std::shared_ptr<Image> templateImage)
{
    TimeAlbumPageRenderer::Page page { std::move(templateImage), {} };
    for (std::size_t i = 0; i < 3; ++i) {
        const Cut cut = cutFor(slots[i]);
        page.slots.push_back({ slots[i], pictures[i], cut.visible, cut.viewSize });
    }
    return page;
}

std::vector<std::shared_ptr<Image>> decodePhotos()
{
    std::vector<std::shared_ptr<Image>> pictures;
    for (const auto& file : photos())
        pictures.push_back(Image::fromData(readFile(file)));
    return pictures;
}

std::string magickCommand()
{
    std::string command = "convert-im6.q16 -size 2580x2580 'xc:rgb(240,240,240)'";
    for (std::size_t i = 0; i < 3; ++i) {
        const Cut cut = cutFor(slots[i]);
        const Rect target = TimeAlbumLayout::slotRect(slots[i], templateSide);
        char part[512];
        std::snprintf(part, sizeof part, " \\( '%s' -crop %dx%d+%d+%d +repage -resize %dx%d! \\) -geometry +%d+%d -composite", photos()[i].c_str(),
            int(cut.pixels.width()), int(cut.pixels.height()), int(cut.pixels.x()), int(cut.pixels.y()), int(std::lround(target.width())),
            int(std::lround(target.height())), int(std::lround(target.x())), int(std::lround(target.y())));
        command += part;
    }
    command += " '" + templateFile().string() + "' -composite -quality 50 '" + (folder() / "im6.jpg").string() + "'";
    return command;
}

void BM_VorloPage(benchmark::State& state)
{
    auto pictures = decodePhotos();
    auto page = pageOf(pictures, Image::fromData(readFile(templateFile())));
    const auto out = folder() / "vorlo.jpg";
    for (auto _ : state)
        if (!TimeAlbumPageRenderer::write(page, out)) {
            state.SkipWithError("page not written");
            break;
        }
}

void BM_VorloPageWithDecode(benchmark::State& state)
{
    auto templateImage = Image::fromData(readFile(templateFile()));
    const auto out = folder() / "vorlo-decoded.jpg";
    for (auto _ : state) {
        auto page = pageOf(decodePhotos(), templateImage);
        if (!TimeAlbumPageRenderer::write(page, out)) {
            state.SkipWithError("page not written");
            break;
        }
    }
}

void BM_ImageMagickPage(benchmark::State& state)
{
    const std::string command = magickCommand();
    for (auto _ : state)
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError(("failed: " + command).c_str());
            break;
        }
}

// 21 pages in a row, as a submission writes them, one canvas at a time.
void BM_VorloTwentyOnePages(benchmark::State& state)
{
    auto pictures = decodePhotos();
    auto templateImage = Image::fromData(readFile(templateFile()));
    for (auto _ : state)
        for (int n = 1; n <= 21; ++n)
            if (!TimeAlbumPageRenderer::write(pageOf(pictures, templateImage), folder() / ("compose" + std::to_string(n) + ".jpg"))) {
                state.SkipWithError("page not written");
                return;
            }
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_rss_MiB"] = double(usage.ru_maxrss) / 1024;
}

}

BENCHMARK(BM_VorloPage)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_VorloPageWithDecode)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_ImageMagickPage)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_VorloTwentyOnePages)->Unit(benchmark::kMillisecond)->Iterations(1);
