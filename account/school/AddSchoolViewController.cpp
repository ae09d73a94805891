/*
 * Lets the user find a kindergarten by city and county or by typed name, and opens the class
 * application for the one tapped. Filter changes go through loadFirstPage and searches through
 * searchSchool; both take an ask from m_pager, send it with the request and match it again in
 * dataComplete or dataFailed, where an answer without a matching ask is dropped. m_cityId and
 * m_countyId hold the filter, m_schoolList the rows, and m_countyList the county grid, whose entry
 * 0 stands for the whole city. viewDidLoad builds the views before it sends requests, because
 * loadFirstPage uses the list spinner straight away.
 */
#include "account/school/AddSchoolViewController.h"

#include "account/CodeForm.h"
#include "account/school/ApplyClassViewController.h"
#include "account/school/ApplySchoolViewController.h"
#include "account/school/SchoolCell.h"
#include "account/school/SchoolForm.h"
#include "account/school/SchoolService.h"
#include "core/network/BaseService.h"
#include "core/network/ResponseEnvelope.h"
#include "core/requests/AccountRequest.h"
#include "core/requests/CityAreaService.h"
#include "core/shell/AppDelegate.h"
#include "core/shell/AppSeams.h"
#include "core/shell/ToastChannel.h"
#include "core/stores/UserInfo.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/JsonReaders.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Button.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/CollectionViewCell.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/RefreshView.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/text/AttributedString.h"
#include "platform/ui/text/ParagraphStyle.h"

#include <cairo.h>

#include <cmath>

namespace vorlo {

namespace {

constexpr const char* searchCountyCellIdentifier = "searchCountyCell";
// The carried values of the list's requests.
constexpr const char* searchNoMoreToast = "没有更多数据了";
constexpr const char* searchEmptySearchToast = "请输入要搜索的关键字";
constexpr const char* searchTipText = "暂时没有找到幼儿园\n换个城市或区县试试，或申请添加您的幼儿园";
constexpr double searchSearchBarHeight = 44;
constexpr double searchBottomBarHeight = 60;
constexpr Color searchLineColor = Color::rgb(230, 230, 230);
constexpr Color searchFilterTextColor = Color::rgb(51, 51, 51);
constexpr Color searchCountyBorderColor = Color::rgb(215, 215, 215);
constexpr Color searchCountyHighlightColor = Color::rgb(141, 205, 121);

// One county of the grid: a centred 13-point name on a thin grey border.
class searchCountyCell : public CollectionViewCell {
public:
    explicit searchCountyCell(const Rect& frame)
        : CollectionViewCell(frame)
    {
        layer()->setBorderWidth(0.3);
        layer()->setBorderColor(searchCountyBorderColor);
        m_name->setFrame(bounds());
        // The grid makes its cells with an empty rectangle, so the name has to grow with the cell
        // once the layout gives it a size.
        m_name->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
        m_name->setFont(Font::systemFont(13));
        m_name->setTextAlignment(TextAlignment::Center);
        contentView()->addSubview(m_name);
    }

