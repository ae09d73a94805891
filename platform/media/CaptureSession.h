// CaptureSession: the camera and microphone capture with a movie-file output, standing in for the
// phone's. Its inputs are capture devices (CaptureDevice): at most one camera and one microphone.
// Each recording becomes a real MP4 file (H.264 picture of a test pattern, AAC sound of a tone when
// a microphone is an input) as long as the run loop's clock ran between start and stop. The back
// camera films colour bars, the front camera a moving ball. The picture is written as the sensor
// delivers it, with the turn of the output's video orientation as its track's preferred transform.
//
//     auto session = CaptureSession::create();      // the back camera and the microphone
//     session->startRunning();
//     session->startRecording(segmentPath, self);   // delegate: didStartRecording
//     ...
//     session->stopRecording();                     // delegate, later: didFinishRecording
#pragma once

#include "platform/foundation/Clock.h"
#include "platform/foundation/Geometry.h"
#include "platform/media/CaptureDevice.h"
#include "platform/media/MediaError.h"

#include <filesystem>
#include <memory>

namespace vorlo {

class CaptureSession;

// How the recordings are turned for showing: the landscape the sensor films in, or a turn of it.
enum class CaptureVideoOrientation { LandscapeRight, Portrait, LandscapeLeft, PortraitUpsideDown };

struct CaptureRecordingDelegate {
    virtual ~CaptureRecordingDelegate() = default;
    virtual void didStartRecording(CaptureSession&, const std::filesystem::path&) { }
    // `error` is null when the file is complete.
    virtual void didFinishRecording(CaptureSession&, const std::filesystem::path&, const MediaError* /*error*/) { }
};

class CaptureSession : public std::enable_shared_from_this<CaptureSession> {
public:
    // A session with the device's back camera and microphone as its inputs, those it has.
    static std::shared_ptr<CaptureSession> create();
    // A session without inputs; the owner adds them.
    static std::shared_ptr<CaptureSession> createWithoutInputs();
    CaptureSession(const CaptureSession&) = delete;
    CaptureSession& operator=(const CaptureSession&) = delete;

    // One camera and one microphone at most; false (nothing changed) for a second one of a kind or
    // for none. Changing the inputs while recording leaves the recording as it started.
    bool canAddInput(const std::shared_ptr<CaptureDevice>& device) const;
    bool addInput(const std::shared_ptr<CaptureDevice>& device);
    void removeInput(const std::shared_ptr<CaptureDevice>& device);
    const std::shared_ptr<CaptureDevice>& videoDevice() const { return m_videoDevice; }
    const std::shared_ptr<CaptureDevice>& audioDevice() const { return m_audioDevice; }
    bool isUsingFrontCamera() const { return m_videoDevice && m_videoDevice->position() == CaptureDevicePosition::Front; }

    // The picture size of the recordings (even numbers); 640 × 480 unless set.
    Size presetSize() const { return m_presetSize; }
    void setPresetSize(Size pixels);
    // The clean aperture of the camera input's video port (the picture it delivers), for converting
    // preview points into points of interest; empty without a camera input.
    Size cleanAperture() const { return m_videoDevice ? m_presetSize : Size {}; }
    // The movie-file output's orientation; the sensor's own landscape unless set.
    CaptureVideoOrientation videoOrientation() const { return m_orientation; }
    void setVideoOrientation(CaptureVideoOrientation orientation) { m_orientation = orientation; }

    void startRunning();
    void stopRunning();
    bool isRunning() const { return m_running; }

    // The movie-file output. Starting while not running, without a camera input or while
    // recording reports a finish with an error and writes nothing.
    void startRecording(const std::filesystem::path& path, std::weak_ptr<CaptureRecordingDelegate> delegate);
    void stopRecording();
    bool isRecording() const { return m_recording; }

private:
    CaptureSession() = default;

    struct Take {
        double seconds { 0 };
        Size size;
        bool front { false };
        bool sound { false };
        CaptureVideoOrientation orientation { CaptureVideoOrientation::LandscapeRight };
    };

    void reportFailure(const std::filesystem::path& path, std::weak_ptr<CaptureRecordingDelegate> delegate, std::string why);
    static bool encode(const std::filesystem::path& path, const Take& take, std::string& error);

    std::shared_ptr<CaptureDevice> m_videoDevice;
    std::shared_ptr<CaptureDevice> m_audioDevice;
    Size m_presetSize { 640, 480 };
    CaptureVideoOrientation m_orientation { CaptureVideoOrientation::LandscapeRight };
    bool m_running { false };
    bool m_recording { false };
    std::filesystem::path m_path;
    Duration m_startedAt { 0 };
    Take m_take;
    std::weak_ptr<CaptureRecordingDelegate> m_delegate;
};

}
