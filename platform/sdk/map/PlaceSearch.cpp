/*
 * Answers a keyword search in a city one page at a time. An accepted request is recorded and its
 * page and error code are worked out at once, then posted to the main loop for the delegate set by
 * then. A forced error is shared by every searcher and used up by one accepted request.
 */
#include "platform/sdk/map/PlaceSearch.h"

#include "platform/foundation/RunLoop.h"
#include "platform/sdk/map/MapFixture.h"
#include "platform/sdk/map/MapManager.h"

namespace vorlo {

namespace {
std::optional<MapSearchError> g_forcedSearchError;
}

void PlaceSearch::forceNextError(std::optional<MapSearchError> error)
{
    g_forcedSearchError = error;
}

bool PlaceSearch::searchInCity(const CitySearch& option)
{
    if (!MapManager::anyStarted() || option.pageIndex < 0 || option.pageSize < 1 || option.pageSize > 50)
        return false;
    m_requests.push_back(option);
    PlaceResult result;
    result.pageIndex = option.pageIndex;
    MapSearchError error = MapSearchError::ResultNotFound;
    if (g_forcedSearchError) {
        error = *g_forcedSearchError;
        g_forcedSearchError.reset();
    } else {
        auto all = MapFixture::places(option.city, option.keyword);
        // With 23 matches and a page size of 10, page 2 starts at index 20 and gets 3 places; page
        // 3 starts at 30, stays empty and keeps ResultNotFound.
        std::size_t first = static_cast<std::size_t>(option.pageIndex) * static_cast<std::size_t>(option.pageSize);
        result.total = static_cast<int>(all.size());
        result.pageCount = static_cast<int>((all.size() + option.pageSize - 1) / option.pageSize);
        for (std::size_t i = first; i < all.size() && i < first + option.pageSize; ++i)
            result.places.push_back(all[i]);
        result.count = static_cast<int>(result.places.size());
        if (!result.places.empty())
            error = MapSearchError::NoError;
    }
    RunLoop::main().post([weak = weak_from_this(), result = std::move(result), error] {
        auto self = weak.lock();
        if (!self)
            return;
        if (auto delegate = self->m_delegate.lock())
            delegate->didFindPlaces(*self, result, error);
    });
    return true;
}

}
