// LocationSearchViewController: picks a nearby place for a location post of the class zone. It finds
// the device's position, turns it into an address, searches the places of the address's city for
// the rest of the address (ten a page, more on a pull) and opens the location post with the tapped
// place's name; the post's completion is passed on to the opener.
//
//     auto search = std::make_shared<LocationSearchViewController>();
//     search->setDelegate(weak_from_this());   // a ZoneContentPublishDelegate
//     navigationController()->pushViewController(search, true);
#pragma once

#include "core/network/ListPager.h"
#include "core/protocols/ZoneContentPublishDelegate.h"
#include "widgets/screens/BaseViewController.h"

#include "platform/sdk/map/LocationService.h"
#include "platform/sdk/map/PlaceSearch.h"
#include "platform/sdk/map/ReverseGeocoder.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "platform/ui/TextField.h"

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vorlo {

class Button;
class Label;
class TableView;

class LocationSearchViewController : public BaseViewController,
                                     public TableViewDataSource,
                                     public TableViewDelegate,
                                     public TextFieldDelegate,
                                     public LocationServiceDelegate,
                                     public ReverseGeocoderDelegate,
                                     public PlaceSearchDelegate,
                                     public ZoneContentPublishDelegate,
                                     public ListPagerOwner {
public:
    static constexpr const char* kTitle = "所在位置";
    static constexpr const char* kNoData = "暂无数据";
    static constexpr const char* kSearchFailure = "数据获取失败，请检查网络连接";
    static constexpr const char* kLogTag = "LocationSearch";
    static constexpr int pageSize = 10;
    static constexpr double rowHeight = 60;

    // The city and the keyword an address gives: the city is the part before the first "市" (its
    // piece after "省" when it holds one), the keyword the part from there up to the next "市". An
    // address without "市" gives none.
    struct AddressParts {
        std::string city;
        std::string keyword;
        bool operator==(const AddressParts&) const = default;
    };
    static std::optional<AddressParts> splitAddress(const std::string& address);

    LocationSearchViewController();
    ~LocationSearchViewController() override;

    std::shared_ptr<ZoneContentPublishDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<ZoneContentPublishDelegate> delegate) { m_delegate = std::move(delegate); }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // A new search from page 0; the next page of the current one.
    void poiSearch(const std::string& city, const std::string& keyword);
    void poiSearchNextPage(const std::string& city, const std::string& keyword);
    void searchBtClick();

    // ZoneContentPublishDelegate: the location post went out.
    void publishComplete() override;

    void didUpdateLocation(LocationService& service, const Coordinate& location) override;
    void didFailToLocate(LocationService& service, const std::string& error) override;
    void didReverseGeocode(ReverseGeocoder& searcher, const GeocodedAddress& result, MapSearchError error) override;
    void didFindPlaces(PlaceSearch& searcher, const PlaceResult& result, MapSearchError error) override;

    bool textFieldShouldReturn(TextField& field) override;

    int numberOfSectionsInTableView(TableView&) override { return 1; }
    int numberOfRowsInSection(TableView& tableView, int section) override;
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(TableView&, const IndexPath&) override { return rowHeight; }
    void didSelectRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;

    const std::vector<std::string>& keyArr() const { return m_keyArr; }
    const std::vector<std::string>& addressArr() const { return m_addressArr; }
    const std::string& myCity() const { return m_myCity; }
    const std::string& seatchStr() const { return m_seatchStr; }
    // The pages of the search shown (from page 0); its query holds "city" and "keyword".
    const ListPager& listPager() const override { return m_pager; }
    const std::shared_ptr<TableView>& tTableView() const { return m_tableView; }
    const std::shared_ptr<Label>& noData() const { return m_noData; }
    const std::shared_ptr<TextField>& searchText() const { return m_searchText; }
    const std::shared_ptr<Button>& searchButton() const { return m_searchButton; }
    const std::shared_ptr<LocationService>& locationService() const { return m_locationService; }
    const std::shared_ptr<PlaceSearch>& placeSearch() const { return m_placeSearch; }

private:
    void locationSearch();
    void addSearchView();
    // Asks the place search for `ask`'s page of its search; the page moves on once it brings places.
    void askPage(const ListPager::Ask& ask);
    void setServiceDelegates(bool attach);

    std::weak_ptr<ZoneContentPublishDelegate> m_delegate;
    std::shared_ptr<TableView> m_tableView;
    std::shared_ptr<Label> m_noData;
    std::shared_ptr<TextField> m_searchText;
    std::shared_ptr<Button> m_searchButton;
    std::vector<std::string> m_keyArr;
    std::vector<std::string> m_addressArr;
    std::string m_myCity;
    std::string m_seatchStr;
    // The pages asked and not yet answered, oldest first: the client answers in the order asked,
    // so a page of an older search is known and never lands in a new one.
    std::deque<ListPager::Ask> m_pending;
    ListPager m_pager { 0 };
    bool m_hearing { false };
    bool m_located { false };
    std::shared_ptr<LocationService> m_locationService;
    std::shared_ptr<ReverseGeocoder> m_geocoder;
    std::shared_ptr<PlaceSearch> m_placeSearch;
};

}
