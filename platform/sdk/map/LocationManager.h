// LocationManager: the device's location services switch and the app's location authorisation, as
// a screen asks for them: whether the services are on, the authorisation state, the when-in-use
// request (answered by a person or a test through setAuthorizationStatus), and the state changes
// told to every manager's delegate on the main loop. Positions come from the map view's own
// tracking (MapScreenView), not from here.
//
//     auto manager = LocationManager::create();
//     manager->setDelegate(screen);
//     if (LocationManager::authorizationStatus() == LocationAuthorizationStatus::NotDetermined)
//         manager->requestWhenInUseAuthorization();
#pragma once

#include <memory>

namespace vorlo {

enum class LocationAuthorizationStatus { NotDetermined, Restricted, Denied, AuthorizedAlways, AuthorizedWhenInUse };
enum class LocationAccuracy { BestForNavigation, Best, NearestTenMeters, HundredMeters, Kilometer };

class LocationManager;

struct LocationManagerDelegate {
    virtual ~LocationManagerDelegate() = default;
    virtual void didChangeAuthorizationStatus(LocationManager& /*manager*/, LocationAuthorizationStatus /*status*/) { }
};

class LocationManager : public std::enable_shared_from_this<LocationManager> {
public:
    static std::shared_ptr<LocationManager> create();
    LocationManager(const LocationManager&) = delete;
    LocationManager& operator=(const LocationManager&) = delete;

    void setDelegate(std::weak_ptr<LocationManagerDelegate> delegate) { m_delegate = std::move(delegate); }
    double distanceFilter() const { return m_distanceFilter; }
    void setDistanceFilter(double metres) { m_distanceFilter = metres; }
    LocationAccuracy desiredAccuracy() const { return m_accuracy; }
    void setDesiredAccuracy(LocationAccuracy accuracy) { m_accuracy = accuracy; }

    // Records the request; the prompt's answer comes through setAuthorizationStatus.
    void requestWhenInUseAuthorization();

    static bool locationServicesEnabled();
    static LocationAuthorizationStatus authorizationStatus();
    // Whether the system can ask for an authorisation (from version 8 on).
    static bool supportsAuthorizationRequests();
    // The when-in-use requests made since the last reset.
    static int whenInUseRequests();

    // --- The device side, for a test or a person ---
    static void setLocationServicesEnabled(bool enabled);
    // The new state, told to every manager's delegate.
    static void setAuthorizationStatus(LocationAuthorizationStatus status);
    // Services on, not determined, no requests.
    static void reset();

private:
    LocationManager() = default;

    std::weak_ptr<LocationManagerDelegate> m_delegate;
    double m_distanceFilter { 0 };
    LocationAccuracy m_accuracy { LocationAccuracy::Best };
};

}
