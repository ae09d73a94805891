/*
 * Shows cities in groups, loaded when the view loads, and lets the user pick one from the groups
 * or from a name search run locally over the same data. m_cityArr holds the groups and
 * m_searchResultArr a flat list of matches, while m_isSearchResultData decides which of them the
 * table callbacks read. Searching and cancelling switch that flag and then reload the table,
 * because section counts, row counts and headers all depend on it. A tap hands the city's name and
 * id to the delegate and closes the screen.
 */
#include "info/area/SelectCityViewController.h"

#include "core/protocols/SelectCityResultDelegate.h"
#include "core/requests/CityAreaService.h"

#include "core/network/ResponseEnvelope.h"
#include "core/shell/ToastChannel.h"
#include "core/stores/DeviceIdTool.h"
#include "core/stores/MD5.h"
#include "widgets/cells/ListEmptyView.h"

#include "platform/foundation/Format.h"
#include "platform/foundation/JsonReaders.h"
#include "platform/sdk/analytics/AnalyticsClient.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Nib.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextField.h"

namespace vorlo {

namespace {

constexpr const char* cityCellIdentifier = "SelectCityCell";
// Sets the search bar's height, the table's top and the amount taken off the table's height, so
// the three stay in step.
constexpr double cityPickerSearchHeight = 44;

std::shared_ptr<TableViewCell> makeCityPickerCell(const std::string& identifier)
{
    const double width = Screen::main().size().width;
    auto cell = std::make_shared<TableViewCell>(TableViewCellStyle::Default, identifier);
    cell->setSelectionStyle(TableViewCellSelectionStyle::None);
    cell->setBackgroundColor(Color::rgb(239, 239, 244));
    cell->contentView()->setBackgroundColor(Color::rgb(239, 239, 244));
    cell->textLabel()->setFont(Font::systemFont(15));
    // The line's position is a fixed 43 and does not follow kRowHeight, so a change of row height
    // has to be matched here.
    auto line = std::make_shared<View>(Rect { 10, 43, width - 20, 1 });
    line->setBackgroundColor(Color::rgb(221, 221, 221));
    cell->contentView()->addSubview(line);
    return cell;
}

// Builds the view tree in code and fills the owner's searchBar, table and noDataTip, which
// viewDidLoad and the search methods use without a null check.
Nib::Objects buildCityPicker(SelectCityViewController& owner)
{
    const Size screen = Screen::main().size();
    auto root = std::make_shared<View>(Rect { 0, 0, screen.width, screen.height });
    root->setBackgroundColor(Color::rgb(239, 239, 244));
    owner.searchBar = std::make_shared<SearchBar>(Rect { 0, 0, screen.width, cityPickerSearchHeight });
    owner.searchBar->setPlaceholder("请输入城市名称");
    root->addSubview(owner.searchBar);
    // On a screen 667 high the table starts at 44 and is 667 - 64 - 44 = 559 high.
    owner.table = std::make_shared<TableView>(Rect { 0, cityPickerSearchHeight, screen.width, screen.height - 64 - cityPickerSearchHeight });
    owner.table->setBackgroundColor(Color::rgb(239, 239, 244));
    root->addSubview(owner.table);
    // Added after the table so that it is drawn over it, and hidden until a search finds nothing.
    owner.noDataTip = std::make_shared<Label>(Rect { 0, cityPickerSearchHeight + 40, screen.width, 30 });
    owner.noDataTip->setText("没有找到该城市");
    owner.noDataTip->setFont(Font::systemFont(15));
    owner.noDataTip->setTextColor(Color::rgb(153, 153, 153));
    owner.noDataTip->setTextAlignment(TextAlignment::Center);
    owner.noDataTip->setHidden(true);
    root->addSubview(owner.noDataTip);
    return { root };
}

// Called from the constructor's initialiser, so the builder is registered before the base class
// receives the name. The exists test keeps later pickers from registering it again.
std::string cityPickerNibName()
{
    if (!Nib::exists(SelectCityViewController::kNibName))
        Nib::registerBuilder<SelectCityViewController>(SelectCityViewController::kNibName, &buildCityPicker);
    return SelectCityViewController::kNibName;
}

}

SelectCityViewController::SelectCityViewController()
    : BaseViewController(cityPickerNibName())
{
}

SelectCityViewController::~SelectCityViewController() = default;

const Json& SelectCityViewController::citiesOf(const Json& group)
{
    const Json& cities = json::member(group, "cityList");
    // Static because the method returns a reference, which has to outlive the call. A group whose
    // cityList is not an array thus counts as having no cities.
    static const Json none = Json::array();
    return cities.is_array() ? cities : none;
}

void SelectCityViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    auto self = std::static_pointer_cast<SelectCityViewController>(shared_from_this());
    titleLabel()->setText("选择城市");
    searchBar->setDelegate(std::static_pointer_cast<SearchBarDelegate>(self));
    searchBar->layer()->setBorderWidth(1);
    searchBar->layer()->setBorderColor(Color::rgb(230, 230, 230));
    table->setSeparatorStyle(TableViewCellSeparatorStyle::None);
    table->registerClass(makeCityPickerCell, cityCellIdentifier);
    table->setDataSource(std::static_pointer_cast<TableViewDataSource>(self));
    table->setDelegate(std::static_pointer_cast<TableViewDelegate>(self));
    // The service must exist before getCityList below uses it.
    m_cityService = std::make_shared<CityAreaService>(std::static_pointer_cast<BaseServiceDelegate>(self));
    m_isSearchResultData = false;
    getCityList();
}

