// Player: plays a PlayerItem against the run loop's clock: play and pause, the current time, seeks
// with a completion, periodic time observers and the end of play (the item's onPlayedToEnd). It
// keeps time only; nothing is decoded or shown.
//
//     auto player = Player::create(item);
//     m_observer = player->addPeriodicTimeObserver({ 1, 1 }, [weak](MediaTime now) { ... });
//     player->seekTo(MediaTime::zero(), [weak](bool finished) { ... });
//     player->play();
#pragma once

#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/media/MediaTime.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>

namespace vorlo {

class PlayerItem;

class Player : public std::enable_shared_from_this<Player> {
public:
    using TimeCallback = std::function<void(MediaTime time)>;

    // Removes its observer when destroyed.
    class TimeObserver {
    public:
        TimeObserver(std::weak_ptr<Player> player, std::uint64_t id);
        ~TimeObserver();
        TimeObserver(const TimeObserver&) = delete;
        TimeObserver& operator=(const TimeObserver&) = delete;

    private:
        std::weak_ptr<Player> m_player;
        std::uint64_t m_id;
    };

    static std::shared_ptr<Player> create(std::shared_ptr<PlayerItem> item);
    ~Player();
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    const std::shared_ptr<PlayerItem>& currentItem() const { return m_item; }

    // Playing starts once the item is ready (at once when it already is).
    void play();
    void pause();
    // 1 while playing, 0 otherwise.
    float rate() const { return m_rate; }
    MediaTime currentTime() const;

    // Moves to the time (clamped to the item); the completion runs on the main loop with true, or
    // with false when a later seek took its place or the item is not ready.
    void seekTo(MediaTime time, std::function<void(bool finished)> completion = {});

    // Calls back every `interval` of playing time, and when playing starts or stops or the time
    // jumps; as long as the returned observer lives.
    std::unique_ptr<TimeObserver> addPeriodicTimeObserver(MediaTime interval, TimeCallback callback);

private:
    explicit Player(std::shared_ptr<PlayerItem> item);

    struct Observer {
        double interval { 1 };
        double nextAt { 0 };
        TimeCallback callback;
    };

    bool isReady() const;
    double seconds() const;
    double durationSeconds() const;
    void setPosition(double seconds);
    void reschedule();
    void cancelTasks();
    void tick();
    void reachEnd();
    void notifyObservers();
    void removeObserver(std::uint64_t id);

    std::shared_ptr<PlayerItem> m_item;
    float m_rate { 0 };
    bool m_wantsToPlay { false };
    double m_position { 0 };
    Duration m_startedAt { 0 };
    RunLoop::TaskId m_endTask { 0 };
    RunLoop::TaskId m_tickTask { 0 };
    std::uint64_t m_seekGeneration { 0 };
    std::function<void(bool)> m_seekCompletion;
    std::map<std::uint64_t, Observer> m_observers;
    std::uint64_t m_nextObserver { 1 };
};

}
