/*
 * Probes a video file on a worker and turns the outcome into a status, a duration and a loaded
 * range. Creating an item starts the load, whose reply settles the status; handlers wait in a list
 * until then, and later ones run directly.
 */
#include "platform/media/PlayerItem.h"

#include "platform/foundation/WorkerPool.h"
#include "platform/media/VideoAsset.h"

namespace vorlo {

std::shared_ptr<PlayerItem> PlayerItem::create(std::filesystem::path path)
{
    auto item = std::shared_ptr<PlayerItem>(new PlayerItem(std::move(path)));
    item->load();
    return item;
}

PlayerItem::PlayerItem(std::filesystem::path path)
    : m_path(std::move(path))
{
}

void PlayerItem::load()
{
    // The reply holds the item only weakly, so a load under way does not keep a dropped item
    // alive. The path is copied because the probe may outlast the item.
    std::weak_ptr<PlayerItem> weak = weak_from_this();
    auto path = m_path;
    WorkerPool::shared().submit([path] { return VideoAsset::probe(path); }, [weak](std::optional<VideoInfo> info) {
        if (auto self = weak.lock())
            self->finishLoading(info);
    });
}

void PlayerItem::finishLoading(const std::optional<VideoInfo>& info)
{
    bool playable = info && info->hasVideo;
    if (playable) {
        m_duration = info->duration;
        m_status = PlayerItemStatus::ReadyToPlay;
    } else {
        m_status = PlayerItemStatus::Failed;
        m_error = MediaError { MediaErrorCode::InvalidFormat, "the file cannot be played" };
    }
    // Moved out first, so that a handler calling whenLoaded() does not alter the list being
    // walked.
    auto handlers = std::move(m_loadedHandlers);
    m_loadedHandlers.clear();
    for (auto& handler : handlers)
        handler();
    if (onStatusChanged)
        onStatusChanged(*this);
    if (!playable)
        return;
    // A local file is loaded whole at once.
    m_loaded = { { MediaTime::zero(), info->duration } };
    if (onLoadedTimeRangesChanged)
        onLoadedTimeRangesChanged(*this);
}

void PlayerItem::whenLoaded(std::function<void()> handler)
{
    if (m_status == PlayerItemStatus::Unknown)
        m_loadedHandlers.push_back(std::move(handler));
    else if (handler)
        handler();
}

}
