/*
 * Moves files and command output through memory, fetches ImageMagick's pixels to compare with an
 * Image, and builds EXIF data for test JPEGs. The ImageMagick helpers share runCommand for the
 * process and quoted for the path. A reference from magickPixels goes to compare, which checks its
 * dimensions before reading a pixel; withExif splices the bytes of exifSegment into a JPEG.
 */
#include "tests/support/ImageTools.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

namespace vorlo::test {

std::vector<std::uint8_t> readBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
}

void writeBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

std::string runCommand(const std::string& command, bool* ok)
{
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
        if (ok)
            *ok = false;
        return output;
    }
    char buffer[65536];
    std::size_t n = 0;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        output.append(buffer, n);
    // The wait status is 0 only after a normal exit with code 0, so a signal counts as failure
    // too.
    int status = pclose(pipe);
    if (ok)
        *ok = status == 0;
    return output;
}

std::string quoted(const std::filesystem::path& path) { return "'" + path.string() + "'"; }

// Applies the same options in two runs, one for the resulting size and one for the pixels, so that
// both describe the resized or turned picture. A failed size query leaves 0 x 0.
RgbaPixels magickPixels(const std::filesystem::path& file, const std::string& options)
{
    RgbaPixels pixels;
    std::string size = runCommand("convert-im6.q16 " + quoted(file) + " " + options + " -format '%w %h' info:");
    std::istringstream(size) >> pixels.width >> pixels.height;
    std::string data = runCommand("convert-im6.q16 " + quoted(file) + " " + options + " -depth 8 rgba:-");
    pixels.rgba.assign(data.begin(), data.end());
    return pixels;
}

std::string identify(const std::filesystem::path& file, const std::string& format)
{
    return runCommand("identify-im6.q16 -format '" + format + "' " + quoted(file));
}

PixelDifference compare(const Image& image, const RgbaPixels& reference)
{
    PixelDifference diff;
    if (image.pixelWidth() != reference.width || image.pixelHeight() != reference.height
        || reference.rgba.size() != std::size_t(reference.width) * reference.height * 4) {
        // One above the largest real channel difference, 255, so a mismatch in size exceeds every
        // limit a test could sensibly set on the maximum. The mean stays 0 and says nothing here.
        diff.maximum = 256;
        return diff;
    }
    double total = 0;
    for (int y = 0; y < reference.height; ++y) {
        for (int x = 0; x < reference.width; ++x) {
            Rgba ours = image.pixelAt(x, y);
            const std::uint8_t* theirs = &reference.rgba[(std::size_t(y) * reference.width + x) * 4];
            const int d[3] = { std::abs(ours.r - theirs[0]), std::abs(ours.g - theirs[1]), std::abs(ours.b - theirs[2]) };
            for (int c : d) {
                diff.maximum = std::max(diff.maximum, c);
                total += c;
            }
        }
    }
    diff.mean = total / (double(reference.width) * reference.height * 3);
    return diff;
}

std::vector<std::uint8_t> exifSegment(int orientation, bool bigEndian)
{
    auto u16 = [bigEndian](std::vector<std::uint8_t>& v, int value) {
        std::uint8_t hi = std::uint8_t(value >> 8), lo = std::uint8_t(value);
        v.push_back(bigEndian ? hi : lo);
        v.push_back(bigEndian ? lo : hi);
    };
    auto u32 = [&u16, bigEndian](std::vector<std::uint8_t>& v, int value) {
        u16(v, bigEndian ? value >> 16 : value & 0xFFFF);
        u16(v, bigEndian ? value & 0xFFFF : value >> 16);
    };
    std::vector<std::uint8_t> tiff;
    tiff.push_back(bigEndian ? 'M' : 'I');
    tiff.push_back(bigEndian ? 'M' : 'I');
    u16(tiff, 42);
    u32(tiff, 8); // IFD0 right after the header
    u16(tiff, 1); // one entry
    u16(tiff, 0x0112);
    u16(tiff, 3); // SHORT
    u32(tiff, 1);
    // A SHORT fills the first two of the entry's four value bytes in either byte order, so two
    // zero bytes follow it.
    u16(tiff, orientation);
    u16(tiff, 0);
    u32(tiff, 0); // no next IFD
    std::vector<std::uint8_t> segment { 0xFF, 0xE1 };
    // The length counts its own two bytes and the six of the Exif header, but not the marker: 2 +
    // 6 + 26 = 34. It is stored high byte first whatever the TIFF order.
    int length = int(2 + 6 + tiff.size());
    segment.push_back(std::uint8_t(length >> 8));
    segment.push_back(std::uint8_t(length));
    // The explicit size keeps the two zero bytes, which would otherwise end the string early.
    for (char c : std::string("Exif\0\0", 6))
        segment.push_back(std::uint8_t(c));
    segment.insert(segment.end(), tiff.begin(), tiff.end());
    return segment;
}

// The JPEG must hold at least its two-byte start marker, since the segment goes in at offset 2.
std::vector<std::uint8_t> withExif(const std::vector<std::uint8_t>& jpeg, int orientation, bool bigEndian)
{
    std::vector<std::uint8_t> out(jpeg.begin(), jpeg.begin() + 2);
    auto segment = exifSegment(orientation, bigEndian);
    out.insert(out.end(), segment.begin(), segment.end());
    out.insert(out.end(), jpeg.begin() + 2, jpeg.end());
    return out;
}

}
