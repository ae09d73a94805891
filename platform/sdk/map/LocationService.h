// LocationService: watches the user's position and reports each one, or a failure, to its delegate
// on the main loop. The device's position is set by a test or a person (setDeviceLocation); every
// watching service hears of each change.
#pragma once

#include "platform/sdk/map/MapTypes.h"

#include <memory>
#include <optional>
#include <string>

namespace vorlo {

class LocationService;

struct LocationServiceDelegate {
    virtual ~LocationServiceDelegate() = default;
    virtual void didUpdateLocation(LocationService& /*service*/, const Coordinate& /*location*/) { }
    virtual void didFailToLocate(LocationService& /*service*/, const std::string& /*error*/) { }
};

class LocationService : public std::enable_shared_from_this<LocationService> {
public:
    static std::shared_ptr<LocationService> create() { return std::shared_ptr<LocationService>(new LocationService); }
    LocationService(const LocationService&) = delete;
    LocationService& operator=(const LocationService&) = delete;
    ~LocationService();

    void setDelegate(std::weak_ptr<LocationServiceDelegate> delegate) { m_delegate = std::move(delegate); }

    // Starts watching: the current position (or a failure when there is none, or when no map
    // manager has started) is reported at once on the main loop, then every change.
    void startWatching();
    void stopWatching();
    bool isWatching() const { return m_watching; }
    std::optional<Coordinate> lastLocation() const { return m_last; }

    // --- The device side, for a test or a person ---
    // The position changes (none: the device has lost it, and watchers hear of a failure).
    static void setDeviceLocation(std::optional<Coordinate> location);
    static std::optional<Coordinate> deviceLocation();

private:
    LocationService() = default;
    void report();

    std::weak_ptr<LocationServiceDelegate> m_delegate;
    bool m_watching { false };
    std::optional<Coordinate> m_last;
};

}
