/*
 * Checks how pictures are cut and scaled into square logos: by a given rectangle, from the centre,
 * from the left, or around detected faces. The fixture saves each test picture as PNG and has
 * ImageMagick make the same cut from that file, so results are compared pixel by pixel. Unscaled
 * cuts must match exactly; resized ones are allowed a small mean difference, since two resamplers
 * do not agree to the last digit. Screen, log sink and face detector are shared settings, held by
 * scope objects for the length of a test.
 */
#include "core/media/ImageUtils.h"
#include "platform/foundation/Log.h"
#include "tests/core/ImageUtilsTestSupport.h"
#include "tests/support/ImageTools.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace vorlo {
namespace {

using imgtest::ScreenScope;

using imgtest::blank;

// Captures the log lines of the image helpers while it lives.
class LogCapture {
public:
    LogCapture()
    {
        // Other tags are dropped so that tests can compare the complete list of lines. The sink
        // points at this object, so the destructor has to remove it.
        Log::setSink([this](LogLevel, std::string_view tag, std::string_view text) {
            if (tag == "ImageUtils")
                m_lines.emplace_back(text);
        });
    }
    ~LogCapture() { Log::setSink(nullptr); }
    const std::vector<std::string>& lines() const { return m_lines; }

private:
    std::vector<std::string> m_lines;
};

// Installs a face detector for one test and counts its calls.
class FacesScope {
public:
    explicit FacesScope(std::vector<Rect> faces)
    {
        // The detector keeps its own copy of the faces but counts through this object, which must
        // therefore stay alive while the detector is installed.
        ImageUtils::setFaceDetector([this, faces](const Image&) {
            ++m_calls;
            return faces;
        });
    }
    ~FacesScope() { ImageUtils::setFaceDetector(nullptr); }
    int calls() const { return m_calls; }

private:
    int m_calls { 0 };
};

class ImageUtilsCrop : public ::testing::Test {
protected:
    // A test picture saved as PNG, so that both sides read the very same pixels.
    std::shared_ptr<Image> picture(int width, int height, double scale = 1)
    {
        // The scale changes the size in points and leaves the pixels alone. Each call also moves
        // m_file to the new picture, so compare a result before making the next picture.
        auto image = imgtest::testPicture(width, height);
        m_file = m_env.root() / ("p" + std::to_string(width) + "x" + std::to_string(height) + ".png");
        test::writeBytes(m_file, image->pngData());
        return Image::withSurface(image->surface(), scale);
    }
    test::PixelDifference against(const std::shared_ptr<Image>& ours, const std::string& options)
    {
        // Runs the options on the file of the latest picture, not on the source of the image
        // passed in.
        return test::compare(*ours, test::magickPixels(m_file, options));
    }

    test::TestEnvironment m_env;
    std::filesystem::path m_file;
};

TEST_F(ImageUtilsCrop, ACutIsTheBitmapsPixelsAtScaleOne)
{
    ScreenScope screen(375, 667, 2);
    auto source = picture(400, 300, 2);
    // The rectangle counts bitmap pixels even though the source has scale 2: 120 by 80 gives 120
    // by 80 pixels, and the result drops to scale 1.
    auto cut = ImageUtils::cropLogo(source, { 30, 40, 120, 80 });
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->scale(), 1);
    EXPECT_EQ(against(cut, "-crop 120x80+30+40 +repage").maximum, 0);
}

TEST_F(ImageUtilsCrop, CutsUpTo200AreKeptAndLargerOnesBecomeLogos)
{
    // The limit is inclusive, and one side above 200 is enough: 201 by 50 is stretched to a 270
    // square without keeping its proportions. For a cut within the limit the pixels field is
    // ignored and the rectangle's own size is expected.
    struct Case {
        Rect rect;
        int pixels; // width and height of the result
    } cases[] = {
        { { 0, 0, 200, 200 }, 200 },
        { { 0, 0, 201, 201 }, 270 },
        { { 0, 0, 201, 50 }, 270 },
        { { 0, 0, 50, 201 }, 270 },
    };
    ScreenScope screen(375, 667, 2);
    auto source = blank(400, 300);
    for (const Case& c : cases) {
        auto cut = ImageUtils::cropLogo(source, c.rect);
        ASSERT_TRUE(cut);
        EXPECT_EQ(cut->pixelWidth(), c.rect.width() > 200 || c.rect.height() > 200 ? c.pixels : int(c.rect.width()));
        EXPECT_EQ(cut->pixelHeight(), c.rect.width() > 200 || c.rect.height() > 200 ? c.pixels : int(c.rect.height()));
    }
}

