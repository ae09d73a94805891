// CaptureSession: the camera and microphone capture with a movie-file output, standing in for the
// phone's. Each recording becomes a real MP4 file (H.264 picture of a test pattern, AAC sound of a
// tone) as long as the run loop's clock ran between start and stop. The back camera shows colour
// bars, the front camera a moving ball. Which cameras, torch and microphone the device has is a
// setting.
//
//     auto session = CaptureSession::create();
//     session->startRunning();
//     session->startRecording(segmentPath, self);   // delegate: didStartRecording
//     ...
//     session->stopRecording();                     // delegate, later: didFinishRecording
#pragma once

#include "platform/foundation/Clock.h"
#include "platform/foundation/Geometry.h"
#include "platform/media/MediaError.h"

#include <filesystem>
#include <memory>

namespace vorlo {

class CaptureSession;

struct CaptureDevices {
    bool backCamera { true };
    bool frontCamera { true };
    bool backTorch { true };
    bool microphone { true };
};

enum class FocusMode { Locked, AutoFocus, ContinuousAutoFocus };
enum class ExposureMode { Locked, AutoExpose, ContinuousAutoExposure };

struct CaptureRecordingDelegate {
    virtual ~CaptureRecordingDelegate() = default;
    virtual void didStartRecording(CaptureSession&, const std::filesystem::path&) { }
    // `error` is null when the file is complete.
    virtual void didFinishRecording(CaptureSession&, const std::filesystem::path&, const MediaError* /*error*/) { }
};

class CaptureSession : public std::enable_shared_from_this<CaptureSession> {
public:
    static std::shared_ptr<CaptureSession> create();
    CaptureSession(const CaptureSession&) = delete;
    CaptureSession& operator=(const CaptureSession&) = delete;

    // The device's hardware, read when a session is created.
    static CaptureDevices devices();
    static void setDevices(CaptureDevices devices);

    bool isCameraSupported() const { return m_devices.backCamera; }
    bool isFrontCameraSupported() const { return m_devices.frontCamera; }
    bool isTorchSupported() const { return m_devices.backTorch; }

    // The picture size of the recordings (even numbers); 640 × 480 unless set.
    Size presetSize() const { return m_presetSize; }
    void setPresetSize(Size pixels);
    // The camera's clean aperture (the picture it delivers), for converting preview points into
    // points of interest.
    Size cleanAperture() const { return m_presetSize; }

    void startRunning();
    void stopRunning();
    bool isRunning() const { return m_running; }

    // Front or back camera; a switch needs a front camera and turns the torch off.
    bool isUsingFrontCamera() const { return m_front; }
    bool setUsingFrontCamera(bool front);
    // Only the back camera's torch, when it has one.
    bool isTorchOn() const { return m_torchOn; }
    bool setTorchOn(bool on);

    // Focus and exposure at a point of interest (0..1 in both axes), with their modes.
    void focusAt(Point pointOfInterest, FocusMode focus, ExposureMode exposure, bool monitorSubjectAreaChange);
    Point focusPointOfInterest() const { return m_focusPoint; }
    FocusMode focusMode() const { return m_focusMode; }
    Point exposurePointOfInterest() const { return m_exposurePoint; }
    ExposureMode exposureMode() const { return m_exposureMode; }
    bool isSubjectAreaChangeMonitoringEnabled() const { return m_monitorSubjectArea; }

    // The movie-file output. Starting while not running, without a camera or while recording
    // reports a finish with an error and writes nothing.
    void startRecording(const std::filesystem::path& path, std::weak_ptr<CaptureRecordingDelegate> delegate);
    void stopRecording();
    bool isRecording() const { return m_recording; }

private:
    CaptureSession() = default;

    void reportFailure(const std::filesystem::path& path, std::weak_ptr<CaptureRecordingDelegate> delegate, std::string why);
    static bool encode(const std::filesystem::path& path, double seconds, Size size, bool front, bool sound, std::string& error);

    CaptureDevices m_devices;
    Size m_presetSize { 640, 480 };
    bool m_running { false };
    bool m_front { false };
    bool m_torchOn { false };
    Point m_focusPoint { 0.5, 0.5 };
    FocusMode m_focusMode { FocusMode::ContinuousAutoFocus };
    Point m_exposurePoint { 0.5, 0.5 };
    ExposureMode m_exposureMode { ExposureMode::ContinuousAutoExposure };
    bool m_monitorSubjectArea { false };
    bool m_recording { false };
    std::filesystem::path m_path;
    Duration m_startedAt { 0 };
    std::weak_ptr<CaptureRecordingDelegate> m_delegate;
};

}
