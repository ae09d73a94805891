// ReverseGeocoder: reverse geocoding of a coordinate into an address text, answered on the main loop
// from the map fixture. A test or a person may force the next answer's error code.
#pragma once

#include "platform/sdk/map/MapTypes.h"

#include <memory>
#include <optional>

namespace vorlo {

class ReverseGeocoder;

struct ReverseGeocoderDelegate {
    virtual ~ReverseGeocoderDelegate() = default;
    virtual void didReverseGeocode(ReverseGeocoder& /*searcher*/, const GeocodedAddress& /*result*/,
        MapSearchError /*error*/) { }
};

class ReverseGeocoder : public std::enable_shared_from_this<ReverseGeocoder> {
public:
    static std::shared_ptr<ReverseGeocoder> create() { return std::shared_ptr<ReverseGeocoder>(new ReverseGeocoder); }
    ReverseGeocoder(const ReverseGeocoder&) = delete;
    ReverseGeocoder& operator=(const ReverseGeocoder&) = delete;

    void setDelegate(std::weak_ptr<ReverseGeocoderDelegate> delegate) { m_delegate = std::move(delegate); }

    // Whether the request was sent: not without a started map manager or with an invalid coordinate.
    // The answer goes to the delegate of the moment it arrives; an address not in the fixture is
    // code 5 (not found), with the asked coordinate.
    bool reverseGeocode(const Coordinate& location);

    // The error code the next answer carries instead of the fixture's.
    static void forceNextError(std::optional<MapSearchError> error);
    int requestCount() const { return m_requests; }

private:
    ReverseGeocoder() = default;

    std::weak_ptr<ReverseGeocoderDelegate> m_delegate;
    int m_requests { 0 };
};

}
