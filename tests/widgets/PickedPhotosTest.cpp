// The grid thumbnails of camera files: the logo square of the screen, with the pixels ImageMagick
// gives for the same file squeezed into it, whatever the decoder's reduction and the EXIF turn.
#include "tests/core/ImageUtilsTestSupport.h"
#include "tests/support/ImageTools.h"
#include "tests/support/TestEnvironment.h"
#include "widgets/forms/PickedPhotos.h"

#include "platform/media/Image.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <variant>
#include <vector>

namespace vorlo {
namespace {

// `screen` is in points and `scale` is pixels per point, while `logoPixels` is the expected side
// of the logo in pixels. `orientation` goes into the file's EXIF data and leaves `width` and
// `height` as the stored, unturned size.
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
        // Width and orientation keep the cases' files apart in the shared sandbox: the first two
        // cases have the same size and become camera2400-1.jpg and camera2400-6.jpg.
        const auto file = env.root() / (std::string("camera") + std::to_string(c.width) + "-" + std::to_string(c.orientation) + ".jpg");
        test::writeBytes(file, test::withExif(imgtest::testPicture(c.width, c.height)->jpegData(0.9), c.orientation));
        auto logo = PickedPhotos::thumbnail(PickedPhoto(file.string()));
        ASSERT_TRUE(logo);
        EXPECT_EQ(logo->pixelWidth(), c.logoPixels);
        EXPECT_EQ(logo->pixelHeight(), c.logoPixels);
        // The size is in points, so the same 270 pixels are 135 points at scale 2 and 90 points at
        // scale 3.
        EXPECT_EQ(logo->size(), (Size { c.logoPixels / c.scale, c.logoPixels / c.scale }));
        const std::string side = std::to_string(c.logoPixels);
        // `-auto-orient` applies the EXIF turn before the resize, and the `!` makes ImageMagick
        // ignore the proportions, so 2400 by 1800 is squeezed to 270 by 270 rather than fitted as
        // 270 by 203.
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
    // Two failures are covered: a file that exists but holds no picture, and a path with no file
    // at all.
    for (const std::string& path : { file.string(), (env.root() / "missing.jpg").string() }) {
        auto logo = PickedPhotos::thumbnail(PickedPhoto(path));
        ASSERT_TRUE(logo) << path;
        EXPECT_EQ(logo->pixelWidth(), 270) << path;
        // Pixel 135, 135 is the middle of the 270 pixel square, and alpha 0 there means nothing
        // was drawn.
        EXPECT_EQ(logo->pixelAt(135, 135).a, 0) << path;
    }
}

TEST(PickedPhotosTest, APhotoShownBeforeKeepsItsLogoAndANewOneIsRead)
{
    test::TestEnvironment env;
    imgtest::ScreenScope screen(375, 667, 2);
    std::vector<PickedPhoto> shown;
    for (const char* name : { "first.jpg", "second.jpg" }) {
        test::writeBytes(env.root() / name, imgtest::testPicture(400, 300)->jpegData(0.9));
        shown.emplace_back((env.root() / name).string());
    }
    // The logos have to be made while both files still exist, because the first one is removed
    // below.
    const auto shownLogos = PickedPhotos::thumbnails(shown);
    const auto added = env.root() / "added.jpg";
    test::writeBytes(added, imgtest::testPicture(300, 400)->jpegData(0.9));
    // Gone from the disk: only a kept logo can still show it.
    std::filesystem::remove(std::get<std::string>(shown[0]));

    // The old photos come back in reverse order around the new one, so a logo matched by position
    // instead of by photo would fail the checks.
    const std::vector<PickedPhoto> photos { shown[1], PickedPhoto(added.string()), shown[0] };
    const auto logos = PickedPhotos::thumbnails(photos, shown, shownLogos);
    ASSERT_EQ(logos.size(), 3u);
    // These compare pointers, not pixels: both old files hold the same test picture, so equal
    // pixels would not prove that the logo was kept.
    EXPECT_EQ(logos[0], shownLogos[1]);
    EXPECT_EQ(logos[2], shownLogos[0]);
    ASSERT_TRUE(logos[1]);
    EXPECT_NE(logos[1], shownLogos[0]);
    EXPECT_NE(logos[1], shownLogos[1]);
    EXPECT_LE(test::compare(*logos[1], test::magickPixels(added, "-auto-orient -resize 270x270!")).mean, 3.0);

    // Logos that do not pair with the shown photos are all made again.
    const auto remade = PickedPhotos::thumbnails(photos, shown, { shownLogos[0] });
    ASSERT_EQ(remade.size(), 3u);
    // One logo was passed for two shown photos, so even the second photo, whose file is intact,
    // gets a new image object.
    EXPECT_NE(remade[0], shownLogos[1]);
    EXPECT_EQ(remade[2]->pixelAt(135, 135).a, 0) << "the removed file is read again";
}

}
}
