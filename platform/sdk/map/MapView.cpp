/*
 * Drops annotations and stores the region for the map model; latitudeDelta 200 is kept as 180 and
 * -1 as 0, while the centre is stored unchanged.
 */
#include "platform/sdk/map/MapView.h"

#include <algorithm>

namespace vorlo {

std::size_t MapView::removeAnnotation(const MapAnnotation& annotation)
{
    auto before = m_annotations.size();
    // The subtitle plays no part, so duplicates differing there go together.
    std::erase_if(m_annotations, [&](const MapAnnotation& a) { return a.coordinate == annotation.coordinate && a.title == annotation.title; });
    return before - m_annotations.size();
}

void MapView::setRegion(const CoordinateRegion& region)
{
    m_region = region;
    m_region.latitudeDelta = std::clamp(region.latitudeDelta, 0.0, 180.0);
    m_region.longitudeDelta = std::clamp(region.longitudeDelta, 0.0, 360.0);
}

}
