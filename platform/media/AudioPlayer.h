// AudioPlayer: plays a WAV file against the run loop's clock: play, pause, stop, the duration, the
// current time, and the finished callback on the main loop when the end is reached. An interruption
// of the audio session pauses it and tells the delegate. The sound is read as it plays: a file that
// no longer decodes when the end comes (rewritten or removed while playing) ends with the decode
// error callback in place of the finished one.
//
//     auto player = AudioPlayer::create(path, &error);   // null for a file that is not a WAV
//     player->setDelegate(self);
//     player->play();
#pragma once

#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/media/AudioSession.h"
#include "platform/media/MediaError.h"

#include <filesystem>
#include <memory>

namespace vorlo {

class AudioPlayer;

struct AudioPlayerDelegate {
    virtual ~AudioPlayerDelegate() = default;
    virtual void audioPlayerDidFinishPlaying(AudioPlayer&, bool /*successfully*/) { }
    // Playing was paused by an interruption / the interruption is over.
    virtual void audioPlayerBeginInterruption(AudioPlayer&) { }
    virtual void audioPlayerEndInterruption(AudioPlayer&, bool /*shouldResume*/) { }
    virtual void audioPlayerDecodeErrorDidOccur(AudioPlayer&, const MediaError&) { }
};

class AudioPlayer : public std::enable_shared_from_this<AudioPlayer>, public AudioInterruptionObserver {
public:
    static std::shared_ptr<AudioPlayer> create(const std::filesystem::path& path, MediaError* error = nullptr);
    ~AudioPlayer();
    AudioPlayer(const AudioPlayer&) = delete;
    AudioPlayer& operator=(const AudioPlayer&) = delete;

    const std::filesystem::path& url() const { return m_path; }
    void setDelegate(std::weak_ptr<AudioPlayerDelegate> delegate) { m_delegate = std::move(delegate); }

    bool prepareToPlay() { return true; }
    // Plays from the current time; false when there is nothing to play.
    bool play();
    // Holds the current time.
    void pause();
    // Stops playing; the current time stays where it was, as the platform leaves it.
    void stop();
    bool isPlaying() const { return m_playing; }

    double duration() const { return m_duration; }
    double currentTime() const;
    // Moves the playing position (clamped to the file); playing goes on from there.
    void setCurrentTime(double seconds);

    void interruptionBegan() override;
    void interruptionEnded(bool shouldResume) override;

private:
    AudioPlayer(std::filesystem::path path, double duration);

    void schedule();
    void unschedule();
    void finish();

    std::filesystem::path m_path;
    double m_duration { 0 };
    double m_offset { 0 };
    Duration m_startedAt { 0 };
    bool m_playing { false };
    bool m_interrupted { false };
    RunLoop::TaskId m_endTask { 0 };
    std::weak_ptr<AudioPlayerDelegate> m_delegate;
};

}
