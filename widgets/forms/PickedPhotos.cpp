#include "widgets/forms/PickedPhotos.h"

#include "core/media/ImageUtils.h"
#include "core/media/ImageUtilsScreen.h"
#include "platform/foundation/FileBytes.h"
#include "platform/media/Asset.h"
#include "platform/media/AssetRepresentation.h"
#include "platform/media/Image.h"
#include "platform/media/ImageHeader.h"

#include <algorithm>
#include <cmath>

namespace vorlo::PickedPhotos {

const std::shared_ptr<Asset>* assetOf(const PickedPhoto& photo) { return std::get_if<std::shared_ptr<Asset>>(&photo); }

namespace {

// A camera photo's file read at a scale factor; null when it cannot be read.
std::shared_ptr<Image> imageOfFile(const std::string& path, double scale)
{
    const std::vector<std::uint8_t> bytes = readFileBytes(path);
    return bytes.empty() ? nullptr : Image::fromData(bytes, scale);
}

}

void merge(std::vector<PickedPhoto>& photos, std::vector<std::string>& urls, const std::vector<PickedPhoto>& result, int resultType)
{
    if (resultType == SelectPhotoPopDelegrate::resultLibrary) {
        std::erase_if(photos, [](const PickedPhoto& photo) { return assetOf(photo) != nullptr; });
        urls.clear();
        for (const PickedPhoto& photo : result) {
            if (auto* asset = assetOf(photo); asset && *asset && std::find(urls.begin(), urls.end(), (*asset)->url()) == urls.end())
                urls.push_back((*asset)->url());
        }
    }
    photos.insert(photos.end(), result.begin(), result.end());
}

bool remove(std::vector<PickedPhoto>& photos, std::vector<std::string>& urls, std::size_t index)
{
    if (index >= photos.size())
        return false;
    if (auto* asset = assetOf(photos[index]); asset && *asset)
        std::erase(urls, (*asset)->url());
    photos.erase(photos.begin() + static_cast<std::ptrdiff_t>(index));
    return true;
}

std::int64_t cameraCount(const std::vector<PickedPhoto>& photos)
{
    return std::count_if(photos.begin(), photos.end(), [](const PickedPhoto& photo) { return assetOf(photo) == nullptr; });
}

namespace {

// A camera file's logo. The file is read at a scale factor of 0.5, but decoded only as large as the
// logo square needs (a JPEG is scaled in its decoder): the picture keeps the point size of the full
// read, and the logo the same pixels, without a camera photo ever being decoded at full size.
std::shared_ptr<Image> logoOfFile(const std::string& path)
{
    const std::vector<std::uint8_t> bytes = readFileBytes(path);
    int width = 0, height = 0;
    if (bytes.empty() || !ImageHeader::size(bytes, width, height) || width <= 0 || height <= 0)
        return nullptr;
    const double side = ImageUtils::logoSide() * ImageUtilsScreen::scale();
    const double longer = std::max(width, height), shorter = std::min(width, height);
    // A square box as long as the longer side needs for the shorter one to cover the logo.
    const double box = std::ceil(side * longer / shorter);
    if (box >= longer)
        return ImageUtils::scaleImageToLogo(Image::fromData(bytes, 0.5));
    auto decoded = Image::fromDataFitting(bytes, { box, box });
    if (!decoded)
        return nullptr;
    const double full = std::max(decoded->size().width, decoded->size().height);
    return ImageUtils::scaleImageToLogo(Image::withSurface(decoded->surface(), 0.5 * full / longer, decoded->orientation()));
}

}

std::shared_ptr<Image> thumbnail(const PickedPhoto& photo)
{
    std::shared_ptr<Image> logo;
    if (auto* asset = assetOf(photo))
        logo = *asset ? (*asset)->thumbnail() : nullptr;
    else
        logo = logoOfFile(std::get<std::string>(photo));
    return logo ? logo : ImageUtils::scaleImageToLogo(Image::imageWithColor(Color::clear()));
}

std::vector<std::shared_ptr<Image>> thumbnails(const std::vector<PickedPhoto>& photos)
{
    std::vector<std::shared_ptr<Image>> logos;
    logos.reserve(photos.size());
    for (const PickedPhoto& photo : photos)
        logos.push_back(thumbnail(photo));
    return logos;
}

std::vector<std::shared_ptr<Image>> thumbnails(const std::vector<PickedPhoto>& photos, const std::vector<PickedPhoto>& shown,
    const std::vector<std::shared_ptr<Image>>& shownLogos)
{
    if (shown.size() != shownLogos.size())
        return thumbnails(photos);
    std::vector<std::shared_ptr<Image>> logos;
    logos.reserve(photos.size());
    for (const PickedPhoto& photo : photos) {
        auto found = std::find(shown.begin(), shown.end(), photo);
        std::shared_ptr<Image> kept = found == shown.end() ? nullptr : shownLogos[static_cast<std::size_t>(found - shown.begin())];
        logos.push_back(kept ? kept : thumbnail(photo));
    }
    return logos;
}

std::shared_ptr<Image> fullScreenImage(const PickedPhoto& photo)
{
    if (auto* asset = assetOf(photo)) {
        if (!*asset)
            return nullptr;
        auto representation = (*asset)->defaultRepresentation();
        auto image = representation ? representation->fullScreenImage() : nullptr;
        return image ? image : (*asset)->thumbnail();
    }
    return imageOfFile(std::get<std::string>(photo), 0.8);
}

}
