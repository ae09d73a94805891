/*
 * Pages through the fixture's matches for a city and keyword, and hands the page to the delegate
 * from the main loop. The page is computed before posting, so the posted task carries its own copy
 * and only needs the searcher to be alive still.
 */
#include "platform/sdk/map/PoiSearch.h"

#include "platform/foundation/RunLoop.h"
#include "platform/sdk/map/MapFixture.h"
#include "platform/sdk/map/MapManager.h"

namespace vorlo {

namespace {
std::optional<MapSearchError> g_forced;
}

void PoiSearch::forceNextError(std::optional<MapSearchError> error)
{
    g_forced = error;
}

bool PoiSearch::poiSearchInCity(const CitySearchOption& option)
{
    if (!MapManager::anyStarted() || option.pageIndex < 0 || option.pageCapacity < 1 || option.pageCapacity > 50)
        return false;
    m_requests.push_back(option);
    PoiResult result;
    result.pageIndex = option.pageIndex;
    MapSearchError error = MapSearchError::ResultNotFound;
    // A forced code skips the lookup, so the totals keep their defaults; a refused request returns
    // earlier and leaves the code waiting.
    if (g_forced) {
        error = *g_forced;
        g_forced.reset();
    } else {
        auto all = MapFixture::places(option.city, option.keyword);
        std::size_t first = static_cast<std::size_t>(option.pageIndex) * static_cast<std::size_t>(option.pageCapacity);
        result.totalPoiNum = static_cast<int>(all.size());
        // Rounds up: 21 matches at 10 a page give (21 + 9) / 10 = 3 pages.
        result.pageNum = static_cast<int>((all.size() + option.pageCapacity - 1) / option.pageCapacity);
        for (std::size_t i = first; i < all.size() && i < first + option.pageCapacity; ++i)
            result.poiInfoList.push_back(all[i]);
        result.currPoiNum = static_cast<int>(result.poiInfoList.size());
        if (!result.poiInfoList.empty())
            error = MapSearchError::NoError;
    }
    RunLoop::main().post([weak = weak_from_this(), result = std::move(result), error] {
        auto self = weak.lock();
        if (!self)
            return;
        if (auto delegate = self->m_delegate.lock())
            delegate->onGetPoiResult(*self, result, error);
    });
    return true;
}

}
