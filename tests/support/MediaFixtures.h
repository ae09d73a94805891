// MediaFixtures: files that the photo-library, picker and video tests stand on, made with our own
// encoders or with Debian's reference tools.
#pragma once

#include "platform/foundation/Color.h"

#include <filesystem>
#include <string>

namespace vorlo::test {

// A JPEG of one colour, `width` × `height` pixels, with an EXIF orientation when not 1, dated.
void writePhoto(const std::filesystem::path& path, int width, int height, Color color, double date, int orientation = 1);
void setFileDate(const std::filesystem::path& path, double secondsSince1970);
// An MP4 made by gst-launch-1.0 (test pattern, and a tone when `audio`).
void writeVideo(const std::filesystem::path& path, double seconds, int width, int height, bool audio);

// gst-discoverer-1.0's reading of a file.
struct Discovered {
    bool ok { false };
    double duration { 0 };
    int width { 0 };
    int height { 0 };
    bool hasVideo { false };
    bool hasAudio { false };
    std::string container;
};
Discovered discover(const std::filesystem::path& path);

}
