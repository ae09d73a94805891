/*
 * Draws a stand-alone street pattern with the user's dot and the pins placed over it by the region
 * shown. The model holds the region, the pins and the show-user switch; changes to the region or
 * the pins ask for a redraw. Positions come from a location service created on first need, and
 * pass a permission check here before they are kept and handed to the delegate.
 */
#include "platform/sdk/map/MapScreenView.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/sdk/map/LocationManager.h"
#include "platform/ui/Drawing.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vorlo {

namespace {

constexpr Color kLand = Color::rgb(242, 239, 233);
constexpr Color kRoad = Color::rgb(255, 255, 255);
constexpr Color kBlock = Color::rgb(226, 222, 214);
constexpr Color kPin = Color::rgb(230, 60, 50);
constexpr Color kUser = Color::rgb(0, 122, 255);
// The map's grid of streets, in degrees of the region shown.
constexpr int kStreets = 8;

}

MapScreenView::MapScreenView(const Rect& frame)
    : View(frame)
{
    setClipsToBounds(true);
    setBackgroundColor(kLand);
}

MapScreenView::~MapScreenView()
{
    // The service exists only once the user's location has been asked for.
    if (m_locationService)
        m_locationService->stopWatching();
}

// Widens one of the two spans so that the region has the shape of the view, and never narrows
// either, so all that was asked for stays visible. An empty view or region comes back unchanged,
// which also avoids dividing by zero.
CoordinateRegion MapScreenView::regionThatFits(const CoordinateRegion& region) const
{
    const Rect box = bounds();
    if (box.width() <= 0 || box.height() <= 0 || region.latitudeDelta <= 0 || region.longitudeDelta <= 0)
        return region;
    // A degree of longitude is shorter than one of latitude away from the equator.
    const double shrink = std::max(std::cos(region.center.latitude * std::numbers::pi / 180), 0.01);
    const double aspect = box.width() / box.height();
    CoordinateRegion fitted = region;
    // In a 320 by 480 view at latitude 60, shrink is 0.5 and a latitude span of 0.03 needs 0.03 *
    // 0.667 / 0.5 = 0.04 of longitude. An asked span of 0.02 is widened to 0.04; with 0.08 the
    // latitude span grows to 0.06 instead.
    const double longitudeForLatitude = region.latitudeDelta * aspect / shrink;
    if (longitudeForLatitude >= region.longitudeDelta)
        fitted.longitudeDelta = longitudeForLatitude;
    else
        fitted.latitudeDelta = region.longitudeDelta * shrink / aspect;
    return fitted;
}

void MapScreenView::setRegion(const CoordinateRegion& region, bool animated)
{
    const CoordinateRegion fitted = regionThatFits(region);
    // Each call takes a new number, so an animated change still waiting finds that it is outdated
    // and does nothing.
    const std::uint64_t change = ++m_regionChange;
    if (!animated) {
        // A waiting animated change will now skip its own clean-up, so the flag is cleared here.
        m_animating = false;
        m_model.setRegion(fitted);
        setNeedsDisplay();
        return;
    }
    m_animating = true;
    // Needs the view to be held by a shared_ptr already, so an animated change cannot be made from
    // the constructor. The weak pointer lets the view go away while the change waits.
    std::weak_ptr<View> weak = shared_from_this();
    // The model keeps the old region until the delay ends and then takes the new one in a single
    // step; no frames in between are drawn from here. The region was fitted to the bounds at the
    // time of the call.
    RunLoop::main().postDelayed(seconds(animationDuration), [weak, fitted, change] {
        auto self = std::static_pointer_cast<MapScreenView>(weak.lock());
        if (!self || self->m_regionChange != change)
            return;
        self->m_animating = false;
        self->m_model.setRegion(fitted);
        self->setNeedsDisplay();
    });
}

void MapScreenView::addAnnotation(const MapAnnotation& annotation)
{
    m_model.addAnnotation(annotation);
    setNeedsDisplay();
}

void MapScreenView::removeAnnotation(const MapAnnotation& annotation)
{
    m_model.removeAnnotation(annotation);
    setNeedsDisplay();
}

void MapScreenView::setShowsUserLocation(bool shows)
{
    if (shows == m_model.showsUserLocation())
        return;
    m_model.setShowsUserLocation(shows);
    if (!shows) {
        if (m_locationService)
            m_locationService->stopWatching();
        // Forgotten so that showing the user again draws no dot until a new report arrives.
        m_userLocation.reset();
        return;
    }
    if (!m_locationService) {
        m_locationService = LocationService::create();
        // The service keeps only a weak pointer to the view, so the two do not keep each other
        // alive.
        m_locationService->setDelegate(std::static_pointer_cast<MapScreenView>(shared_from_this()));
    }
    m_locationService->startWatching();
}

