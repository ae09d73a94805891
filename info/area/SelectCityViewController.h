// SelectCityViewController: the city picker: every city of the server's list, grouped under its
// initial letter, with a search bar that lists the cities whose names hold the text. A tapped city
// goes to the opener as its name and id, and the picker closes.
//
//     auto picker = std::make_shared<SelectCityViewController>();
//     picker->setDelegate(weak_from_this());      // a SelectCityResultDelegate
#pragma once

#include "core/network/BaseServiceDelegate.h"
#include "widgets/screens/BaseViewController.h"

#include "platform/ui/SearchBar.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <string>

namespace vorlo {

class CityAreaService;
class Label;
class TableView;
struct SelectCityResultDelegate;

class SelectCityViewController : public BaseViewController,
                                 public BaseServiceDelegate,
                                 public SearchBarDelegate,
                                 public TableViewDataSource,
                                 public TableViewDelegate {
public:
    static constexpr const char* kNibName = "SelectCityViewController";
    static constexpr const char* kPageName = "选择城市";
    static constexpr double kHeaderHeight = 36;
    static constexpr double kRowHeight = 44;

    SelectCityViewController();
    ~SelectCityViewController() override;

    std::shared_ptr<SelectCityResultDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<SelectCityResultDelegate> delegate) { m_delegate = std::move(delegate); }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    void getCityList();
    void startSearchCity(const std::string& text);

    void dataComplete(const Json& result, int tag) override;
    void dataFailed(const Json& error, int tag) override;

    void searchBarTextDidBeginEditing(SearchBar& searchBar) override;
    void searchBarSearchButtonClicked(SearchBar& searchBar) override;
    void searchBarCancelButtonClicked(SearchBar& searchBar) override;

    int numberOfSectionsInTableView(TableView& tableView) override;
    int numberOfRowsInSection(TableView& tableView, int section) override;
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;
    std::optional<double> heightForHeaderInSection(TableView& tableView, int section) override;
    std::shared_ptr<View> viewForHeaderInSection(TableView& tableView, int section) override;
    void didSelectRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;

    bool isSearchResultData() const { return m_isSearchResultData; }
    const Json& cityArr() const { return m_cityArr; }
    const Json& searchResultArr() const { return m_searchResultArr; }

    // The nib's outlets.
    std::shared_ptr<SearchBar> searchBar;
    std::shared_ptr<TableView> table;
    std::shared_ptr<Label> noDataTip;

private:
    // The cities of a group (its "cityList" records), or none.
    static const Json& citiesOf(const Json& group);
    const Json& cityAt(const IndexPath& indexPath) const;

    std::shared_ptr<CityAreaService> m_cityService;
    Json m_cityArr = Json::array();
    Json m_searchResultArr = Json::array();
    bool m_isSearchResultData { false };
    std::weak_ptr<SelectCityResultDelegate> m_delegate;
};

}
