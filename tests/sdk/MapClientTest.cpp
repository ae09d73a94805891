/*
 * Checks the map manager, device location, reverse geocoding, place search and map view against a
 * JSON fixture. The services answer on the main loop, so a test makes its calls, runs
 * env.runUntilIdle() and then compares what the delegate heard. One Screen object serves as
 * listener and as delegate of the services, and writes each callback as a short text, so that
 * order and error codes can be compared in one go. The fixture path, the device position and the
 * forced errors are set on classes, not on objects, and so outlive a single test object.
 */
#include "platform/sdk/map/ReverseGeocoder.h"
#include "platform/sdk/map/LocationService.h"
#include "platform/sdk/map/MapFixture.h"
#include "platform/sdk/map/MapManager.h"
#include "platform/sdk/map/MapView.h"
#include "platform/sdk/map/PlaceSearch.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

using namespace vorlo;

namespace {

const Coordinate kShenzhen { 22.5405, 113.9532 };
const Coordinate kBeijing { 39.9836, 116.3164 };
const std::string kMapKey = "abcdefghijklmnopqrstuvwx";

// Stands for the location-search screen: the delegate of all three services.
struct Screen : MapListener, LocationServiceDelegate, ReverseGeocoderDelegate, PlaceSearchDelegate {
    // Grows over the whole test, so a later comparison also has to list the entries of earlier
    // steps.
    std::vector<std::string> calls;
    std::vector<Coordinate> locations;
    GeocodedAddress lastAddress;
    PlaceResult lastPois;
    MapSearchError lastError { MapSearchError::NoError };

    void networkStateChanged(int error) override { calls.push_back("network " + std::to_string(error)); }
    void permissionChecked(int error) override { calls.push_back("permission " + std::to_string(error)); }
    void didUpdateLocation(LocationService&, const Coordinate& location) override
    {
        calls.push_back("location");
        locations.push_back(location);
    }
    void didFailToLocate(LocationService&, const std::string&) override { calls.push_back("location error"); }
    void didReverseGeocode(ReverseGeocoder&, const GeocodedAddress& result, MapSearchError error) override
    {
        // The enum goes in as its number, since std::to_string takes no scoped enum.
        calls.push_back("address " + std::to_string(static_cast<int>(error)));
        lastAddress = result;
        lastError = error;
    }
    void didFindPlaces(PlaceSearch&, const PlaceResult& result, MapSearchError error) override
    {
        calls.push_back("pois " + std::to_string(static_cast<int>(error)));
        lastPois = result;
        lastError = error;
    }
};

struct MapFixtureTest : ::testing::Test {
    void SetUp() override
    {
        // Set again for each test, because AMissingFixtureFindsNothing leaves the path at a file
        // that does not exist.
        MapFixture::setFile(test::TestEnvironment::sourceDir() / "resources" / "map_pois.json");
        // The position is static, so it is cleared both before and after a test; one left behind
        // would reach the next test's watcher.
        LocationService::setDeviceLocation(std::nullopt);
    }
    void TearDown() override { LocationService::setDeviceLocation(std::nullopt); }

    test::TestEnvironment env;
    std::shared_ptr<Screen> screen { std::make_shared<Screen>() };
};

}

TEST_F(MapFixtureTest, StartNeedsAKeyAndTellsTheListener)
{
    MapManager refused;
    EXPECT_FALSE(refused.start("", screen));
    env.runUntilIdle();
    // A refused start reports its permission error through the loop as well, and no network state
    // comes with it.
    EXPECT_EQ(screen->calls, std::vector<std::string> { "permission 6" });
    EXPECT_FALSE(MapManager::anyStarted());

    test::LogCapture log;
    MapManager manager;
    EXPECT_TRUE(manager.start(kMapKey, screen));
    env.runUntilIdle();
    // The first entry is still the refusal of the other manager; this start added "network 0" and
    // then "permission 0".
    EXPECT_EQ(screen->calls, (std::vector<std::string> { "permission 6", "network 0", "permission 0" }));
    EXPECT_TRUE(MapManager::anyStarted());
    EXPECT_FALSE(log.contains(kMapKey));
    EXPECT_TRUE(manager.stop());
    EXPECT_FALSE(MapManager::anyStarted());
}

TEST_F(MapFixtureTest, WatchersHearEveryPositionUntilTheyStop)
{
    MapManager manager;
    ASSERT_TRUE(manager.start(kMapKey, {}));
    auto service = LocationService::create();
    service->setDelegate(screen);
    service->startWatching();
    env.runUntilIdle();
    // Watching without a known position is answered with an error, but the service goes on
    // watching, as the next step shows.
    EXPECT_EQ(screen->calls, std::vector<std::string> { "location error" }) << "no position yet";

    LocationService::setDeviceLocation(kShenzhen);
    env.runUntilIdle();
    // The second position is set while the service still watches, but watching stops before the
    // loop runs. Beijing must therefore be dropped at delivery, and lastLocation() has to stay at
    // Shenzhen.
    LocationService::setDeviceLocation(kBeijing);
    service->stopWatching();
    env.runUntilIdle();
    EXPECT_EQ(screen->locations, std::vector<Coordinate> { kShenzhen }) << "a stopped service hears nothing more";
    EXPECT_EQ(service->lastLocation(), kShenzhen);
}

