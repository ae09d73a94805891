// Device: the phone's model name, its system version (as text and as the number that version rules
// compare) and its physical orientation, whose changes are posted as "UIDeviceOrientationDidChangeNotification".
#pragma once

#include <string>

namespace vorlo {

enum class DeviceOrientation { Unknown = 0, Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight, FaceUp, FaceDown };

class Device {
public:
    static Device& current();

    inline static const std::string OrientationDidChangeNotification = "UIDeviceOrientationDidChangeNotification";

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

    void reset();

private:
    Device() = default;

    std::string m_model { "iPhone" };
    std::string m_systemVersion { "8.4" };
    DeviceOrientation m_orientation { DeviceOrientation::Portrait };
};

}
