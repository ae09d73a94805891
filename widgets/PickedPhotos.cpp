/*
 * Works on a list of picked photos whose entries are either library assets or paths of picture
 * files, together with a separate list of the chosen assets' URLs. merge() and remove() change
 * both lists together. The picture functions take either kind of entry and fall back to a lesser
 * picture where an asset lacks a better one.
 */
#include "widgets/PickedPhotos.h"

#include "platform/media/Asset.h"
#include "platform/media/AssetRepresentation.h"
#include "platform/media/Image.h"
#include "widgets/ImageUtils.h"

#include <algorithm>
#include <fstream>
#include <iterator>

namespace vorlo::PickedPhotos {

// The result is null for a file path. It can also point to an empty asset pointer, so callers
// check both before using the asset.
const std::shared_ptr<Asset>* assetOf(const PickedPhoto& photo) { return std::get_if<std::shared_ptr<Asset>>(&photo); }

std::shared_ptr<Image> imageOfFile(const std::string& path, double scale)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return nullptr;
    std::vector<std::uint8_t> bytes { std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>() };
    return bytes.empty() ? nullptr : Image::fromData(bytes, scale);
}

// A library result replaces the assets picked earlier but keeps the files: [file A, asset 1] with
// the result [asset 1, asset 2] becomes [file A, asset 1, asset 2], and `urls` holds 1 and 2.
// Other results are just appended and leave `urls` alone.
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
    // The URL must go first, because `asset` points into the entry erased next.
    if (auto* asset = assetOf(photos[index]); asset && *asset)
        std::erase(urls, (*asset)->url());
    photos.erase(photos.begin() + static_cast<std::ptrdiff_t>(index));
    return true;
}

std::int64_t cameraCount(const std::vector<PickedPhoto>& photos)
{
    return std::count_if(photos.begin(), photos.end(), [](const PickedPhoto& photo) { return assetOf(photo) == nullptr; });
}

std::shared_ptr<Image> thumbnail(const PickedPhoto& photo)
{
    std::shared_ptr<Image> logo;
    if (auto* asset = assetOf(photo))
        logo = *asset ? (*asset)->thumbnail() : nullptr;
    else
        logo = ImageUtils::scaleImageToLogo(imageOfFile(std::get<std::string>(photo), 0.5));
    return logo ? logo : ImageUtils::scaleImageToLogo(Image::imageWithColor(Color::clear()));
}

std::vector<std::shared_ptr<Image>> thumbnails(const std::vector<PickedPhoto>& photos)
{
    std::vector<std::shared_ptr<Image>> logos;
    logos.reserve(photos.size());
    // One entry is pushed for each photo, so an index means the same photo in both lists.
    for (const PickedPhoto& photo : photos)
        logos.push_back(thumbnail(photo));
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