TEST_F(MapFixtureTest, ReverseGeocodingAnswersFromTheFixture)
{
    auto search = ReverseGeocoder::create();
    search->setDelegate(screen);
    EXPECT_FALSE(search->reverseGeocode(kShenzhen)) << "not sent before the manager starts";

    MapManager manager;
    ASSERT_TRUE(manager.start(kMapKey, {}));
    // Latitude ends at 90 degrees, so 91 is refused at the call and no answer follows.
    EXPECT_FALSE(search->reverseGeocode({ 91, 0 }));
    // The point lies 0.0005 degrees north and 0.0002 degrees west of kShenzhen, so this lookup
    // does not ask for the exact constant.
    ASSERT_TRUE(search->reverseGeocode({ 22.5410, 113.9530 }));
    EXPECT_TRUE(screen->calls.empty()) << "answered later, on the main loop";
    env.runUntilIdle();
    EXPECT_EQ(screen->lastError, MapSearchError::NoError);
    EXPECT_EQ(screen->lastAddress.address, "广东省深圳市南山区科技园");

    // Zero, zero is a valid coordinate and the request is accepted; it fails later with
    // ResultNotFound, and the result still carries the point that was asked for.
    ASSERT_TRUE(search->reverseGeocode({ 0, 0 }));
    env.runUntilIdle();
    EXPECT_EQ(screen->lastError, MapSearchError::ResultNotFound);
    EXPECT_EQ(screen->lastAddress.location, (Coordinate { 0, 0 }));

    // Holds for the request that follows, at a point where the fixture could otherwise be asked.
    ReverseGeocoder::forceNextError(MapSearchError::NetworkError);
    ASSERT_TRUE(search->reverseGeocode(kShenzhen));
    env.runUntilIdle();
    EXPECT_EQ(screen->lastError, MapSearchError::NetworkError);
    // Three requests were accepted: the address, the point without a result and the forced error.
    // The one before the manager started and the one at latitude 91 are not counted.
    EXPECT_EQ(search->requestCount(), 3);
}

TEST_F(MapFixtureTest, PlaceSearchPagesThroughTheCity)
{
    MapManager manager;
    ASSERT_TRUE(manager.start(kMapKey, {}));
    auto search = PlaceSearch::create();
    search->setDelegate(screen);

    struct Case {
        CitySearch option;
        MapSearchError error;
        std::vector<std::string> names;
    };
    // Three places match the Shenzhen keyword, so with a page size of 2 page 0 holds two, page 1
    // holds one, and page 2 is past the end and gives ResultNotFound with no places.
    for (auto& c : {
             Case { { 0, 2, "深圳", "南山区科技园" }, MapSearchError::NoError, { "科技园地铁站", "南山区科技园幼儿园" } },
             Case { { 1, 2, "深圳", "南山区科技园" }, MapSearchError::NoError, { "高新南社区公园" } },
             Case { { 2, 2, "深圳", "南山区科技园" }, MapSearchError::ResultNotFound, {} },
             Case { { 0, 10, "北京", "海淀区中关村" }, MapSearchError::NoError, { "中关村广场", "中关村第一幼儿园" } },
             Case { { 0, 10, "", "中关村" }, MapSearchError::ResultNotFound, {} },
         }) {
        ASSERT_TRUE(search->searchInCity(c.option));
        env.runUntilIdle();
        EXPECT_EQ(screen->lastError, c.error) << c.option.city << c.option.pageIndex;
        std::vector<std::string> names;
        for (auto& poi : screen->lastPois.places)
            names.push_back(poi.name);
        EXPECT_EQ(names, c.names);
        // The page index comes back even with an empty page, so a caller can tell which request
        // was answered.
        EXPECT_EQ(screen->lastPois.pageIndex, c.option.pageIndex);
    }
    // A negative page index and a page size of 0 are refused at the call.
    EXPECT_FALSE(search->searchInCity({ -1, 10, "深圳", "" }));
    EXPECT_FALSE(search->searchInCity({ 0, 0, "深圳", "" }));
    PlaceSearch::forceNextError(MapSearchError::AmbiguousStartPoint);
    ASSERT_TRUE(search->searchInCity({ 0, 10, "深圳", "" }));
    env.runUntilIdle();
    EXPECT_EQ(screen->lastError, MapSearchError::AmbiguousStartPoint);
    // Five requests from the table and the one with the forced error; the two refused ones leave
    // no record.
    EXPECT_EQ(search->requests().size(), 6u);
}

TEST_F(MapFixtureTest, AMissingFixtureFindsNothing)
{
    // Nothing creates this file in the test's folder. The lookups must then come back without a
    // result instead of failing.
    MapFixture::setFile(env.root() / "none.json");
    EXPECT_FALSE(MapFixture::addressNear(kShenzhen));
    EXPECT_TRUE(MapFixture::places("深圳", "").empty());
}

TEST(MapView, HoldsAnnotationsAndAClampedRegion)
{
    MapView view;
    view.addAnnotation({ kShenzhen, "学校", "" });
    view.addAnnotation({ kBeijing, "家", "" });
    view.addAnnotation({ kShenzhen, "学校", "again" });
    // The two Shenzhen pins differ in their last field, yet both go, so removal matches on
    // coordinate and title and takes all duplicates.
    EXPECT_EQ(view.removeAnnotation({ kShenzhen, "学校", "" }), 2u);
    ASSERT_EQ(view.annotations().size(), 1u);
    EXPECT_EQ(view.annotations()[0].title, "家");

    // Each span is clamped by itself: 200 comes down to 180 and -1 goes up to 0.
    view.setRegion({ kBeijing, 200, -1 });
    EXPECT_EQ(view.region(), (CoordinateRegion { kBeijing, 180, 0 }));
    // Moves the center of the region that was set before.
    view.setCenterCoordinate(kShenzhen);
    EXPECT_EQ(view.region().center, kShenzhen);
    view.removeAllAnnotations();
    EXPECT_TRUE(view.annotations().empty());
}