TEST_F(ImageUtilsCrop, RectanglesAreMadeIntegralAndClippedToTheBitmap)
{
    ScreenScope screen(375, 667, 2);
    auto source = picture(400, 300);
    // Edges move outwards to whole pixels: 10.5 to 30.5 becomes 10 to 31, 21 wide, and 20.25 to
    // 50.25 becomes 20 to 51, 31 high.
    auto fractional = ImageUtils::cropLogo(source, { 10.5, 20.25, 20, 30 });
    ASSERT_TRUE(fractional);
    EXPECT_EQ(against(fractional, "-crop 21x31+10+20 +repage").maximum, 0);
    // The asked size (not the clipped one) decides the logo scaling.
    auto clipped = ImageUtils::cropLogo(source, { 300, 200, 200, 200 });
    ASSERT_TRUE(clipped);
    EXPECT_EQ(against(clipped, "-crop 100x100+300+200 +repage").maximum, 0);
    // Only 100 by 300 pixels lie inside the bitmap, but the asked 300 is above 200, so that strip
    // is stretched to a 270 square.
    auto clippedLarge = ImageUtils::cropLogo(source, { 300, 0, 300, 300 });
    ASSERT_TRUE(clippedLarge);
    EXPECT_LT(against(clippedLarge, "-crop 100x300+300+0 +repage -resize '270x270!'").mean, 1.0);
    // This rectangle starts just past the last column, and the next one ends at -30; with nothing
    // left to cut, the result is null, as it is for a null source.
    EXPECT_FALSE(ImageUtils::cropLogo(source, { 400, 0, 10, 10 }));
    EXPECT_FALSE(ImageUtils::cropLogo(source, { -50, -50, 20, 20 }));
    EXPECT_FALSE(ImageUtils::cropLogo(nullptr, { 0, 0, 10, 10 }));
}

TEST_F(ImageUtilsCrop, CentreCutDividesTheFreeSpaceByTheScreenScale)
{
    // At 2x the bitmap is 800 by 600, and 200 / 2 = 100 happens to be the true centre. At 3x it is
    // 1200 by 900, and 300 / 3 = 100 lies left of the centre at 150. The logo side follows the
    // screen scale too, 270 against 405.
    struct Case {
        double screenScale;
        std::string reference;
    } cases[] = {
        // 400 by 300 points at the screen's scale: the free 200 (2x) or 300 (3x) pixels over the scale.
        { 2, "-crop 600x600+100+0 +repage -resize '270x270!'" },
        { 3, "-crop 900x900+100+0 +repage -resize '405x405!'" },
    };
    for (const Case& c : cases) {
        ScreenScope screen(375, 667, c.screenScale);
        auto source = picture(int(400 * c.screenScale), int(300 * c.screenScale), c.screenScale);
        auto logo = ImageUtils::cropCenterImageToLogo(source);
        ASSERT_TRUE(logo);
        EXPECT_LT(against(logo, c.reference).mean, 1.0) << c.screenScale;
    }
}

TEST_F(ImageUtilsCrop, LeftCutStartsAtTheTopLeftCorner)
{
    ScreenScope screen(375, 667, 2);
    // A portrait source shows that the top is kept: the square takes the short side, 300, and
    // drops the lower 100 rows.
    auto source = picture(300, 400, 2);
    auto logo = ImageUtils::cropLeftImageToLogo(source);
    ASSERT_TRUE(logo);
    EXPECT_LT(against(logo, "-crop 300x300+0+0 +repage -resize '270x270!'").mean, 1.0);
    // The 100 pixel square is within the limit of 200 and so stays unscaled, which allows an exact
    // comparison.
    auto small = ImageUtils::cropLeftImageToLogo(picture(100, 160, 2));
    ASSERT_TRUE(small);
    EXPECT_EQ(against(small, "-crop 100x100+0+0 +repage").maximum, 0);
}

TEST(ImageUtilsHeadCropRect, FollowsTheFacesUnion)
{
    // Faces are measured from the bottom of the picture, the expected square from its top. A union
    // smaller than the square is centred and then held inside the picture: a face at y 500, 40
    // high, has its middle 480 from the top, and 480 - 300 = 180. A union longer than the square
    // starts the cut at its own left or top edge: faces reaching up to 850 of 1000 give 150.
    struct Case {
        const char* what;
        double width, height;
        std::vector<Rect> faces;
        Rect expected;
    } cases[] = {
        { "landscape, centred", 1000, 600, { { 450, 250, 100, 100 } }, { 200, 0, 600, 600 } },
        { "landscape, near the left edge", 1000, 600, { { 20, 250, 50, 50 } }, { 0, 0, 600, 600 } },
        { "landscape, near the right edge", 1000, 600, { { 950, 250, 40, 40 } }, { 400, 0, 600, 600 } },
        { "landscape, two faces wider than the short side", 1000, 600, { { 100, 200, 50, 50 }, { 800, 200, 60, 60 } },
            { 100, 0, 600, 600 } },
        { "portrait, two faces higher than the short side", 600, 1000, { { 100, 50, 50, 50 }, { 100, 800, 50, 50 } },
            { 0, 150, 600, 600 } },
        { "portrait, near the right edge", 600, 1000, { { 550, 500, 40, 40 } }, { 0, 180, 600, 600 } },
        { "portrait, near the bottom", 600, 1000, { { 100, 10, 40, 40 } }, { 0, 400, 600, 600 } },
        { "portrait, near the top", 600, 1000, { { 100, 940, 40, 40 } }, { 0, 0, 600, 600 } },
        { "union exactly the square", 1000, 600, { { 300, 0, 600, 600 } }, { 300, 0, 600, 600 } },
    };
    for (const Case& c : cases)
        EXPECT_EQ(ImageUtils::headCropRect(c.width, c.height, c.faces), c.expected) << c.what;
}

