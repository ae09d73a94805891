// AudioRecorder: records sound into a 16-bit PCM WAV file (8 kHz mono unless told otherwise) as the
// run loop's clock passes, with level meters. The samples come from a settable source (silence by
// default, and always silence while the microphone is not allowed). Recording needs the shared
// audio session in a category that records. An interruption of the session pauses a recording and
// tells the delegate; it is the delegate's to resume or stop when the interruption ends.
//
//     auto recorder = AudioRecorder::create(path, {});
//     recorder->setMeteringEnabled(true);
//     recorder->prepareToRecord();
//     recorder->record();
//     ...
//     recorder->updateMeters();  float level = recorder->averagePower(0);
//     recorder->stop();          // delegate: audioRecorderDidFinishRecording(recorder, true)
#pragma once

#include "platform/media/AudioSession.h"
#include "platform/media/MediaError.h"
#include "platform/media/WavFile.h"
#include "platform/media/WavWriter.h"
#include "platform/foundation/Clock.h"

#include <filesystem>
#include <memory>

namespace vorlo {

class AudioRecorder;
class Timer;
struct AudioSampleSource;

struct AudioRecorderDelegate {
    virtual ~AudioRecorderDelegate() = default;
    virtual void audioRecorderDidFinishRecording(AudioRecorder&, bool /*successfully*/) { }
    // The recording was paused by an interruption / the interruption is over.
    virtual void audioRecorderBeginInterruption(AudioRecorder&) { }
    virtual void audioRecorderEndInterruption(AudioRecorder&, bool /*shouldResume*/) { }
};

class AudioRecorder : public std::enable_shared_from_this<AudioRecorder>, public AudioInterruptionObserver {
public:
    // The quietest level the meters report, in decibels below full scale.
    static constexpr float silentPower = -160;

    // Null with `error` filled when the format is not 16-bit PCM.
    static std::shared_ptr<AudioRecorder> create(std::filesystem::path path, PcmFormat format, MediaError* error = nullptr);
    ~AudioRecorder();
    AudioRecorder(const AudioRecorder&) = delete;
    AudioRecorder& operator=(const AudioRecorder&) = delete;

    const std::filesystem::path& url() const { return m_path; }
    const PcmFormat& format() const { return m_format; }
    void setDelegate(std::weak_ptr<AudioRecorderDelegate> delegate) { m_delegate = std::move(delegate); }
    void setSampleSource(std::shared_ptr<AudioSampleSource> source) { m_source = std::move(source); }

    // Creates the file (an empty WAV); false when it cannot be written.
    bool prepareToRecord();
    // Starts or resumes; false when the file cannot be made or the session does not record.
    bool record();
    void pause();
    // Ends the recording; the file is complete and the delegate is told on the main loop.
    void stop();
    bool isRecording() const { return m_recording; }
    // Seconds recorded so far in this recording (0 after stop).
    double currentTime();
    // Removes the file; only when not recording.
    bool deleteRecording();

    bool isMeteringEnabled() const { return m_metering; }
    void setMeteringEnabled(bool enabled) { m_metering = enabled; }
    // Measures the sound since the last update; the powers below then read it.
    void updateMeters();
    // Decibels relative to full scale (0 the loudest, silentPower for silence or metering off).
    float peakPower(int channel) const;
    float averagePower(int channel) const;

    void interruptionBegan() override;
    void interruptionEnded(bool shouldResume) override;

private:
    AudioRecorder(std::filesystem::path path, PcmFormat format);

    void catchUp();
    void take(std::size_t frames);
    void finishRecording();

    std::filesystem::path m_path;
    PcmFormat m_format;
    WavWriter m_writer;
    std::shared_ptr<AudioSampleSource> m_source;
    std::weak_ptr<AudioRecorderDelegate> m_delegate;
    std::shared_ptr<Timer> m_timer;
    bool m_prepared { false };
    bool m_recording { false };
    bool m_metering { false };
    bool m_interrupted { false };
    Duration m_resumedAt { 0 };
    std::uint64_t m_framesBeforeResume { 0 };
    std::uint64_t m_frames { 0 };
    // Meter window since the last update.
    int m_windowPeak { 0 };
    double m_windowSquares { 0 };
    std::uint64_t m_windowSamples { 0 };
    float m_peakPower { silentPower };
    float m_averagePower { silentPower };
};

}
