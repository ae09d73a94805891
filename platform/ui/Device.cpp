/*
 * Keeps one process-wide record of the phone's state and posts each change on the default
 * notification centre after the field is stored, so an observer that reads the device back sees
 * the new value.
 */
#include "platform/ui/Device.h"

#include "platform/foundation/NotificationCenter.h"

#include <cstdlib>

namespace vorlo {

Device& Device::current()
{
    static Device device;
    return device;
}

double Device::systemVersionNumber() const
{
    return std::strtod(m_systemVersion.c_str(), nullptr);
}

void Device::setOrientation(DeviceOrientation orientation)
{
    if (orientation == m_orientation)
        return;
    m_orientation = orientation;
    NotificationCenter::defaultCenter().post(OrientationDidChangeNotification, nullptr, nullptr, this);
}

void Device::setProximityMonitoringEnabled(bool enabled)
{
    m_proximityMonitoring = enabled;
    // Monitoring is already off here, so setProximityState would refuse the change; the near state
    // is cleared and posted directly.
    if (!enabled && m_proximityState) {
        m_proximityState = false;
        NotificationCenter::defaultCenter().post(ProximityStateDidChangeNotification, nullptr, nullptr, this);
    }
}

void Device::setProximityState(bool near)
{
    if (!m_proximityMonitoring || near == m_proximityState)
        return;
    m_proximityState = near;
    NotificationCenter::defaultCenter().post(ProximityStateDidChangeNotification, nullptr, nullptr, this);
}

// Puts back the values of the member initialisers and posts nothing, even when the orientation or
// near state changes.
void Device::reset()
{
    m_model = "iPhone";
    m_systemVersion = "8.4";
    m_orientation = DeviceOrientation::Portrait;
    m_proximityMonitoring = false;
    m_proximityState = false;
}

}
