// Device: the phone's model name, its system version (as text and as the number that version rules
// compare), its physical orientation, whose changes are posted as "UIDeviceOrientationDidChangeNotification",
// and the proximity sensor: while monitoring is on, a change of the near state (set by a test or a
// person) is posted as "UIDeviceProximityStateDidChangeNotification".
#pragma once

#include <string>

namespace vorlo {

enum class DeviceOrientation { Unknown = 0, Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight, FaceUp, FaceDown };

class Device {
public:
    static Device& current();

    inline static const std::string OrientationDidChangeNotification = "UIDeviceOrientationDidChangeNotification";
    inline static const std::string ProximityStateDidChangeNotification = "UIDeviceProximityStateDidChangeNotification";

    // The model name ("iPhone").
    const std::string& model() const { return m_model; }
    void setModel(std::string model) { m_model = std::move(model); }
    const std::string& systemVersion() const { return m_systemVersion; }
    void setSystemVersion(std::string version) { m_systemVersion = std::move(version); }
    // The version read as a floating-point number, as "8.4.1" reads 8.4.
    double systemVersionNumber() const;
    bool systemAtLeast(double version) const { return systemVersionNumber() >= version; }

    DeviceOrientation orientation() const { return m_orientation; }
    void setOrientation(DeviceOrientation orientation);

    bool isProximityMonitoringEnabled() const { return m_proximityMonitoring; }
    // Turning monitoring off also ends a near state.
    void setProximityMonitoringEnabled(bool enabled);
    // Whether something is close to the sensor (false while monitoring is off).
    bool proximityState() const { return m_proximityState; }
    // The device side: only a change while monitoring is on is taken and posted.
    void setProximityState(bool near);

    void reset();

private:
    Device() = default;

    std::string m_model { "iPhone" };
    std::string m_systemVersion { "8.4" };
    DeviceOrientation m_orientation { DeviceOrientation::Portrait };
    bool m_proximityMonitoring { false };
    bool m_proximityState { false };
};

}
