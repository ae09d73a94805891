/*
 * Drives the province, city and county picker from one table, whose rows come from whichever of
 * three name lists m_curDataArr points at. A tap records the chosen name and requests the next
 * level; the answer arrives in dataComplete, which stores the names and switches the table through
 * showLevel. The level on screen therefore changes when an answer with names arrives or on a step
 * back, not on the tap itself. The recorded names also title the section headers and tell
 * dataComplete whether an answer belongs to the current choice.
 */
#include "info/area/SelectAreaViewController.h"

#include "core/requests/AddressManageService.h"

#include "core/network/ResponseEnvelope.h"
#include "core/protocols/CommonTransferDataBackDelegate.h"
#include "core/shell/ToastChannel.h"
#include "core/stores/DeviceIdTool.h"
#include "core/stores/MD5.h"
#include "core/stores/UserInfo.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/JsonReaders.h"
#include "platform/sdk/analytics/AnalyticsClient.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"

namespace vorlo {

namespace {

constexpr const char* areaCellIdentifier = "SelectAreaCell";
// The parent a level's request was made for, carried back with its answer.
constexpr const char* areaPickerParentKey = "requestedParent";
constexpr Color areaPickerBackground = Color::rgb(239, 239, 244);

// Draws its own bottom line because the table's separators are switched off in viewDidLoad. The
// line sits in the last point of the row: with kRowHeight at 50 it starts at 49.
std::shared_ptr<TableViewCell> makeAreaPickerCell(const std::string& identifier)
{
    const double width = Screen::main().size().width;
    auto cell = std::make_shared<TableViewCell>(TableViewCellStyle::Default, identifier);
    cell->setSelectionStyle(TableViewCellSelectionStyle::None);
    cell->setBackgroundColor(Color::whiteColor());
    cell->textLabel()->setFont(Font::systemFont(15));
    auto line = std::make_shared<View>(Rect { 0, SelectAreaViewController::kRowHeight - 1, width, 1 });
    line->setBackgroundColor(areaPickerBackground);
    cell->contentView()->addSubview(line);
    return cell;
}

// The names of a level's answer: its texts, in order (anything else is skipped).
std::vector<std::string> areaPickerNames(const Json& list)
{
    std::vector<std::string> names;
    // An answer that is not an array ends up as an empty list, which dataComplete reports as no
    // data.
    if (!list.is_array())
        return names;
    for (const auto& name : list)
        if (name.is_string())
            names.push_back(name.get<std::string>());
    return names;
}

}

SelectAreaViewController::SelectAreaViewController() = default;

SelectAreaViewController::SelectAreaViewController(int actionType)
    : m_actionType(actionType)
{
}

SelectAreaViewController::~SelectAreaViewController() = default;

void SelectAreaViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    // shared_from_this needs the controller to be held by a shared_ptr already, so this wiring
    // cannot move into the constructor.
    auto self = std::static_pointer_cast<SelectAreaViewController>(shared_from_this());
    const Size screen = Screen::main().size();
    titleLabel()->setText(Bundle::localizedString("kVorloTitleStringSelectArea", ""));
    view()->setBackgroundColor(areaPickerBackground);
    m_addressManageService = std::make_shared<AddressManageService>(std::static_pointer_cast<BaseServiceDelegate>(self));
    m_curLevel = ProvinceLevel;
    m_areaTable = std::make_shared<TableView>(Rect { 0, 0, screen.width, screen.height - 64 });
    m_areaTable->setBackgroundColor(Color::clear());
    m_areaTable->setSeparatorStyle(TableViewCellSeparatorStyle::None);
    m_areaTable->registerClass(makeAreaPickerCell, areaCellIdentifier);
    m_areaTable->setDataSource(std::static_pointer_cast<TableViewDataSource>(self));
    m_areaTable->setDelegate(std::static_pointer_cast<TableViewDelegate>(self));
    view()->addSubview(m_areaTable);
    // Comes last because the request goes through the service created above and its answer reloads
    // m_areaTable.
    getAddressAreaData(ProvinceLevel, "");
}

void SelectAreaViewController::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    AnalyticsClient::shared().beginLogPageView(kPageName);
}

void SelectAreaViewController::viewWillDisappear(bool animated)
{
    BaseViewController::viewWillDisappear(animated);
    AnalyticsClient::shared().endLogPageView(kPageName);
}

// Levels outside 1 to 3 are dropped before they can index the tag table, which is ordered by
// level: CityLevel is 2, so it takes tags[1], the city tag. The parent's name is set as a
// parameter before the query so that dataComplete can compare it with the latest choice.
void SelectAreaViewController::getAddressAreaData(int level, const std::string& queryName)
{
    static constexpr RequestTagValue tags[] = { AddressManageService::provinceTag, AddressManageService::cityTag, AddressManageService::countyTag };
    if (level < ProvinceLevel || level > CountyLevel)
        return;
    m_addressManageService->setParam(Json { { areaPickerParentKey, queryName } });
    m_addressManageService->queryArea(MD5::md5(DeviceIdTool::UDID16()), UserInfo::sharedUserInfo()->account, std::to_string(level),
        queryName, queryName, tags[level - 1]);
}

void SelectAreaViewController::showLevel(int level)
{
    // The level and the list pointer must change together, since the headers go by one and the
    // rows by the other. The pointer refers to the member vector itself, so refilling the vector
    // on show has to be followed by a reload.
    m_curLevel = level;
    m_curDataArr = level == CountyLevel ? &m_districtArr : level == CityLevel ? &m_cityArr : &m_provinceArr;
    m_areaTable->reloadData();
}