void SelectCityViewController::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    AnalyticsClient::shared().beginLogPageView(kPageName);
}

void SelectCityViewController::viewWillDisappear(bool animated)
{
    BaseViewController::viewWillDisappear(animated);
    AnalyticsClient::shared().endLogPageView(kPageName);
}

void SelectCityViewController::getCityList() { m_cityService->getCityList(MD5::md5(DeviceIdTool::UDID16())); }

void SelectCityViewController::dataComplete(const Json& result, int tag)
{
    if (hasBeenLeft())
        return;
    // Tested before the tag, so a null result is reported whichever request it came from.
    if (json::isNull(result)) {
        ToastChannel::show("请求失败，请重试");
        return;
    }
    if (tag != CityAreaService::cityListTag)
        return;
    if (!ResponseEnvelope::hasSuccessResult(result)) {
        ToastChannel::show(json::text(result, "failInfo"));
        return;
    }
    // Entries that are not objects are left out here, so each table section stands for a group
    // object.
    Json groups = Json::array();
    for (const auto& group : json::member(result, "resultInfo").is_array() ? json::member(result, "resultInfo") : Json::array())
        if (group.is_object())
            groups.push_back(group);
    // With no usable group the empty view is laid over the screen and m_cityArr is left untouched.
    if (groups.empty()) {
        const Size screen = Screen::main().size();
        ListEmptyView::show({ 0, 0, screen.width, screen.height }, view());
        return;
    }
    m_cityArr = std::move(groups);
    table->reloadData();
}

void SelectCityViewController::dataFailed(const Json&, int tag)
{
    if (tag == CityAreaService::cityListTag)
        ToastChannel::show("数据获取失败，请检查网络连接");
}

void SelectCityViewController::searchBarTextDidBeginEditing(SearchBar& bar)
{
    bar.setShowsCancelButton(true, true);
    // Tints any button that is a direct child of the bar, then the one the bar reports as its
    // cancel button. Both come after setShowsCancelButton, and the latter may still be null.
    for (const auto& sub : bar.subviews())
        if (auto button = std::dynamic_pointer_cast<Button>(sub))
            button->setTintColor(Color::rgb(128, 128, 128));
    if (bar.cancelButton())
        bar.cancelButton()->setTintColor(Color::rgb(128, 128, 128));
}

// Hides the cancel button along with the keyboard; editing the bar again brings it back, and
// cancelling is what returns the table to the groups.
void SelectCityViewController::searchBarSearchButtonClicked(SearchBar& bar)
{
    bar.resignFirstResponder();
    bar.setShowsCancelButton(false, false);
    startSearchCity(bar.text());
}

