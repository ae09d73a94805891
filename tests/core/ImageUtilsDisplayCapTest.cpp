/*
 * Checks the largest bitmap size worth decoding for a screen, and the decoder that shrinks
 * pictures to it. The cap is worked out from the stored bitmap and the screen size; the decoder
 * then applies it to an image already in memory or to downloaded bytes. ScreenScope has to be set
 * up before either is called, because the result depends on the current screen.
 */
#include "core/media/CappedDecode.h"
#include "core/media/ImageUtils.h"
#include "tests/core/ImageUtilsTestSupport.h"
#include "tests/support/ImageTools.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace vorlo {
namespace {

using imgtest::ScreenScope;

using imgtest::blank;

TEST(ImageUtilsDisplayCap, LargestSizeWorthDecodingOnEachScreen)
{
    // Landscape and square pictures are capped by width, portrait ones by height, and the other
    // side keeps the proportions. The factor depends on the screen size, not on the scale of 2 set
    // below: 375 by 667 uses 3, so 4000 by 3000 becomes 1125 by 843.75 and 3000 by 4000 becomes
    // 1500.75 by 2001. Smaller pictures are not enlarged, and a zero side gives an empty size.
    struct Case {
        double screenWidth, screenHeight;
        double width, height;
        Size expected;
    } cases[] = {
        { 375, 667, 4000, 3000, { 1125, 843.75 } },
        { 375, 667, 3000, 4000, { 1500.75, 2001 } },
        { 375, 667, 600, 800, { 600, 800 } },
        { 375, 667, 5000, 5000, { 1125, 1125 } },
        { 320, 480, 4000, 3000, { 480, 360 } }, // under 568 points high: 1.5
        { 320, 480, 3000, 4000, { 540, 720 } },
        { 320, 568, 4000, 3000, { 960, 720 } },
        { 320, 568, 3000, 4000, { 1278, 1704 } },
        { 414, 736, 4000, 3000, { 1035, 776.25 } }, // wide: 2.5
        { 414, 736, 3000, 4000, { 1380, 1840 } },
        { 414, 736, 0, 4000, { 0, 0 } },
        { 414, 736, 4000, 0, { 0, 0 } },
    };
    for (const Case& c : cases) {
        ScreenScope screen(c.screenWidth, c.screenHeight, 2);
        Size got = ImageUtils::maxSizeOfImageForShowing(c.width, c.height);
        EXPECT_DOUBLE_EQ(got.width, c.expected.width) << c.screenWidth << "x" << c.screenHeight << " " << c.width << "x" << c.height;
        EXPECT_DOUBLE_EQ(got.height, c.expected.height) << c.screenWidth << "x" << c.screenHeight << " " << c.width << "x" << c.height;
    }
    EXPECT_EQ(ImageUtils::maxSizeOfImageForShowing(nullptr), Size {});
}

TEST(ImageUtilsDisplayCap, TheStoredBitmapIsMeasuredNotTheUprightPicture)
{
    ScreenScope screen(375, 667, 2);
    // Stored 4000 by 3000 and turned right: the cap is the stored bitmap's, 1125 by 843.75.
    auto turned = blank(4000, 3000, 1, ImageOrientation::Right);
    // Measured upright, it would be 3000 by 4000 and get the portrait cap, 1500.75 by 2001.
    EXPECT_EQ(ImageUtils::maxSizeOfImageForShowing(turned.get()), (Size { 1125, 843.75 }));
}

TEST(ImageUtilsCappedDecode, RedrawsTheBitmapAtTheCapKeepingScaleAndOrientation)
{
    ScreenScope screen(320, 480, 2);
    // The landscape cap on this screen is 320 * 1.5 = 480 wide, so 2000 by 1500 becomes 480 by
    // 360. The orientation is carried over rather than drawn into the pixels, so the sides do not
    // swap.
    auto source = blank(2000, 1500, 2, ImageOrientation::Right);
    auto decoded = CappedDecode::decodedImageWithImage(source);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->pixelWidth(), 480);
    EXPECT_EQ(decoded->pixelHeight(), 360);
    EXPECT_EQ(decoded->scale(), 2);
    EXPECT_EQ(decoded->orientation(), ImageOrientation::Right);
    // Under the cap the size stays.
    auto small = CappedDecode::decodedImageWithImage(blank(300, 200));
    EXPECT_EQ(small->pixelWidth(), 300);
    EXPECT_EQ(small->pixelHeight(), 200);
}

TEST(ImageUtilsCappedDecode, AnEmptyCapLeavesThePictureUndecoded)
{
    ScreenScope screen(320, 480, 2);
    // Portrait 1 by 5000: capped at 720 high, 0.144 pixels wide, so no bitmap can be made.
    auto thin = blank(1, 5000);
    // Compares pointers: the caller gets its own picture back, not null and not a copy.
    EXPECT_EQ(CappedDecode::decodedImageWithImage(thin), thin);
    EXPECT_FALSE(CappedDecode::decodedImageWithImage(nullptr));
}

class ImageUtilsCappedDecodeData : public ::testing::Test {
protected:
    test::TestEnvironment m_env;
};

TEST_F(ImageUtilsCappedDecodeData, DownloadedBytesAreDecodedAtTheCap)
{
    ScreenScope screen(320, 480, 2);
    auto jpeg = imgtest::testPicture(2400, 1800)->jpegData(0.9);
    auto file = m_env.root() / "big.jpg";
    test::writeBytes(file, jpeg);
    // Bytes carry no screen scale, so the caller passes it; it marks the result and does not
    // change the 480 by 360 cap.
    auto decoded = CappedDecode::decodedImageWithData(jpeg, 2);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->pixelWidth(), 480);
    EXPECT_EQ(decoded->pixelHeight(), 360);
    EXPECT_EQ(decoded->scale(), 2);
    // The allowance covers differences in JPEG decoding and resampling between the two libraries.
    EXPECT_LT(test::compare(*decoded, test::magickPixels(file, "-resize '480x360!'")).mean, 1.5);
}

TEST_F(ImageUtilsCappedDecodeData, TurnedJpegsAndPngsAreCappedToo)
{
    ScreenScope screen(320, 480, 2);
    auto picture = imgtest::testPicture(2400, 1800);
    // Stored landscape, turned right by its EXIF tag: capped at 480 by 360 stored, 360 by 480 upright.
    auto turned = test::withExif(picture->jpegData(0.9), 6);
    auto file = m_env.root() / "turned.jpg";
    test::writeBytes(file, turned);
    auto decoded = CappedDecode::decodedImageWithData(turned);
    ASSERT_TRUE(decoded);
    // Unlike the redraw of an image in memory, decoding bytes gives upright pixels, so the sides
    // are swapped. Capping the upright 1800 by 2400 picture instead would have given 540 by 720.
    EXPECT_EQ(decoded->pixelWidth(), 360);
    EXPECT_EQ(decoded->pixelHeight(), 480);
    EXPECT_LT(test::compare(*decoded, test::magickPixels(file, "-auto-orient -resize '360x480!'")).mean, 1.5);

    auto png = CappedDecode::decodedImageWithData(picture->pngData());
    ASSERT_TRUE(png);
    EXPECT_EQ(png->pixelWidth(), 480);
    EXPECT_EQ(png->pixelHeight(), 360);
    // Bytes in no known picture format must give null rather than an empty image.
    std::vector<std::uint8_t> junk(100, 0x42);
    EXPECT_FALSE(CappedDecode::decodedImageWithData(junk));
}

}
}
