/*
 * Tracks playback by arithmetic on the clock: while playing, the position is m_offset plus the
 * time since m_startedAt, and while paused it is m_offset alone. A delayed task on the main loop
 * stands for the end of the file, so moving the position during play must cancel that task and
 * post a new one. Interruptions come from AudioSession and go through pause, which keeps the
 * position.
 */
#include "platform/media/AudioPlayer.h"

#include "platform/media/WavFile.h"

#include <algorithm>

namespace vorlo {

std::shared_ptr<AudioPlayer> AudioPlayer::create(const std::filesystem::path& path, MediaError* error)
{
    auto wav = WavFile::read(path);
    if (!wav) {
        if (error)
            *error = { MediaErrorCode::InvalidFormat, "the file is not a playable WAV file" };
        return nullptr;
    }
    return std::shared_ptr<AudioPlayer>(new AudioPlayer(path, wav->duration()));
}

AudioPlayer::AudioPlayer(std::filesystem::path path, double duration)
    : m_path(std::move(path))
    , m_duration(duration)
{
}

AudioPlayer::~AudioPlayer()
{
    unschedule();
}

double AudioPlayer::currentTime() const
{
    if (!m_playing)
        return m_offset;
    // Capped because the end task may run late: offset 2, started 3 seconds ago, duration 4 gives
    // 4, not 5.
    return std::min(m_duration, m_offset + toSeconds(Clock::current().now() - m_startedAt));
}

bool AudioPlayer::play()
{
    if (m_playing)
        return true;
    if (m_duration <= 0 || AudioSession::shared().isInterrupted())
        return false;
    // Playing from the very end starts over.
    if (m_offset >= m_duration)
        m_offset = 0;
    m_playing = true;
    AudioSession::shared().addInterruptionObserver(weak_from_this());
    m_startedAt = Clock::current().now();
    schedule();
    return true;
}

void AudioPlayer::pause()
{
    if (!m_playing)
        return;
    // Must come before m_playing is cleared, as currentTime would then return the old offset.
    m_offset = currentTime();
    m_playing = false;
    unschedule();
}

void AudioPlayer::stop()
{
    pause();
}

void AudioPlayer::interruptionBegan()
{
    if (!m_playing)
        return;
    pause();
    // Marks that the interruption did the pausing, so a player already paused by its user hears
    // nothing when it ends.
    m_interrupted = true;
    if (auto delegate = m_delegate.lock())
        delegate->audioPlayerBeginInterruption(*this);
}

void AudioPlayer::interruptionEnded(bool shouldResume)
{
    if (!m_interrupted)
        return;
    m_interrupted = false;
    if (auto delegate = m_delegate.lock())
        delegate->audioPlayerEndInterruption(*this, shouldResume);
}

void AudioPlayer::setCurrentTime(double seconds)
{
    m_offset = std::clamp(seconds, 0.0, m_duration);
    if (m_playing) {
        m_startedAt = Clock::current().now();
        unschedule();
        schedule();
    }
}

void AudioPlayer::schedule()
{
    // Weak, so a pending end task does not keep the player alive.
    std::weak_ptr<AudioPlayer> weak = weak_from_this();
    m_endTask = RunLoop::main().postDelayed(seconds(m_duration - m_offset), [weak] {
        if (auto self = weak.lock())
            self->finish();
    });
}

void AudioPlayer::unschedule()
{
    if (m_endTask)
        RunLoop::main().cancel(m_endTask);
    m_endTask = 0;
}

void AudioPlayer::finish()
{
    // State is reset before the delegate is called, so the delegate can call play() from its
    // callback and start at 0.
    m_endTask = 0;
    m_playing = false;
    m_offset = 0;
    auto delegate = m_delegate.lock();
    if (!delegate)
        return;
    if (!WavFile::read(m_path)) {
        delegate->audioPlayerDecodeErrorDidOccur(*this, { MediaErrorCode::InvalidFormat, "the sound being played no longer decodes" });
        return;
    }
    delegate->audioPlayerDidFinishPlaying(*this, true);
}

}
