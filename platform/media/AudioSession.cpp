/*
 * Holds the audio state that players and recorders consult before they start, with a mutex around
 * each access. Starting registers them as weak observers, and beginning or ending an interruption
 * changes the flag under the lock and then posts the news to the main loop. Observers are called
 * without the lock held, so they may call back into the session.
 */
#include "platform/media/AudioSession.h"

#include "platform/foundation/RunLoop.h"

#include <algorithm>

namespace vorlo {

AudioSession& AudioSession::shared()
{
    // Built on the first call; C++ makes that initialization thread-safe.
    static AudioSession session;
    return session;
}

AudioSessionCategory AudioSession::category() const
{
    std::lock_guard lock(m_mutex);
    return m_category;
}

void AudioSession::setCategory(AudioSessionCategory category)
{
    std::lock_guard lock(m_mutex);
    m_category = category;
}

bool AudioSession::isActive() const
{
    std::lock_guard lock(m_mutex);
    return m_active;
}

void AudioSession::setActive(bool active)
{
    std::lock_guard lock(m_mutex);
    m_active = active;
}

bool AudioSession::allowsRecording() const
{
    std::lock_guard lock(m_mutex);
    return m_category == AudioSessionCategory::Record || m_category == AudioSessionCategory::PlayAndRecord;
}

AudioOutputRoute AudioSession::outputRoute() const
{
    std::lock_guard lock(m_mutex);
    // The override is stored under any category but changes the route only under PlayAndRecord.
    if (m_category == AudioSessionCategory::PlayAndRecord && !m_speakerOverride)
        return AudioOutputRoute::Receiver;
    return AudioOutputRoute::Speaker;
}

void AudioSession::overrideOutputToSpeaker(bool speaker)
{
    std::lock_guard lock(m_mutex);
    m_speakerOverride = speaker;
}

AuthorizationStatus AudioSession::recordPermission() const
{
    return MediaAuthorization::status(MediaAccess::Microphone);
}

void AudioSession::requestRecordPermission(std::function<void(bool)> completion)
{
    MediaAuthorization::requestAccess(MediaAccess::Microphone, std::move(completion));
}

void AudioSession::addInterruptionObserver(std::weak_ptr<AudioInterruptionObserver> observer)
{
    std::lock_guard lock(m_mutex);
    // Dropping expired observers on each registration keeps the list from growing as players and
    // recorders come and go.
    std::erase_if(m_observers, [](const auto& known) { return known.expired(); });
    auto shared = observer.lock();
    // Weak pointers have no equality operator, so the locked pointers are compared. A player that
    // pauses and plays again is therefore listed once.
    const bool known = std::any_of(m_observers.begin(), m_observers.end(), [&](const auto& other) { return other.lock() == shared; });
    if (shared && !known)
        m_observers.push_back(std::move(observer));
}

void AudioSession::tellObservers(std::function<void(AudioInterruptionObserver&)> tell)
{
    std::vector<std::weak_ptr<AudioInterruptionObserver>> observers;
    {
        std::lock_guard lock(m_mutex);
        // Copied so that the mutex is free while observers run. It is not recursive, and an
        // observer that calls play() reaches isInterrupted, which locks it again.
        observers = m_observers;
    }
    RunLoop::main().post([observers = std::move(observers), tell = std::move(tell)] {
        for (const auto& weak : observers)
            if (auto observer = weak.lock())
                tell(*observer);
    });
}

void AudioSession::beginInterruption()
{
    {
        std::lock_guard lock(m_mutex);
        // A second begin without an end between them is ignored, so observers hear of each
        // interruption once.
        if (m_interrupted)
            return;
        m_interrupted = true;
        m_active = false;
    }
    // Outside the locked block because tellObservers takes the same mutex. The flag is already
    // set, so a play or record call made before the task runs is refused.
    tellObservers([](AudioInterruptionObserver& observer) { observer.interruptionBegan(); });
}

void AudioSession::endInterruption(bool shouldResume)
{
    {
        std::lock_guard lock(m_mutex);
        if (!m_interrupted)
            return;
        m_interrupted = false;
    }
    tellObservers([shouldResume](AudioInterruptionObserver& observer) { observer.interruptionEnded(shouldResume); });
}

bool AudioSession::isInterrupted() const
{
    std::lock_guard lock(m_mutex);
    return m_interrupted;
}

void AudioSession::reset()
{
    std::lock_guard lock(m_mutex);
    m_category = AudioSessionCategory::SoloAmbient;
    m_active = false;
    m_speakerOverride = false;
    m_interrupted = false;
    // Observers are forgotten without being told, even during an interruption; they register again
    // at their next start.
    m_observers.clear();
}

}
