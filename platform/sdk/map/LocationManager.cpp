/*
 * Keeps one process-wide device state behind the static calls and tells managers of authorisation
 * changes. Each created manager is entered there as a weak pointer, and setAuthorizationStatus
 * posts one main-loop task per entry, which looks up the delegate only when it runs.
 */
#include "platform/sdk/map/LocationManager.h"

#include "platform/foundation/RunLoop.h"
#include "platform/ui/Device.h"

#include <algorithm>
#include <vector>

namespace vorlo {

namespace {

struct DeviceState {
    bool servicesEnabled { true };
    LocationAuthorizationStatus status { LocationAuthorizationStatus::NotDetermined };
    int requests { 0 };
    std::vector<std::weak_ptr<LocationManager>> managers;
};

DeviceState& device()
{
    static DeviceState state;
    return state;
}

}

std::shared_ptr<LocationManager> LocationManager::create()
{
    auto manager = std::shared_ptr<LocationManager>(new LocationManager);
    auto& list = device().managers;
    // Entries of destroyed managers are dropped here, so the list does not grow with every manager
    // ever made.
    std::erase_if(list, [](const auto& weak) { return weak.expired(); });
    list.push_back(manager);
    return manager;
}

void LocationManager::requestWhenInUseAuthorization()
{
    ++device().requests;
}

bool LocationManager::locationServicesEnabled() { return device().servicesEnabled; }

LocationAuthorizationStatus LocationManager::authorizationStatus() { return device().status; }

bool LocationManager::supportsAuthorizationRequests() { return Device::current().systemAtLeast(8.0); }

int LocationManager::whenInUseRequests() { return device().requests; }

void LocationManager::setLocationServicesEnabled(bool enabled) { device().servicesEnabled = enabled; }

void LocationManager::setAuthorizationStatus(LocationAuthorizationStatus status)
{
    device().status = status;
    for (const auto& weak : device().managers) {
        // The status is captured by value, so after two quick changes each task still carries its
        // own, while authorizationStatus() already gives the second.
        RunLoop::main().post([weak, status] {
            auto manager = weak.lock();
            if (!manager)
                return;
            if (auto delegate = manager->m_delegate.lock())
                delegate->didChangeAuthorizationStatus(*manager, status);
        });
    }
}

void LocationManager::reset()
{
    // Empties the manager list too, so managers created earlier hear of no later change.
    device() = DeviceState {};
}

}
