// AssetsLibrary: the device's photo library, read from a folder: its "Camera Roll" subfolder is the
// saved-photos album, every other subfolder a named album, and each JPEG, PNG, MP4, MOV or M4V file
// in them an asset dated by its modification time. Answers arrive on the main loop; nothing is
// answered but a failure while the person has not allowed the library (MediaAuthorization).
//
//     library->enumerateGroups(AssetsGroupType::SavedPhotos,
//         [&](std::shared_ptr<AssetsGroup> group, bool& stop) { if (!group) done(); else keep(group); },
//         [&](const MediaError& error) { Log::error("Picker", "Error: " + error.description); });
#pragma once

#include "platform/media/MediaAuthorization.h"
#include "platform/media/MediaError.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vorlo {

class Asset;
class AssetsGroup;
class Image;

class AssetsLibrary : public std::enable_shared_from_this<AssetsLibrary> {
public:
    using GroupBlock = std::function<void(std::shared_ptr<AssetsGroup> group, bool& stop)>;
    using AssetResult = std::function<void(std::shared_ptr<Asset> asset)>;
    using Failure = std::function<void(const MediaError& error)>;
    using WriteCompletion = std::function<void(const std::string& assetUrl, const MediaError* error)>;

    explicit AssetsLibrary(std::filesystem::path folder);
    AssetsLibrary(const AssetsLibrary&) = delete;
    AssetsLibrary& operator=(const AssetsLibrary&) = delete;

    static constexpr const char* savedPhotosName = "Camera Roll";

    static AuthorizationStatus authorizationStatus();
    const std::filesystem::path& folder() const { return m_folder; }

    // On the main loop: each album whose type is in `types` (the saved-photos album first, then the
    // named albums by name), then one call with a null group as the done marker. A library that is
    // not allowed, or a folder that cannot be read, gets `failure` instead and no done marker.
    void enumerateGroups(std::uint32_t types, GroupBlock block, Failure failure);
    // On the main loop: the asset the URL names, or null when it names none.
    void assetForURL(const std::string& url, AssetResult result, Failure failure);
    // Writes the picture upright as a JPEG into the saved-photos album, dated now; the completion
    // gets the new asset's URL, or an error and an empty URL.
    void writeImageToSavedPhotosAlbum(std::shared_ptr<const Image> image, WriteCompletion completion);

    // The URL of the file at `relative` (a path inside the folder).
    static std::string urlFor(const std::filesystem::path& relative);

private:
    std::vector<std::shared_ptr<AssetsGroup>> readGroups(std::uint32_t types, MediaError& error) const;
    std::shared_ptr<AssetsGroup> readGroup(const std::filesystem::path& dir, std::uint32_t type) const;
    std::shared_ptr<Asset> findAsset(const std::string& url) const;
    static bool allowed(MediaError& error);

    std::filesystem::path m_folder;
};

}
