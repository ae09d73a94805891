// MapView: the map on screen as its model: the region it shows and the annotations it holds.
#pragma once

#include "platform/sdk/map/MapTypes.h"

#include <cstddef>
#include <string>
#include <vector>

namespace vorlo {

struct MapAnnotation {
    Coordinate coordinate;
    std::string title;
    std::string subtitle;
};

struct CoordinateRegion {
    Coordinate center;
    double latitudeDelta { 0 };
    double longitudeDelta { 0 };
    bool operator==(const CoordinateRegion&) const = default;
};

class MapView {
public:
    void addAnnotation(const MapAnnotation& annotation) { m_annotations.push_back(annotation); }
    // Removes the annotations at that coordinate with that title; answers how many went.
    std::size_t removeAnnotation(const MapAnnotation& annotation);
    void removeAllAnnotations() { m_annotations.clear(); }
    const std::vector<MapAnnotation>& annotations() const { return m_annotations; }

    const CoordinateRegion& region() const { return m_region; }
    // Latitude spans are kept within 0 to 180 and longitude spans within 0 to 360.
    void setRegion(const CoordinateRegion& region);
    void setCenterCoordinate(const Coordinate& center) { m_region.center = center; }

    bool showsUserLocation() const { return m_showsUserLocation; }
    void setShowsUserLocation(bool shows) { m_showsUserLocation = shows; }

private:
    std::vector<MapAnnotation> m_annotations;
    CoordinateRegion m_region;
    bool m_showsUserLocation { false };
};

}
