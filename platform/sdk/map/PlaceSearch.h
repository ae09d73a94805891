// PlaceSearch: the paged search for points of interest in a city by keyword, answered on the main loop
// from the map fixture. A test or a person may force the next answer's error code.
#pragma once

#include "platform/sdk/map/MapTypes.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vorlo {

class PlaceSearch;

struct CitySearch {
    int pageIndex { 0 };
    int pageSize { 10 };
    std::string city;
    std::string keyword;
};

struct PlaceSearchDelegate {
    virtual ~PlaceSearchDelegate() = default;
    virtual void didFindPlaces(PlaceSearch& /*searcher*/, const PlaceResult& /*result*/, MapSearchError /*error*/) { }
};

class PlaceSearch : public std::enable_shared_from_this<PlaceSearch> {
public:
    static std::shared_ptr<PlaceSearch> create() { return std::shared_ptr<PlaceSearch>(new PlaceSearch); }
    PlaceSearch(const PlaceSearch&) = delete;
    PlaceSearch& operator=(const PlaceSearch&) = delete;

    void setDelegate(std::weak_ptr<PlaceSearchDelegate> delegate) { m_delegate = std::move(delegate); }

    // Whether the request was sent: not without a started map manager, a negative page index or a
    // page size outside 1 to 50. An empty page (or a city without a match) is code 5.
    bool searchInCity(const CitySearch& option);

    static void forceNextError(std::optional<MapSearchError> error);
    const std::vector<CitySearch>& requests() const { return m_requests; }

private:
    PlaceSearch() = default;

    std::weak_ptr<PlaceSearchDelegate> m_delegate;
    std::vector<CitySearch> m_requests;
};

}
