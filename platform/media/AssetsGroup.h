// AssetsGroup: one album of the photo library (the saved-photos album or a named album), a
// snapshot of its assets oldest first, read through a filter.
//
//     group->setAssetsFilter(AssetsFilter::AllPhotos);
//     group->enumerateAssets([&](std::shared_ptr<Asset> asset, std::size_t index, bool& stop) {
//         if (!asset) return;   // the done marker: index is AssetsGroup::noIndex
//         ...
//     });
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace vorlo {

class Asset;
class Image;

// Album types as the library numbers them; enumerateGroups takes a mask of them.
namespace AssetsGroupType {
inline constexpr std::uint32_t Library = 1 << 0;
inline constexpr std::uint32_t Album = 1 << 1;
inline constexpr std::uint32_t Event = 1 << 2;
inline constexpr std::uint32_t Faces = 1 << 3;
inline constexpr std::uint32_t SavedPhotos = 1 << 4;
inline constexpr std::uint32_t PhotoStream = 1 << 5;
inline constexpr std::uint32_t All = 0xFFFFFFFF;
}

enum class AssetsFilter { AllAssets, AllPhotos, AllVideos };

class AssetsGroup {
public:
    using AssetBlock = std::function<void(std::shared_ptr<Asset> asset, std::size_t index, bool& stop)>;
    static constexpr std::size_t noIndex = std::numeric_limits<std::size_t>::max();

    AssetsGroup(std::string name, std::uint32_t type, std::string url, std::vector<std::shared_ptr<Asset>> assets);
    AssetsGroup(const AssetsGroup&) = delete;
    AssetsGroup& operator=(const AssetsGroup&) = delete;

    const std::string& name() const { return m_name; }
    std::uint32_t type() const { return m_type; }
    const std::string& url() const { return m_url; }

    void setAssetsFilter(AssetsFilter filter) { m_filter = filter; }
    AssetsFilter assetsFilter() const { return m_filter; }
    // How many assets pass the filter.
    std::size_t numberOfAssets() const;
    // The newest asset's thumbnail; null for an empty album.
    std::shared_ptr<Image> posterImage() const;

    // Synchronous: every asset that passes the filter, oldest first, with its index among them;
    // then, unless stopped, one call with a null asset and noIndex.
    void enumerateAssets(const AssetBlock& block) const;

private:
    std::vector<std::shared_ptr<Asset>> filtered() const;

    std::string m_name;
    std::uint32_t m_type { 0 };
    std::string m_url;
    std::vector<std::shared_ptr<Asset>> m_assets;
    AssetsFilter m_filter { AssetsFilter::AllAssets };
};

}
