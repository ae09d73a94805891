/*
 * Reads an asset's file anew for each question about its size, dimensions, orientation, bytes or
 * pictures. Dimensions and orientation describe the pixels as stored, and fullScreenImage combines
 * them to choose between a portrait and a landscape box. fullResolutionImage goes the other way
 * and turns the decoded picture back to its stored form. The full-screen size is the only shared
 * state, one value for all representations behind a mutex.
 */
#include "platform/media/AssetRepresentation.h"
#include "platform/foundation/FileBytes.h"

#include "platform/media/ExifOrientation.h"
#include "platform/media/Image.h"
#include "platform/media/ImageHeader.h"
#include "platform/media/JpegCodec.h"
#include "platform/media/MediaError.h"
#include "platform/media/VideoAsset.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <mutex>
#include <vector>

namespace vorlo {

namespace {

// Guards both sides of the size together, so that a reader cannot get the old width with the new
// height.
std::mutex g_settingsMutex;
Size g_fullScreenPixels { 1242, 2208 };

// The orientation that undoes `o`: the quarter turns swap, the rest undo themselves.
ImageOrientation inverse(ImageOrientation o)
{
    if (o == ImageOrientation::Right)
        return ImageOrientation::Left;
    if (o == ImageOrientation::Left)
        return ImageOrientation::Right;
    return o;
}

}

AssetRepresentation::AssetRepresentation(std::filesystem::path file, std::string url, AssetType type)
    : m_file(std::move(file))
    , m_url(std::move(url))
    , m_type(type)
{
}

std::string AssetRepresentation::filename() const
{
    return m_file.filename().string();
}

const std::string& AssetRepresentation::url() const
{
    return m_url;
}

long long AssetRepresentation::size() const
{
    // With an error code, a missing file gives 0 instead of an exception.
    std::error_code ec;
    auto bytes = std::filesystem::file_size(m_file, ec);
    return ec ? 0 : static_cast<long long>(bytes);
}

Size AssetRepresentation::dimensions() const
{
    if (m_type == AssetType::Video) {
        auto info = VideoAsset::probe(m_file);
        return info ? Size { double(info->width), double(info->height) } : Size {};
    }
    // Only the header is needed: a JPEG's frame header sits near the start, after its EXIF.
    std::vector<std::uint8_t> bytes = readFileBytes(m_file);
    int w = 0, h = 0;
    if (!ImageHeader::size(bytes, w, h))
        return {};
    return { double(w), double(h) };
}

ImageOrientation AssetRepresentation::orientation() const
{
    if (m_type == AssetType::Video)
        return ImageOrientation::Up;
    std::vector<std::uint8_t> bytes = readFileBytes(m_file);
    // EXIF is looked up in JPEG files only; other formats count as upright.
    if (ImageHeader::format(bytes) != ImageHeader::Format::Jpeg)
        return ImageOrientation::Up;
    return ExifOrientation::readFromJpeg(bytes);
}

std::shared_ptr<Image> AssetRepresentation::fullScreenImage() const
{
    std::shared_ptr<Image> picture;
    if (m_type == AssetType::Video) {
        picture = VideoAsset::firstFrame(m_file);
        if (!picture)
            return nullptr;
    }
    Size box = fullScreenPixels();
    Size stored = dimensions();
    ImageOrientation o = orientation();
    // Stored 4000 × 3000 with orientation Right is 3000 × 4000 upright, so the box stays 1242 ×
    // 2208. With Up it is landscape, and the box becomes 2208 × 1242. Only the local copy of the
    // setting is swapped.
    double uprightW = swapsAxes(o) ? stored.height : stored.width, uprightH = swapsAxes(o) ? stored.width : stored.height;
    if (uprightW > uprightH)
        std::swap(box.width, box.height);
    if (picture) {
        int w = 0, h = 0;
        JpegCodec::fitSize(picture->pixelWidth(), picture->pixelHeight(), box, w, h);
        return Image::withSurface(scaleSurface(picture->surface(), w, h), 1);
    }
    std::vector<std::uint8_t> bytes = readFileBytes(m_file);
    return Image::fromDataFitting(bytes, box);
}

std::shared_ptr<Image> AssetRepresentation::fullResolutionImage() const
{
    if (m_type == AssetType::Video)
        return VideoAsset::firstFrame(m_file);
    std::vector<std::uint8_t> bytes = readFileBytes(m_file);
    auto upright = Image::fromData(bytes);
    if (!upright)
        return nullptr;
    // The decoder turns a JPEG upright; the stored pixels are that turned back.
    ImageOrientation o = orientation();
    // A picture marked Right is turned by Left here and then labelled Right again, so applying the
    // label gives the upright picture.
    SurfacePtr stored = ExifOrientation::apply(upright->surface(), inverse(o));
    return stored ? Image::withSurface(stored, scale(), o) : nullptr;
}

std::size_t AssetRepresentation::getBytes(std::uint8_t* buffer, long long offset, std::size_t length, MediaError* error) const
{
    std::ifstream in(m_file, std::ios::binary);
    if (!in) {
        if (error)
            *error = { MediaErrorCode::DataUnavailable, "the asset's file cannot be read" };
        return 0;
    }
    // A negative offset, one at or past the end, or a null buffer gives 0 and leaves the error
    // untouched.
    if (offset < 0 || offset >= size() || !buffer)
        return 0;
    in.seekg(offset);
    in.read(reinterpret_cast<char*>(buffer), std::streamsize(length));
    // Fewer than asked near the end: 200 bytes from offset 900 of a 1000-byte file give 100.
    return static_cast<std::size_t>(in.gcount());
}

Size AssetRepresentation::fullScreenPixels()
{
    std::lock_guard lock(g_settingsMutex);
    return g_fullScreenPixels;
}

void AssetRepresentation::setFullScreenPixels(Size pixels)
{
    std::lock_guard lock(g_settingsMutex);
    g_fullScreenPixels = pixels;
}

}
