#include "platform/media/AudioSession.h"

namespace vorlo {

AudioSession& AudioSession::shared()
{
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

void AudioSession::reset()
{
    std::lock_guard lock(m_mutex);
    m_category = AudioSessionCategory::SoloAmbient;
    m_active = false;
    m_speakerOverride = false;
}

}
