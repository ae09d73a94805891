/*
 * Runs at most one tracked recorder and one tracked player over the shared audio session. Both are
 * stored only once they have started, so a null pointer means idle. Samples go to a temporary WAV
 * that a normal stop encodes into the target file, while playback decodes in the other direction
 * first. Recorder and player events return through the delegate methods, which need the device to
 * be owned by a shared_ptr.
 */
#include "platform/sdk/im/ImMediaAudioDevice.h"

#include "platform/foundation/Log.h"
#include "platform/media/AmrCodec.h"
#include "platform/media/AudioSession.h"
#include "platform/sdk/im/ImClient.h"
#include "platform/ui/Device.h"

#include <cmath>
#include <fstream>
#include <system_error>

namespace vorlo {

namespace {

constexpr const char* kDeviceLog = "ImMediaAudioDevice";

// Looks at the content and not the extension. A file shorter than the magic fails the read and
// counts as not AMR, so play() hands it to the player unchanged.
bool isAmrFile(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::string head(AmrCodec::magic.size(), '\0');
    return in.read(head.data(), static_cast<std::streamsize>(head.size())) && head == AmrCodec::magic;
}

void removeQuietly(const std::filesystem::path& file)
{
    std::error_code ignored;
    std::filesystem::remove(file, ignored);
}

// For a target "voice.amr" this gives "voice.recording.wav" in the same directory, so the target
// path stays untouched until encoding.
std::filesystem::path recordingWav(const std::filesystem::path& target)
{
    return std::filesystem::path(target).replace_extension(".recording.wav");
}

}

std::shared_ptr<ImMediaAudioDevice> ImMediaAudioDevice::installOn(const std::shared_ptr<ImClient>& client)
{
    auto device = std::make_shared<ImMediaAudioDevice>(client);
    if (client)
        client->setAudioDevice(device);
    // The observer holds the client weakly, so it does not prolong the client's life; with a null
    // client the device is still made and the observer does nothing.
    std::weak_ptr<ImClient> weak = client;
    device->m_proximityObserver = NotificationCenter::defaultCenter().addObserver(Device::ProximityStateDidChangeNotification,
        [weak](const Notification&) {
            if (auto im = weak.lock())
                im->proximityChanged(Device::current().proximityState());
        });
    return device;
}

ImMediaAudioDevice::ImMediaAudioDevice(std::weak_ptr<ImClient> client)
    : m_client(std::move(client))
{
}

ImMediaAudioDevice::~ImMediaAudioDevice()
{
    if (m_recorder && m_recorder->isRecording())
        m_recorder->stop();
    if (m_player)
        m_player->stop();
}

bool ImMediaAudioDevice::startRecording(const std::filesystem::path& file)
{
    auto& session = AudioSession::shared();
    session.setCategory(AudioSessionCategory::PlayAndRecord);
    session.setActive(true);
    MediaError error;
    auto recorder = AudioRecorder::create(recordingWav(file), {}, &error);
    if (!recorder)
        return false;
    recorder->setDelegate(weak_from_this());
    recorder->setSampleSource(m_source);
    recorder->setMeteringEnabled(true);
    if (!recorder->prepareToRecord() || !recorder->record())
        return false;
    // A failed start returns before this point and leaves m_recorder and m_target as they were.
    m_recorder = std::move(recorder);
    m_target = file;
    return true;
}

std::optional<double> ImMediaAudioDevice::stopRecording()
{
    if (!m_recorder)
        return std::nullopt;
    auto recorder = std::exchange(m_recorder, nullptr);
    // Read before stop(), so the length does not depend on what the recorder reports afterwards.
    const double length = recorder->currentTime();
    recorder->stop();
    const auto wav = recorder->url();
    std::string why;
    const bool encoded = AmrCodec::encodeWavFile(wav, m_target, &why);
    // The WAV goes whether or not encoding worked; after a failure the target goes too, so no
    // partial file is left for the caller.
    removeQuietly(wav);
    if (!encoded) {
        Log::error(kDeviceLog, "the recording is not encoded: " + why);
        removeQuietly(m_target);
        return std::nullopt;
    }
    return length;
}

void ImMediaAudioDevice::cancelRecording()
{
    if (!m_recorder)
        return;
    auto recorder = std::exchange(m_recorder, nullptr);
    recorder->stop();
    recorder->deleteRecording();
    removeQuietly(m_target);
}

double ImMediaAudioDevice::inputLevel() const
{
    if (!m_recorder)
        return 0;
    m_recorder->updateMeters();
    const float power = m_recorder->averagePower(0);
    // Turns decibels into a linear level: 0 dB gives 1.0 and -20 dB gives 10^-1 = 0.1. Power at or
    // below the silent mark gives exactly 0.
    return power <= AudioRecorder::silentPower ? 0.0 : std::pow(10.0, power / 20.0);
}

// The callback is taken over only when playback starts; after a false return it is not called.
bool ImMediaAudioDevice::play(const std::filesystem::path& file, std::function<void(bool ok)> finished)
{
    stopPlaying();
    std::filesystem::path playable = file;
    if (isAmrFile(file)) {
        // The full name is kept, so "voice.amr" decodes to "voice.amr.wav". A WAV already there is
        // reused, and a second play skips decoding.
        playable = file.parent_path() / (file.filename().string() + ".wav");
        std::error_code error;
        if (!std::filesystem::exists(playable, error)) {
            std::string why;
            if (!AmrCodec::decodeToWavFile(file, playable, &why)) {
                Log::error(kDeviceLog, "the voice file cannot be decoded: " + why);
                // A half-written WAV has to go, because the exists() check would take it for a
                // finished one next time.
                removeQuietly(playable);
                return false;
            }
        }
    }
    auto player = AudioPlayer::create(playable);
    if (!player)
        return false;
    auto& session = AudioSession::shared();
    if (session.category() != AudioSessionCategory::PlayAndRecord)
        session.setCategory(AudioSessionCategory::PlayAndRecord);
    session.setActive(true);
    player->setDelegate(weak_from_this());
    player->prepareToPlay();
    if (!player->play())
        return false;
    m_player = std::move(player);
    m_finished = std::move(finished);
    return true;
}

void ImMediaAudioDevice::stopPlaying()
{
    // Dropped before the player stops, so a playback that is stopped or replaced does not report
    // to its callback.
    m_finished = nullptr;
    if (auto player = std::exchange(m_player, nullptr))
        player->stop();
}

// Both members are emptied before the callback runs, so it may start another playback at once, and
// a second end event finds no callback to call.
void ImMediaAudioDevice::endPlaying(bool ok)
{
    m_player.reset();
    if (auto finished = std::exchange(m_finished, nullptr))
        finished(ok);
}

void ImMediaAudioDevice::setOutput(ImAudioOutput output)
{
    AudioSession::shared().overrideOutputToSpeaker(output == ImAudioOutput::Speaker);
}

void ImMediaAudioDevice::setProximityMonitoring(bool enabled)
{
    Device::current().setProximityMonitoringEnabled(enabled);
}

// The recording is not stopped here; the client is told and decides what happens to it.
void ImMediaAudioDevice::audioRecorderBeginInterruption(AudioRecorder&)
{
    if (auto im = m_client.lock())
        im->interruptRecording();
}

void ImMediaAudioDevice::audioPlayerDidFinishPlaying(AudioPlayer& player, bool successfully)
{
    // Comparing addresses filters out a late event from a player that has since been replaced,
    // which would otherwise end the current playback.
    if (&player == m_player.get())
        endPlaying(successfully);
}

void ImMediaAudioDevice::audioPlayerBeginInterruption(AudioPlayer& player)
{
    if (&player != m_player.get())
        return;
    player.stop();
    endPlaying(false);
}

}
