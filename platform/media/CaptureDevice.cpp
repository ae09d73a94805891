/*
 * Models the cameras and microphone as objects whose settings are checked against what each one
 * supports. The list of devices is built on the first request from a hardware description and then
 * reused, under one global mutex. Each device has its own mutex for its mutable state, and the
 * setters go through configure, which refuses a change unless the caller has first locked the
 * device for configuration. The support queries read only constant members, so they need no lock.
 */
#include "platform/media/CaptureDevice.h"

#include <algorithm>

namespace vorlo {

namespace {

// The description says what to build; the device objects exist only once made is true.
struct Hardware {
    CaptureDevices description;
    std::vector<std::shared_ptr<CaptureDevice>> cameras;
    std::shared_ptr<CaptureDevice> microphone;
    bool made { false };
};

std::mutex g_hardwareMutex;
Hardware g_hardware;

Point clamped(Point point)
{
    // A point of (1.4, -0.2) becomes (1.0, 0.0) rather than being refused.
    return { std::clamp(point.x, 0.0, 1.0), std::clamp(point.y, 0.0, 1.0) };
}

}

CaptureDevice::CaptureDevice(CaptureMediaType type, CaptureDevicePosition position, bool torch)
    : m_mediaType(type)
    , m_position(position)
    , m_name(type == CaptureMediaType::Audio ? "iPhone Microphone" : position == CaptureDevicePosition::Front ? "Front Camera" : "Back Camera")
    , m_hasTorch(torch)
{
    // A fixed-focus front camera.
    if (position == CaptureDevicePosition::Front)
        m_focusMode = FocusMode::Locked;
}

CaptureDevices CaptureDevice::hardware()
{
    std::lock_guard lock(g_hardwareMutex);
    return g_hardware.description;
}

void CaptureDevice::setHardware(CaptureDevices devices)
{
    std::lock_guard lock(g_hardwareMutex);
    // Dropping the old objects and clearing made causes the next listing to build devices from the
    // new description. Holders of old devices keep them through their own shared pointers.
    g_hardware = Hardware { devices, {}, {}, false };
}

std::vector<std::shared_ptr<CaptureDevice>> CaptureDevice::devicesWithMediaType(CaptureMediaType type)
{
    std::lock_guard lock(g_hardwareMutex);
    // Callers get the same objects each time, so settings made through one listing are seen
    // through another. A flag is needed because hardware with no devices also leaves the list
    // empty.
    if (!g_hardware.made) {
        const CaptureDevices& d = g_hardware.description;
        auto make = [](CaptureMediaType t, CaptureDevicePosition p, bool torch) {
            // make_shared cannot reach the private constructor, so the object is created with new
            // here.
            return std::shared_ptr<CaptureDevice>(new CaptureDevice(t, p, torch));
        };
        if (d.backCamera)
            g_hardware.cameras.push_back(make(CaptureMediaType::Video, CaptureDevicePosition::Back, d.backTorch));
        if (d.frontCamera)
            g_hardware.cameras.push_back(make(CaptureMediaType::Video, CaptureDevicePosition::Front, false));
        if (d.microphone)
            g_hardware.microphone = make(CaptureMediaType::Audio, CaptureDevicePosition::Unspecified, false);
        g_hardware.made = true;
    }
    if (type == CaptureMediaType::Video)
        return g_hardware.cameras;
    if (g_hardware.microphone)
        return { g_hardware.microphone };
    return {};
}

std::shared_ptr<CaptureDevice> CaptureDevice::defaultDeviceWithMediaType(CaptureMediaType type)
{
    // With only a front camera the loop finds no match, and the video default is null.
    for (const auto& device : devicesWithMediaType(type))
        if (type == CaptureMediaType::Audio || device->position() == CaptureDevicePosition::Back)
            return device;
    return nullptr;
}

bool CaptureDevice::isFocusModeSupported(FocusMode mode) const
{
    if (m_mediaType != CaptureMediaType::Video)
        return false;
    // The front camera accepts only the Locked mode it starts in; the back camera takes all three.
    return m_position == CaptureDevicePosition::Back || mode == FocusMode::Locked;
}

bool CaptureDevice::isFocusPointOfInterestSupported() const
{
    return m_mediaType == CaptureMediaType::Video && m_position == CaptureDevicePosition::Back;
}

bool CaptureDevice::isExposureModeSupported(ExposureMode mode) const
{
    // Neither camera offers a single automatic exposure; both lock and expose continuously.
    return m_mediaType == CaptureMediaType::Video && mode != ExposureMode::AutoExpose;
}

bool CaptureDevice::isExposurePointOfInterestSupported() const
{
    return m_mediaType == CaptureMediaType::Video;
}

bool CaptureDevice::lockForConfiguration(MediaError* error)
{
    std::lock_guard lock(m_mutex);
    if (m_heldElsewhere) {
        if (error)
            *error = { MediaErrorCode::AccessDenied, "the device is in use by another application" };
        return false;
    }
    // Locks are counted, so nested lock and unlock pairs work, and the device stays configurable
    // until the last unlock.
    ++m_locks;
    return true;
}

void CaptureDevice::unlockForConfiguration()
{
    std::lock_guard lock(m_mutex);
    // An unmatched unlock is ignored and not counted as a configuration. Each matched one counts,
    // so two nested pairs add two.
    if (m_locks == 0)
        return;
    --m_locks;
    ++m_configurations;
}

void CaptureDevice::setHeldByAnotherClient(bool held)
{
    std::lock_guard lock(m_mutex);
    m_heldElsewhere = held;
}

bool CaptureDevice::setFocusMode(FocusMode mode)
{
    return configure(isFocusModeSupported(mode), [&] { m_focusMode = mode; });
}

bool CaptureDevice::setFocusPointOfInterest(Point point)
{
    return configure(isFocusPointOfInterestSupported(), [&] { m_focusPoint = clamped(point); });
}

bool CaptureDevice::setExposureMode(ExposureMode mode)
{
    return configure(isExposureModeSupported(mode), [&] { m_exposureMode = mode; });
}

bool CaptureDevice::setExposurePointOfInterest(Point point)
{
    return configure(isExposurePointOfInterestSupported(), [&] { m_exposurePoint = clamped(point); });
}

bool CaptureDevice::setSubjectAreaChangeMonitoringEnabled(bool enabled)
{
    return configure(true, [&] { m_monitorSubjectArea = enabled; });
}

bool CaptureDevice::setTorchOn(bool on)
{
    // Switching off is accepted even without a torch, while switching on requires one. The lock is
    // needed either way.
    return configure(!on || m_hasTorch, [&] { m_torchOn = on; });
}

bool CaptureDevice::configure(bool supported, const std::function<void()>& change)
{
    // change runs with this non-recursive mutex held, so it must assign the fields directly;
    // calling a getter such as torchOn's, which goes through locked, would deadlock.
    std::lock_guard lock(m_mutex);
    // The media type is tested here as well because subject area monitoring and torch-off pass as
    // supported for any device, including the microphone.
    if (!supported || m_locks == 0 || m_mediaType != CaptureMediaType::Video)
        return false;
    change();
    return true;
}

}
