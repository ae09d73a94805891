// LocationViewController: a place on the map. In show mode it opens on a given coordinate with a
// pin; in pick mode it follows the device's position, names the place by reverse geocoding and,
// with the send button, hands coordinate and place name to its delegate.
//
//     navigation->pushViewController(LocationViewController::initWithLocation({ 39.9, 116.4 }), true);
//     auto pick = LocationViewController::create();   // pick mode
//     pick->setDelegate(chatScreen);
#pragma once

#include "chat/LocationViewDelegate.h"
#include "platform/sdk/map/LocationManager.h"
#include "platform/sdk/map/MapScreenView.h"
#include "platform/sdk/map/ReverseGeocoder.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <optional>
#include <string>

namespace vorlo {

class Button;

class LocationViewController : public ViewController,
                               public MapScreenViewDelegate,
                               public LocationManagerDelegate,
                               public ReverseGeocoderDelegate {
public:
    static constexpr double span = 0.01;

    // Pick mode.
    static std::shared_ptr<LocationViewController> create();
    // Show mode at the coordinate.
    static std::shared_ptr<LocationViewController> initWithLocation(const Coordinate& location);
    // One shared pick-mode screen, made on first use.
    static std::shared_ptr<LocationViewController> defaultLocation();

    bool isShowMode() const { return m_isShowMode; }
    std::shared_ptr<LocationViewDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<LocationViewDelegate> delegate) { m_delegate = std::move(delegate); }
    const std::string& addressString() const { return m_addressString; }
    void setAddressString(std::string address) { m_addressString = std::move(address); }
    const std::optional<Coordinate>& currentLocationCoordinate() const { return m_coordinate; }

    const std::shared_ptr<MapScreenView>& mapView() const { return m_mapView; }
    const std::shared_ptr<Button>& sendButton() const { return m_sendButton; }
    const std::shared_ptr<LocationManager>& locationManager() const { return m_locationManager; }
    const std::optional<MapAnnotation>& annotation() const { return m_annotation; }

    void startLocation();
    void sendLocation();

    void viewDidLoad() override;

    void didUpdateUserLocation(MapScreenView& mapView, const Coordinate& location) override;
    void didFailToLocateUser(MapScreenView& mapView, const LocationError& error) override;
    void didChangeAuthorizationStatus(LocationManager& manager, LocationAuthorizationStatus status) override;
    void didReverseGeocode(ReverseGeocoder& searcher, const GeocodedAddress& result, MapSearchError error) override;

private:
    std::weak_ptr<LocationViewController> weakSelf();
    void moveToLocation(const Coordinate& coordinate);

    bool m_isShowMode { false };
    std::optional<Coordinate> m_coordinate;
    std::string m_addressString;
    std::weak_ptr<LocationViewDelegate> m_delegate;
    std::shared_ptr<MapScreenView> m_mapView;
    std::shared_ptr<Button> m_sendButton;
    std::shared_ptr<LocationManager> m_locationManager;
    std::optional<MapAnnotation> m_annotation;
    // The coordinate each running reverse geocoding asked about, by geocoder.
    std::vector<std::pair<std::shared_ptr<ReverseGeocoder>, Coordinate>> m_geocoding;
};

}
