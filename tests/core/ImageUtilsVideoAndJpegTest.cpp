/*
 * Covers two small contracts: video stills are delegated to a function installed at run time, and
 * the two JPEG quality constants yield files that ImageMagick rates at 50 and 100. The still maker
 * is shared static state, so its test begins with none installed and removes its own at the end.
 */
#include "core/media/ImageUtils.h"
#include "tests/core/ImageUtilsTestSupport.h"
#include "tests/support/ImageTools.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace vorlo {
namespace {

TEST(ImageUtilsVideoStill, ComesFromTheVideoLayer)
{
    EXPECT_FALSE(ImageUtils::getVideoImage("/tmp/clip.mp4")) << "no video layer, no still";
    auto still = Image::withSurface(makeSurface(64, 48));
    std::filesystem::path asked;
    ImageUtils::setVideoStillMaker([&](const std::filesystem::path& file) {
        asked = file;
        return file.extension() == ".mp4" ? still : nullptr;
    });
    EXPECT_EQ(ImageUtils::getVideoImage("/tmp/clip.mp4"), still);
    EXPECT_EQ(asked, "/tmp/clip.mp4");
    EXPECT_FALSE(ImageUtils::getVideoImage("/tmp/broken.mov"));
    // The lambda refers to locals of this test, so leaving it installed would let a later call use
    // dead variables.
    ImageUtils::setVideoStillMaker(nullptr);
}

TEST(ImageUtilsJpeg, CachedAndUploadedPicturesUseTheirQualities)
{
    test::TestEnvironment env;
    auto picture = imgtest::testPicture(160, 120);
    struct Case {
        double quality;
        const char* expected;
    } cases[] = { { ImageUtils::cacheJpegQuality, "50" }, { ImageUtils::uploadJpegQuality, "100" } };
    for (const Case& c : cases) {
        auto file = env.root() / "q.jpg";
        test::writeBytes(file, picture->jpegData(c.quality));
        // ImageMagick reads the quality back from the written file, so this checks the encoder's
        // real output and not just the constant.
        EXPECT_EQ(test::identify(file, "%Q"), c.expected);
        EXPECT_LT(test::compare(*picture, test::magickPixels(file)).mean, 3.0) << c.quality;
    }
}

}
}
