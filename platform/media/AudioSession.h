// AudioSession: the app's one audio session: its category, whether it is active, where sound goes
// (earpiece or speaker), the microphone permission (through MediaAuthorization), and interruptions
// (a call coming in): the recorders and players that have started are told on the main loop.
//
//     auto& session = AudioSession::shared();
//     session.setCategory(AudioSessionCategory::PlayAndRecord);
//     session.setActive(true);
#pragma once

#include "platform/media/MediaAuthorization.h"

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace vorlo {

enum class AudioSessionCategory { Ambient, SoloAmbient, Playback, Record, PlayAndRecord };
enum class AudioOutputRoute { Receiver, Speaker };

// What a recorder or player hears of an interruption; it registers itself when it starts.
struct AudioInterruptionObserver {
    virtual ~AudioInterruptionObserver() = default;
    virtual void interruptionBegan() = 0;
    virtual void interruptionEnded(bool shouldResume) = 0;
};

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

    // Told (once, until it has gone) of every interruption from now on.
    void addInterruptionObserver(std::weak_ptr<AudioInterruptionObserver> observer);
    // Another sound takes over (a call) / gives the session back; the observers hear it on the main
    // loop. The session is inactive in between.
    void beginInterruption();
    void endInterruption(bool shouldResume);
    bool isInterrupted() const;

    // Back to the start state: solo ambient, inactive, no override, no interruption.
    void reset();

private:
    AudioSession() = default;

    mutable std::mutex m_mutex;
    AudioSessionCategory m_category { AudioSessionCategory::SoloAmbient };
    bool m_active { false };
    bool m_speakerOverride { false };
    bool m_interrupted { false };
    std::vector<std::weak_ptr<AudioInterruptionObserver>> m_observers;

    void tellObservers(std::function<void(AudioInterruptionObserver&)> tell);
};

}
