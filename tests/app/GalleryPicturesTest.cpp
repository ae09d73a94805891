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
    // 5000 pixels; 0.2% of them (10) may change, no more than 4 of them touching.
    struct Case {
        const char* what;
        std::function<Rgba(int, int, Rgba)> change;
        bool same;
        long long differing;
        long long largestCluster;
    };
    auto lone = [](int x, int y) { return x % 10 == 5 && y % 10 == 5; };
    const Case cases[] = {
        { "the same picture", nullptr, true, 0, 0 },
        { "every pixel a little lighter (within a channel's tolerance)",
            [](int, int, Rgba c) { c.b = static_cast<std::uint8_t>(c.b + 16); return c; }, true, 0, 0 },
        { "ten lone pixels changed (rounding in a scaled photo)",
            [&](int x, int y, Rgba c) { return lone(x, y) && x < 20 ? Rgba { 255, 0, 0, 255 } : c; }, true, 10, 1 },
        { "eleven lone pixels changed", [&](int x, int y, Rgba c) { return (lone(x, y) && x < 20) || (x == 99 && y == 49) ? Rgba { 255, 0, 0, 255 } : c; },
            false, 11, 1 },
        { "four touching pixels changed", [](int x, int y, Rgba c) { return y == 0 && x < 4 ? Rgba { 255, 0, 0, 255 } : c; }, true, 4, 4 },
        { "five touching pixels changed", [](int x, int y, Rgba c) { return y == 0 && x < 5 ? Rgba { 255, 0, 0, 255 } : c; }, false, 5, 5 },
        { "five pixels touching at their corners", [](int x, int y, Rgba c) { return x < 5 && y == x ? Rgba { 255, 0, 0, 255 } : c; }, false, 5, 5 },
        { "a line of text moved: a block of 20 x 5", [](int x, int y, Rgba c) { return x >= 40 && x < 60 && y >= 20 && y < 25 ? Rgba { 0, 0, 0, 255 } : c; },
            false, 100, 100 },
        { "one channel off by 17 in a block", [](int x, int y, Rgba c) {
             if (x < 10 && y < 10)
                 c.b = static_cast<std::uint8_t>(c.b + 17);
             return c;
         },
            false, 100, 100 },
        { "a transparent corner where the kept picture is opaque", [](int x, int y, Rgba c) { return x < 5 && y < 5 ? Rgba {} : c; }, false, 25, 25 },
    };
    const SurfacePtr kept = picture();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto result = GalleryPictures::compare(kept, picture(c.change));
        EXPECT_EQ(result.same, c.same);
        EXPECT_EQ(result.differing, c.differing);
        EXPECT_EQ(result.largestCluster, c.largestCluster);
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
    const auto block = GalleryPictures::compare(kept, picture(cases[5].change));
    EXPECT_EQ(block.why, "a cluster of 5 differing pixels at 0,0 5x1");
    EXPECT_EQ(block.clusterBox, Rect(0, 0, 5, 1));
}

// Elements of real screens that must not go missing unseen, with the pixels each differs from its
// ground by (measured on kept pictures at 375 x 667): each is drawn as its glyphs, thin strokes of
// one pixel that touch only within a glyph, on a full screen, and its loss fails the comparison.
TEST(GalleryPicturesTest, AMissingAmountTimeBadgeOrDotOnAScreenDiffers)
{
    struct Element {
        const char* what;
        int pixels;
        int glyphs;
    };
    const Element elements[] = {
        { "the amount \"39.90元\" of the charge screen", 402, 6 },
        { "the time \"上午 10:30\" of the chat list", 238, 7 },
        { "the unread dot of the chat list", 43, 1 },
        { "the cache size \"83KB\" of the settings", 173, 4 },
        { "the mail badge \"3\" of the activity works", 300, 2 },
        { "the row label \"课程推送\" of the push settings", 571, 4 },
    };
    const Rgba white { 255, 255, 255, 255 };
    const SurfacePtr screen = picture([&](int, int, Rgba) { return white; }, 375, 667);
    for (const Element& element : elements) {
        SCOPED_TRACE(element.what);
        // Each glyph a stroke of its share of the pixels, zig-zagging down in its own 10-point
        // cell so that it reads as one connected mark, apart from the next glyph.
        const int perGlyph = element.pixels / element.glyphs;
        auto drawn = picture(
            [&](int x, int y, Rgba) {
                const int glyph = (x - 100) / 12;
                if (x < 100 || glyph >= element.glyphs || (x - 100) % 12 >= 10 || y < 300)
                    return white;
                const int column = (x - 100) % 12;
                const int step = (y - 300) * 10 + ((y - 300) % 2 ? 9 - column : column);
                return step < perGlyph ? Rgba { 40, 40, 40, 255 } : white;
            },
            375, 667);
        const auto result = GalleryPictures::compare(drawn, screen);
        EXPECT_FALSE(result.same) << result.why;
        EXPECT_EQ(result.differing, static_cast<long long>(perGlyph) * element.glyphs);
        if (element.pixels <= 0.002 * 375 * 667)
            EXPECT_EQ(result.why.rfind("a cluster of ", 0), 0u) << "within the share, only its clusters fail it: " << result.why;
        EXPECT_EQ(result.largestCluster, perGlyph);
    }
}

// A page below its title bar that is one colour (a grey home page, a black photo browser with its
// play button) is told apart from a filled one by the share of its commonest colour.
TEST(GalleryPicturesTest, TheGroundOfABlankPageCoversAlmostAllOfIt)
{
    struct Case {
        const char* what;
        std::function<Rgba(int, int, Rgba)> draw;
        bool blank;
    };
    const Rgba grey { 240, 240, 240, 255 };
    const Case cases[] = {
        { "a grey page", [&](int, int, Rgba) { return grey; }, true },
        { "a grey page with a 1-point line drawn a little lighter", [&](int, int y, Rgba) { return y == 100 ? Rgba { 250, 250, 250, 255 } : grey; }, true },
        { "a black page with a play button of 50 x 50", [](int x, int y, Rgba) {
             return x >= 160 && x < 210 && y >= 300 && y < 350 ? Rgba { 255, 255, 255, 255 } : Rgba { 0, 0, 0, 255 };
         },
            true },
        { "a list of ten rows, each with a line of text and a picture", [&](int x, int y, Rgba) {
             const int row = y % 60;
             if (row == 59 || (row >= 10 && row < 50 && x >= 10 && x < 50))
                 return Rgba { 200, 120, 60, 255 };
             if (row >= 20 && row < 34 && x >= 60 && x < 250 && (x + y) % 3)
                 return Rgba { 30, 30, 30, 255 };
             return Rgba { 255, 255, 255, 255 };
         },
            false },
        { "a soft gradient", nullptr, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto ground = GalleryPictures::groundOf(picture(c.draw, 375, 667), Rect(0, 64, 375, 603));
        EXPECT_EQ(ground.share >= 0.98, c.blank) << ground.share;
    }
    EXPECT_EQ(GalleryPictures::groundOf(picture([&](int, int, Rgba) { return grey; }, 375, 667), Rect(0, 64, 375, 603)).colour, grey);
    EXPECT_EQ(GalleryPictures::groundOf(nullptr, Rect(0, 0, 10, 10)).share, 0);
    EXPECT_EQ(GalleryPictures::groundOf(picture(), Rect(0, 0, 0, 10)).share, 0);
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
