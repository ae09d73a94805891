#include "platform/media/ExifOrientation.h"
#include "platform/media/Image.h"
#include "platform/media/ImageContext.h"
#include "platform/media/ImageHeader.h"
#include "tests/media/LargestAllocation.h"
#include "tests/support/ImageTools.h"

#include <gtest/gtest.h>

#include <png.h>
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

void putBigEndian(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    for (int shift : { 24, 16, 8, 0 })
        out.push_back(std::uint8_t(v >> shift));
}

void putChunk(std::vector<std::uint8_t>& out, const char* type, const std::vector<std::uint8_t>& body)
{
    putBigEndian(out, std::uint32_t(body.size()));
    const std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), body.begin(), body.end());
    putBigEndian(out, std::uint32_t(crc32(0, out.data() + start, uInt(out.size() - start))));
}

// An 8-bit grey PNG of `width` x `height` whose left half is `left` and right half `right`, written
// row by row (plain or Adam7-interlaced) so that it never exists unpacked: a large one is small.
std::vector<std::uint8_t> halvesPng(std::uint32_t width, std::uint32_t height, std::uint8_t left, std::uint8_t right, bool interlaced)
{
    std::vector<std::uint8_t> png { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n' };
    std::vector<std::uint8_t> header;
    putBigEndian(header, width);
    putBigEndian(header, height);
    header.insert(header.end(), { 8, 0, 0, 0, std::uint8_t(interlaced ? 1 : 0) });
    putChunk(png, "IHDR", header);

    z_stream z {};
    deflateInit(&z, Z_BEST_SPEED);
    std::vector<std::uint8_t> packed, row, buffer(1 << 16);
    auto pack = [&](int flush) {
        z.next_in = row.data();
        z.avail_in = uInt(row.size());
        do {
            z.next_out = buffer.data();
            z.avail_out = uInt(buffer.size());
            deflate(&z, flush);
            packed.insert(packed.end(), buffer.data(), buffer.data() + (buffer.size() - z.avail_out));
        } while (z.avail_out == 0);
    };
    auto putRows = [&](std::uint32_t rows, std::uint32_t columns, auto xOf) {
        row.assign(columns + 1, 0); // filter type 0
        for (std::uint32_t c = 0; c < columns; ++c)
            row[c + 1] = xOf(c) < width / 2 ? left : right;
        for (std::uint32_t r = 0; r < rows; ++r)
            pack(Z_NO_FLUSH);
    };
    if (!interlaced) {
        putRows(height, width, [](std::uint32_t c) { return c; });
    } else {
        for (int pass = 0; pass < PNG_INTERLACE_ADAM7_PASSES; ++pass) {
            if (PNG_PASS_COLS(width, pass) != 0)
                putRows(PNG_PASS_ROWS(height, pass), PNG_PASS_COLS(width, pass), [pass](std::uint32_t c) { return PNG_COL_FROM_PASS_COL(c, pass); });
        }
    }
    row.clear();
    pack(Z_FINISH);
    deflateEnd(&z);
    putChunk(png, "IDAT", packed);
    putChunk(png, "IEND", {});
    return png;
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

// A picture of a few hundred KB can declare 10000 x 10000 pixels: fitted to the display, it is shrunk
// as its rows are read, so no block near its full size (4 bytes a pixel as a surface) is asked for.
TEST(DecoderRobustness, ALargeSmallPngIsDecodedToItsFitWithoutItsFullSize)
{
    struct Case {
        const char* name;
        std::uint32_t width, height;
        bool interlaced;
        Size fit;
        int fittedWidth, fittedHeight;
    } cases[] = {
        { "10000 x 2500", 10000, 2500, false, { 1125, 1125 }, 1125, 281 },
        { "3000 x 3000 interlaced", 3000, 3000, true, { 1125, 1125 }, 1125, 1125 },
        { "odd sizes, interlaced", 2001, 999, true, { 100, 100 }, 100, 50 },
        { "just twice the fit", 400, 200, false, { 200, 200 }, 200, 100 },
    };
    for (const auto& c : cases) {
        const auto png = halvesPng(c.width, c.height, 40, 220, c.interlaced);
        EXPECT_LT(png.size(), 1u << 20) << c.name;
        const std::size_t fullBytes = std::size_t(c.width) * c.height * 4;

        LargestAllocation watch;
        ASSERT_TRUE(watch.counting());
        auto image = Image::fromDataFitting(png, c.fit);
        const std::size_t largest = watch.bytes();
        ASSERT_TRUE(image) << c.name;
        EXPECT_EQ(image->pixelWidth(), c.fittedWidth) << c.name;
        EXPECT_EQ(image->pixelHeight(), c.fittedHeight) << c.name;
        // At most the shrunk picture (under twice the fit each way) and rows: never the whole one.
        const std::size_t fittedBytes = std::size_t(c.fittedWidth) * c.fittedHeight * 4;
        EXPECT_LE(largest, 4 * fittedBytes + 64 * 1024) << c.name;
        EXPECT_LT(largest, fullBytes / 2) << c.name;

        // The halves keep their greys, opaque, away from the seam; the bottom row is filled too.
        for (int y : { 0, image->pixelHeight() / 2, image->pixelHeight() - 1 }) {
            EXPECT_EQ(image->pixelAt(2, y), (Rgba { 40, 40, 40, 255 })) << c.name << " row " << y;
            EXPECT_EQ(image->pixelAt(image->pixelWidth() - 3, y), (Rgba { 220, 220, 220, 255 })) << c.name << " row " << y;
        }
    }
}
