/*
 * Turns elapsed clock time into audio frames. A repeating timer, and also pause, currentTime and
 * updateMeters, call catchUp, which works out how many frames are due and has take fetch them,
 * append them to the WAV file and add them to the meter window. Pausing leaves the writer open so
 * that record can go on in the same file, while stop closes it. The timer and the posted callback
 * hold weak pointers, so neither keeps a recorder alive.
 */
#include "platform/media/AudioRecorder.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Timer.h"
#include "platform/media/AudioSampleSource.h"
#include "platform/media/AudioSession.h"
#include "platform/media/MediaAuthorization.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace vorlo {

namespace {

// How often the recorder takes the sound that has come in.
constexpr Duration kTakeInterval = milliseconds(100);

// Converts a 16-bit amplitude to decibels below full scale: 32768 gives 0 and 3276.8 gives -20.
// Zero is handled first because its logarithm is minus infinity.
float decibels(double amplitude)
{
    if (amplitude <= 0)
        return AudioRecorder::silentPower;
    return std::max(AudioRecorder::silentPower, float(20 * std::log10(amplitude / 32768.0)));
}

bool microphoneAllowed()
{
    return MediaAuthorization::status(MediaAccess::Microphone) == AuthorizationStatus::Authorized;
}

}

std::shared_ptr<AudioRecorder> AudioRecorder::create(std::filesystem::path path, PcmFormat format, MediaError* error)
{
    if (format.bitsPerSample != 16 || format.channels < 1 || format.sampleRate < 1) {
        if (error)
            *error = { MediaErrorCode::InvalidFormat, "the recorder writes 16-bit linear PCM only" };
        return nullptr;
    }
    return std::shared_ptr<AudioRecorder>(new AudioRecorder(std::move(path), format));
}

AudioRecorder::AudioRecorder(std::filesystem::path path, PcmFormat format)
    : m_path(std::move(path))
    , m_format(format)
{
}

AudioRecorder::~AudioRecorder()
{
    if (m_timer)
        m_timer->invalidate();
}

bool AudioRecorder::prepareToRecord()
{
    if (m_recording)
        return true;
    // The frame counts restart together with the file; currentTime would otherwise include the
    // recording before.
    m_frames = 0;
    m_framesBeforeResume = 0;
    m_prepared = m_writer.open(m_path, m_format);
    if (!m_prepared)
        Log::error("AudioRecorder", "the recording file cannot be created");
    return m_prepared;
}

bool AudioRecorder::record()
{
    if (m_recording)
        return true;
    if (!AudioSession::shared().allowsRecording() || AudioSession::shared().isInterrupted()) {
        Log::error("AudioRecorder", "the audio session's category does not record");
        return false;
    }
    // After a pause the writer is still open, so recording continues in the same file. After stop
    // it is closed, and a new recording is prepared.
    if (!m_writer.isOpen() && !prepareToRecord())
        return false;
    m_recording = true;
    AudioSession::shared().addInterruptionObserver(weak_from_this());
    m_resumedAt = Clock::current().now();
    // The frames due are counted from this resume, so the time spent paused adds none.
    m_framesBeforeResume = m_frames;
    std::weak_ptr<AudioRecorder> weak = weak_from_this();
    m_timer = Timer::scheduled(kTakeInterval, true, [weak](Timer&) {
        if (auto self = weak.lock())
            self->catchUp();
    });
    return true;
}

void AudioRecorder::catchUp()
{
    if (!m_recording)
        return;
    double elapsed = toSeconds(Clock::current().now() - m_resumedAt);
    // Counts from the resume, not from the last tick, so rounding does not build up. The small
    // addend covers floating-point error: 0.1 s at 8000 Hz must give 800 frames, even if the
    // product lands just under 800.
    auto due = m_framesBeforeResume + static_cast<std::uint64_t>(std::floor(elapsed * m_format.sampleRate + 1e-9));
    if (due > m_frames)
        take(std::size_t(due - m_frames));
}

