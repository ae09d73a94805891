// PoiSearch: the paged search for points of interest in a city by keyword, answered on the main loop
// from the map fixture. A test or a person may force the next answer's error code.
#pragma once

#include "platform/sdk/map/MapTypes.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vorlo {

class PoiSearch;

struct CitySearchOption {
    int pageIndex { 0 };
    int pageCapacity { 10 };
    std::string city;
    std::string keyword;
};

struct PoiSearchDelegate {
    virtual ~PoiSearchDelegate() = default;
    virtual void onGetPoiResult(PoiSearch& /*searcher*/, const PoiResult& /*result*/, MapSearchError /*error*/) { }
};

class PoiSearch : public std::enable_shared_from_this<PoiSearch> {
public:
    static std::shared_ptr<PoiSearch> create() { return std::shared_ptr<PoiSearch>(new PoiSearch); }
    PoiSearch(const PoiSearch&) = delete;
    PoiSearch& operator=(const PoiSearch&) = delete;

    void setDelegate(std::weak_ptr<PoiSearchDelegate> delegate) { m_delegate = std::move(delegate); }

    // Whether the request was sent: not without a started map manager, a negative page index or a
    // page size outside 1 to 50. An empty page (or a city without a match) is code 5.
    bool poiSearchInCity(const CitySearchOption& option);

    static void forceNextError(std::optional<MapSearchError> error);
    const std::vector<CitySearchOption>& requests() const { return m_requests; }

private:
    PoiSearch() = default;

    std::weak_ptr<PoiSearchDelegate> m_delegate;
    std::vector<CitySearchOption> m_requests;
};

}
