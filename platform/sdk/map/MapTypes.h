// Map value types: coordinates, places and search results, and the search error codes.
#pragma once

#include <string>
#include <vector>

namespace vorlo {

struct Coordinate {
    double latitude { 0 };
    double longitude { 0 };
    bool operator==(const Coordinate&) const = default;
    bool isValid() const { return latitude >= -90 && latitude <= 90 && longitude >= -180 && longitude <= 180; }
};

// The error codes of the geocoding and place searches; the app treats 0, 2 and 5 on their own.
enum class MapSearchError {
    NoError = 0,
    AmbiguousKeyword = 1,
    AmbiguousStartPoint = 2,
    ResultNotFound = 5,
    PermissionUnfinished = 6,
    NetworkError = 8,
};

struct Place {
    std::string name;
    std::string address;
    std::string city;
    Coordinate location;
};

struct PlaceResult {
    int total { 0 };
    int count { 0 };
    int pageCount { 0 };
    int pageIndex { 0 };
    std::vector<Place> places;
};

struct GeocodedAddress {
    std::string address;
    Coordinate location;
};

}
