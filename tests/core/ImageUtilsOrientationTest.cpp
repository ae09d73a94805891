/*
 * Checks that a picture carrying any of the eight EXIF turns comes out upright, with ImageMagick's
 * -auto-orient as the reference. The fixture keeps one small JPEG in memory. Our side decodes it
 * and sets the turn on the decoded object, while the reference side reads a temporary file whose
 * EXIF tag holds the same number. The two bitmaps are then compared.
 */
#include "core/media/ImageUtils.h"
#include "tests/core/ImageUtilsTestSupport.h"
#include "tests/support/ImageTools.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace vorlo {
namespace {

using imgtest::ScreenScope;

class ImageUtilsOrientation : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Not symmetric in either axis, so every one of the eight turns looks different.
        m_jpeg = imgtest::testPicture(120, 80)->jpegData(0.9);
    }
    std::filesystem::path withExif(int orientation)
    {
        auto file = m_env.root() / ("o" + std::to_string(orientation) + ".jpg");
        test::writeBytes(file, test::withExif(m_jpeg, orientation));
        return file;
    }

    test::TestEnvironment m_env;
    std::vector<std::uint8_t> m_jpeg;
};

TEST_F(ImageUtilsOrientation, AllEightOrientationsStandUpAsImageMagickTurnsThem)
{
    // A screen scale of 2 must not leak into the result, whose scale is expected to be 1.
    ScreenScope screen(375, 667, 2);
    auto stored = Image::fromData(m_jpeg);
    ASSERT_TRUE(stored);
    for (int o = 1; o <= 8; ++o) {
        // The turn is set after decoding because decoding a tagged JPEG would already apply it.
        // The enum's numbers have to match the EXIF values 1 to 8 for this cast to agree with the
        // file.
        auto turned = stored->withOrientation(ImageOrientation(o));
        auto upright = ImageUtils::fixOrientation(turned);
        ASSERT_TRUE(upright) << o;
        EXPECT_EQ(upright->orientation(), ImageOrientation::Up) << o;
        EXPECT_EQ(upright->scale(), 1) << o;
        auto difference = test::compare(*upright, test::magickPixels(withExif(o), "-auto-orient"));
        EXPECT_LE(difference.maximum, 2) << "orientation " << o;
    }
}

TEST_F(ImageUtilsOrientation, AnUprightPictureIsReturnedAsItIs)
{
    auto stored = Image::fromData(m_jpeg, 2);
    EXPECT_EQ(ImageUtils::fixOrientation(stored), stored);
    // A JPEG's own EXIF orientation is applied as it is decoded.
    auto decoded = Image::fromData(test::withExif(m_jpeg, 6));
    // fixOrientation gives null for null, so without this check a failed decode would pass the
    // comparison below.
    ASSERT_TRUE(decoded);
    EXPECT_EQ(ImageUtils::fixOrientation(decoded), decoded);
    EXPECT_FALSE(ImageUtils::fixOrientation(nullptr));
}

TEST_F(ImageUtilsOrientation, TheResultHasThePointSizeInPixels)
{
    // 120 by 80 pixels at scale 2, turned right: 40 by 60 points, so a 40 by 60 pixel bitmap.
    auto stored = Image::fromData(m_jpeg, 2)->withOrientation(ImageOrientation::Right);
    auto upright = ImageUtils::fixOrientation(stored);
    ASSERT_TRUE(upright);
    EXPECT_EQ(upright->pixelWidth(), 40);
    EXPECT_EQ(upright->pixelHeight(), 60);
    EXPECT_LT(test::compare(*upright, test::magickPixels(withExif(6), "-auto-orient -resize '40x60!'")).mean, 1.5);
}

}
}
