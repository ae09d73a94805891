/*
 * Checks drawing and named picture loading by reading single pixels back. Most tests draw small
 * coloured rectangles into an ImageContext, take its Image, and compare pixels, point sizes and
 * scale with values worked out by hand. Rectangles are given in points while pixelAt counts
 * pixels, so the scale links the two throughout. The named-image tests write real PNG files into a
 * temporary resource folder, point an environment variable at it and clear the shared cache around
 * each test.
 */
#include "platform/media/Image.h"
#include "platform/media/ImageContext.h"
#include "platform/media/ImageResources.h"
#include "tests/support/ImageTools.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace vorlo;
using namespace vorlo::test;

namespace {

constexpr Rgba kRed { 255, 0, 0, 255 }, kGreen { 0, 255, 0, 255 }, kBlue { 0, 0, 255, 255 }, kWhite { 255, 255, 255, 255 };

// Rgba holds alpha as 0 to 255 while Color takes it as 0 to 1, so 255 becomes exactly 1.0 and
// opaque cells stay opaque.
Color toColor(Rgba c) { return Color::rgb(c.r, c.g, c.b, c.a / 255.0); }

// A picture of `columns` × rows of one-pixel cells, each its own colour.
std::shared_ptr<Image> grid(const std::vector<std::vector<Rgba>>& rows, double scale = 1)
{
    // The size in points is the cell count divided by the scale: 6 cells at scale 2 make 3 points.
    // The width comes from the first row, so there must be at least one row and all rows should be
    // equally long.
    double w = double(rows[0].size()) / scale, h = double(rows.size()) / scale;
    ImageContext context({ w, h }, false, scale);
    // A cell is 1 / scale points wide and starts on a whole pixel, so its colour is not blended
    // with a neighbour's.
    for (std::size_t y = 0; y < rows.size(); ++y)
        for (std::size_t x = 0; x < rows[y].size(); ++x)
            context.fillRect({ x / scale, y / scale, 1 / scale, 1 / scale }, toColor(rows[y][x]));
    return context.image();
}

}

TEST(ImageContext, FillsClipsAndEndsAsAnImageOfItsScale)
{
    // 10 × 5 points at scale 2 give 20 × 10 pixels; the pixel checks below are all in that larger
    // grid.
    ImageContext context({ 10, 5 }, false, 2);
    ASSERT_TRUE(context.isValid());
    context.fillRect({ 0, 0, 10, 5 }, Color::rgb(0, 0, 255));
    context.saveState();
    // The clip starts at 5 points, which is pixel 10. The red fill covers the whole context, so
    // blue at pixel 9 and red at pixel 10 show that the clip alone set the edge.
    context.clipToRect({ 5, 0, 5, 5 });
    context.fillRect({ 0, 0, 10, 5 }, Color::rgb(255, 0, 0));
    context.restoreState();
    context.restoreState(); // unmatched: ignored, drawing goes on
    // One point at (0, 4) covers pixels 0 to 1 across and 8 to 9 down, hence green at (1, 9) and
    // blue again at (2, 9). It lies left of the old clip, so it also shows that the clip is gone.
    context.fillRect({ 0, 4, 1, 1 }, Color::rgb(0, 255, 0));
    auto image = context.image();
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), (Size { 10, 5 }));
    EXPECT_EQ(image->scale(), 2);
    EXPECT_EQ(image->pixelWidth(), 20);
    EXPECT_EQ(image->pixelAt(9, 0), kBlue);
    EXPECT_EQ(image->pixelAt(10, 0), kRed);
    EXPECT_EQ(image->pixelAt(1, 9), kGreen);
    EXPECT_EQ(image->pixelAt(2, 9), kBlue);
    EXPECT_EQ(image->pixelAt(20, 0), (Rgba {})); // outside
}

TEST(ImageContext, OpaqueStartsBlackAndEmptyIsInvalid)
{
    ImageContext opaque({ 3.5, 2 }, true, 1);
    auto image = opaque.image();
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pixelWidth(), 4); // fractional points round up to whole pixels
    // Column 3 is the one that 3.5 points cover only by half; it must still be fully opaque black.
    EXPECT_EQ(image->pixelAt(3, 1), (Rgba { 0, 0, 0, 255 }));
    ImageContext clear({ 2, 2 }, false, 1);
    EXPECT_EQ(clear.image()->pixelAt(0, 0).a, 0);
    // One zero side is enough to make the context invalid, and image() then gives null.
    ImageContext empty({ 0, 10 }, false, 2);
    EXPECT_FALSE(empty.isValid());
    EXPECT_FALSE(empty.image());
}

