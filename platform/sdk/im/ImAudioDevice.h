// ImAudioDevice: the seam through which the messaging client records and plays voice. The media
// layer supplies the real one (ImMediaAudioDevice: AMR files made from 8 kHz 16-bit mono WAV
// recordings; playback); without one the client's recording and playback report that audio is
// unavailable.
#pragma once

#include "platform/sdk/im/ImTypes.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace vorlo {

struct ImAudioDevice {
    virtual ~ImAudioDevice() = default;

    // Starts recording into `file`; false when it cannot.
    virtual bool startRecording(const std::filesystem::path& file) = 0;
    // Stops and answers the recorded length in seconds (none on failure).
    virtual std::optional<double> stopRecording() = 0;
    virtual void cancelRecording() = 0;
    // The current input level, 0 to 1.
    virtual double inputLevel() const = 0;

    // Plays the file; `finished` runs on the main loop when it ends (false when it failed).
    virtual bool play(const std::filesystem::path& file, std::function<void(bool ok)> finished) = 0;
    virtual void stopPlaying() = 0;

    // Where sound goes, and whether the proximity sensor watches; nothing by default.
    virtual void setOutput(ImAudioOutput /*output*/) { }
    virtual void setProximityMonitoring(bool /*enabled*/) { }
};

}
