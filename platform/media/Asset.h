// Asset: one photo or video of the photo library: its URL, kind, date, thumbnails and default
// representation. Made by AssetsGroup and AssetsLibrary from a file in the library's folder.
#pragma once

#include "platform/media/MediaTime.h"

#include <filesystem>
#include <memory>
#include <string>

namespace vorlo {

class AssetRepresentation;
class Image;

enum class AssetType { Photo, Video };

class Asset {
public:
    Asset(std::filesystem::path file, std::string url, AssetType type, double date);
    Asset(const Asset&) = delete;
    Asset& operator=(const Asset&) = delete;

    // The library URL that finds this asset again (AssetsLibrary::assetForURL).
    const std::string& url() const { return m_url; }
    AssetType type() const { return m_type; }
    // When the photo was taken or the video recorded, in seconds since 1970.
    double date() const { return m_date; }
    // A video's length; zero for a photo.
    MediaTime duration() const;

    // A square picture of the centre, thumbnailPixels on a side at scale 2.
    std::shared_ptr<Image> thumbnail() const;
    // The whole picture, upright, fitted inside thumbnailPixels on both sides, at scale 2.
    std::shared_ptr<Image> aspectRatioThumbnail() const;
    std::shared_ptr<AssetRepresentation> defaultRepresentation() const;

    const std::filesystem::path& file() const { return m_file; }

    static constexpr int thumbnailPixels = 150;

private:
    std::shared_ptr<Image> uprightPicture(int fitPixels) const;

    std::filesystem::path m_file;
    std::string m_url;
    AssetType m_type { AssetType::Photo };
    double m_date { 0 };
};

}
