// ImMediaAudioDevice: the messaging client's voice on the media layer. It records WAV at 8 kHz,
// 16-bit mono through the audio recorder and leaves an AMR-NB file ("#!AMR\n") where the client
// asked for the recording; it plays AMR files (decoded into a WAV beside them) and WAV files through
// the audio player. An interruption of the audio session stops a recording as the client's
// interrupted recording; the proximity sensor and the output route go to the device and the
// audio session.
//
//     ImMediaAudioDevice::installOn(ImClient::shared());
#pragma once

#include "platform/foundation/NotificationCenter.h"
#include "platform/media/AudioPlayer.h"
#include "platform/media/AudioRecorder.h"
#include "platform/sdk/im/ImAudioDevice.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

namespace vorlo {

class ImClient;

class ImMediaAudioDevice : public ImAudioDevice,
                           public AudioRecorderDelegate,
                           public AudioPlayerDelegate,
                           public std::enable_shared_from_this<ImMediaAudioDevice> {
public:
    // Made for the client and set as its audio device.
    static std::shared_ptr<ImMediaAudioDevice> installOn(const std::shared_ptr<ImClient>& client);
    explicit ImMediaAudioDevice(std::weak_ptr<ImClient> client);
    ~ImMediaAudioDevice() override;

    // Where the samples come from in place of a microphone (tests); silence without one.
    void setSampleSource(std::shared_ptr<AudioSampleSource> source) { m_source = std::move(source); }

    bool startRecording(const std::filesystem::path& file) override;
    std::optional<double> stopRecording() override;
    void cancelRecording() override;
    double inputLevel() const override;
    bool play(const std::filesystem::path& file, std::function<void(bool ok)> finished) override;
    void stopPlaying() override;
    void setOutput(ImAudioOutput output) override;
    void setProximityMonitoring(bool enabled) override;

    void audioRecorderBeginInterruption(AudioRecorder& recorder) override;
    void audioPlayerDidFinishPlaying(AudioPlayer& player, bool successfully) override;
    void audioPlayerBeginInterruption(AudioPlayer& player) override;

private:
    void endPlaying(bool ok);

    std::weak_ptr<ImClient> m_client;
    std::shared_ptr<AudioSampleSource> m_source;
    std::shared_ptr<AudioRecorder> m_recorder;
    std::filesystem::path m_target;
    std::shared_ptr<AudioPlayer> m_player;
    std::function<void(bool)> m_finished;
    ObserverToken m_proximityObserver;
};

}
