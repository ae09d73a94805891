/*
 * Recognises GIF, PNG and JPEG data by leading bytes and reads the pixel size straight from the
 * header fields. size() picks the reader through format(), and the readers check the format again,
 * so they can also be called directly. Lengths are checked before bytes are read, and short data
 * gives false.
 */
#include "platform/media/ImageHeader.h"

#include <cstring>

namespace vorlo {

namespace {

bool startsWith(std::span<const std::uint8_t> data, const char* magic, std::size_t n)
{
    return data.size() >= n && std::memcmp(data.data(), magic, n) == 0;
}

std::uint32_t be32(const std::uint8_t* p) { return std::uint32_t(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3]; }
int be16(const std::uint8_t* p) { return p[0] << 8 | p[1]; }

bool isStartOfFrame(std::uint8_t marker)
{
    // SOF0..SOF15 except DHT (C4), JPG (C8) and DAC (CC).
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

}

ImageHeader::Format ImageHeader::format(std::span<const std::uint8_t> data)
{
    if (data.size() >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF)
        return Format::Jpeg;
    if (startsWith(data, "\x89PNG\r\n\x1a\n", 8))
        return Format::Png;
    if (startsWith(data, "GIF87a", 6) || startsWith(data, "GIF89a", 6))
        return Format::Gif;
    return Format::Unknown;
}

bool ImageHeader::gifSize(std::span<const std::uint8_t> data, int& width, int& height)
{
    if (format(data) != Format::Gif || data.size() < 10)
        return false;
    // GIF stores the low byte first: 0x40 0x01 is 64 + 256 = 320.
    width = data[6] | data[7] << 8;
    height = data[8] | data[9] << 8;
    return true;
}

bool ImageHeader::pngSize(std::span<const std::uint8_t> data, int& width, int& height)
{
    // The 8-byte signature and a 4-byte chunk length put "IHDR" at 12, width at 16 and height at
    // 20, so 24 bytes are needed.
    if (format(data) != Format::Png || data.size() < 24 || std::memcmp(data.data() + 12, "IHDR", 4) != 0)
        return false;
    std::uint32_t w = be32(data.data() + 16), h = be32(data.data() + 20);
    // Larger values would not fit the int results.
    if (w == 0 || h == 0 || w > 0x7FFFFFFF || h > 0x7FFFFFFF)
        return false;
    width = int(w), height = int(h);
    return true;
}

bool ImageHeader::jpegSize(std::span<const std::uint8_t> data, int& width, int& height)
{
    if (format(data) != Format::Jpeg)
        return false;
    std::size_t at = 2;
    while (at + 4 <= data.size()) {
        if (data[at] != 0xFF)
            return false;
        std::uint8_t marker = data[at + 1];
        // A marker may be preceded by extra 0xFF fill bytes, so step one byte and look again.
        if (marker == 0xFF) {
            ++at;
            continue;
        }
        // At the end of the image or the start of scan data, no frame header has been found.
        if (marker == 0xD9 || marker == 0xDA)
            return false;
        std::size_t length = std::size_t(be16(data.data() + at + 2));
        if (length < 2)
            return false;
        if (isStartOfFrame(marker)) {
            // Marker, length, precision, height and width take 9 bytes; the length field counts 7
            // of them, leaving out the marker.
            if (length < 7 || at + 9 > data.size())
                return false;
            height = be16(data.data() + at + 5);
            width = be16(data.data() + at + 7);
            return width > 0 && height > 0;
        }
        // The length includes its own two bytes but not the marker: a segment at 2 with length 16
        // is followed by one at 20.
        at += 2 + length;
    }
    return false;
}

bool ImageHeader::size(std::span<const std::uint8_t> data, int& width, int& height)
{
    switch (format(data)) {
    case Format::Jpeg: return jpegSize(data, width, height);
    case Format::Png: return pngSize(data, width, height);
    case Format::Gif: return gifSize(data, width, height);
    case Format::Unknown: break;
    }
    return false;
}

}
