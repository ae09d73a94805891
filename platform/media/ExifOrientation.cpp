/*
 * Finds the orientation in a JPEG and redraws pixels to match it. The JPEG's marker segments are
 * walked up to the image data, each APP1 payload is parsed as a small TIFF structure, and the tag
 * found in its first directory becomes an ImageOrientation. Malformed input ends as Up, which
 * apply answers with the source surface itself, so a damaged header leaves the picture as stored.
 */
#include "platform/media/ExifOrientation.h"

#include <cstring>

namespace vorlo {

namespace {

constexpr std::uint16_t kOrientationTag = 0x0112;
constexpr std::uint16_t kTypeShort = 3;

// Reads big- or little-endian numbers from a bounded buffer; every read is checked.
struct TiffReader {
    // Starts at the TIFF header, since the offsets stored in the data count from there.
    std::span<const std::uint8_t> data;
    bool bigEndian { false };

    bool u16(std::size_t at, std::uint16_t& out) const
    {
        // Comparing first and subtracting after keeps a huge offset from wrapping, as at + 2
        // could.
        if (at > data.size() || data.size() - at < 2)
            return false;
        // The tag 0x0112 is stored as 01 12 in big-endian data and as 12 01 in little-endian data.
        out = bigEndian ? std::uint16_t(data[at] << 8 | data[at + 1]) : std::uint16_t(data[at + 1] << 8 | data[at]);
        return true;
    }
    bool u32(std::size_t at, std::uint32_t& out) const
    {
        std::uint16_t hi = 0, lo = 0;
        // The half that comes first is the high one in big-endian data and the low one otherwise.
        if (!u16(at, bigEndian ? hi : lo) || !u16(at + 2, bigEndian ? lo : hi))
            return false;
        out = std::uint32_t(hi) << 16 | lo;
        return true;
    }
};

ImageOrientation fromTag(std::uint16_t value)
{
    // The eight defined values are 1 to 8; a 0 or a 9 is taken as Up.
    return value >= 1 && value <= 8 ? static_cast<ImageOrientation>(value) : ImageOrientation::Up;
}

// Where the source pixel of destination (x, y) lies, for a source of w by h.
struct Mapping {
    int w, h;
    ImageOrientation o;
    // Works backwards from the destination, so each output pixel is filled exactly once. Example
    // for Right with a 4 by 3 source, giving a 3 by 4 result: destination (0, 0) reads source (0,
    // 2), the bottom left, and destination (2, 0) reads source (0, 0).
    void source(int x, int y, int& sx, int& sy) const
    {
        switch (o) {
        case ImageOrientation::Up: sx = x, sy = y; break;
        case ImageOrientation::UpMirrored: sx = w - 1 - x, sy = y; break;
        case ImageOrientation::Down: sx = w - 1 - x, sy = h - 1 - y; break;
        case ImageOrientation::DownMirrored: sx = x, sy = h - 1 - y; break;
        case ImageOrientation::LeftMirrored: sx = y, sy = x; break;
        case ImageOrientation::Right: sx = y, sy = h - 1 - x; break;
        case ImageOrientation::RightMirrored: sx = w - 1 - y, sy = h - 1 - x; break;
        case ImageOrientation::Left: sx = w - 1 - y, sy = x; break;
        }
    }
};

}

ImageOrientation ExifOrientation::readFromApp1(std::span<const std::uint8_t> payload)
{
    static const std::uint8_t kExif[6] = { 'E', 'x', 'i', 'f', 0, 0 };
    // 14 bytes are the 6 of the identifier and the 8 of the TIFF header, so the byte-order letters
    // below can be read without another check.
    if (payload.size() < 14 || std::memcmp(payload.data(), kExif, 6) != 0)
        return ImageOrientation::Up;
    TiffReader tiff { payload.subspan(6) };
    if (tiff.data[0] == 'M' && tiff.data[1] == 'M')
        tiff.bigEndian = true;
    else if (!(tiff.data[0] == 'I' && tiff.data[1] == 'I'))
        return ImageOrientation::Up;
    std::uint16_t magic = 0, count = 0;
    std::uint32_t ifd = 0;
    if (!tiff.u16(2, magic) || magic != 42 || !tiff.u32(4, ifd) || !tiff.u16(ifd, count))
        return ImageOrientation::Up;
    for (std::uint32_t i = 0; i < count; ++i) {
        // Entries of 12 bytes follow the 2-byte count: with the directory at 8, entry 1 starts at
        // 22. A count larger than the data holds ends at the reader's bounds check.
        std::size_t entry = std::size_t(ifd) + 2 + std::size_t(i) * 12;
        std::uint16_t tag = 0, type = 0, value = 0;
        if (!tiff.u16(entry, tag) || !tiff.u16(entry + 2, type))
            return ImageOrientation::Up;
        // A short sits in the first two of the entry's four value bytes, at offset 8, in either
        // byte order.
        if (tag == kOrientationTag)
            return type == kTypeShort && tiff.u16(entry + 8, value) ? fromTag(value) : ImageOrientation::Up;
    }
    return ImageOrientation::Up;
}

ImageOrientation ExifOrientation::readFromJpeg(std::span<const std::uint8_t> jpeg)
{
    if (jpeg.size() < 4 || jpeg[0] != 0xFF || jpeg[1] != 0xD8)
        return ImageOrientation::Up;
    std::size_t at = 2;
    while (at + 4 <= jpeg.size()) {
        if (jpeg[at] != 0xFF)
            return ImageOrientation::Up;
        std::uint8_t marker = jpeg[at + 1];
        if (marker == 0xFF) {
            ++at; // fill byte
            continue;
        }
        if (marker == 0xDA || marker == 0xD9)
            break; // image data starts: no EXIF before it
        // The length is big-endian and includes its own two bytes, so less than 2 is invalid. A
        // length of 16 means 14 payload bytes from at + 4, and the next marker 18 bytes on.
        std::size_t length = std::size_t(jpeg[at + 2]) << 8 | jpeg[at + 3];
        if (length < 2 || at + 2 + length > jpeg.size())
            return ImageOrientation::Up;
        if (marker == 0xE1) {
            ImageOrientation found = readFromApp1(jpeg.subspan(at + 4, length - 2));
            // Up may also mean that this APP1 holds something other than EXIF, so the walk goes on
            // to later segments.
            if (found != ImageOrientation::Up)
                return found;
        }
        at += 2 + length;
    }
    return ImageOrientation::Up;
}

SurfacePtr ExifOrientation::apply(const SurfacePtr& source, ImageOrientation orientation)
{
    if (!source || orientation == ImageOrientation::Up)
        return source;
    // Drawing still pending in cairo has to reach the memory before it is read directly.
    cairo_surface_flush(source.get());
    int w = cairo_image_surface_get_width(source.get()), h = cairo_image_surface_get_height(source.get());
    int dw = swapsAxes(orientation) ? h : w, dh = swapsAxes(orientation) ? w : h;
    SurfacePtr out = makeSurface(dw, dh);
    if (!out)
        return nullptr;
    const auto* src = cairo_image_surface_get_data(source.get());
    int srcStride = cairo_image_surface_get_stride(source.get());
    auto* dst = cairo_image_surface_get_data(out.get());
    int dstStride = cairo_image_surface_get_stride(out.get());
    Mapping map { w, h, orientation };
    for (int y = 0; y < dh; ++y) {
        // Rows are found by stride, which may be larger than the width in bytes.
        auto* row = reinterpret_cast<std::uint32_t*>(dst + std::size_t(y) * dstStride);
        for (int x = 0; x < dw; ++x) {
            int sx = 0, sy = 0;
            map.source(x, y, sx, sy);
            row[x] = reinterpret_cast<const std::uint32_t*>(src + std::size_t(sy) * srcStride)[sx];
        }
    }
    cairo_surface_mark_dirty(out.get());
    return out;
}

}
