// CaptureDevice: one camera or microphone of the device, standing in for the phone's. Cameras have a
// position, may have a torch, and offer focus and exposure modes and points of interest as their
// hardware does: the back camera focuses and exposes at a point, the front one has a fixed focus and
// exposes at a point. Settings change only between lockForConfiguration and unlockForConfiguration;
// a lock fails while another client holds the device. Thread-safe: configuration may run on a
// background queue while the main loop reads.
//
//     for (auto& camera : CaptureDevice::devicesWithMediaType(CaptureMediaType::Video))
//         if (camera->position() == CaptureDevicePosition::Front) front = camera;
//     MediaError error;
//     if (front->lockForConfiguration(&error)) {
//         front->setExposureMode(ExposureMode::ContinuousAutoExposure);
//         front->unlockForConfiguration();
//     }
#pragma once

#include "platform/foundation/Geometry.h"
#include "platform/media/MediaError.h"

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace vorlo {

enum class CaptureMediaType { Video, Audio };
enum class CaptureDevicePosition { Unspecified, Back, Front };
enum class FocusMode { Locked, AutoFocus, ContinuousAutoFocus };
enum class ExposureMode { Locked, AutoExpose, ContinuousAutoExposure };

// Which cameras, torch and microphone the device has; read when the devices are listed.
struct CaptureDevices {
    bool backCamera { true };
    bool frontCamera { true };
    bool backTorch { true };
    bool microphone { true };
};

class CaptureDevice {
public:
    CaptureDevice(const CaptureDevice&) = delete;
    CaptureDevice& operator=(const CaptureDevice&) = delete;

    // The device's hardware. Setting it makes new device objects; the old ones stay usable by
    // whoever holds them.
    static CaptureDevices hardware();
    static void setHardware(CaptureDevices devices);

    // The devices of that kind, the back camera before the front one.
    static std::vector<std::shared_ptr<CaptureDevice>> devicesWithMediaType(CaptureMediaType type);
    // The back camera for video, the microphone for sound; null when there is none.
    static std::shared_ptr<CaptureDevice> defaultDeviceWithMediaType(CaptureMediaType type);

    CaptureMediaType mediaType() const { return m_mediaType; }
    CaptureDevicePosition position() const { return m_position; }
    const std::string& localizedName() const { return m_name; }
    bool hasTorch() const { return m_hasTorch; }

    bool isFocusModeSupported(FocusMode mode) const;
    bool isFocusPointOfInterestSupported() const;
    bool isExposureModeSupported(ExposureMode mode) const;
    bool isExposurePointOfInterestSupported() const;

    // False, with the reason in `error`, while another client holds the device.
    bool lockForConfiguration(MediaError* error = nullptr);
    void unlockForConfiguration();
    // Another application takes (or gives back) the device: locks fail meanwhile.
    void setHeldByAnotherClient(bool held);

    // Each setter works only while the device is locked and only with what it supports; it
    // answers whether the value was taken. Points are 0..1 in both axes and are clamped.
    bool setFocusMode(FocusMode mode);
    bool setFocusPointOfInterest(Point point);
    bool setExposureMode(ExposureMode mode);
    bool setExposurePointOfInterest(Point point);
    bool setSubjectAreaChangeMonitoringEnabled(bool enabled);
    bool setTorchOn(bool on);

    FocusMode focusMode() const { return locked(m_focusMode); }
    Point focusPointOfInterest() const { return locked(m_focusPoint); }
    ExposureMode exposureMode() const { return locked(m_exposureMode); }
    Point exposurePointOfInterest() const { return locked(m_exposurePoint); }
    bool isSubjectAreaChangeMonitoringEnabled() const { return locked(m_monitorSubjectArea); }
    bool isTorchOn() const { return locked(m_torchOn); }
    // How many configurations have been committed (unlocks after a lock), for tests and logs.
    int configurationCount() const { return locked(m_configurations); }

private:
    CaptureDevice(CaptureMediaType type, CaptureDevicePosition position, bool torch);

    // Runs `change` under the mutex when the device is locked for configuration and supports it.
    bool configure(bool supported, const std::function<void()>& change);
    template<class T> T locked(const T& value) const
    {
        std::lock_guard lock(m_mutex);
        return value;
    }

    const CaptureMediaType m_mediaType;
    const CaptureDevicePosition m_position;
    const std::string m_name;
    const bool m_hasTorch;

    mutable std::mutex m_mutex;
    int m_locks { 0 };
    bool m_heldElsewhere { false };
    FocusMode m_focusMode { FocusMode::ContinuousAutoFocus };
    Point m_focusPoint { 0.5, 0.5 };
    ExposureMode m_exposureMode { ExposureMode::ContinuousAutoExposure };
    Point m_exposurePoint { 0.5, 0.5 };
    bool m_monitorSubjectArea { false };
    bool m_torchOn { false };
    int m_configurations { 0 };
};

}
