// PlayerItem: a video file made ready for a Player: it loads on a worker thread, then its status
// becomes ReadyToPlay (with its duration, and the whole file as its loaded range) or Failed. The
// changes are told through the callbacks on the main loop, as the platform's observed properties.
//
//     auto item = PlayerItem::create(path);
//     item->onStatusChanged = [weak](PlayerItem& item) { ... item.status() ... };
//     item->onLoadedTimeRangesChanged = [weak](PlayerItem& item) { ... };
#pragma once

#include "platform/media/MediaError.h"
#include "platform/media/MediaTime.h"
#include "platform/media/VideoAsset.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace vorlo {

enum class PlayerItemStatus { Unknown, ReadyToPlay, Failed };

class PlayerItem : public std::enable_shared_from_this<PlayerItem> {
public:
    static std::shared_ptr<PlayerItem> create(std::filesystem::path path);
    PlayerItem(const PlayerItem&) = delete;
    PlayerItem& operator=(const PlayerItem&) = delete;

    std::function<void(PlayerItem&)> onStatusChanged;
    std::function<void(PlayerItem&)> onLoadedTimeRangesChanged;
    // The item has played to its end (sent by its player).
    std::function<void(PlayerItem&)> onPlayedToEnd;

    const std::filesystem::path& path() const { return m_path; }
    PlayerItemStatus status() const { return m_status; }
    const std::optional<MediaError>& error() const { return m_error; }
    // Zero until ready.
    MediaTime duration() const { return m_duration; }
    const std::vector<MediaTimeRange>& loadedTimeRanges() const { return m_loaded; }

    // Runs `handler` on the main loop once loading has ended (at once if it has); for the player.
    void whenLoaded(std::function<void()> handler);

private:
    explicit PlayerItem(std::filesystem::path path);
    void load();
    void finishLoading(const std::optional<VideoInfo>& info);

    std::filesystem::path m_path;
    PlayerItemStatus m_status { PlayerItemStatus::Unknown };
    std::optional<MediaError> m_error;
    MediaTime m_duration;
    std::vector<MediaTimeRange> m_loaded;
    std::vector<std::function<void()>> m_loadedHandlers;
};

}
