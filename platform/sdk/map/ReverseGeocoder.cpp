/*
 * Turns a coordinate into an address from the fixture and posts the answer to the main loop. A
 * forced code takes the place of one lookup, whichever geocoder asks next.
 */
#include "platform/sdk/map/ReverseGeocoder.h"

#include "platform/foundation/RunLoop.h"
#include "platform/sdk/map/MapFixture.h"
#include "platform/sdk/map/MapManager.h"

namespace vorlo {

namespace {
std::optional<MapSearchError> g_forcedGeocodeError;
}

void ReverseGeocoder::forceNextError(std::optional<MapSearchError> error)
{
    g_forcedGeocodeError = error;
}

bool ReverseGeocoder::reverseGeocode(const Coordinate& location)
{
    if (!MapManager::anyStarted() || !location.isValid())
        return false;
    ++m_requests;
    // The asked coordinate is filled in first, so a failed answer still tells the delegate which
    // point it belongs to.
    GeocodedAddress result { {}, location };
    MapSearchError error = MapSearchError::ResultNotFound;
    if (g_forcedGeocodeError) {
        error = *g_forcedGeocodeError;
        g_forcedGeocodeError.reset();
    } else if (auto found = MapFixture::addressNear(location)) {
        result.address = found->address;
        error = MapSearchError::NoError;
    }
    // Holding only a weak pointer, a geocoder destroyed before this runs gives no answer.
    RunLoop::main().post([weak = weak_from_this(), result, error] {
        auto self = weak.lock();
        if (!self)
            return;
        if (auto delegate = self->m_delegate.lock())
            delegate->didReverseGeocode(*self, result, error);
    });
    return true;
}

}