void SelectAreaViewController::dataComplete(const Json& result, int tag)
{
    if (tag != AddressManageService::provinceTag && tag != AddressManageService::cityTag && tag != AddressManageService::countyTag)
        return;
    if (hasBeenLeft())
        return;
    // A level counts only for the parent tapped last and only while the level above it shows: a
    // slower answer for another province never pairs its cities with this one's name.
    const std::string parent = json::text(result, areaPickerParentKey);
    // Stands before the success check, so an outdated answer shows no failure message either. For
    // example, tapping a city and then going back to the provinces leaves m_curLevel at 1, and the
    // late county answer is dropped.
    if ((tag == AddressManageService::cityTag && (m_curLevel != ProvinceLevel || parent != m_selectProvince))
        || (tag == AddressManageService::countyTag && (m_curLevel != CityLevel || parent != m_selectCity)))
        return;
    if (!ResponseEnvelope::hasSuccessResult(result)) {
        ToastChannel::show(json::text(result, "failInfo"));
        return;
    }
    auto names = areaPickerNames(json::member(result, "resultInfo"));
    // An empty level is not opened: the parent's list stays on show and another row can be tapped.
    if (names.empty()) {
        ToastChannel::show(Bundle::localizedString("kVorloToastStringNoData", ""));
        return;
    }
    if (tag == AddressManageService::provinceTag) {
        m_provinceArr = std::move(names);
        // Without this test a province answer would pull the table back from a deeper level.
        if (m_curLevel == ProvinceLevel)
            showLevel(ProvinceLevel);
        return;
    }
    const int level = tag == AddressManageService::cityTag ? CityLevel : CountyLevel;
    (level == CityLevel ? m_cityArr : m_districtArr) = std::move(names);
    showLevel(level);
    // The table was showing another list, perhaps scrolled far down, so the new level is brought
    // to its start. Row 0 exists because empty answers have returned above.
    m_areaTable->scrollToRowAtIndexPath({ 0, 0 }, TableViewScrollPosition::Top, false);
}

// Leaves the level and the lists as they were, so tapping a row again simply repeats its request.
void SelectAreaViewController::dataFailed(const Json&, int tag)
{
    if (tag != AddressManageService::provinceTag && tag != AddressManageService::cityTag && tag != AddressManageService::countyTag)
        return;
    ToastChannel::show("数据获取失败，请检查网络连接");
}

int SelectAreaViewController::numberOfRowsInSection(TableView&, int) { return static_cast<int>(m_curDataArr->size()); }

std::shared_ptr<TableViewCell> SelectAreaViewController::cellForRowAtIndexPath(TableView& table, const IndexPath& indexPath)
{
    auto cell = table.dequeueReusableCellWithIdentifier(areaCellIdentifier, indexPath);
    const auto row = static_cast<std::size_t>(indexPath.row);
    // A row past the end of the current list gets an empty text instead of an out-of-range read.
    cell->textLabel()->setText(row < m_curDataArr->size() ? (*m_curDataArr)[row] : std::string());
    return cell;
}

std::optional<double> SelectAreaViewController::heightForRowAtIndexPath(TableView&, const IndexPath&) { return kRowHeight; }

// Provinces have no parent to name, so their header has no height; viewForHeaderInSection makes
// the same test, and the two must agree.
std::optional<double> SelectAreaViewController::heightForHeaderInSection(TableView&, int)
{
    return m_curLevel == ProvinceLevel ? 0.0 : kRowHeight;
}

std::shared_ptr<View> SelectAreaViewController::viewForHeaderInSection(TableView& table, int)
{
    if (m_curLevel == ProvinceLevel)
        return nullptr;
    auto header = std::make_shared<View>(Rect { 0, 0, table.bounds().width(), kRowHeight });
    header->setBackgroundColor(areaPickerBackground);
    auto label = std::make_shared<Label>(Rect { 15, 0, table.bounds().width() - 30, kRowHeight });
    // Only the direct parent is named: the province above its cities, the city above its counties.
    label->setText(m_curLevel == CityLevel ? m_selectProvince : m_selectCity);
    label->setFont(Font::systemFont(15));
    label->setTextColor(Color::rgb(102, 102, 102));
    header->addSubview(label);
    return header;
}

void SelectAreaViewController::didSelectRowAtIndexPath(TableView&, const IndexPath& indexPath)
{
    const auto row = static_cast<std::size_t>(indexPath.row);
    if (row >= m_curDataArr->size())
        return;
    // A copy, so the name does not depend on the list it came from being refilled or switched.
    const std::string name = (*m_curDataArr)[row];
    switch (m_curLevel) {
    case ProvinceLevel:
        m_selectProvince = name;
        getAddressAreaData(CityLevel, name);
        return;
    case CityLevel:
        m_selectCity = name;
        getAddressAreaData(CountyLevel, name);
        return;
    default:
        m_selectDistrict = name;
        // The opener is held weakly; if it is gone, nothing is handed over and the picker still
        // closes.
        if (auto opener = m_delegate.lock())
            opener->putTransferData(format("%@#%@#%@", m_selectProvince, m_selectCity, m_selectDistrict), 0);
        // The base version is named explicitly because this class's own backClick would, at the
        // county level, only step back to the cities.
        BaseViewController::backClick();
        return;
    }
}

// Stepping back shows the lists already stored and sends no request. The recorded names stay until
// the next tap replaces them.
void SelectAreaViewController::backClick()
{
    if (m_curLevel == CountyLevel) {
        showLevel(CityLevel);
        return;
    }
    if (m_curLevel == CityLevel) {
        showLevel(ProvinceLevel);
        return;
    }
    BaseViewController::backClick();
}

}
