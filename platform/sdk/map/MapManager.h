// MapManager: starts the map and location-search client with its key and a general listener. The
// location, geocoding and place-search services work only while a manager has started.
#pragma once

#include <memory>
#include <string>

namespace vorlo {

struct MapListener {
    virtual ~MapListener() = default;
    virtual void networkStateChanged(int /*error*/) { }
    virtual void permissionChecked(int /*error*/) { }
};

class MapManager {
public:
    MapManager() = default;
    MapManager(const MapManager&) = delete;
    MapManager& operator=(const MapManager&) = delete;
    ~MapManager();

    // False for an empty key; the listener then hears of a permission error (code 6) on the main
    // loop. Otherwise the listener hears 0 twice (network, then permission). The key is not logged.
    bool start(const std::string& key, std::weak_ptr<MapListener> listener);
    bool stop();
    bool isStarted() const { return m_started; }

    // Whether any manager has started and not stopped.
    static bool anyStarted();

private:
    bool m_started { false };
};

}
