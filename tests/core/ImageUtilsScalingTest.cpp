/*
 * Checks the scaling helpers in two ways: by the dimensions they draw, using blank pictures, and
 * by the pixels they draw, using ImageMagick's resize as the reference. Results depend on the
 * global screen setting, so a ScreenScope is set up before the helpers under test are called.
 * Expected sizes are written in points, and the bitmap is expected to have that size times the
 * screen scale. Where no shrinking is needed, the tests compare pointers, because the same object
 * must come back.
 */
#include "core/media/ImageUtils.h"
#include "core/media/ImageUtilsScreen.h"
#include "tests/core/ImageUtilsTestSupport.h"
#include "tests/support/ImageTools.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cmath>

namespace vorlo {
namespace {

using imgtest::ScreenScope;

struct ScreenCase {
    double width, height, scale;
};
// The four usual screens: 320 by 480 and 320 by 568 (scale 2), 375 by 667 (2), 414 by 736 (3).
constexpr ScreenCase kScreens[] = { { 320, 480, 2 }, { 320, 568, 2 }, { 375, 667, 2 }, { 414, 736, 3 } };

using imgtest::blank;

// Part pixels round up: 320/3 points at scale 2 are 213.33 pixels, so 214. The small subtraction
// keeps a product that floating point leaves a hair above a whole number from gaining an extra
// pixel.
int pixelsFor(double points, double scale) { return int(std::ceil(points * scale - 1e-6)); }

void expectDrawnSize(const std::shared_ptr<Image>& image, Size points, double scale)
{
    ASSERT_TRUE(image);
    EXPECT_EQ(image->scale(), scale);
    EXPECT_EQ(image->pixelWidth(), pixelsFor(points.width, scale));
    EXPECT_EQ(image->pixelHeight(), pixelsFor(points.height, scale));
    // The size in points is derived from whole pixels, so it may be off by up to one pixel. 214
    // pixels at scale 2 are 107 points where 106.67 were asked for, within the tolerance of 0.5.
    EXPECT_NEAR(image->size().width, points.width, 1 / scale);
    EXPECT_NEAR(image->size().height, points.height, 1 / scale);
}

TEST(ImageUtilsScaling, PhotoUploadSizeLimitAndLogoSideFollowTheScreenClass)
{
    // The widths 413 and 414 sit on either side of the switch. Height and scale stay fixed, so the
    // width alone decides, and the wider screen gets the smaller limit.
    struct Case {
        double width;
        Size limit;
        double logo;
    } cases[] = { { 320, { 360, 480 }, 135 }, { 375, { 360, 480 }, 135 }, { 413, { 360, 480 }, 135 },
        { 414, { 240, 320 }, 90 }, { 430, { 240, 320 }, 90 } };
    for (const Case& c : cases) {
        ScreenScope screen(c.width, 736, 2);
        EXPECT_EQ(ImageUtils::photoUploadSizeLimit(), c.limit) << c.width;
        EXPECT_EQ(ImageUtils::logoSide(), c.logo) << c.width;
        EXPECT_EQ(ImageUtilsScreen::isWide(), c.width >= 414) << c.width;
    }
}

TEST(ImageUtilsScaling, BoundedScalingOnTheFourScreens)
{
    struct Case {
        int width, height;
        // Expected points for the 360 by 480 and the 240 by 320 limit. A picture wider in shape
        // than 3:4 is held by its width: 3000 by 1000 becomes 360 by 1000 * 360 / 3000 = 120. A
        // narrower one is held by its height: 300 by 500 becomes 300 * 480 / 500 = 288 by 480,
        // although its width already fitted.
        Size narrow, wide;
    } cases[] = {
        { 3000, 1000, { 360, 120 }, { 240, 80 } },
        { 1000, 3000, { 160, 480 }, { 320.0 / 3, 320 } },
        { 720, 960, { 360, 480 }, { 240, 320 } }, // exactly 3:4 takes the height branch
        { 300, 500, { 288, 480 }, { 192, 320 } },
        { 500, 300, { 360, 216 }, { 240, 144 } },
    };
    for (const ScreenCase& s : kScreens) {
        ScreenScope screen(s.width, s.height, s.scale);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(int(s.width)) + "x" + std::to_string(int(s.height)) + " " + std::to_string(c.width) + "x" + std::to_string(c.height));
            expectDrawnSize(ImageUtils::scaleImage(blank(c.width, c.height)), s.width >= 414 ? c.wide : c.narrow, s.scale);
        }
    }
}

TEST(ImageUtilsScaling, PicturesInsideTheBoundComeBackAsTheSameObject)
{
    for (const ScreenCase& s : kScreens) {
        ScreenScope screen(s.width, s.height, s.scale);
        Size limit = ImageUtils::photoUploadSizeLimit();
        auto fits = blank(int(limit.width), int(limit.height));
        EXPECT_EQ(ImageUtils::scaleImage(fits), fits);
        EXPECT_EQ(ImageUtils::scaleImage(fits, limit.width, limit.height), fits);
        // A scale-2 picture of twice the bound's pixels is the bound in points.
        auto retina = blank(int(limit.width * 2), int(limit.height * 2), 2);
        EXPECT_EQ(ImageUtils::scaleImage(retina), retina);
    }
    ScreenScope narrow(375, 667, 2);
    // One point over the narrow limit of 360 is enough to get a new picture, even though the
    // height fits easily.
    auto wideOnly = blank(361, 100);
    EXPECT_NE(ImageUtils::scaleImage(wideOnly), wideOnly);
}

