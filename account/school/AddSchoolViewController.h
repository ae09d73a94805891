// AddSchoolViewController: the school search of a parent joining a kindergarten. It lists the
// schools of a city, or of one of its counties, page by page, or those found by name; a row opens
// the class step, and a button opens the request for a kindergarten that is not listed. Opened right
// after a registration it has no back button but "跳过", which goes on to the tab bar without a school.
//
//     navigation->pushViewController(AddSchoolViewController::initWithFlag(false), true);
#pragma once

#include "account/AnalyticsPageScreen.h"
#include "core/network/BaseServiceDelegate.h"
#include "core/network/ListPager.h"
#include "core/protocols/SelectCityResultDelegate.h"
#include "platform/ui/CollectionViewDelegate.h"
#include "platform/ui/SearchBar.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <string>

namespace vorlo {

class ActivityIndicatorView;
class Button;
class CityAreaService;
class CollectionView;
class Label;
class SchoolService;
class TableView;

class AddSchoolViewController : public AnalyticsPageScreen,
                                public BaseServiceDelegate,
                                public SelectCityResultDelegate,
                                public SearchBarDelegate,
                                public TableViewDataSource,
                                public TableViewDelegate,
                                public CollectionViewDataSource,
                                public CollectionViewDelegate,
                                public ListPagerOwner {
public:
    static constexpr const char* kPageName = "加入幼儿园选择幼儿园";
    static constexpr const char* kStartCity = "武汉市";
    static constexpr const char* kWholeCity = "全城";
    static constexpr double kFilterBarHeight = 45;
    static constexpr double kCountyCellHeight = 40;

    static std::shared_ptr<AddSchoolViewController> initWithFlag(bool fromRegister);
    explicit AddSchoolViewController(bool fromRegister);
    ~AddSchoolViewController() override;

    // The county grid's height for that many entries (the whole-city one included): 40 points per
    // started row of four plus 20, at most the screen height less the filter bar.
    static double countyGridHeight(std::size_t entries, double screenHeight);
    // "%@  %@" of a school's "area_name" and "address", a missing one as empty text.
    static std::string schoolAddrText(const Json& school);

    void viewDidLoad() override;

    void dataComplete(const Json& result, int tag) override;
    void dataFailed(const Json& error, int tag) override;
    void seleceCityResult(const std::string& cityName, const Json& cityId) override;

    void searchBarTextDidBeginEditing(SearchBar& searchBar) override;
    void searchBarSearchButtonClicked(SearchBar& searchBar) override;
    void searchBarCancelButtonClicked(SearchBar& searchBar) override;

    int numberOfRowsInSection(TableView& tableView, int section) override;
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;

    int numberOfItemsInSection(CollectionView& collectionView, int section) override;
    std::shared_ptr<CollectionViewCell> cellForItemAtIndexPath(CollectionView& collectionView, const IndexPath& indexPath) override;
    void didSelectItemAtIndexPath(CollectionView& collectionView, const IndexPath& indexPath) override;

    void btnCityClickAction();
    void btnCountyClickAction();
    void btnUnlistedClickAction();
    void skipClickAction();
    // The list's load-more footer.
    void loadMore();

    bool fromRegister() const { return m_fromRegister; }
    const Json& cityId() const { return m_cityId; }
    const Json& countyId() const { return m_countyId; }
    // The pages of the schools shown; a filter (city, county) or a search starts them again.
    const ListPager& listPager() const override { return m_pager; }
    const Json& schoolList() const { return m_schoolList; }
    const Json& countyList() const { return m_countyList; }
    int selectedCounty() const { return m_selectedCounty; }
    bool isSearchMode() const { return m_isSearchMode; }
    bool isCountyGridShown() const { return m_isCountyGridShown; }

    const std::shared_ptr<Label>& cityLabel() const { return m_cityLabel; }
    const std::shared_ptr<Label>& countyLabel() const { return m_countyLabel; }
    const std::shared_ptr<Button>& btnCity() const { return m_btnCity; }
    const std::shared_ptr<Button>& btnCounty() const { return m_btnCounty; }
    const std::shared_ptr<SearchBar>& searchBar() const { return m_searchBar; }
    const std::shared_ptr<TableView>& tableView() const { return m_tableView; }
    const std::shared_ptr<Label>& tipLabel() const { return m_tipLabel; }
    const std::shared_ptr<ActivityIndicatorView>& listSpinner() const { return m_listSpinner; }
    const std::shared_ptr<Button>& btnUnlisted() const { return m_btnUnlisted; }
    // Built the first time the grid shows.
    const std::shared_ptr<View>& countyBackground() const { return m_countyBackground; }
    const std::shared_ptr<CollectionView>& countyGrid() const { return m_countyGrid; }
    const std::shared_ptr<ActivityIndicatorView>& countySpinner() const { return m_countySpinner; }

private:
    void buildFilterBar();
    void buildList();
    void buildCountyGrid();
    void showCountyGrid(bool show);
    void placeCountyGrid();
    void getAreaList();
    void loadFirstPage();
    void requestSchoolPage(const ListPager::Ask& ask);
    void searchSchool(const std::string& text);
    void schoolPageAnswered(const ListPager::Ask& ask, const Json& result);
    void searchAnswered(const ListPager::Ask& ask, const Json& result);
    void countiesAnswered(const Json& result);
    static Json wholeCityEntry(const Json& cityId);

    bool m_fromRegister { false };
    Json m_cityId;
    Json m_countyId;
    Json m_schoolList;
    Json m_countyList;
    int m_selectedCounty { 0 };
    bool m_isSearchMode { false };
    ListPager m_pager;
    bool m_isCountyGridShown { false };
    bool m_isCountyLoading { false };
    std::shared_ptr<SchoolService> m_schoolService;
    std::shared_ptr<CityAreaService> m_cityAreaService;

    std::shared_ptr<Label> m_cityLabel;
    std::shared_ptr<Label> m_countyLabel;
    std::shared_ptr<Button> m_btnCity;
    std::shared_ptr<Button> m_btnCounty;
    std::shared_ptr<SearchBar> m_searchBar;
    std::shared_ptr<TableView> m_tableView;
    std::shared_ptr<Label> m_tipLabel;
    std::shared_ptr<ActivityIndicatorView> m_listSpinner;
    std::shared_ptr<Button> m_btnUnlisted;
    std::shared_ptr<View> m_countyBackground;
    std::shared_ptr<CollectionView> m_countyGrid;
    std::shared_ptr<ActivityIndicatorView> m_countySpinner;
};

}