void MapScreenView::didUpdateLocation(LocationService&, const Coordinate& location)
{
    auto delegate = m_delegate.lock();
    // The service reports positions whatever the authorisation is, so the refusal is applied here,
    // before the position is stored. NotDetermined is let through.
    if (!LocationManager::locationServicesEnabled() || LocationManager::authorizationStatus() == LocationAuthorizationStatus::Denied
        || LocationManager::authorizationStatus() == LocationAuthorizationStatus::Restricted) {
        if (delegate)
            delegate->didFailToLocateUser(*this, { LocationError::denied, "请在“设置-隐私-定位服务”中允许访问位置信息" });
        return;
    }
    m_userLocation = location;
    setNeedsDisplay();
    if (delegate)
        delegate->didUpdateUserLocation(*this, location);
}

void MapScreenView::didFailToLocate(LocationService&, const std::string&)
{
    // The service's own error text is not used: a refusal takes precedence over an unknown
    // position, because the advice to the user differs.
    const bool refused = !LocationManager::locationServicesEnabled()
        || LocationManager::authorizationStatus() == LocationAuthorizationStatus::Denied
        || LocationManager::authorizationStatus() == LocationAuthorizationStatus::Restricted;
    LocationError error;
    error.code = refused ? LocationError::denied : LocationError::locationUnknown;
    error.localizedRecoverySuggestion = refused ? "请在“设置-隐私-定位服务”中允许访问位置信息" : "暂时无法获取您的位置，请稍后再试";
    if (auto delegate = m_delegate.lock())
        delegate->didFailToLocateUser(*this, error);
}

// Maps degrees to view points linearly, with the region's centre in the middle of the view. A
// coordinate outside the region gives a point outside the bounds, and a region without a span puts
// everything in the middle.
Point MapScreenView::pointOf(const Coordinate& coordinate) const
{
    const CoordinateRegion& shown = m_model.region();
    const Rect box = bounds();
    if (shown.latitudeDelta <= 0 || shown.longitudeDelta <= 0)
        return { box.width() / 2, box.height() / 2 };
    const double x = (coordinate.longitude - shown.center.longitude) / shown.longitudeDelta * box.width() + box.width() / 2;
    // Latitude grows upwards but y grows downwards, hence the swapped subtraction: with centre
    // 22.5, span 0.1 and height 480, latitude 22.525 lands at y 120, above the middle.
    const double y = (shown.center.latitude - coordinate.latitude) / shown.latitudeDelta * box.height() + box.height() / 2;
    return { x, y };
}

void MapScreenView::drawRect(cairo_t* cr, const Rect& rect) const
{
    Drawing::fillRect(cr, rect, kLand);
    // Blocks between streets, the same for every place so that the map reads as one.
    const double stepX = rect.width() / kStreets;
    // Four more rows than columns, giving 8 by 12 cells.
    const double stepY = rect.height() / (kStreets + 4);
    for (int i = 0; i < kStreets; ++i) {
        for (int j = 0; j < kStreets + 4; ++j) {
            // Picks about every fifth cell, shifted from column to column: rows 0, 5 and 10 in the
            // first, 1, 6 and 11 in the second. The inset of 6 keeps blocks clear of the widest
            // road, which reaches 2.5 into a cell.
            if ((i * 7 + j * 3) % 5 == 0)
                Drawing::fillRect(cr, { rect.x() + i * stepX + 6, rect.y() + j * stepY + 6, stepX - 12, stepY - 12 }, kBlock);
        }
    }
    for (int i = 0; i <= kStreets; ++i)
        Drawing::strokeLine(cr, { rect.x() + i * stepX, rect.y() }, { rect.x() + i * stepX, rect.maxY() }, i % 3 == 0 ? 5 : 2, kRoad);
    for (int j = 0; j <= kStreets + 4; ++j)
        Drawing::strokeLine(cr, { rect.x(), rect.y() + j * stepY }, { rect.maxX(), rect.y() + j * stepY }, j % 4 == 0 ? 5 : 2, kRoad);
    if (m_userLocation && showsUserLocation()) {
        const Point at = pointOf(*m_userLocation);
        // The pale halo goes first so that the solid dot lies on top of it.
        Drawing::setColor(cr, Color::rgb(0, 122, 255, 0.2));
        cairo_arc(cr, at.x, at.y, 18, 0, 2 * std::numbers::pi);
        cairo_fill(cr);
        Drawing::setColor(cr, kUser);
        cairo_arc(cr, at.x, at.y, 6, 0, 2 * std::numbers::pi);
        cairo_fill(cr);
    }
    // Drawn after the dot, so pins cover it, and later pins cover earlier ones.
    for (const MapAnnotation& pin : m_model.annotations()) {
        const Point at = pointOf(pin.coordinate);
        Drawing::setColor(cr, kPin);
        // The tip of the pin stands on the coordinate itself, and the head is centred 18 above it.
        cairo_move_to(cr, at.x, at.y);
        cairo_line_to(cr, at.x - 7, at.y - 14);
        // The arc runs from the lower left over the top to the lower right, and closing the path
        // draws the right edge back to the tip.
        cairo_arc(cr, at.x, at.y - 18, 8, 0.8 * std::numbers::pi, 2.2 * std::numbers::pi);
        cairo_close_path(cr);
        cairo_fill(cr);
        Drawing::setColor(cr, Color::whiteColor());
        cairo_arc(cr, at.x, at.y - 18, 3, 0, 2 * std::numbers::pi);
        cairo_fill(cr);
    }
}

}
