/*
 * Answers address and place lookups from a JSON file. Each lookup reads and parses the file afresh
 * through load(), so an edited or replaced file counts from the next call on. The helpers turn
 * missing or wrongly typed fields into empty values, so one odd entry does not stop a lookup.
 */
#include "platform/sdk/map/MapFixture.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Json.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <fstream>
#include <mutex>

namespace vorlo {

namespace {

std::mutex g_fixtureMutex;
std::filesystem::path g_file;

std::filesystem::path defaultFile()
{
    return Bundle::pathForResource("map_pois", "json").value_or(std::filesystem::path {});
}

Json load()
{
    std::ifstream in(MapFixture::file());
    if (!in)
        return Json::object();
    // With exceptions off, broken JSON comes back as a discarded value, which is no object and so
    // becomes an empty table.
    Json table = Json::parse(in, nullptr, false);
    return table.is_object() ? table : Json::object();
}

std::string textOf(const Json& entry, const char* key)
{
    auto found = entry.find(key);
    return found != entry.end() && found->is_string() ? found->get<std::string>() : std::string {};
}

double numberOf(const Json& entry, const char* key)
{
    auto found = entry.find(key);
    return found != entry.end() && found->is_number() ? found->get<double>() : 0.0;
}

Json listOf(const Json& table, const char* key)
{
    auto found = table.find(key);
    return found != table.end() && found->is_array() ? *found : Json::array();
}

}

void MapFixture::setFile(const std::filesystem::path& file)
{
    std::lock_guard lock(g_fixtureMutex);
    g_file = file;
}

std::filesystem::path MapFixture::file()
{
    std::lock_guard lock(g_fixtureMutex);
    return g_file.empty() ? defaultFile() : g_file;
}

double MapFixture::distanceMeters(const Coordinate& a, const Coordinate& b)
{
    // Haversine formula on a sphere of this radius: one degree of latitude alone gives about
    // 111,195 metres.
    constexpr double radius = 6371000.0, toRadians = M_PI / 180.0;
    double dLat = (b.latitude - a.latitude) * toRadians, dLng = (b.longitude - a.longitude) * toRadians;
    double h = std::sin(dLat / 2) * std::sin(dLat / 2)
        + std::cos(a.latitude * toRadians) * std::cos(b.latitude * toRadians) * std::sin(dLng / 2) * std::sin(dLng / 2);
    // Rounding can lift h just above 1 for opposite points, where asin would give NaN.
    return 2 * radius * std::asin(std::sqrt(std::min(1.0, h)));
}

std::optional<GeocodedAddress> MapFixture::addressNear(const Coordinate& location, double radiusMeters)
{
    std::optional<GeocodedAddress> best;
    // The radius is the first distance to beat, and it shrinks with each hit. An address exactly
    // on it still counts, and of two equally near the later one wins.
    double bestDistance = radiusMeters;
    for (auto& entry : listOf(load(), "addresses")) {
        if (!entry.is_object())
            continue;
        Coordinate at { numberOf(entry, "lat"), numberOf(entry, "lng") };
        double distance = distanceMeters(location, at);
        if (distance <= bestDistance) {
            bestDistance = distance;
            best = GeocodedAddress { textOf(entry, "address"), at };
        }
    }
    return best;
}

std::vector<Place> MapFixture::places(const std::string& city, const std::string& keyword)
{
    std::vector<Place> found;
    for (auto& entry : listOf(load(), "places")) {
        if (!entry.is_object() || textOf(entry, "city") != city)
            continue;
        Place place { textOf(entry, "name"), textOf(entry, "address"), city, { numberOf(entry, "lat"), numberOf(entry, "lng") } };
        // find compares bytes, so case matters, and the keyword must stand whole within the name
        // or the address.
        if (keyword.empty() || place.name.find(keyword) != std::string::npos || place.address.find(keyword) != std::string::npos)
            found.push_back(std::move(place));
    }
    return found;
}

}
