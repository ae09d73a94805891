#include "platform/media/ExifOrientation.h"
#include "platform/media/Image.h"
#include "platform/media/ImageContext.h"
#include "platform/media/ImageHeader.h"
#include "tests/support/ImageTools.h"

#include <gtest/gtest.h>

#include <zlib.h>

using namespace vorlo;
using namespace vorlo::test;

namespace {

std::vector<std::uint8_t> samplePicture(bool jpeg)
{
    ImageContext context({ 24, 16 }, false, 1);
    context.fillRect({ 0, 0, 12, 16 }, Color::rgb(200, 30, 60));
    context.fillRect({ 12, 0, 12, 16 }, Color::rgb(20, 130, 250, 0.5));
    auto image = context.image();
    return jpeg ? withExif(image->jpegData(0.8), 6, true) : image->pngData();
}

// Whatever comes back must be a whole picture of a sane size.
void expectSane(const std::shared_ptr<Image>& image)
{
    if (!image)
        return;
    EXPECT_GT(image->pixelWidth(), 0);
    EXPECT_LE(image->pixelWidth(), 24);
    EXPECT_LE(image->pixelHeight(), 24);
    (void)image->pixelAt(image->pixelWidth() - 1, image->pixelHeight() - 1);
}

}

// Outside pictures arrive cut short or damaged: every prefix and a sweep of flipped bytes must
// decode to a picture or to nothing, never read out of bounds (ASan watches).
TEST(DecoderRobustness, TruncatedAndDamagedPicturesNeverCrash)
{
    for (bool jpeg : { true, false }) {
        const auto good = samplePicture(jpeg);
        ASSERT_TRUE(Image::fromData(good));
        for (std::size_t n = 0; n < good.size(); n += (n < 64 ? 1 : 7)) {
            std::vector<std::uint8_t> cut(good.begin(), good.begin() + std::ptrdiff_t(n));
            expectSane(Image::fromData(cut));
            int w = 0, h = 0;
            (void)ImageHeader::size(cut, w, h);
            (void)ExifOrientation::readFromJpeg(cut);
        }
        for (std::size_t i = 2; i < good.size(); i += 3) {
            auto damaged = good;
            damaged[i] ^= std::uint8_t(0x5A + i);
            expectSane(Image::fromDataFitting(damaged, { 12, 12 }));
            (void)ExifOrientation::readFromJpeg(damaged);
        }
    }
}

TEST(DecoderRobustness, HugeDeclaredSizesAreRefused)
{
    // A PNG header claiming 60000 × 60000 pixels: refused before any allocation of that size.
    std::vector<std::uint8_t> png { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R',
        0, 0, 0xEA, 0x60, 0, 0, 0xEA, 0x60, 8, 6, 0, 0, 0 };
    // The chunk's CRC, so that the header itself is valid.
    uLong crc = crc32(0, png.data() + 12, 17);
    for (int shift : { 24, 16, 8, 0 })
        png.push_back(std::uint8_t(crc >> shift));
    EXPECT_FALSE(Image::fromData(png));
    int w = 0, h = 0;
    EXPECT_TRUE(ImageHeader::pngSize(png, w, h));
    EXPECT_EQ(w, 60000);
}