void SelectCityViewController::startSearchCity(const std::string& text)
{
    // An empty text would match every name, since find returns 0 for it. Returning here also
    // leaves the list on show unchanged.
    if (text.empty()) {
        ToastChannel::show("请输入您要搜索的城市名");
        return;
    }
    // With no groups loaded the tip appears and the flag stays false, so the table remains in
    // group mode.
    if (m_cityArr.empty()) {
        noDataTip->setHidden(false);
        return;
    }
    m_searchResultArr = Json::array();
    m_isSearchResultData = true;
    noDataTip->setHidden(true);
    // Matches any part of the name, byte for byte and case-sensitively: \"州\" finds both \"杭州\"
    // and \"广州\". Hits keep the order of the groups, and a city listed in two groups appears
    // twice.
    for (const auto& group : m_cityArr)
        for (const auto& city : citiesOf(group))
            if (city.is_object() && json::text(city, "cityName").find(text) != std::string::npos)
                m_searchResultArr.push_back(city);
    if (m_searchResultArr.empty())
        noDataTip->setHidden(false);
    table->reloadData();
}

void SelectCityViewController::searchBarCancelButtonClicked(SearchBar& bar)
{
    bar.resignFirstResponder();
    bar.setShowsCancelButton(false, false);
    noDataTip->setHidden(true);
    // The old matches stay in m_searchResultArr but are no longer read; the next search starts a
    // fresh array.
    m_isSearchResultData = false;
    table->reloadData();
}

int SelectCityViewController::numberOfSectionsInTableView(TableView&)
{
    // Search results form one section even when there are none, as their groups are not kept.
    return m_isSearchResultData ? 1 : static_cast<int>(m_cityArr.size());
}

int SelectCityViewController::numberOfRowsInSection(TableView&, int section)
{
    if (m_isSearchResultData)
        return static_cast<int>(m_searchResultArr.size());
    return static_cast<int>(citiesOf(json::at(m_cityArr, static_cast<std::size_t>(section))).size());
}

// Must read the same array that the section and row counts were taken from. In group mode section
// 2, row 0 is the first city of the third group; in search mode the section is ignored.
const Json& SelectCityViewController::cityAt(const IndexPath& indexPath) const
{
    if (m_isSearchResultData)
        return json::at(m_searchResultArr, static_cast<std::size_t>(indexPath.row));
    return json::at(citiesOf(json::at(m_cityArr, static_cast<std::size_t>(indexPath.section))), static_cast<std::size_t>(indexPath.row));
}

std::shared_ptr<TableViewCell> SelectCityViewController::cellForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath)
{
    auto cell = tableView.dequeueReusableCellWithIdentifier(cityCellIdentifier, indexPath);
    cell->textLabel()->setText(json::text(cityAt(indexPath), "cityName"));
    return cell;
}

std::optional<double> SelectCityViewController::heightForRowAtIndexPath(TableView&, const IndexPath&) { return kRowHeight; }

std::optional<double> SelectCityViewController::heightForHeaderInSection(TableView&, int)
{
    // Matches come from several groups, so no single heading fits them; viewForHeaderInSection
    // returns no view in the same case.
    return m_isSearchResultData ? 0.0 : kHeaderHeight;
}

std::shared_ptr<View> SelectCityViewController::viewForHeaderInSection(TableView& tableView, int section)
{
    if (m_isSearchResultData)
        return nullptr;
    auto header = std::make_shared<Label>(Rect { 0, 0, tableView.bounds().width(), kHeaderHeight });
    header->setBackgroundColor(Color::whiteColor());
    header->setFont(Font::systemFont(15));
    header->setTextColor(Color::rgb(85, 85, 85));
    // The label itself is the header view, so the leading spaces serve as its left margin.
    header->setText(format("    %@", json::text(json::at(m_cityArr, static_cast<std::size_t>(section)), "char")));
    return header;
}

void SelectCityViewController::didSelectRowAtIndexPath(TableView&, const IndexPath& indexPath)
{
    const Json& city = cityAt(indexPath);
    // citiesOf does not filter its entries, so a row may hold something other than an object;
    // tapping it does nothing and the screen stays open.
    if (!city.is_object())
        return;
    // The id is passed on as the JSON value it arrived as, without conversion. If the opener no
    // longer exists, the screen just closes.
    if (auto opener = m_delegate.lock())
        opener->seleceCityResult(json::text(city, "cityName"), json::member(city, "id"));
    BaseViewController::backClick();
}

}