TEST_F(ImageUtilsCrop, SquarePicturesAreScaledWholeWithoutDetection)
{
    ScreenScope screen(414, 736, 3);
    // A detector that would report a face is installed to prove that it is not asked. The
    // reference is 270 even on this 3x screen, where the centre cut above gives 405.
    FacesScope faces({ { 0, 0, 10, 10 } });
    auto source = picture(500, 500);
    auto logo = ImageUtils::cropLogoByHead(source);
    ASSERT_TRUE(logo);
    EXPECT_EQ(faces.calls(), 0);
    EXPECT_LT(against(logo, "-resize '270x270!'").mean, 1.0);
}

TEST_F(ImageUtilsCrop, NoFaceGivesTheCentreCut)
{
    ScreenScope screen(375, 667, 2);
    auto source = picture(800, 600, 2);
    for (bool withDetector : { false, true }) {
        // Without a detector the scope object is still made, so its count can be checked as 0 once
        // its detector has been taken out.
        FacesScope faces({});
        if (!withDetector)
            ImageUtils::setFaceDetector(nullptr);
        auto byHead = ImageUtils::cropLogoByHead(source);
        auto centre = ImageUtils::cropCenterImageToLogo(source);
        ASSERT_TRUE(byHead && centre);
        EXPECT_EQ(faces.calls(), withDetector ? 1 : 0);
        // Equal bytes, not just similar pixels: finding no face must end in the very same cut as
        // the centre one.
        EXPECT_EQ(byHead->pngData(), centre->pngData());
    }
}

TEST_F(ImageUtilsCrop, FacesPickTheCutAndAreLogged)
{
    ScreenScope screen(375, 667, 2);
    auto source = picture(1000, 600);
    LogCapture log;
    // The union runs from x 100 to 860 and y 200 to 260, hence 760 by 60. It is wider than the 600
    // square, so the cut starts at its left edge, 100.
    FacesScope faces({ { 100, 200, 50, 50 }, { 800, 200, 60, 60 } });
    auto logo = ImageUtils::cropLogoByHead(source);
    ASSERT_TRUE(logo);
    EXPECT_LT(against(logo, "-crop 600x600+100+0 +repage -resize '270x270!'").mean, 1.0);
    EXPECT_EQ(log.lines(), (std::vector<std::string> { "识别出的头像范围：{{100, 200}, {760, 60}}", "裁剪范围：{{100, 0}, {600, 600}}" }));
}

TEST_F(ImageUtilsCrop, AnExactSquareOfFacesLogsOnlyTheUnion)
{
    ScreenScope screen(375, 667, 2);
    auto source = blank(1000, 600);
    LogCapture log;
    // The union already is the 600 square, so no second line with a cutting range is expected.
    FacesScope faces({ { 300, 0, 600, 600 } });
    ASSERT_TRUE(ImageUtils::cropLogoByHead(source));
    EXPECT_EQ(log.lines(), std::vector<std::string> { "识别出的头像范围：{{300, 0}, {600, 600}}" });
}

TEST_F(ImageUtilsCrop, ACutPastTheEdgeIsSquaredAgainByTheLogo)
{
    ScreenScope screen(375, 667, 2);
    auto source = picture(1000, 600);
    // Union 700 wide from x 800: the square (800, 0, 600, 600) keeps only 200 pixels of width.
    FacesScope faces({ { 800, 100, 700, 50 } });
    auto logo = ImageUtils::cropLogoByHead(source);
    ASSERT_TRUE(logo);
    EXPECT_EQ(logo->pixelWidth(), 270);
    EXPECT_EQ(logo->pixelHeight(), 270);
    // The square asks for 600 pixels, above the limit of 200, so the remaining 200 by 600 strip is
    // stretched to a full logo instead of being kept as it is.
    EXPECT_LT(against(logo, "-crop 200x600+800+0 +repage -resize '270x270!'").mean, 1.0);
}

}
}