void AudioRecorder::take(std::size_t frames)
{
    // Starts as zeros, so without a source or microphone permission silence is written and the
    // recording still grows with the clock.
    std::vector<std::int16_t> samples(frames * std::size_t(m_format.channels), 0);
    if (m_source && microphoneAllowed())
        m_source->fill(samples, m_format);
    if (!m_writer.append(samples))
        Log::error("AudioRecorder", "the recording file cannot be written");
    m_frames += frames;
    for (std::int16_t s : samples) {
        // Widened to int first, because the magnitude of -32768 does not fit in 16 bits.
        m_windowPeak = std::max(m_windowPeak, std::abs(int(s)));
        m_windowSquares += double(s) * double(s);
    }
    m_windowSamples += samples.size();
}

void AudioRecorder::pause()
{
    if (!m_recording)
        return;
    // Takes the sound up to this moment. It has to run before m_recording is cleared, since
    // catchUp does nothing after that.
    catchUp();
    m_recording = false;
    if (m_timer)
        m_timer->invalidate();
    m_timer = nullptr;
}

void AudioRecorder::stop()
{
    bool wasOpen = m_writer.isOpen();
    pause();
    // The open writer decides, not m_recording, so a paused or merely prepared recording is also
    // closed and reported, while a second stop does nothing.
    if (!wasOpen)
        return;
    m_writer.close();
    m_prepared = false;
    m_frames = 0;
    finishRecording();
}

void AudioRecorder::finishRecording()
{
    std::weak_ptr<AudioRecorder> weak = weak_from_this();
    // Posted, so the delegate is not called from inside stop; a recorder destroyed before then
    // reports nothing.
    RunLoop::main().post([weak] {
        auto self = weak.lock();
        if (!self)
            return;
        if (auto delegate = self->m_delegate.lock())
            delegate->audioRecorderDidFinishRecording(*self, true);
    });
}

void AudioRecorder::interruptionBegan()
{
    if (!m_recording)
        return;
    pause();
    m_interrupted = true;
    if (auto delegate = m_delegate.lock())
        delegate->audioRecorderBeginInterruption(*this);
}

void AudioRecorder::interruptionEnded(bool shouldResume)
{
    if (!m_interrupted)
        return;
    m_interrupted = false;
    if (auto delegate = m_delegate.lock())
        delegate->audioRecorderEndInterruption(*this, shouldResume);
}

double AudioRecorder::currentTime()
{
    catchUp();
    // 12000 frames at 8000 Hz give 1.5 seconds.
    return double(m_frames) / m_format.sampleRate;
}

bool AudioRecorder::deleteRecording()
{
    if (m_recording)
        return false;
    // Closed before removal; the result is false when there was no file to remove.
    m_writer.close();
    std::error_code ec;
    return std::filesystem::remove(m_path, ec);
}

void AudioRecorder::updateMeters()
{
    catchUp();
    if (!m_metering || m_windowSamples == 0) {
        m_peakPower = m_averagePower = silentPower;
    } else {
        m_peakPower = decibels(m_windowPeak);
        // The average is the root mean square: samples 3000 and -4000 give a peak of 4000 and an
        // average near 3536.
        m_averagePower = decibels(std::sqrt(m_windowSquares / double(m_windowSamples)));
    }
    // Cleared even with metering off, so switching it on later does not measure the sound before
    // this update.
    m_windowPeak = 0;
    m_windowSquares = 0;
    m_windowSamples = 0;
}

float AudioRecorder::peakPower(int channel) const
{
    // The window mixes all channels, so each valid channel reads the same value; one out of range
    // reads as silence.
    return channel >= 0 && channel < m_format.channels ? m_peakPower : silentPower;
}

float AudioRecorder::averagePower(int channel) const
{
    return channel >= 0 && channel < m_format.channels ? m_averagePower : silentPower;
}

}
