/*
 * Compares our image decoding, scaling, orientation and encoding with ImageMagick, which serves as
 * the reference. Most pictures are generated by its command line in a temporary folder, read by
 * our code, and compared pixel by pixel or by size. The limits on the differences allow for
 * rounding and for other filters, not for wrong geometry. Header and EXIF parsing are also given
 * shortened and damaged bytes.
 */
#include "platform/media/ExifOrientation.h"
#include "platform/media/Image.h"
#include "platform/media/ImageHeader.h"
#include "platform/media/JpegCodec.h"
#include "tests/support/ImageTools.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <functional>

using namespace vorlo;
using namespace vorlo::test;

namespace {

// A picture with smooth areas and hard edges, made by the reference tool.
std::filesystem::path makeJpeg(const TestEnvironment& env, const std::string& name, const std::string& size, int quality = 95)
{
    auto path = env.root() / name;
    bool ok = false;
    runCommand("convert-im6.q16 -size " + size + " gradient:'#ff2040-#2060ff' -fill '#10c060' -draw 'rectangle 10,8 40,30'"
            " -fill white -draw 'circle 60,40 70,45' -quality " + std::to_string(quality) + " " + quoted(path),
        &ok);
    // EXPECT and not ASSERT, because ASSERT needs a function that returns void. After a failure
    // the caller still gets a path, and its own checks fail next.
    EXPECT_TRUE(ok) << "convert-im6.q16 failed";
    return path;
}

}

TEST(JpegCodec, DecodesAsTheReferenceDoes)
{
    TestEnvironment env;
    auto file = makeJpeg(env, "in.jpg", "96x72");
    auto image = Image::fromData(readBytes(file));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), (Size { 96, 72 }));
    PixelDifference diff = compare(*image, magickPixels(file));
    // Decoders may round differently, so single values can be off by a few levels while the mean
    // stays below half a level.
    EXPECT_LE(diff.maximum, 3);
    EXPECT_LT(diff.mean, 0.5);
}

TEST(JpegCodec, DecodeToFitMatchesTheReferenceResize)
{
    TestEnvironment env;
    auto file = makeJpeg(env, "big.jpg", "800x600");
    // The smaller of the two ratios decides. For 800x600 in 333x1000 the width gives 333/800, so
    // the height is 249.75, rounded to 250.
    struct Case {
        Size fit;
        std::string resize;
        int width, height;
    } cases[] = {
        { { 200, 200 }, "200x200", 200, 150 }, // DCT 2/8 then filtered
        { { 100, 300 }, "100x300", 100, 75 }, // DCT 1/8 exactly
        { { 333, 1000 }, "333x1000", 333, 250 },
        { { 1600, 1200 }, "", 800, 600 }, // never enlarged
    };
    for (const auto& c : cases) {
        auto image = Image::fromDataFitting(readBytes(file), c.fit);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->pixelWidth(), c.width) << c.resize;
        EXPECT_EQ(image->pixelHeight(), c.height) << c.resize;
        // With an empty resize the reference is decoded at its own size, to match the case that is
        // not enlarged.
        PixelDifference diff = compare(*image, magickPixels(file, c.resize.empty() ? "" : "-resize " + c.resize));
        // Different filters: edges differ a little, areas must agree.
        EXPECT_LT(diff.mean, 2.0) << c.resize;
        EXPECT_LE(diff.maximum, 80) << c.resize;
    }
}

