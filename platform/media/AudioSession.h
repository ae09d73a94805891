// AudioSession: the app's one audio session: its category, whether it is active, where sound goes
// (earpiece or speaker), and the microphone permission (through MediaAuthorization).
//
//     auto& session = AudioSession::shared();
//     session.setCategory(AudioSessionCategory::PlayAndRecord);
//     session.setActive(true);
#pragma once

#include "platform/media/MediaAuthorization.h"

#include <functional>
#include <mutex>

namespace vorlo {

enum class AudioSessionCategory { Ambient, SoloAmbient, Playback, Record, PlayAndRecord };
enum class AudioOutputRoute { Receiver, Speaker };

class AudioSession {
public:
    static AudioSession& shared();

    AudioSession(const AudioSession&) = delete;
    AudioSession& operator=(const AudioSession&) = delete;

    AudioSessionCategory category() const;
    void setCategory(AudioSessionCategory category);
    bool isActive() const;
    void setActive(bool active);
    // Whether the category lets a recorder take sound in.
    bool allowsRecording() const;

    // PlayAndRecord plays through the earpiece unless overridden to the speaker; the other
    // categories always use the speaker.
    AudioOutputRoute outputRoute() const;
    void overrideOutputToSpeaker(bool speaker);

    AuthorizationStatus recordPermission() const;
    void requestRecordPermission(std::function<void(bool granted)> completion);

    // Back to the start state: solo ambient, inactive, no override.
    void reset();

private:
    AudioSession() = default;

    mutable std::mutex m_mutex;
    AudioSessionCategory m_category { AudioSessionCategory::SoloAmbient };
    bool m_active { false };
    bool m_speakerOverride { false };
};

}
