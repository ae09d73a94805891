// AssetRepresentation: an asset's file as stored: its name, size in bytes, pixel dimensions, scale
// and orientation, its raw bytes, and its pictures at full-screen and at full resolution.
#pragma once

#include "platform/foundation/Geometry.h"
#include "platform/media/Asset.h"
#include "platform/media/ImageOrientation.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace vorlo {

class Image;
struct MediaError;

class AssetRepresentation {
public:
    AssetRepresentation(std::filesystem::path file, std::string url, AssetType type);

    std::string filename() const;
    const std::string& url() const;
    // The file's size in bytes; 0 when it cannot be read.
    long long size() const;
    // The stored picture's size in pixels (before orientation); zero when unknown.
    Size dimensions() const;
    double scale() const { return 1; }
    // A photo's EXIF orientation; Up for a video or a picture without one.
    ImageOrientation orientation() const;

    // The picture upright and fitted inside the full-screen size (never enlarged), scale 1.
    std::shared_ptr<Image> fullScreenImage() const;
    // The stored pixels at full size with this representation's scale and orientation, so that
    // upright() turns them as the file says. A video's full picture is its first frame.
    std::shared_ptr<Image> fullResolutionImage() const;

    // Copies up to `length` bytes from `offset` into `buffer`; returns how many. Past the end gives
    // 0; an unreadable file gives 0 and fills `error`.
    std::size_t getBytes(std::uint8_t* buffer, long long offset, std::size_t length, MediaError* error = nullptr) const;

    // The full-screen size in pixels (portrait; a landscape picture fits it turned). A setting.
    static Size fullScreenPixels();
    static void setFullScreenPixels(Size pixels);

private:
    std::filesystem::path m_file;
    std::string m_url;
    AssetType m_type { AssetType::Photo };
};

}
