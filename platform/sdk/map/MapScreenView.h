// MapScreenView: the map on screen. It shows the region of its model (MapView) fitted to its own
// shape, moves there at once or over a short animation, draws the pins and, while it shows the
// user's location, follows the device's position: each position and each failure to locate (with
// an error code and a recovery text) goes to its delegate on the main loop.
//
//     auto map = std::make_shared<MapScreenView>(view()->bounds());
//     map->setDelegate(screen);
//     map->setRegion({ point, 0.01, 0.01 }, true);
//     map->addAnnotation({ point, "", "" });
#pragma once

#include "platform/sdk/map/LocationService.h"
#include "platform/sdk/map/MapView.h"
#include "platform/ui/View.h"

#include <memory>
#include <string>

namespace vorlo {

class MapScreenView;

enum class MapType { Standard, Satellite, Hybrid };

// Why the user's position is not known: locationUnknown (0, for now) or denied (1, the user or the
// device refuses location services).
struct LocationError {
    static constexpr int locationUnknown = 0;
    static constexpr int denied = 1;
    int code { locationUnknown };
    std::string localizedRecoverySuggestion;
};

struct MapScreenViewDelegate {
    virtual ~MapScreenViewDelegate() = default;
    virtual void didUpdateUserLocation(MapScreenView& /*mapView*/, const Coordinate& /*location*/) { }
    virtual void didFailToLocateUser(MapScreenView& /*mapView*/, const LocationError& /*error*/) { }
};

class MapScreenView : public View, public LocationServiceDelegate {
public:
    static constexpr double animationDuration = 0.3;

    explicit MapScreenView(const Rect& frame = {});
    ~MapScreenView() override;

    void setDelegate(std::weak_ptr<MapScreenViewDelegate> delegate) { m_delegate = std::move(delegate); }
    MapType mapType() const { return m_mapType; }
    void setMapType(MapType type) { m_mapType = type; }
    bool isZoomEnabled() const { return m_zoomEnabled; }
    void setZoomEnabled(bool enabled) { m_zoomEnabled = enabled; }

    const MapView& model() const { return m_model; }
    const CoordinateRegion& region() const { return m_model.region(); }
    // The region widened so that it fills this view's shape.
    CoordinateRegion regionThatFits(const CoordinateRegion& region) const;
    void setRegion(const CoordinateRegion& region, bool animated);
    // The region being moved to by an animation, if any.
    bool isAnimatingRegion() const { return m_animating; }

    void addAnnotation(const MapAnnotation& annotation);
    void removeAnnotation(const MapAnnotation& annotation);
    const std::vector<MapAnnotation>& annotations() const { return m_model.annotations(); }

    bool showsUserLocation() const { return m_model.showsUserLocation(); }
    void setShowsUserLocation(bool shows);
    std::optional<Coordinate> userLocation() const { return m_userLocation; }

    void didUpdateLocation(LocationService& service, const Coordinate& location) override;
    void didFailToLocate(LocationService& service, const std::string& error) override;

    void drawRect(cairo_t* cr, const Rect& rect) const override;

private:
    // Where a coordinate falls in this view's bounds for the region shown.
    Point pointOf(const Coordinate& coordinate) const;

    MapView m_model;
    MapType m_mapType { MapType::Standard };
    bool m_zoomEnabled { true };
    bool m_animating { false };
    std::uint64_t m_regionChange { 0 };
    std::shared_ptr<LocationService> m_locationService;
    std::optional<Coordinate> m_userLocation;
    std::weak_ptr<MapScreenViewDelegate> m_delegate;
};

}
