/*
 * Reports the shared device position to watching services. Starting puts a service on a
 * process-wide weak list and queues a first report; setting the position queues one for each
 * listed service still alive. A queued report checks that its service still watches before it
 * touches the delegate.
 */
#include "platform/sdk/map/LocationService.h"

#include "platform/foundation/RunLoop.h"
#include "platform/sdk/map/MapManager.h"

#include <algorithm>
#include <vector>

namespace vorlo {

namespace {

std::optional<Coordinate>& devicePosition()
{
    static std::optional<Coordinate> position;
    return position;
}

std::vector<std::weak_ptr<LocationService>>& watchers()
{
    static std::vector<std::weak_ptr<LocationService>> list;
    return list;
}

}

LocationService::~LocationService()
{
    stopWatching();
}

void LocationService::startWatching()
{
    // A second entry in the list would report every change twice.
    if (m_watching)
        return;
    m_watching = true;
    watchers().push_back(weak_from_this());
    report();
}

void LocationService::stopWatching()
{
    m_watching = false;
    auto& list = watchers();
    // When the destructor calls this, the service's own weak pointer can no longer be locked, so
    // the expired test removes its entry, not the address comparison.
    list.erase(std::remove_if(list.begin(), list.end(), [this](auto& w) {
        auto locked = w.lock();
        return !locked || locked.get() == this;
    }),
        list.end());
}

void LocationService::report()
{
    // The position is copied when the report is queued, but whether a map manager has started is
    // asked when it runs.
    RunLoop::main().post([weak = weak_from_this(), position = devicePosition()] {
        auto self = weak.lock();
        if (!self || !self->m_watching)
            return;
        auto delegate = self->m_delegate.lock();
        if (position && MapManager::anyStarted()) {
            self->m_last = position;
            if (delegate)
                delegate->didUpdateLocation(*self, *position);
        } else if (delegate) {
            delegate->didFailToLocate(*self, MapManager::anyStarted() ? "location unknown" : "map client not started");
        }
    });
}

void LocationService::setDeviceLocation(std::optional<Coordinate> location)
{
    devicePosition() = location;
    for (auto& weak : watchers()) {
        if (auto service = weak.lock())
            service->report();
    }
}

std::optional<Coordinate> LocationService::deviceLocation()
{
    return devicePosition();
}

}