TEST(ImageContext, DrawsAnImageScaledIntoARect)
{
    auto source = grid({ { kRed, kGreen }, { kBlue, kWhite } });
    ImageContext context({ 8, 8 }, false, 1);
    context.drawImage(*source, { 0, 0, 8, 8 });
    auto image = context.image();
    // Only the corners are compared: a 2 × 2 picture enlarged four times may blend its colours
    // near the middle, but not there.
    EXPECT_EQ(image->pixelAt(0, 0), kRed);
    EXPECT_EQ(image->pixelAt(7, 0), kGreen);
    EXPECT_EQ(image->pixelAt(0, 7), kBlue);
    EXPECT_EQ(image->pixelAt(7, 7), kWhite);
    ImageContext half({ 8, 8 }, false, 1);
    half.drawImage(*source, { 0, 0, 8, 8 }, 0.5);
    // Half of 255 is 127.5, so either rounding is accepted.
    EXPECT_NEAR(half.image()->pixelAt(0, 0).a, 128, 1);
}

TEST(Image, ColorImageIsOnePoint)
{
    auto image = Image::imageWithColor(Color::rgb(70, 210, 219));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), (Size { 1, 1 }));
    EXPECT_EQ(image->pixelAt(0, 0), (Rgba { 70, 210, 219, 255 }));
    EXPECT_EQ(Image::imageWithColor(Color::clear())->pixelAt(0, 0).a, 0);
}

TEST(Image, ResizableImageKeepsCapsAndTilesOrStretchesTheMiddle)
{
    // 4 × 3: red caps of one pixel left and right, a middle of green, blue.
    auto source = grid({ { kRed, kGreen, kBlue, kRed }, { kRed, kGreen, kBlue, kRed }, { kRed, kGreen, kBlue, kRed } });
    // Draws at 10 × 3, the source's own height, so only the width has to grow, from 4 to 10
    // pixels.
    auto draw = [](const std::shared_ptr<Image>& image) {
        ImageContext context({ 10, 3 }, false, 1);
        context.drawImage(*image, { 0, 0, 10, 3 });
        return context.image();
    };
    auto tiled = draw(source->resizableImage({ 0, 1, 0, 1 }, ImageResizingMode::Tile));
    // The caps take x = 0 and x = 9, leaving 8 pixels that the two-pixel middle fills with exactly
    // four repeats.
    std::vector<Rgba> expectedTile { kRed, kGreen, kBlue, kGreen, kBlue, kGreen, kBlue, kGreen, kBlue, kRed };
    for (int x = 0; x < 10; ++x)
        EXPECT_EQ(tiled->pixelAt(x, 1), expectedTile[x]) << "tiled x=" << x;
    auto stretched = draw(source->resizableImage({ 0, 1, 0, 1 }, ImageResizingMode::Stretch));
    EXPECT_EQ(stretched->pixelAt(0, 1), kRed);
    EXPECT_EQ(stretched->pixelAt(9, 1), kRed);
    EXPECT_EQ(stretched->pixelAt(1, 1), kGreen);
    EXPECT_EQ(stretched->pixelAt(8, 1), kBlue);
    // Stretched, each middle pixel becomes four wide: green over x = 1 to 4 and blue over 5 to 8.
    // The bounds of 200 leave room for some blending towards the seam.
    EXPECT_GT(stretched->pixelAt(2, 1).g, 200); // the first half of the middle stays green
    EXPECT_GT(stretched->pixelAt(7, 1).b, 200);
}

TEST(Image, CapsKeepTheirPointSizeAtScaleTwo)
{
    // 6 × 2 pixels at scale 2: a cap of one point (two pixels) each side.
    auto source = grid({ { kRed, kRed, kGreen, kGreen, kBlue, kBlue }, { kRed, kRed, kGreen, kGreen, kBlue, kBlue } }, 2);
    EXPECT_EQ(source->size(), (Size { 3, 1 }));
    ImageContext context({ 10, 1 }, false, 1);
    // The insets count points, so each cap takes two source pixels and the middle is the two green
    // columns. Drawn at scale 1, a cap is one pixel wide and green fills x = 1 to 8.
    context.drawImage(*source->resizableImage({ 0, 1, 0, 1 }, ImageResizingMode::Stretch), { 0, 0, 10, 1 });
    auto image = context.image();
    EXPECT_EQ(image->pixelAt(0, 0), kRed);
    EXPECT_EQ(image->pixelAt(5, 0), kGreen);
    EXPECT_EQ(image->pixelAt(9, 0), kBlue);
}