TEST(JpegCodec, TheStepAfterAScaledDecodeKeepsFineDetailAsTheReferenceResize)
{
    // Photo-like grain, where a filter that skipped source pixels would stray far from the reference.
    TestEnvironment env;
    auto file = env.root() / "grain.jpg";
    bool ok = false;
    // The fixed seed is there to make the grain repeatable, and the exclamation mark forces
    // 1600x1200 whatever the proportions.
    runCommand("convert-im6.q16 -size 200x150 -seed 3 plasma:fractal -resize '1600x1200!' -attenuate 0.3 +noise Gaussian -quality 92 "
            + quoted(file),
        &ok);
    ASSERT_TRUE(ok) << "convert-im6.q16 failed";
    // The decoder scales by eighths and stops at or above the target, and a filter does the rest.
    // For 450 of 1600 pixels, 2/8 gives 400, too small, so 3/8 gives 600 and a shrink of 600/450 =
    // 1.33 remains.
    struct Case {
        Size fit;
        double meanLimit;
        const char* why;
    } cases[] = {
        { { 450, 450 }, 1.2, "DCT 3/8 (600 wide), then a shrink of 1.33 interpolated" },
        { { 1100, 1100 }, 1.6, "DCT 6/8 (1200 wide), then a shrink of 1.09 interpolated" },
        { { 80, 80 }, 1.5, "DCT 1/8 (200 wide), then a shrink of 2.5 box-filtered" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        auto image = Image::fromDataFitting(readBytes(file), c.fit);
        ASSERT_TRUE(image);
        const std::string box = std::to_string(int(c.fit.width)) + "x" + std::to_string(int(c.fit.height));
        // The boxes are square and the picture is wider than high, so the width is the side that
        // fills the box.
        EXPECT_EQ(image->pixelWidth(), int(c.fit.width));
        PixelDifference diff = compare(*image, magickPixels(file, "-resize " + box));
        EXPECT_LT(diff.mean, c.meanLimit);
    }
}

TEST(JpegCodec, AppliesAllEightExifOrientationsAsTheReference)
{
    TestEnvironment env;
    // Sides of different length make a swap of width and height visible in the size.
    auto base = readBytes(makeJpeg(env, "base.jpg", "80x48", 98));
    for (int orientation = 1; orientation <= 8; ++orientation) {
        for (bool bigEndian : { false, true }) {
            auto file = env.root() / ("o" + std::to_string(orientation) + (bigEndian ? "mm" : "ii") + ".jpg");
            auto bytes = withExif(base, orientation, bigEndian);
            writeBytes(file, bytes);
            // Our reader and the reference both have to see the tag first, so a pixel difference
            // below points to the turning and not to the test file. Both byte orders are tried for
            // each value.
            EXPECT_EQ(int(ExifOrientation::readFromJpeg(bytes)), orientation);
            EXPECT_EQ(identify(file, "%[EXIF:Orientation]"), std::to_string(orientation));
            auto image = Image::fromData(bytes);
            ASSERT_TRUE(image);
            // Orientations 5 to 8 include a quarter turn, so an 80x48 picture is shown as 48x80.
            bool swapped = orientation >= 5;
            EXPECT_EQ(image->size(), swapped ? (Size { 48, 80 }) : (Size { 80, 48 }));
            PixelDifference diff = compare(*image, magickPixels(file, "-auto-orient"));
            EXPECT_LE(diff.maximum, 3) << "orientation " << orientation;
        }
    }
}

TEST(JpegCodec, FitBoxAppliesToTheUprightPicture)
{
    TestEnvironment env;
    // Orientation 6 makes the upright picture 200x400. Fitting that into 100x100 scales it by 0.25
    // to 50x100.
    auto bytes = withExif(readBytes(makeJpeg(env, "wide.jpg", "400x200")), 6);
    auto image = Image::fromDataFitting(bytes, { 100, 100 });
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), (Size { 50, 100 }));
}

TEST(JpegCodec, EncodedJpegIsReadByTheReference)
{
    TestEnvironment env;
    auto image = Image::fromData(readBytes(makeJpeg(env, "in.jpg", "120x90")));
    ASSERT_TRUE(image);
    // Our quality runs from 0 to 1, the reference reports it on a scale up to 100.
    for (auto [quality, expected] : { std::pair { 0.5, "50" }, std::pair { 0.92, "92" }, std::pair { 1.0, "100" } }) {
        auto file = env.root() / "out.jpg";
        writeBytes(file, image->jpegData(quality));
        EXPECT_EQ(identify(file, "%m %w %h %Q"), std::string("JPEG 120 90 ") + expected);
    }
    auto file = env.root() / "q92.jpg";
    writeBytes(file, image->jpegData(0.92));
    // Encoding loses some detail, so the picture in memory and the decoded file agree in the mean,
    // not exactly.
    EXPECT_LT(compare(*image, magickPixels(file)).mean, 2.0);
}

TEST(JpegCodec, RejectsWhatIsNotAJpeg)
{
    std::vector<std::uint8_t> garbage { 0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x02, 0x12, 0x34 };
    EXPECT_FALSE(Image::fromData(garbage));
    EXPECT_FALSE(Image::fromData(std::vector<std::uint8_t> {}));
    EXPECT_FALSE(Image::fromData(std::vector<std::uint8_t>(100, 0x42)));
}

TEST(PngCodec, RoundTripKeepsPixelsAndIsReadByTheReference)
{
    TestEnvironment env;
    auto source = env.root() / "alpha.png";
    bool ok = false;
    // Three strips side by side make 42x30 pixels: half-transparent blue up to x = 19, red up to x
    // = 39, and two fully transparent columns.
    runCommand("convert-im6.q16 -size 20x30 xc:'rgba(0,0,255,0.5)' xc:red -size 2x30 xc:none +append " + quoted(source), &ok);
    ASSERT_TRUE(ok);
    auto image = Image::fromData(readBytes(source));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pixelAt(30, 10), (Rgba { 255, 0, 0, 255 }));
    Rgba half = image->pixelAt(5, 5);
    // Blue reads 255 and not about 128, so pixelAt returns colours that are not multiplied by
    // alpha.
    EXPECT_EQ(half.b, 255);
    EXPECT_NEAR(half.a, 128, 1);
    EXPECT_EQ(image->pixelAt(41, 29).a, 0);

    auto out = env.root() / "out.png";
    writeBytes(out, image->pngData());
    EXPECT_EQ(identify(out, "%m %w %h"), "PNG 42 30");
    EXPECT_LE(compare(*image, magickPixels(out)).maximum, 1);
    auto again = Image::fromData(readBytes(out));
    ASSERT_TRUE(again);
    // PNG is lossless, so a second decode must give equal pixels, here checked on a grid.
    for (int y = 0; y < 30; y += 7)
        for (int x = 0; x < 42; x += 3)
            EXPECT_EQ(again->pixelAt(x, y), image->pixelAt(x, y)) << x << "," << y;
}

