// MapFixture: the small table of places and addresses that reverse geocoding and the place search
// answer from (map_pois.json of the app's resources unless another file is set). A missing or
// broken file reads as an empty table.
//
//     { "addresses": [ { "address": "广东省深圳市南山区科技园", "lat": 22.54, "lng": 113.95 } ],
//       "places": [ { "city": "深圳", "name": "...", "address": "...", "lat": 22.5, "lng": 113.9 } ] }
#pragma once

#include "platform/sdk/map/MapTypes.h"

#include <filesystem>
#include <optional>
#include <vector>

namespace vorlo {

class MapFixture {
public:
    MapFixture() = delete;

    static void setFile(const std::filesystem::path& file);
    static std::filesystem::path file();

    // The address nearest to `location` within `radiusMeters`, or none.
    static std::optional<GeocodedAddress> addressNear(const Coordinate& location, double radiusMeters = 2000);
    // Places in `city` whose name or address holds `keyword` (every place of the city for an empty one).
    static std::vector<Place> places(const std::string& city, const std::string& keyword);

    // Great-circle distance in metres.
    static double distanceMeters(const Coordinate& a, const Coordinate& b);
};

}
