// PickedPhotos: the rules every screen that gathers photos from the photo-source popup shares: a
// library pick replaces the earlier library photos (the picker got them preselected) while camera
// photos keep their places, the grid thumbnails, the picture a photo opens full-screen with, and
// taking one photo out again.
//
//     PickedPhotos::merge(photoArr, selectedAssetURLs, *list, resultType);
//     photoLogoArr = PickedPhotos::thumbnails(photoArr, shownPhotos, photoLogoArr);
#pragma once

#include "core/protocols/SelectPhotoPopDelegrate.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vorlo {

class Asset;
class Image;

namespace PickedPhotos {

// The asset of a library photo; null for a camera file.
const std::shared_ptr<Asset>* assetOf(const PickedPhoto& photo);

// A picker result into `photos`: a library result (type 1) first takes the library photos out and
// refills `urls` with the result's URLs; then the result is appended.
void merge(std::vector<PickedPhoto>& photos, std::vector<std::string>& urls, const std::vector<PickedPhoto>& result, int resultType);
// Takes out photo `index` (and its URL); false when there is no such photo.
bool remove(std::vector<PickedPhoto>& photos, std::vector<std::string>& urls, std::size_t index);
std::int64_t cameraCount(const std::vector<PickedPhoto>& photos);

// The grid thumbnail: an asset's own; a file read at a scale factor of 0.5 and redrawn as a logo. An
// unreadable photo gets a blank logo so that it keeps its place.
std::shared_ptr<Image> thumbnail(const PickedPhoto& photo);
std::vector<std::shared_ptr<Image>> thumbnails(const std::vector<PickedPhoto>& photos);
// The same after `photos` changed from `shown`, whose logos are `shownLogos`: a photo equal to one
// already shown (the same file, the same asset) takes that one's logo and is not read again. Logos
// that do not match `shown` one to one are not reused.
std::vector<std::shared_ptr<Image>> thumbnails(const std::vector<PickedPhoto>& photos, const std::vector<PickedPhoto>& shown,
    const std::vector<std::shared_ptr<Image>>& shownLogos);
// What a photo opens full-screen with: an asset's full-screen picture (its thumbnail when it has
// none), a file read at a scale factor of 0.8.
std::shared_ptr<Image> fullScreenImage(const PickedPhoto& photo);

}

}