TEST(ImageHeader, ReadsSizesFromHeadersAlone)
{
    TestEnvironment env;
    bool ok = false;
    auto gif = env.root() / "a.gif", png = env.root() / "a.png";
    runCommand("convert-im6.q16 -size 321x123 xc:red " + quoted(gif) + " && convert-im6.q16 -size 77x300 xc:blue " + quoted(png), &ok);
    ASSERT_TRUE(ok);
    auto jpeg = withExif(readBytes(makeJpeg(env, "a.jpg", "130x70")), 6);
    int w = 0, h = 0;
    auto gifBytes = readBytes(gif);
    // Ten bytes are just enough for a GIF: a 6-byte signature, then width and height of two bytes
    // each.
    EXPECT_TRUE(ImageHeader::gifSize(std::span(gifBytes).first(10), w, h));
    EXPECT_EQ(std::pair(w, h), std::pair(321, 123));
    auto pngBytes = readBytes(png);
    // A PNG needs 24 bytes: 8 of signature, 8 for the length and type of the first chunk, then two
    // 4-byte sizes.
    EXPECT_TRUE(ImageHeader::size(std::span(pngBytes).first(24), w, h));
    EXPECT_EQ(std::pair(w, h), std::pair(77, 300));
    EXPECT_TRUE(ImageHeader::size(jpeg, w, h)); // walks past the EXIF segment
    // This is the stored size. Orientation 6 would show the picture as 70x130, but the header
    // reader does not apply it.
    EXPECT_EQ(std::pair(w, h), std::pair(130, 70));

    // Truncated headers are refused, never read past their end.
    EXPECT_FALSE(ImageHeader::gifSize(std::span(gifBytes).first(9), w, h));
    EXPECT_FALSE(ImageHeader::pngSize(std::span(pngBytes).first(23), w, h));
    EXPECT_FALSE(ImageHeader::jpegSize(std::span(jpeg).first(40), w, h));
    EXPECT_EQ(ImageHeader::format(gifBytes), ImageHeader::Format::Gif);
}

TEST(ExifOrientation, MalformedSegmentsReadAsUpright)
{
    auto good = exifSegment(6, false);
    // Skips the two-byte marker and the two-byte length, since readFromApp1 takes just the
    // contents of the segment.
    std::vector<std::uint8_t> payload(good.begin() + 4, good.end());
    // The undamaged payload has to read as Right, otherwise the cases below could pass without
    // their damage having any effect.
    EXPECT_EQ(ExifOrientation::readFromApp1(payload), ImageOrientation::Right);
    // Offsets count from the payload: 6 bytes of EXIF tag, 8 of TIFF header and 2 of entry count
    // put the first entry at 16. Its type is at +2 and its value at +8. Cutting to 20 bytes
    // therefore leaves 4 of the entry's 12.
    struct Case {
        const char* name;
        std::function<void(std::vector<std::uint8_t>&)> spoil;
    } cases[] = {
        { "truncated entry", [](auto& p) { p.resize(20); } },
        { "bad byte order", [](auto& p) { p[6] = 'X'; } },
        { "IFD offset past the end", [](auto& p) { p[10] = 0xF0; } },
        { "value out of range", [](auto& p) { p[6 + 8 + 2 + 8] = 9; } },
        { "wrong type", [](auto& p) { p[6 + 8 + 2 + 2] = 4; } },
        { "not EXIF", [](auto& p) { p[0] = 'X'; } },
    };
    for (const auto& c : cases) {
        // A fresh copy for each case keeps the damage from adding up.
        auto spoiled = payload;
        c.spoil(spoiled);
        EXPECT_EQ(ExifOrientation::readFromApp1(spoiled), ImageOrientation::Up) << c.name;
    }
    // The segment claims 65535 bytes while the data ends two bytes after the length field. The
    // reader must not follow that length past the end.
    std::vector<std::uint8_t> jpegWithLongSegment { 0xFF, 0xD8, 0xFF, 0xE1, 0xFF, 0xFF, 'E', 'x' };
    EXPECT_EQ(ExifOrientation::readFromJpeg(jpegWithLongSegment), ImageOrientation::Up);
}
