/*
 * Models playback of an item as a position that advances with the clock, without handling any
 * sound or picture. While playing, the time is the position stored at the last start or seek plus
 * the clock time since then; when stopped it is the stored position alone. Two main-loop tasks
 * drive the callbacks, one for the end of the item and one for the next observer tick, and they
 * are replaced when playback starts, a playing item is seeked or a tick runs.
 */
#include "platform/media/Player.h"

#include "platform/media/PlayerItem.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace vorlo {

Player::TimeObserver::TimeObserver(std::weak_ptr<Player> player, std::uint64_t id)
    : m_player(std::move(player))
    , m_id(id)
{
}

Player::TimeObserver::~TimeObserver()
{
    if (auto player = m_player.lock())
        player->removeObserver(m_id);
}

std::shared_ptr<Player> Player::create(std::shared_ptr<PlayerItem> item)
{
    auto player = std::shared_ptr<Player>(new Player(item));
    if (item) {
        std::weak_ptr<Player> weak = player;
        // The weak pointer keeps the item's callback from holding the player alive. A play() made
        // before loading left m_wantsToPlay set, and is carried out here.
        item->whenLoaded([weak] {
            if (auto self = weak.lock(); self && self->m_wantsToPlay)
                self->play();
        });
    }
    return player;
}

Player::Player(std::shared_ptr<PlayerItem> item)
    : m_item(std::move(item))
{
}

Player::~Player()
{
    cancelTasks();
}

bool Player::isReady() const
{
    return m_item && m_item->status() == PlayerItemStatus::ReadyToPlay;
}

double Player::durationSeconds() const
{
    return isReady() ? m_item->duration().seconds() : 0;
}

double Player::seconds() const
{
    if (m_rate == 0)
        return m_position;
    // Position 3 and 2.5 seconds on the clock give 5.5. The cap matters when the end task runs
    // late, as the clock is then past the duration.
    return std::min(durationSeconds(), m_position + toSeconds(Clock::current().now() - m_startedAt));
}

MediaTime Player::currentTime() const
{
    return MediaTime::fromSeconds(seconds(), 600);
}

void Player::play()
{
    m_wantsToPlay = true;
    if (!isReady() || m_rate != 0)
        return;
    if (m_position >= durationSeconds())
        return; // at the end: nothing to play until a seek moves back
    m_rate = 1;
    m_startedAt = Clock::current().now();
    reschedule();
    notifyObservers();
}

void Player::pause()
{
    m_wantsToPlay = false;
    if (m_rate == 0)
        return;
    // Must come before the rate is cleared, since seconds() would then return the old stored
    // position.
    m_position = seconds();
    m_rate = 0;
    cancelTasks();
    notifyObservers();
}

void Player::setPosition(double position)
{
    m_position = std::clamp(position, 0.0, durationSeconds());
    // Restarts the clock count, or time played before the seek would be added to the new position.
    m_startedAt = Clock::current().now();
    if (m_rate != 0)
        reschedule();
}

void Player::seekTo(MediaTime time, std::function<void(bool)> completion)
{
    if (m_seekCompletion) {
        // A newer seek ends the pending one with false. It is posted, so the callback does not run
        // inside this call.
        auto superseded = std::move(m_seekCompletion);
        RunLoop::main().post([superseded] { superseded(false); });
    }
    m_seekCompletion = nullptr;
    if (!isReady()) {
        if (completion)
            RunLoop::main().post([completion] { completion(false); });
        return;
    }
    setPosition(time.seconds());
    m_seekCompletion = std::move(completion);
    // The number lets a posted task see that a later seek has replaced it, so a quick series of
    // seeks notifies observers once.
    std::uint64_t generation = ++m_seekGeneration;
    std::weak_ptr<Player> weak = weak_from_this();
    RunLoop::main().post([weak, generation] {
        auto self = weak.lock();
        if (!self || generation != self->m_seekGeneration)
            return;
        self->notifyObservers();
        if (auto done = std::move(self->m_seekCompletion)) {
            self->m_seekCompletion = nullptr;
            done(true);
        }
    });
}

void Player::cancelTasks()
{
    // An id of 0 means no task. Tasks clear their own id when they start, so rescheduling from
    // inside one does not cancel it.
    for (RunLoop::TaskId* task : { &m_endTask, &m_tickTask }) {
        if (*task)
            RunLoop::main().cancel(*task);
        *task = 0;
    }
}

void Player::reschedule()
{
    cancelTasks();
    std::weak_ptr<Player> weak = weak_from_this();
    double now = seconds();
    m_endTask = RunLoop::main().postDelayed(vorlo::seconds(durationSeconds() - now), [weak] {
        if (auto self = weak.lock())
            self->reachEnd();
    });
    // Each observer's next multiple of its interval; the soonest one is scheduled.
    constexpr double slack = 1e-6;
    double next = 0;
    for (auto& [id, observer] : m_observers) {
        // With an interval of 0.5 at 2.3 seconds, the next tick is at 2.5. The slack treats a time
        // just short of 2.5 as having reached it, so the same tick is not scheduled twice.
        observer.nextAt = (std::floor(now / observer.interval + slack) + 1) * observer.interval;
        next = next == 0 ? observer.nextAt : std::min(next, observer.nextAt);
    }
    // A tick at or after the end is left out, because reachEnd() notifies the observers itself.
    if (next > 0 && next < durationSeconds())
        m_tickTask = RunLoop::main().postDelayed(vorlo::seconds(next - now), [weak] {
            if (auto self = weak.lock())
                self->tick();
        });
}

void Player::tick()
{
    m_tickTask = 0;
    double now = seconds();
    // Due callbacks are copied before reschedule() overwrites the nextAt values, and called last
    // because they may pause, seek or change the observer map.
    std::vector<TimeCallback> due;
    for (auto& [id, observer] : m_observers) {
        if (observer.nextAt <= now + 1e-6)
            due.push_back(observer.callback);
    }
    if (m_rate != 0)
        reschedule();
    for (auto& callback : due)
        callback(MediaTime::fromSeconds(now, 600));
}

void Player::reachEnd()
{
    m_endTask = 0;
    // The state is fully stopped before anyone is told, so callbacks see the final time and may
    // seek back and play again.
    m_position = durationSeconds();
    m_rate = 0;
    m_wantsToPlay = false;
    cancelTasks();
    notifyObservers();
    if (m_item && m_item->onPlayedToEnd)
        m_item->onPlayedToEnd(*m_item);
}

void Player::notifyObservers()
{
    MediaTime now = currentTime();
    // Walks a copy, so a callback can add or remove observers without breaking the loop.
    for (auto& [id, observer] : std::map<std::uint64_t, Observer>(m_observers))
        observer.callback(now);
}

std::unique_ptr<Player::TimeObserver> Player::addPeriodicTimeObserver(MediaTime interval, TimeCallback callback)
{
    std::uint64_t id = m_nextObserver++;
    // An interval of zero or less becomes one second, as reschedule() divides by it.
    double every = interval.seconds() > 0 ? interval.seconds() : 1;
    m_observers[id] = { every, 0, std::move(callback) };
    if (m_rate != 0)
        reschedule();
    // The caller must keep the returned object; destroying it removes the observer.
    return std::make_unique<TimeObserver>(weak_from_this(), id);
}

void Player::removeObserver(std::uint64_t id)
{
    // A tick already scheduled for this observer may still run; it then finds nothing due for it
    // and reschedules for the others.
    m_observers.erase(id);
}

}
