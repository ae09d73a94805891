/*
 * Checks the QR reader against codes written by the external qrencode program and against pictures
 * without a code, then the replaceable face detector. qrImage has the program write a PNG into the
 * test's root folder and loads it, and the reader must return the same text. The face test swaps a
 * detector held statically, so it has to put the default back before it ends.
 */
#include "platform/media/FaceDetector.h"
#include "platform/media/Image.h"
#include "platform/media/ImageContext.h"
#include "platform/media/QrCodeReader.h"
#include "tests/support/ImageTools.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

using namespace vorlo;
using namespace vorlo::test;

namespace {

// A QR code made by qrencode, read back as a picture.
std::shared_ptr<Image> qrImage(const std::filesystem::path& dir, const std::string& text, const std::string& options = "")
{
    auto file = dir / "code.png"; // the texts below hold no single quote, so shell quoting holds
    bool ok = false;
    // The text is wrapped in a path so that it gets the same quoting as the file name.
    runCommand("qrencode " + options + " -o " + quoted(file) + " " + vorlo::test::quoted(std::filesystem::path(text)) + " 2>&1", &ok);
    EXPECT_TRUE(ok);
    return Image::contentsOfFile(file);
}

}

TEST(QrCodeReader, ReadsTheTextsThatQrencodeWrote)
{
    TestEnvironment env;
    // A URL whose & would split an unquoted shell command, multi-byte text and a long one; each
    // round overwrites the same code.png.
    for (std::string text : std::vector<std::string> { "https://example.org/info?id=42&x=1", "识别结果：二维码", std::string(300, 'q') }) {
        auto image = qrImage(env.root(), text);
        ASSERT_TRUE(image);
        EXPECT_EQ(QrCodeReader::decode(*image), std::vector<std::string> { text });
    }
}

TEST(QrCodeReader, ReadsACodeTurnedByItsOrientationAndInsideALargerPicture)
{
    TestEnvironment env;
    auto code = qrImage(env.root(), "turned", "-s 4 -m 2");
    ASSERT_TRUE(code);
    // Stored on its side; the reader reads the upright picture.
    EXPECT_EQ(QrCodeReader::decode(*code->withOrientation(ImageOrientation::Left)), std::vector<std::string> { "turned" });
    ImageContext poster({ 400, 300 }, true, 1);
    poster.fillRect({ 0, 0, 400, 300 }, Color::rgb(255, 255, 255));
    // At 4 pixels a module with a margin of 2, this short text gives (21 + 2 * 2) * 4 = 100 pixels
    // a side, so the code fits well inside the poster.
    poster.drawImage(*code, { 200, 100, code->size().width, code->size().height });
    EXPECT_EQ(QrCodeReader::decode(*poster.image()), std::vector<std::string> { "turned" });
}

TEST(QrCodeReader, FindsNothingInAPictureWithoutACode)
{
    ImageContext blank({ 120, 80 }, false, 1); // transparent: read as white paper
    EXPECT_TRUE(QrCodeReader::decode(*blank.image()).empty());
    ImageContext grey({ 120, 80 }, true, 1);
    grey.fillRect({ 0, 0, 60, 80 }, Color::rgb(128, 128, 128));
    EXPECT_TRUE(QrCodeReader::decode(*grey.image()).empty());
}

TEST(FaceDetector, TheSharedDetectorFindsNoneUntilReplaced)
{
    ImageContext context({ 40, 30 }, true, 1);
    auto picture = context.image();
    EXPECT_TRUE(FaceDetector::shared()->featuresInImage(*picture).empty());

    struct Fixed : FaceDetector {
        std::vector<Rect> featuresInImage(const Image& image) const override
        {
            // The first width depends on the picture, 40 / 2 = 20, which proves that the picture
            // reached the replacement.
            return { Rect(1, 2, image.size().width / 2, 5), Rect(20, 10, 8, 8) };
        }
    };
    FaceDetector::setShared(std::make_shared<Fixed>());
    EXPECT_EQ(FaceDetector::shared()->featuresInImage(*picture), (std::vector<Rect> { { 1, 2, 20, 5 }, { 20, 10, 8, 8 } }));
    // Null restores the detector that finds nothing; without this, later tests in the process
    // would get Fixed.
    FaceDetector::setShared(nullptr);
    EXPECT_TRUE(FaceDetector::shared()->featuresInImage(*picture).empty());
}
