// GeoCodeSearch: reverse geocoding of a coordinate into an address text, answered on the main loop
// from the map fixture. A test or a person may force the next answer's error code.
#pragma once

#include "platform/sdk/map/MapTypes.h"

#include <memory>
#include <optional>

namespace vorlo {

class GeoCodeSearch;

struct GeoCodeSearchDelegate {
    virtual ~GeoCodeSearchDelegate() = default;
    virtual void onGetReverseGeoCodeResult(GeoCodeSearch& /*searcher*/, const ReverseGeoCodeResult& /*result*/,
        MapSearchError /*error*/) { }
};

class GeoCodeSearch : public std::enable_shared_from_this<GeoCodeSearch> {
public:
    static std::shared_ptr<GeoCodeSearch> create() { return std::shared_ptr<GeoCodeSearch>(new GeoCodeSearch); }
    GeoCodeSearch(const GeoCodeSearch&) = delete;
    GeoCodeSearch& operator=(const GeoCodeSearch&) = delete;

    void setDelegate(std::weak_ptr<GeoCodeSearchDelegate> delegate) { m_delegate = std::move(delegate); }

    // Whether the request was sent: not without a started map manager or with an invalid coordinate.
    // The answer goes to the delegate of the moment it arrives; an address not in the fixture is
    // code 5 (not found), with the asked coordinate.
    bool reverseGeoCode(const Coordinate& location);

    // The error code the next answer carries instead of the fixture's.
    static void forceNextError(std::optional<MapSearchError> error);
    int requestCount() const { return m_requests; }

private:
    GeoCodeSearch() = default;

    std::weak_ptr<GeoCodeSearchDelegate> m_delegate;
    int m_requests { 0 };
};

}