    void show(const std::string& name, bool highlighted)
    {
        m_name->setText(name);
        m_name->setTextColor(highlighted ? Color::whiteColor() : Color::black());
        setBackgroundColor(highlighted ? searchCountyHighlightColor : Color::whiteColor());
    }
    const std::shared_ptr<Label>& name() const { return m_name; }

private:
    std::shared_ptr<Label> m_name { std::make_shared<Label>() };
};

// The small grey triangle beside a filter's text that says it opens a choice.
class searchDropArrow : public View {
public:
    using View::View;
    // Draws the two top corners and then the middle of the bottom edge, so the triangle points
    // down.
    void drawRect(cairo_t* cr, const Rect& rect) const override
    {
        cairo_set_source_rgb(cr, 0.6, 0.6, 0.6);
        cairo_move_to(cr, rect.minX(), rect.minY());
        cairo_line_to(cr, rect.maxX(), rect.minY());
        cairo_line_to(cr, rect.midX(), rect.maxY());
        cairo_close_path(cr);
        cairo_fill(cr);
    }
};

// A filter button of the bar with its label and arrow, added to `bar`.
std::shared_ptr<Button> searchFilterButton(View& bar, const Rect& frame, const std::string& text, std::shared_ptr<Label>& label)
{
    auto button = std::make_shared<Button>(ButtonType::Custom, frame);
    label = std::make_shared<Label>(button->bounds());
    label->setText(text);
    label->setFont(Font::systemFont(15));
    label->setTextColor(searchFilterTextColor);
    label->setTextAlignment(TextAlignment::Center);
    // Label and arrow take no touches themselves, so a tap on either still reaches the button
    // beneath.
    label->setUserInteractionEnabled(false);
    button->addSubview(label);
    // The arrow is 6 points high and starts 3 above the middle, which centres it; its right edge
    // ends 19 points before the button's.
    auto arrow = std::make_shared<searchDropArrow>(Rect { frame.width() - 28, frame.height() / 2 - 3, 9, 6 });
    arrow->setUserInteractionEnabled(false);
    button->addSubview(arrow);
    bar.addSubview(button);
    return button;
}

// Returns true for a refused answer, after showing the refusal text as a toast. The caller still
// has to put its own state back, such as the pager or the search mode.
bool searchIsFailedEnvelope(const ResponseEnvelope& envelope)
{
    if (envelope.isSuccess())
        return false;
    ToastChannel::show(ResponseEnvelope::refusalText(envelope.json(), BaseService::networkFailureToast));
    return true;
}

}

std::shared_ptr<AddSchoolViewController> AddSchoolViewController::initWithFlag(bool fromRegister)
{
    return std::make_shared<AddSchoolViewController>(fromRegister);
}

// The county list starts with the whole-city entry, so the grid has one cell to show, and
// m_selectedCounty one to point at, before the counties arrive.
AddSchoolViewController::AddSchoolViewController(bool fromRegister)
    : AnalyticsPageScreen(kPageName)
    , m_fromRegister(fromRegister)
    , m_cityId(0)
    , m_countyId(0)
    , m_schoolList(Json::array())
    , m_countyList(Json::array({ wholeCityEntry(0) }))
{
}

AddSchoolViewController::~AddSchoolViewController() = default;

// Four counties make a row and a started row counts in full: 10 entries give ceil(2.5) = 3 rows.
// The extra 20 is the grid's top and bottom inset of 10 each, and the cap keeps the grid from
// running below the screen.
double AddSchoolViewController::countyGridHeight(std::size_t entries, double screenHeight)
{
    double rows = std::ceil(static_cast<double>(entries) / 4);
    return std::min(rows * kCountyCellHeight + 20, screenHeight - kFilterBarHeight);
}

std::string AddSchoolViewController::schoolAddrText(const Json& school)
{
    return format("%@  %@", json::text(school, "area_name"), json::text(school, "address"));
}

// Shaped like a county record so the grid and didSelectItemAtIndexPath need no special case: id 0
// means no county filter, and parent_id carries the city that a tap selects.
Json AddSchoolViewController::wholeCityEntry(const Json& cityId)
{
    return { { "area_name", kWholeCity }, { "id", 0 }, { "parent_id", cityId } };
}

void AddSchoolViewController::viewDidLoad()
{
    AnalyticsPageScreen::viewDidLoad();
    titleLabel()->setText("加入幼儿园");
    view()->setBackgroundColor(Color::whiteColor());
    // After registration there is no way back, only the skip button, which goes on through
    // skipClickAction. On a 375-point screen the button starts at 321 and ends 10 points from the
    // edge.
    if (m_fromRegister) {
        backBtn()->setHidden(true);
        rightBtn()->setFrame({ Screen::main().size().width - 54, 0, 44, 44 });
        rightBtn()->setTitle("跳过", ControlState::Normal);
        rightBtn()->setTitleColor(Color::whiteColor(), ControlState::Normal);
        rightBtn()->titleLabel()->setFont(Font::systemFont(15));
        rightBtn()->addTarget(this, &AddSchoolViewController::skipClickAction, ControlEvent::TouchUpInside);
    }
    buildList();
    buildFilterBar();

    // The services report back to this object, so they are made here and not in the constructor,
    // where shared_from_this() cannot be used yet. The object must therefore be owned by a
    // shared_ptr, as initWithFlag arranges.
    auto self = std::static_pointer_cast<AddSchoolViewController>(shared_from_this());
    m_schoolService = std::make_shared<SchoolService>(self);
    m_cityAreaService = std::make_shared<CityAreaService>(self);
    m_cityLabel->setText(kStartCity);
    getAreaList();
    loadFirstPage();
}

void AddSchoolViewController::buildFilterBar()
{
    double width = Screen::main().size().width;
    auto bar = std::make_shared<View>(Rect { 0, 0, width, kFilterBarHeight });
    bar->setBackgroundColor(Color::whiteColor());
    view()->addSubview(bar);
    // Both buttons are one point lower than the bar, which leaves the last point free for the line
    // along the bottom.
    m_btnCity = searchFilterButton(*bar, { 0, 0, width / 2, kFilterBarHeight - 1 }, kStartCity, m_cityLabel);
    m_btnCity->addTarget(this, &AddSchoolViewController::btnCityClickAction, ControlEvent::TouchUpInside);
    m_btnCounty = searchFilterButton(*bar, { width / 2, 0, width / 2, kFilterBarHeight - 1 }, kWholeCity, m_countyLabel);
    m_btnCounty->addTarget(this, &AddSchoolViewController::btnCountyClickAction, ControlEvent::TouchUpInside);
    auto divider = std::make_shared<View>(Rect { width / 2, 12, 1, kFilterBarHeight - 24 });
    divider->setBackgroundColor(searchLineColor);
    bar->addSubview(divider);
    auto line = std::make_shared<View>(Rect { 0, kFilterBarHeight - 1, width, 1 });
    line->setBackgroundColor(searchLineColor);
    bar->addSubview(line);
}

void AddSchoolViewController::buildList()
{
    auto self = std::static_pointer_cast<AddSchoolViewController>(shared_from_this());
    double width = Screen::main().size().width;
    double height = SchoolForm::contentHeight();

    m_searchBar = std::make_shared<SearchBar>(Rect { 0, kFilterBarHeight, width, searchSearchBarHeight });
    m_searchBar->setPlaceholder("输入幼儿园名称搜索");
    m_searchBar->layer()->setBorderWidth(1);
    m_searchBar->layer()->setBorderColor(searchLineColor);
    m_searchBar->setDelegate(std::static_pointer_cast<SearchBarDelegate>(self));
    view()->addSubview(m_searchBar);

    double listTop = kFilterBarHeight + searchSearchBarHeight;
    // The table takes what is left between the search bar and the bottom bar, so a change to
    // either height moves its edges without further edits.
    Rect listFrame { 0, listTop, width, height - listTop - searchBottomBarHeight };
    m_tableView = std::make_shared<TableView>(listFrame);
    m_tableView->setSeparatorStyle(TableViewCellSeparatorStyle::None);
    m_tableView->registerClass([](const std::string& identifier) { return std::make_shared<SchoolCell>(identifier); }, SchoolCell::identifier);
    m_tableView->setDataSource(std::static_pointer_cast<TableViewDataSource>(self));
    m_tableView->setDelegate(std::static_pointer_cast<TableViewDelegate>(self));
    // The screen owns the table and the table keeps this closure; a strong pointer here would form
    // a cycle and neither would be released.
    std::weak_ptr<AddSchoolViewController> weak = self;
    m_tableView->addFooter([weak] {
        if (auto screen = weak.lock())
            screen->loadMore();
    });
    view()->addSubview(m_tableView);

    m_tipLabel = std::make_shared<Label>(Rect { 30, listTop + 60, width - 60, 60 });
    m_tipLabel->setFont(Font::systemFont(14));
    m_tipLabel->setTextColor(Color::rgb(153, 153, 153));
    m_tipLabel->setTextAlignment(TextAlignment::Center);
    // Zero lifts the line limit, which the tip needs because its text has a line break of its own
    // and may wrap further on narrow screens.
    m_tipLabel->setNumberOfLines(0);
    ParagraphStyle spacing;
    spacing.lineSpacing = 2;
    spacing.alignment = TextAlignment::Center;
    AttributedString tip(searchTipText);
    tip.addParagraphStyle({ 0, tip.length() }, spacing);
    m_tipLabel->setAttributedText(tip);
    // Hidden until an answer leaves the list empty; schoolPageAnswered and searchAnswered decide
    // when it shows.
    m_tipLabel->setHidden(true);
    view()->addSubview(m_tipLabel);

    m_listSpinner = std::make_shared<ActivityIndicatorView>(ActivityIndicatorViewStyle::Gray);
    m_listSpinner->setFrame({ width / 2 - 10, listTop + 30, 20, 20 });
    m_listSpinner->setHidesWhenStopped(true);
    m_listSpinner->setHidden(true);
    view()->addSubview(m_listSpinner);

    auto bottom = std::make_shared<View>(Rect { 0, height - searchBottomBarHeight, width, searchBottomBarHeight });
    bottom->setBackgroundColor(Color::whiteColor());
    auto line = std::make_shared<View>(Rect { 0, 0, width, 1 });
    line->setBackgroundColor(searchLineColor);
    bottom->addSubview(line);
    view()->addSubview(bottom);
    m_btnUnlisted = CodeForm::submitButton(*bottom, { 40, 12, width - 80, 36 }, "找不到幼儿园？申请添加");
    m_btnUnlisted->addTarget(this, &AddSchoolViewController::btnUnlistedClickAction, ControlEvent::TouchUpInside);
}

// Makes the grid and its dimming background once, on first opening, without adding them to the
// screen; showCountyGrid does that and reuses them afterwards.
void AddSchoolViewController::buildCountyGrid()
{
    auto self = std::static_pointer_cast<AddSchoolViewController>(shared_from_this());
    double width = Screen::main().size().width;
    m_countyBackground = std::make_shared<View>(Rect { 0, kFilterBarHeight, width, Screen::main().size().height - kFilterBarHeight });
    m_countyBackground->setBackgroundColor(Color::rgb(128, 128, 128));
    m_countyBackground->setAlpha(0.5);
    // The background is a member of the screen and holds the recognizer, so the closure takes a
    // weak pointer to avoid a cycle.
    std::weak_ptr<AddSchoolViewController> weak = self;
    m_countyBackground->addGestureRecognizer(std::make_shared<TapGestureRecognizer>([weak](GestureRecognizer&) {
        if (auto screen = weak.lock())
            screen->showCountyGrid(false);
    }));

    CollectionViewFlowLayout layout;
    // A quarter of the width with no spacing puts four cells in a row, 93.75 points each at 375.
    // countyGridHeight divides by the same 4 and adds the same insets, so change them together.
    layout.itemSize = { width / 4, kCountyCellHeight };
    layout.minimumLineSpacing = 0;
    layout.minimumInteritemSpacing = 0;
    layout.sectionInset = { 10, 0, 10, 0 };
    // One row high only for now; placeCountyGrid sets the real height each time the grid opens or
    // new counties arrive.
    m_countyGrid = std::make_shared<CollectionView>(Rect { 0, kFilterBarHeight, width, kCountyCellHeight }, layout);
    m_countyGrid->setBackgroundColor(Color::whiteColor());
    m_countyGrid->registerClass([](const std::string&) { return std::make_shared<searchCountyCell>(Rect {}); }, searchCountyCellIdentifier);
    m_countyGrid->setDataSource(std::static_pointer_cast<CollectionViewDataSource>(self));
    m_countyGrid->setDelegate(std::static_pointer_cast<CollectionViewDelegate>(self));

    m_countySpinner = std::make_shared<ActivityIndicatorView>(ActivityIndicatorViewStyle::Gray);
    m_countySpinner->setFrame({ width / 2 - 10, 0, 20, 20 });
    m_countySpinner->setHidesWhenStopped(true);
    m_countySpinner->setHidden(true);
    m_countyGrid->addSubview(m_countySpinner);
    // The county request may have started before the grid existed, when getAreaList had no spinner
    // to start, so the flag is read here to catch up.
    if (m_isCountyLoading)
        m_countySpinner->startAnimating();
}

// Fits the grid's height to the current county list and redraws it, keeping its origin and width.
// Until the grid has been opened once there is nothing to fit, and the first opening will do it.
void AddSchoolViewController::placeCountyGrid()
{
    if (!m_countyGrid)
        return;
    Rect frame = m_countyGrid->frame();
    frame.size.height = countyGridHeight(m_countyList.size(), Screen::main().size().height);
    m_countyGrid->setFrame(frame);
    m_countyGrid->reloadData();
}

// Opens or closes the county choice and is the one place that changes m_isCountyGridShown, so the
// flag stays in step however the grid gets closed. Closing a grid that was never built just
// records the flag.
void AddSchoolViewController::showCountyGrid(bool show)
{
    if (show && !m_countyGrid)
        buildCountyGrid();
    m_isCountyGridShown = show;
    if (!m_countyGrid)
        return;
    if (!show) {
        m_countyBackground->removeFromSuperview();
        m_countyGrid->removeFromSuperview();
        return;
    }
    view()->endEditing(true);
    // The order matters: the background goes in first so that the grid lies above it and receives
    // its own taps.
    view()->addSubview(m_countyBackground);
    view()->addSubview(m_countyGrid);
    // Redrawing on each opening also moves the highlight to the county picked last, since a pick
    // closes the grid without reloading it.
    placeCountyGrid();
}

void AddSchoolViewController::getAreaList()
{
    // Set before the request goes out, so a grid built while it is under way starts with its
    // spinner turning; countiesAnswered or dataFailed clears it.
    m_isCountyLoading = true;
    if (m_countySpinner)
        m_countySpinner->startAnimating();
    m_cityAreaService->getAreaList(AccountRequest::deviceDigest(), UserInfo::sharedUserInfo()->account, m_cityId);
}

// Starts the list again from the current city and county and leaves search mode, so paging works
// again. Callers set both ids first, because they are read here for the pager's ask and for the
// request.
void AddSchoolViewController::loadFirstPage()
{
    // The schools shown stay until the first page of the filter comes.
    m_isSearchMode = false;
    m_listSpinner->setHidden(false);
    m_listSpinner->startAnimating();
    requestSchoolPage(m_pager.refresh(Json { { "cityId", m_cityId }, { "countyId", m_countyId } }));
}

void AddSchoolViewController::loadMore()
{
    // Search answers come whole, and a page under way (the first one too) comes first.
    std::optional<ListPager::Ask> ask = m_isSearchMode ? std::nullopt : m_pager.loadMore();
    // No ask means nothing will be requested, so no answer would come to stop the footer; it has
    // to be ended here.
    if (!ask) {
        m_tableView->footer()->endRefreshing();
        return;
    }
    requestSchoolPage(*ask);
}

// Each request of the list carries its ask: the list takes only the answer of the one loading, so a
// page of an earlier filter, or a page asked before a search, never lands in what the screen shows.
void AddSchoolViewController::requestSchoolPage(const ListPager::Ask& ask)
{
    m_schoolService->setParam(ask.carried());
    m_schoolService->getSchoolList(AccountRequest::deviceDigest(), UserInfo::sharedUserInfo()->account, m_cityId, m_countyId, ask.page);
}

void AddSchoolViewController::searchSchool(const std::string& text)
{
    // An empty keyword is turned away before any state changes, so the schools shown, the paging
    // and the search mode stay as they were.
    if (text.empty()) {
        ToastChannel::show(searchEmptySearchToast);
        return;
    }
    // Turns off loadMore while search results are shown or awaited; otherwise the footer would
    // append filter pages to them.
    m_isSearchMode = true;
    m_listSpinner->setHidden(false);
    m_listSpinner->startAnimating();
    // A search supersedes a page under way; its answer replaces the schools shown.
    m_schoolService->setParam(m_pager.refresh(Json { { "search", text } }).carried());
    m_schoolService->searchSchool(UserInfo::sharedUserInfo()->account, text);
}

// School answers go on only when the pager recognises their ask. A dropped one leaves the spinner
// alone, since the newer request may still be waiting. County answers carry no ask and go straight
// to countiesAnswered.
void AddSchoolViewController::dataComplete(const Json& result, int tag)
{
    switch (tag) {
    case SchoolService::schoolListTag:
        if (auto ask = m_pager.askOf(result))
            schoolPageAnswered(*ask, result);
        return;
    case SchoolService::searchSchoolTag:
        if (auto ask = m_pager.askOf(result))
            searchAnswered(*ask, result);
        return;
    case CityAreaService::areaListTag:
        countiesAnswered(result);
        return;
    default:
        return;
    }
}

void AddSchoolViewController::schoolPageAnswered(const ListPager::Ask& ask, const Json& result)
{
    m_listSpinner->stopAnimating();
    m_tableView->footer()->endRefreshing();
    ResponseEnvelope envelope(result);
    // The refusal is checked before the list is touched, so a refused first page leaves the
    // earlier schools on screen.
    if (searchIsFailedEnvelope(envelope)) {
        m_pager.failed(ask);
        return;
    }
    const Json& page = json::member(envelope.resultInfo(), "school");
    // A missing or malformed "school" member counts as zero rows and is handled like an empty
    // page.
    const std::size_t rows = page.is_array() ? page.size() : 0;
    m_pager.received(ask, rows);
    // Only the first page of a filter empties the list. With 20 schools shown, a later page of 5
    // new ones makes 25, while a first page of 5 leaves 5.
    if (ask.replaces)
        m_schoolList = Json::array();
    if (rows > 0) {
        // Rows are matched by "id", so a school that turns up again on a later page is not listed
        // twice.
        ListPager::appendNew(m_schoolList, page, "id");
        m_tipLabel->setHidden(true);
        m_tableView->reloadData();
        return;
    }
    // An empty first page means the filter has no schools, so the table is cleared and the tip
    // shown; an empty later page only means the end of the list, and the rows stay.
    if (ask.replaces) {
        m_tableView->reloadData();
        m_tipLabel->setHidden(false);
    } else {
        ToastChannel::show(searchNoMoreToast);
    }
}

void AddSchoolViewController::searchAnswered(const ListPager::Ask& ask, const Json& result)
{
    m_listSpinner->stopAnimating();
    ResponseEnvelope envelope(result);
    if (searchIsFailedEnvelope(envelope)) {
        m_pager.failed(ask);
        // A refused search leaves the earlier schools in place, so the mode goes back and the
        // footer may ask for pages again.
        m_isSearchMode = false;
        return;
    }
    // Here the result itself is the array of schools, unlike a page, which holds it under
    // "school". Anything else is taken as nothing found.
    const Json& found = envelope.resultInfo();
    m_pager.received(ask, found.is_array() ? found.size() : 0);
    m_schoolList = found.is_array() ? found : Json::array();
    m_tableView->reloadData();
    // The list was replaced as a whole, so the tip simply follows it: shown when empty, hidden
    // otherwise.
    m_tipLabel->setHidden(!m_schoolList.empty());
}

void AddSchoolViewController::countiesAnswered(const Json& result)
{
    m_isCountyLoading = false;
    if (m_countySpinner)
        m_countySpinner->stopAnimating();
    ResponseEnvelope envelope(result);
    if (searchIsFailedEnvelope(envelope))
        return;
    const Json& counties = json::member(envelope.resultInfo(), "county");
    Json cityId = m_cityId;
    // The counties know their city better than the screen does at the start, when m_cityId is 0.
    // If the first county has parent_id 12, the whole-city entry gets 12 too, and tapping it later
    // sets m_cityId to 12.
    if (counties.is_array() && !counties.empty())
        cityId = json::member(counties.front(), "parent_id");
    m_countyList = Json::array({ wholeCityEntry(cityId) });
    if (counties.is_array()) {
        for (const Json& county : counties)
            m_countyList.push_back(county);
    }
    // The new list may be shorter: with entry 7 selected and only 5 entries, the selection falls
    // back to 0, the whole city.
    if (m_selectedCounty >= static_cast<int>(m_countyList.size()))
        m_selectedCounty = 0;
    placeCountyGrid();
}

void AddSchoolViewController::dataFailed(const Json& error, int tag)
{
    // The request layer has told the user; each request puts its own waiting state back.
    if (tag == SchoolService::schoolListTag || tag == SchoolService::searchSchoolTag) {
        // A failure of a superseded request ends here, before it can stop the spinner or clear the
        // search mode of the request that replaced it.
        auto ask = m_pager.askOf(error);
        if (!ask)
            return;
        m_pager.failed(*ask);
    }
    switch (tag) {
    case SchoolService::schoolListTag:
        m_tableView->footer()->endRefreshing();
        m_listSpinner->stopAnimating();
        return;
    case SchoolService::searchSchoolTag:
        m_listSpinner->stopAnimating();
        m_isSearchMode = false;
        return;
    case CityAreaService::areaListTag:
        m_isCountyLoading = false;
        if (m_countySpinner)
            m_countySpinner->stopAnimating();
        return;
    default:
        return;
    }
}

// Takes the city chosen in the picker. The county belongs to the old city, so its id, highlight
// and label are reset before the requests; otherwise loadFirstPage would ask for a county outside
// the new city.
void AddSchoolViewController::seleceCityResult(const std::string& cityName, const Json& cityId)
{
    m_cityId = cityId;
    m_countyId = 0;
    m_selectedCounty = 0;
    m_cityLabel->setText(cityName);
    m_countyLabel->setText(kWholeCity);
    getAreaList();
    loadFirstPage();
}

void AddSchoolViewController::btnCityClickAction()
{
    showCountyGrid(false);
    ScreenArgs args;
    // The picker reports its choice through the delegate interface given here, which leads back to
    // seleceCityResult. Without a picker or a navigation controller nothing is pushed.
    args.setOpener<SelectCityResultDelegate>(std::static_pointer_cast<AddSchoolViewController>(shared_from_this()));
    auto picker = AppSeams::shared().screens.make("SelectCityViewController", args);
    if (picker && navigationController())
        navigationController()->pushViewController(picker, true);
}

// A second tap closes the grid. The grid and background start below the filter bar, so this button
// stays within reach while they are shown.
void AddSchoolViewController::btnCountyClickAction() { showCountyGrid(!m_isCountyGridShown); }

void AddSchoolViewController::btnUnlistedClickAction()
{
    showCountyGrid(false);
    if (auto navigation = navigationController())
        navigation->pushViewController(ApplySchoolViewController::create(), true);
}

void AddSchoolViewController::skipClickAction()
{
    if (auto app = AppDelegate::shared())
        app->loginDone("");
}

// The cancel button is shown first and coloured afterwards, so the colour is applied to the button
// now on display.
void AddSchoolViewController::searchBarTextDidBeginEditing(SearchBar& searchBar)
{
    searchBar.setShowsCancelButton(true, true);
    searchBar.cancelButton()->setTitleColor(Color::rgb(128, 128, 128), ControlState::Normal);
}

// Closes the keyboard before searching, so the results are not covered; an empty text is left for
// searchSchool to refuse.
void AddSchoolViewController::searchBarSearchButtonClicked(SearchBar& searchBar)
{
    searchBar.resignFirstResponder();
    searchBar.setShowsCancelButton(false, true);
    searchSchool(searchBar.text());
}

// Only ends the editing: the schools shown and the search mode are left as they are, and no
// request is sent.
void AddSchoolViewController::searchBarCancelButtonClicked(SearchBar& searchBar)
{
    searchBar.resignFirstResponder();
    searchBar.setShowsCancelButton(false, true);
}

int AddSchoolViewController::numberOfRowsInSection(TableView&, int) { return static_cast<int>(m_schoolList.size()); }

std::shared_ptr<TableViewCell> AddSchoolViewController::cellForRowAtIndexPath(TableView& table, const IndexPath& indexPath)
{
    // The static cast relies on buildList registering SchoolCell under this identifier; register
    // another class there and the cast has to change too.
    auto cell = std::static_pointer_cast<SchoolCell>(table.dequeueReusableCellWithIdentifier(SchoolCell::identifier, indexPath));
    const Json& school = json::at(m_schoolList, static_cast<std::size_t>(indexPath.row));
    cell->schoolName()->setText(json::text(school, "school_name"));
    cell->schoolAddr()->setText(schoolAddrText(school));
    return cell;
}

std::optional<double> AddSchoolViewController::heightForRowAtIndexPath(TableView&, const IndexPath&) { return SchoolCell::height; }

// Passes the whole school record on, so the class application starts from the same data the row
// was drawn from.
void AddSchoolViewController::didSelectRowAtIndexPath(TableView&, const IndexPath& indexPath)
{
    const Json& school = json::at(m_schoolList, static_cast<std::size_t>(indexPath.row));
    if (auto navigation = navigationController())
        navigation->pushViewController(ApplyClassViewController::initWithSchoolInfo(school), true);
}

int AddSchoolViewController::numberOfItemsInSection(CollectionView&, int) { return static_cast<int>(m_countyList.size()); }

std::shared_ptr<CollectionViewCell> AddSchoolViewController::cellForItemAtIndexPath(CollectionView& grid, const IndexPath& indexPath)
{
    auto cell = std::static_pointer_cast<searchCountyCell>(grid.dequeueReusableCellWithReuseIdentifier(searchCountyCellIdentifier, indexPath));
    // Items and m_countyList share their indexes, so comparing with m_selectedCounty is enough to
    // highlight a single cell; at the start that is entry 0.
    cell->show(json::text(json::at(m_countyList, static_cast<std::size_t>(indexPath.item())), "area_name"), indexPath.item() == m_selectedCounty);
    return cell;
}

void AddSchoolViewController::didSelectItemAtIndexPath(CollectionView&, const IndexPath& indexPath)
{
    const Json& county = json::at(m_countyList, static_cast<std::size_t>(indexPath.item()));
    m_selectedCounty = indexPath.item();
    showCountyGrid(false);
    m_countyLabel->setText(json::text(county, "area_name"));
    // Both ids come from the tapped record. The whole-city entry gives its parent_id and county 0,
    // a real county its city and its own id, and loadFirstPage then asks with the new pair.
    m_cityId = json::member(county, "parent_id");
    m_countyId = json::member(county, "id");
    loadFirstPage();
}

}
