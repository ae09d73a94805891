// The kept-picture comparison of the gallery test: which changes count, the difference picture, and
// the PNG files it reads and writes.
#include "app/drive/GalleryDriver.h"
#include "app/drive/GalleryPictures.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <functional>

namespace vorlo::test {
namespace {

constexpr int kWidth = 100;
constexpr int kHeight = 50;

// A picture of a soft gradient (as screens have), changed where `change` says.
SurfacePtr picture(const std::function<Rgba(int x, int y, Rgba)>& change = nullptr, int width = kWidth, int height = kHeight)
{
    auto surface = makeSurface(width, height);
    cairo_surface_flush(surface.get());
    unsigned char* data = cairo_image_surface_get_data(surface.get());
    const int stride = cairo_image_surface_get_stride(surface.get());
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(data + y * stride);
        for (int x = 0; x < width; ++x) {
            Rgba colour { static_cast<std::uint8_t>(x * 2), static_cast<std::uint8_t>(y * 4), 200, 255 };
            row[x] = premultiply(change ? change(x, y, colour) : colour);
        }
    }
    cairo_surface_mark_dirty(surface.get());
    return surface;
}

Rgba pixelAt(const SurfacePtr& surface, int x, int y)
{
    cairo_surface_flush(surface.get());
    const unsigned char* data = cairo_image_surface_get_data(surface.get());
    return unpremultiply(reinterpret_cast<const std::uint32_t*>(data + y * cairo_image_surface_get_stride(surface.get()))[x]);
}

TEST(GalleryPicturesTest, CountsThePixelsThatChangeBeyondTheToleranceAndMarksThemRed)
{
    // 5000 pixels; 0.2% of them (10) may change.
    struct Case {
        const char* what;
        std::function<Rgba(int, int, Rgba)> change;
        bool same;
        long long differing;
    };
    const Case cases[] = {
        { "the same picture", nullptr, true, 0 },
        { "every pixel a little lighter (within a channel's tolerance)",
            [](int, int, Rgba c) { c.b = static_cast<std::uint8_t>(c.b + 16); return c; }, true, 0 },
        { "ten pixels changed", [](int x, int y, Rgba c) { return y == 0 && x < 10 ? Rgba { 255, 0, 0, 255 } : c; }, true, 10 },
        { "eleven pixels changed", [](int x, int y, Rgba c) { return y == 0 && x < 11 ? Rgba { 255, 0, 0, 255 } : c; }, false, 11 },
        { "a line of text moved: a block of 20 x 5", [](int x, int y, Rgba c) { return x >= 40 && x < 60 && y >= 20 && y < 25 ? Rgba { 0, 0, 0, 255 } : c; },
            false, 100 },
        { "one channel off by 17 in a block", [](int x, int y, Rgba c) {
             if (x < 10 && y < 10)
                 c.b = static_cast<std::uint8_t>(c.b + 17);
             return c;
         },
            false, 100 },
        { "a transparent corner where the kept picture is opaque", [](int x, int y, Rgba c) { return x < 5 && y < 5 ? Rgba {} : c; }, false, 25 },
    };
    const SurfacePtr kept = picture();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto result = GalleryPictures::compare(kept, picture(c.change));
        EXPECT_EQ(result.same, c.same);
        EXPECT_EQ(result.differing, c.differing);
        EXPECT_EQ(result.pixels, kWidth * kHeight);
        EXPECT_EQ(result.why.empty(), c.same) << result.why;
        ASSERT_TRUE(result.difference);
        // Exactly the changed pixels are red; the others are the kept picture, faded.
        long long red = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                red += pixelAt(result.difference, x, y) == Rgba { 230, 0, 0, 255 };
        EXPECT_EQ(red, c.differing);
        EXPECT_GE(pixelAt(result.difference, kWidth - 1, kHeight - 1).r, pixelAt(kept, kWidth - 1, kHeight - 1).r);
    }
}

TEST(GalleryPicturesTest, AnotherSizeOrNoKeptPictureIsNeverTheSame)
{
    const auto resized = GalleryPictures::compare(picture(), picture(nullptr, kWidth, kHeight + 1));
    EXPECT_FALSE(resized.same);
    EXPECT_EQ(resized.why, "the sizes differ: 100x50 kept, 100x51 now");
    EXPECT_FALSE(resized.difference);
    const auto none = GalleryPictures::compare(nullptr, picture());
    EXPECT_FALSE(none.same);
    EXPECT_EQ(none.why, "there is no kept picture");
}

TEST(GalleryPicturesTest, AWrittenPictureReadsBackAsTheSame)
{
    TestEnvironment env;
    const auto file = env.root() / "kept" / "parent" / "Screen.png";
    const SurfacePtr drawn = picture([](int x, int y, Rgba c) { return (x + y) % 7 == 0 ? Rgba { 10, 20, 30, 255 } : c; });
    ASSERT_TRUE(GalleryPictures::write(drawn, file));
    const SurfacePtr read = GalleryPictures::read(file);
    ASSERT_TRUE(read);
    const auto result = GalleryPictures::compare(read, drawn, { 0, 0 });
    EXPECT_TRUE(result.same) << result.why;
    EXPECT_FALSE(GalleryPictures::read(env.root() / "none.png"));
}

// The gallery page puts each new picture beside its kept one and the difference, and names the
// screens that showed no picture or no kept one.
TEST(GalleryPicturesTest, ThePageShowsEachNewPictureBesideItsKeptOneAndTheDifference)
{
    TestEnvironment env;
    const auto folder = env.root() / "gallery";
    std::filesystem::create_directories(folder / "parent");
    std::ofstream(folder / "parent" / "shots.tsv") << "SameScreen\talbums\t1\t\tsame\n"
                                                   << "ChangedScreen\talbums\t1\t\tdiffers: 12 of 250125 pixels differ\n"
                                                   << "NewScreen\tmall\t1\t\tnone\n"
                                                   << "BrokenScreen\tmall\t0\tits row made no screen\t\n";
    for (const char* file : { "SameScreen.png", "SameScreen.kept.png", "ChangedScreen.png", "ChangedScreen.kept.png", "ChangedScreen.diff.png",
             "NewScreen.png" })
        ASSERT_TRUE(GalleryPictures::write(picture(), folder / "parent" / file));
    ASSERT_TRUE(GalleryDriver::writeIndex(folder));
    std::ifstream in(folder / "index.html");
    std::stringstream page;
    page << in.rdbuf();
    const std::string html = page.str();
    for (const char* shown : { "src=\"parent/SameScreen.kept.png\"", ">kept: the same<", "src=\"parent/ChangedScreen.diff.png\"",
             ">differs: 12 of 250125 pixels differ<", "src=\"parent/NewScreen.png\"", ">no kept picture<",
             "parent BrokenScreen: its row made no screen", "<h2>albums/</h2>", "<h2>mall/</h2>" })
        EXPECT_NE(html.find(shown), std::string::npos) << shown << " is not on the page:\n" << html;
    EXPECT_EQ(html.find("SameScreen.diff.png"), std::string::npos);
    EXPECT_EQ(html.find("src=\"parent/BrokenScreen.png\""), std::string::npos);
}

}
}