TEST(Image, OrientationSwapsSizeAndTurnsPixels)
{
    auto source = grid({ { kRed, kGreen, kBlue } });
    // Setting the orientation already swaps the reported size from 3 × 1 to 1 × 3; upright() then
    // gives a picture whose pixels are really turned, with red on top and blue at the bottom.
    auto left = source->withOrientation(ImageOrientation::Right);
    EXPECT_EQ(left->size(), (Size { 1, 3 }));
    auto up = left->upright();
    ASSERT_TRUE(up);
    EXPECT_EQ(up->orientation(), ImageOrientation::Up);
    EXPECT_EQ(up->pixelAt(0, 0), kRed);
    EXPECT_EQ(up->pixelAt(0, 2), kBlue);
    auto mirrored = source->withOrientation(ImageOrientation::UpMirrored)->upright();
    EXPECT_EQ(mirrored->pixelAt(0, 0), kBlue);
}

// Gives each test its own resource folder with three cases: a picture in both scales, one only at
// scale 1 and one only at @2x.
class ImageNamed : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::filesystem::create_directories(m_env.root() / "images");
        setenv("VORLO_RESOURCES", m_env.root().c_str(), 1);
        // The cache is shared by the whole process, so pictures found by an earlier test must go
        // before this folder is used, and these go again in TearDown.
        ImageResources::clearCache();
        writePicture("btn-emotion.png", 20, 10);
        writePicture("btn-emotion@2x.png", 40, 20);
        writePicture("user-logo.png", 30, 30);
        writePicture("choose_02@2x.png", 44, 44);
    }
    void TearDown() override
    {
        unsetenv("VORLO_RESOURCES");
        ImageResources::clearCache();
    }
    void writePicture(const std::string& name, int w, int h)
    {
        // At scale 1 points equal pixels, so w and h are the pixel size of the file, also for an
        // @2x name.
        ImageContext context({ double(w), double(h) }, false, 1);
        context.fillRect({ 0, 0, double(w), double(h) }, Color::rgb(255, 0, 0));
        writeBytes(m_env.root() / "images" / name, context.image()->pngData());
    }
    TestEnvironment m_env;
};

TEST_F(ImageNamed, PicksTheVariantOfTheScaleAndFallsBack)
{
    // The @2x file has 40 × 20 pixels, which at scale 2 is the same 20 × 10 points as the plain
    // file. The name works with or without its extension.
    auto two = Image::imageNamed("btn-emotion", 2);
    ASSERT_TRUE(two);
    EXPECT_EQ(two->scale(), 2);
    EXPECT_EQ(two->size(), (Size { 20, 10 }));
    auto one = Image::imageNamed("btn-emotion.png", 1);
    ASSERT_TRUE(one);
    EXPECT_EQ(one->scale(), 1);
    EXPECT_EQ(one->size(), (Size { 20, 10 }));
    // Where the wanted variant is absent the other is used with its own scale: user-logo stays at
    // scale 1, and the 44 pixel choose_02@2x measures 22 points.
    EXPECT_EQ(Image::imageNamed("user-logo", 2)->scale(), 1);
    EXPECT_EQ(Image::imageNamed("choose_02.png", 1)->size(), (Size { 22, 22 }));
    EXPECT_EQ(Image::imageNamed("btn-emotion", 2), two); // cached
}

TEST_F(ImageNamed, RefusesMissingAndNonPlainNames)
{
    // This file really exists one level above the images folder, so "../outside.png" has to be
    // refused for its name and not because nothing is there.
    writeBytes(m_env.root() / "outside.png", readBytes(m_env.root() / "images" / "user-logo.png"));
    for (const char* name : { "missing", "", "../outside", "../outside.png", "/etc/passwd", ".hidden", "a\\b" })
        EXPECT_FALSE(Image::imageNamed(name)) << name;
    // Each name that found nothing is on the record once, in name order; a found one and the empty
    // name are not. The test takes them off, as it asked for them on purpose.
    EXPECT_TRUE(Image::imageNamed("user-logo"));
    // A second request for the same name, now with an explicit scale, must not add a second entry
    // to the record.
    EXPECT_FALSE(Image::imageNamed("missing", 1));
    EXPECT_EQ(ImageResources::missingNames(),
        (std::vector<std::string> { "../outside", "../outside.png", ".hidden", "/etc/passwd", "a\\b", "missing" }));
    ImageResources::clearMissingNames();
    EXPECT_TRUE(ImageResources::missingNames().empty());
}