TEST(ImageUtilsScaling, MaximaOfTheCaller)
{
    // One screen serves all cases because the caller's maxima replace the screen's limit. The
    // scale still comes from it, so 360 by 120 points are 720 by 240 pixels.
    ScreenScope screen(375, 667, 2);
    struct Case {
        int width, height;
        double maxWidth, maxHeight;
        Size expected;
    } cases[] = {
        { 3000, 1000, 360, 480, { 360, 120 } },
        { 1000, 3000, 360, 480, { 160, 480 } },
        { 1000, 3000, 240, 320, { 320.0 / 3, 320 } },
        { 800, 600, 400, 400, { 400, 300 } },
        { 600, 800, 400, 400, { 300, 400 } },
        { 400, 400, 300, 300, { 300, 300 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        expectDrawnSize(ImageUtils::scaleImage(blank(c.width, c.height), c.maxWidth, c.maxHeight), c.expected, 2);
    }
}

TEST(ImageUtilsScaling, ShrinkingToOneMaximum)
{
    ScreenScope screen(414, 736, 3);
    auto picture = blank(900, 600);
    // The other side follows the aspect: 600 * 300 / 900 = 200 here, and 900 * 300 / 600 = 450
    // below. A side equal to its maximum counts as fitting.
    expectDrawnSize(ImageUtils::scaleImageWithMaxWidth(picture, 300), { 300, 200 }, 3);
    expectDrawnSize(ImageUtils::scaleImageWithMaxHeight(picture, 300), { 450, 300 }, 3);
    EXPECT_EQ(ImageUtils::scaleImageWithMaxWidth(picture, 900), picture);
    EXPECT_EQ(ImageUtils::scaleImageWithMaxHeight(picture, 600), picture);
    // Only the named side is tested: a picture higher than a width maximum still comes back whole.
    EXPECT_EQ(ImageUtils::scaleImageWithMaxWidth(blank(100, 5000), 200)->pixelHeight(), 5000);
}

TEST(ImageUtilsScaling, ExactSizeAndLogoIgnoreTheAspect)
{
    for (const ScreenCase& s : kScreens) {
        ScreenScope screen(s.width, s.height, s.scale);
        expectDrawnSize(ImageUtils::scaleImage(blank(640, 100), Size { 50, 70 }), { 50, 70 }, s.scale);
        double side = s.width >= 414 ? 90 : 135;
        expectDrawnSize(ImageUtils::scaleImageToLogo(blank(640, 100)), { side, side }, s.scale);
    }
    EXPECT_FALSE(ImageUtils::scaleImage(nullptr));
    EXPECT_FALSE(ImageUtils::scaleImageToLogo(nullptr));
}

// Compares drawn pixels with ImageMagick's. The source goes to disk as PNG, which loses nothing,
// so both sides start from the same pixels and a difference comes from the scaling itself.
class ImageUtilsScalingMagick : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_source = imgtest::testPicture(400, 300);
        m_file = m_env.root() / "source.png";
        test::writeBytes(m_file, m_source->pngData());
    }

    // The mean catches a picture that is shifted or wrongly coloured overall, while the looser
    // maximum leaves room for two filters disagreeing along the hard edges of the blocks.
    void expectClose(const std::shared_ptr<Image>& ours, const std::string& options, int maximum = 48)
    {
        ASSERT_TRUE(ours);
        auto difference = test::compare(*ours, test::magickPixels(m_file, options));
        EXPECT_LT(difference.mean, 1.0) << options;
        EXPECT_LT(difference.maximum, maximum) << options;
    }

    test::TestEnvironment m_env;
    std::shared_ptr<Image> m_source;
    std::filesystem::path m_file;
};

TEST_F(ImageUtilsScalingMagick, ExactSizeMatchesAResize)
{
    ScreenScope screen(375, 667, 2);
    // ImageMagick is given pixels: 120 by 90 points at scale 2 are 240 by 180, and the logo side
    // of 135 is 270. The exclamation mark makes it stretch to exactly that size, which the square
    // logo needs from a 4:3 source.
    expectClose(ImageUtils::scaleImage(m_source, Size { 120, 90 }), "-resize '240x180!'");
    expectClose(ImageUtils::scaleImageToLogo(m_source), "-resize '270x270!'");
}

TEST_F(ImageUtilsScalingMagick, BoundedScalingMatchesAResize)
{
    ScreenScope screen(414, 736, 3);
    // 400 by 300 into 240 by 320 points: 240 by 180 points, 720 by 540 pixels (an enlargement).
    expectClose(ImageUtils::scaleImage(m_source), "-resize '720x540!'");
}

TEST_F(ImageUtilsScalingMagick, CallerMaximaDrawOnePointTallerAndCutTheBottom)
{
    ScreenScope screen(375, 667, 2);
    // 400 by 300 into 200 by 200: 200 by 150 points, drawn 151 points high (302 pixels) and cut at 300.
    // The block edges sit two rows off a plain 400 by 300 resize, which the tighter bound tells apart.
    expectClose(ImageUtils::scaleImage(m_source, 200, 200), "-resize '400x302!' -crop 400x300+0+0 +repage", 24);
}

}
}
