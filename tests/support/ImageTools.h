// ImageTools: the reference tool (ImageMagick, called by its Debian names) and file helpers that
// the picture tests compare against.
#pragma once

#include "platform/media/Image.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace vorlo::test {

std::vector<std::uint8_t> readBytes(const std::filesystem::path& path);
void writeBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes);
// Runs a shell command and returns its standard output; `ok` tells whether it exited 0.
std::string runCommand(const std::string& command, bool* ok = nullptr);
std::string quoted(const std::filesystem::path& path);

// Pixels as ImageMagick decodes a file (after `options`, e.g. "-auto-orient" or "-resize 80x60").
struct RgbaPixels {
    int width { 0 };
    int height { 0 };
    std::vector<std::uint8_t> rgba;
};
RgbaPixels magickPixels(const std::filesystem::path& file, const std::string& options = "");
// identify's answer for a format string such as "%m %w %h %Q".
std::string identify(const std::filesystem::path& file, const std::string& format);

// Largest and mean absolute channel difference (RGB, alpha ignored when both are opaque).
struct PixelDifference {
    int maximum { 0 };
    double mean { 0 };
};
PixelDifference compare(const Image& image, const RgbaPixels& reference);

// A minimal EXIF APP1 segment (marker and length included) that holds one orientation tag.
std::vector<std::uint8_t> exifSegment(int orientation, bool bigEndian);
// The JPEG with that segment inserted right after its start-of-image marker.
std::vector<std::uint8_t> withExif(const std::vector<std::uint8_t>& jpeg, int orientation, bool bigEndian = false);

}
