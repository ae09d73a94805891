/*
 * Presents a fixed list of assets through a changeable filter. Counting, the poster and
 * enumeration each build the filtered list afresh, so a new filter takes effect at the next call.
 */
#include "platform/media/AssetsGroup.h"

#include "platform/media/Asset.h"

namespace vorlo {

namespace {

bool passes(const Asset& asset, AssetsFilter filter)
{
    switch (filter) {
    case AssetsFilter::AllPhotos: return asset.type() == AssetType::Photo;
    case AssetsFilter::AllVideos: return asset.type() == AssetType::Video;
    // AllAssets leaves the switch and lets each asset through.
    case AssetsFilter::AllAssets: break;
    }
    return true;
}

}

AssetsGroup::AssetsGroup(std::string name, std::uint32_t type, std::string url, std::vector<std::shared_ptr<Asset>> assets)
    : m_name(std::move(name))
    , m_type(type)
    , m_url(std::move(url))
    , m_assets(std::move(assets))
{
}

std::vector<std::shared_ptr<Asset>> AssetsGroup::filtered() const
{
    std::vector<std::shared_ptr<Asset>> result;
    for (auto& asset : m_assets) {
        if (passes(*asset, m_filter))
            result.push_back(asset);
    }
    return result;
}

std::size_t AssetsGroup::numberOfAssets() const
{
    return filtered().size();
}

std::shared_ptr<Image> AssetsGroup::posterImage() const
{
    auto assets = filtered();
    // The list runs oldest first and filtering keeps that order, so the last one is the newest
    // that passes.
    return assets.empty() ? nullptr : assets.back()->thumbnail();
}

void AssetsGroup::enumerateAssets(const AssetBlock& block) const
{
    if (!block)
        return;
    // Taken once, so a block that changes the filter does not disturb the running enumeration.
    auto assets = filtered();
    bool stop = false;
    for (std::size_t i = 0; i < assets.size(); ++i) {
        block(assets[i], i, stop);
        if (stop)
            return;
    }
    block(nullptr, noIndex, stop);
}

}
