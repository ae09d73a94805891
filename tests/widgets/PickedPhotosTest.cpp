// The grid thumbnails of camera files: the logo square of the screen, with the pixels ImageMagick
// gives for the same file squeezed into it, whatever the decoder's reduction and the EXIF turn.
#include "tests/support/ImageTools.h"
#include "tests/support/TestEnvironment.h"
#include "tests/widgets/ImageUtilsTestSupport.h"
#include "widgets/PickedPhotos.h"

#include "platform/media/Image.h"

#include <gtest/gtest.h>

#include <string>

namespace vorlo {
namespace {

struct LogoCase {
    const char* name;
    Size screen;
    double scale;
    int width;
    int height;
    int orientation;
    int logoPixels;
};

TEST(PickedPhotosTest, ACameraFilesLogoIsTheWholePictureSqueezedIntoTheLogoSquare)
{
    test::TestEnvironment env;
    for (const LogoCase& c : std::vector<LogoCase> {
             { "reduced in the decoder", { 375, 667 }, 2, 2400, 1800, 1, 270 },
             { "portrait by EXIF", { 375, 667 }, 2, 2400, 1800, 6, 270 },
             { "wide screen", { 414, 736 }, 3, 1600, 1200, 1, 270 },
             { "too small to reduce", { 320, 568 }, 2, 300, 200, 1, 270 },
         }) {
        SCOPED_TRACE(c.name);
        imgtest::ScreenScope screen(c.screen.width, c.screen.height, c.scale);
        const auto file = env.root() / (std::string("camera") + std::to_string(c.width) + "-" + std::to_string(c.orientation) + ".jpg");
        test::writeBytes(file, test::withExif(imgtest::testPicture(c.width, c.height)->jpegData(0.9), c.orientation));
        auto logo = PickedPhotos::thumbnail(PickedPhoto(file.string()));
        ASSERT_TRUE(logo);
        EXPECT_EQ(logo->pixelWidth(), c.logoPixels);
        EXPECT_EQ(logo->pixelHeight(), c.logoPixels);
        EXPECT_EQ(logo->size(), (Size { c.logoPixels / c.scale, c.logoPixels / c.scale }));
        const std::string side = std::to_string(c.logoPixels);
        const auto difference = test::compare(*logo, test::magickPixels(file, "-auto-orient -resize " + side + "x" + side + "!"));
        EXPECT_LE(difference.mean, 3.0);
    }
}

TEST(PickedPhotosTest, AnUnreadableFileKeepsItsPlaceWithABlankLogo)
{
    test::TestEnvironment env;
    imgtest::ScreenScope screen(375, 667, 2);
    const auto file = env.root() / "broken.jpg";
    test::writeBytes(file, { 0xFF, 0xD8, 0xFF, 0x00, 0x12 });
    for (const std::string& path : { file.string(), (env.root() / "missing.jpg").string() }) {
        auto logo = PickedPhotos::thumbnail(PickedPhoto(path));
        ASSERT_TRUE(logo) << path;
        EXPECT_EQ(logo->pixelWidth(), 270) << path;
        EXPECT_EQ(logo->pixelAt(135, 135).a, 0) << path;
    }
}

}
}
