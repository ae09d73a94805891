// VideoAsset: what a video file holds (duration, picture size, its picture track's turn, whether it
// has sound) read by the GStreamer discoverer, and its first picture as an Image.
//
//     auto info = VideoAsset::probe(path);        // none for a file that is not a playable video
//     auto cover = VideoAsset::firstFrame(path);  // null when no picture can be made
#pragma once

#include "platform/foundation/Geometry.h"
#include "platform/media/MediaTime.h"

#include <filesystem>
#include <memory>
#include <optional>

namespace vorlo {

class Image;

struct VideoInfo {
    MediaTime duration;
    int width { 0 };
    int height { 0 };
    bool hasVideo { false };
    bool hasAudio { false };
    // How the picture track is turned for showing (clockwise quarters, 0..3) and the transform that
    // does it: maps the stored picture (width × height, origin top left) onto the shown one.
    int quarterTurns { 0 };
    AffineTransform preferredTransform;
};

class VideoAsset {
public:
    VideoAsset() = delete;

    // Blocking; call it off the main loop for large files.
    static std::optional<VideoInfo> probe(const std::filesystem::path& path);
    // The picture at 0 s, turned as the file's orientation tag says; scale 1.
    static std::shared_ptr<Image> firstFrame(const std::filesystem::path& path);
    // The preferred transform of a picture of `natural` size turned clockwise by `quarterTurns`: a
    // turn about the origin, then the translation that brings the turned picture back to it.
    static AffineTransform turnTransform(int quarterTurns, Size natural);
};

}
