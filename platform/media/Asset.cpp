/*
 * Turns one library file into pictures and facts on demand. Each picture call reads or decodes the
 * file again, as no result is kept in the asset. Photos are decoded from their bytes to fit a box,
 * while videos stand in with their first frame. The square thumbnail is then cropped by
 * centreSquare, and the aspect-ratio one comes through uprightPicture. A picture that cannot be
 * decoded comes back as null.
 */
#include "platform/media/Asset.h"
#include "platform/foundation/FileBytes.h"

#include "platform/media/AssetRepresentation.h"
#include "platform/media/Image.h"
#include "platform/media/ImageContext.h"
#include "platform/media/ImageHeader.h"
#include "platform/media/JpegCodec.h"
#include "platform/media/VideoAsset.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <vector>

namespace vorlo {

namespace {

// The centre square of `image`, drawn into `pixels` × `pixels` at scale 2.
std::shared_ptr<Image> centreSquare(const Image& image, int pixels)
{
    Size size = image.size();
    double side = std::min(size.width, size.height);
    // An empty picture would make the division below one by zero.
    if (side <= 0)
        return nullptr;
    // For a 300 × 200 image and 150 pixels, points is 75 and factor 0.375. The image is drawn
    // 112.5 × 75 at x = -18.75, so the overhang is cut equally left and right.
    double points = pixels / 2.0, factor = points / side;
    ImageContext context({ points, points }, true, 2);
    context.drawImage(image, { (side - size.width) / 2 * factor, (side - size.height) / 2 * factor,
                                 size.width * factor, size.height * factor });
    return context.image();
}

}

Asset::Asset(std::filesystem::path file, std::string url, AssetType type, double date)
    : m_file(std::move(file))
    , m_url(std::move(url))
    , m_type(type)
    , m_date(date)
{
}

MediaTime Asset::duration() const
{
    if (m_type != AssetType::Video)
        return {};
    // A video that cannot be probed reports the same zero length as a photo.
    auto info = VideoAsset::probe(m_file);
    return info ? info->duration : MediaTime {};
}

std::shared_ptr<Image> Asset::uprightPicture(int fitPixels) const
{
    Size box { double(fitPixels), double(fitPixels) };
    if (m_type == AssetType::Video) {
        auto frame = VideoAsset::firstFrame(m_file);
        if (!frame)
            return nullptr;
        int w = 0, h = 0;
        JpegCodec::fitSize(frame->pixelWidth(), frame->pixelHeight(), box, w, h);
        return Image::withSurface(scaleSurface(frame->surface(), w, h), 1);
    }
    std::vector<std::uint8_t> bytes = readFileBytes(m_file);
    return Image::fromDataFitting(bytes, box);
}

std::shared_ptr<Image> Asset::thumbnail() const
{
    std::shared_ptr<Image> picture;
    if (m_type == AssetType::Video) {
        picture = VideoAsset::firstFrame(m_file);
    } else {
        // Decoded just large enough that the shorter side covers the square.
        std::vector<std::uint8_t> bytes = readFileBytes(m_file);
        int w = 0, h = 0;
        double cover = 0;
        // A 4000 × 3000 photo gives ceil(150 × 4000 / 3000) = 200, and fitted in a 200 × 200 box
        // it becomes 200 × 150. Longer over shorter side gives the same box when the picture is
        // turned by a quarter.
        if (ImageHeader::size(bytes, w, h) && w > 0 && h > 0)
            cover = std::ceil(double(thumbnailPixels) * std::max(w, h) / std::min(w, h));
        picture = Image::fromDataFitting(bytes, { cover, cover });
    }
    return picture ? centreSquare(*picture, thumbnailPixels) : nullptr;
}

std::shared_ptr<Image> Asset::aspectRatioThumbnail() const
{
    auto picture = uprightPicture(thumbnailPixels);
    if (!picture)
        return nullptr;
    // The same pixels counted at scale 2: a picture 150 × 100 pixels large measures 75 × 50
    // points.
    return Image::withSurface(picture->uprightSurface(), 2);
}

std::shared_ptr<AssetRepresentation> Asset::defaultRepresentation() const
{
    return std::make_shared<AssetRepresentation>(m_file, m_url, m_type);
}

}
