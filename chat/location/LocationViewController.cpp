/*
 * Shows a map that either displays a given coordinate or picks the device's position to send. In
 * pick mode a position reported by the map view starts a reverse geocoding, and its answer moves
 * the map and pin there and enables the send button. Both modes end in the same move step, which
 * needs the map view to exist already. The coordinate and place name are stored together from one
 * answer, so what is sent matches the pin. Sending passes them to the delegate and then pops the
 * screen.
 */
#include "chat/location/LocationViewController.h"

#include "chat/ChatStrings.h"
#include "chat/ViewControllerHUD.h"
#include "platform/media/Image.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"

#include <algorithm>

namespace vorlo {

std::shared_ptr<LocationViewController> LocationViewController::create()
{
    return std::make_shared<LocationViewController>();
}

// The mode must be set before the view loads, because viewDidLoad branches on it once and builds
// the send button and location manager only for pick mode.
std::shared_ptr<LocationViewController> LocationViewController::initWithLocation(const Coordinate& location)
{
    auto screen = create();
    screen->m_isShowMode = true;
    screen->m_coordinate = location;
    return screen;
}

// The static keeps the screen alive until the program ends, so each caller gets the same object
// with the coordinate, address and delegate left from the previous use.
std::shared_ptr<LocationViewController> LocationViewController::defaultLocation()
{
    static std::shared_ptr<LocationViewController> shared = create();
    return shared;
}

// Relies on shared_from_this, so the object must already be owned by a shared_ptr; it can't be
// called from the constructor.
std::weak_ptr<LocationViewController> LocationViewController::weakSelf()
{
    return std::static_pointer_cast<LocationViewController>(shared_from_this());
}

void LocationViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    setTitle(chatString("location.messageType"));
    // The button handlers capture this weak pointer: the screen owns its buttons, and a strong
    // capture would form a cycle that keeps it from being freed.
    auto weak = weakSelf();
    auto back = std::make_shared<Button>(ButtonType::Custom);
    back->setFrame({ 0, 0, 44, 44 });
    back->setImage(Image::imageNamed("back.png"), ControlState::Normal);
    back->addTarget([weak](Control&) {
        auto self = weak.lock();
        if (self && self->navigationController())
            self->navigationController()->popViewController(true);
    }, ControlEvent::TouchUpInside);
    navigationItem().setLeftBarButtonItem(BarButtonItem::withCustomView(back));

    m_mapView = std::make_shared<MapScreenView>(view()->bounds());
    m_mapView->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    m_mapView->setMapType(MapType::Standard);
    m_mapView->setZoomEnabled(true);
    m_mapView->setDelegate(std::static_pointer_cast<MapScreenViewDelegate>(weak.lock()));
    view()->addSubview(m_mapView);

    if (m_isShowMode) {
        if (m_coordinate)
            moveToLocation(*m_coordinate);
        // Show mode stops here, leaving m_sendButton and m_locationManager null, which is why
        // later code tests the button before using it.
        return;
    }
    m_sendButton = std::make_shared<Button>(ButtonType::Custom);
    m_sendButton->setFrame({ 0, 0, 60, 44 });
    m_sendButton->setTitle(chatString("send"), ControlState::Normal);
    m_sendButton->setTitleColor(Color::rgb(32, 134, 158), ControlState::Normal);
    m_sendButton->setTitleColor(Color::whiteColor(), ControlState::Highlighted);
    m_sendButton->addTarget([weak](Control&) {
        if (auto self = weak.lock())
            self->sendLocation();
    }, ControlEvent::TouchUpInside);
    // Stays disabled until moveToLocation runs, so a tap can't send before a place is known.
    m_sendButton->setEnabled(false);
    navigationItem().setRightBarButtonItem(BarButtonItem::withCustomView(m_sendButton));
    m_mapView->setShowsUserLocation(true);
    startLocation();
}

void LocationViewController::startLocation()
{
    if (LocationManager::locationServicesEnabled()) {
        m_locationManager = LocationManager::create();
        // The only manager callback handled here is the authorization change; positions arrive
        // through the map view's didUpdateUserLocation.
        m_locationManager->setDelegate(std::static_pointer_cast<LocationManagerDelegate>(weakSelf().lock()));
        m_locationManager->setDistanceFilter(5);
        m_locationManager->setDesiredAccuracy(LocationAccuracy::BestForNavigation);
        if (LocationManager::supportsAuthorizationRequests())
            m_locationManager->requestWhenInUseAuthorization();
    }
    if (m_sendButton)
        m_sendButton->setEnabled(false);
    showHudInView(*this, view(), chatString("location.ongoning"));
}

void LocationViewController::didUpdateUserLocation(MapScreenView&, const Coordinate& location)
{
    if (m_isShowMode)
        return;
    auto geocoder = ReverseGeocoder::create();
    geocoder->setDelegate(std::static_pointer_cast<ReverseGeocoderDelegate>(weakSelf().lock()));
    // The list holds a strong reference to the geocoder until its answer comes. One that fails to
    // start is not stored and is released on return.
    if (geocoder->reverseGeocode(location))
        m_geocoding.emplace_back(geocoder, location);
}

void LocationViewController::didReverseGeocode(ReverseGeocoder& searcher, const GeocodedAddress& result, MapSearchError error)
{
    auto found = std::find_if(m_geocoding.begin(), m_geocoding.end(), [&](const auto& entry) { return entry.first.get() == &searcher; });
    if (found == m_geocoding.end())
        return;
    // Copied before the erase, which invalidates found. With lookups for A and B pending, an
    // answer for A places the pin at A under A's name, even though B is the newer position.
    const Coordinate asked = found->second;
    m_geocoding.erase(found);
    // A failed or nameless answer leaves the previous coordinate, address and pin unchanged.
    if (error != MapSearchError::NoError || result.address.empty())
        return;
    m_addressString = result.address;
    moveToLocation(asked);
}

void LocationViewController::moveToLocation(const Coordinate& coordinate)
{
    hideHud(*this);
    m_coordinate = coordinate;
    m_mapView->setRegion({ coordinate, span, span }, true);
    if (m_sendButton)
        m_sendButton->setEnabled(true);
    // The old pin is removed while it still carries its old coordinate, then moved and added
    // again, so the map shows one pin however many positions arrive.
    if (m_annotation)
        m_mapView->removeAnnotation(*m_annotation);
    else
        m_annotation = MapAnnotation {};
    m_annotation->coordinate = coordinate;
    m_mapView->addAnnotation(*m_annotation);
}

void LocationViewController::didFailToLocateUser(MapScreenView&, const LocationError& error)
{
    hideHud(*this);
    // Other error codes only take down the progress display, without an alert.
    if (error.code != LocationError::locationUnknown)
        return;
    auto alert = std::make_shared<AlertView>("", error.localizedRecoverySuggestion, std::weak_ptr<AlertViewDelegate> {}, "确定",
        std::vector<std::string> {});
    alert->show();
}

void LocationViewController::didChangeAuthorizationStatus(LocationManager& manager, LocationAuthorizationStatus status)
{
    if (status == LocationAuthorizationStatus::NotDetermined && LocationManager::supportsAuthorizationRequests())
        manager.requestWhenInUseAuthorization();
}

void LocationViewController::sendLocation()
{
    // With no living delegate or no coordinate nothing is sent, but the screen still closes.
    if (auto delegate = m_delegate.lock(); delegate && m_coordinate)
        delegate->sendLocationLatitude(m_coordinate->latitude, m_coordinate->longitude, m_addressString);
    if (auto navigation = navigationController())
        navigation->popViewController(true);
}

}
