/*
 * Finds places near the user or by keyword and opens the publish screen with the one chosen. The
 * first located position is turned into an address, the address into a city and a keyword, and
 * these start the first search; typed keywords reuse that city. Each search page goes through
 * askPage, which queues the ask in m_pending, and didFindPlaces pairs it with its answer. The
 * pager decides which page comes next and whether an answer is still current. Service answers are
 * heard only between viewWillAppear and viewWillDisappear.
 */
#include "info/location/LocationSearchViewController.h"

#include "core/shell/AppSeams.h"
#include "core/shell/ToastChannel.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/JsonReaders.h"
#include "platform/foundation/Log.h"
#include "platform/media/Image.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"

namespace vorlo {

namespace {

constexpr std::string_view kCityMark = "市";
constexpr std::string_view kProvinceMark = "省";
constexpr const char* kRowIdentifier = "LocationSearchCell";

// The text split at every `mark`, as the platform's string splitting does (empty pieces kept).
std::vector<std::string> splitAt(const std::string& text, std::string_view mark)
{
    // A text without the mark comes back whole as one piece, so the result is never empty. A text
    // that ends with the mark gives an empty last piece.
    std::vector<std::string> pieces;
    std::size_t from = 0;
    for (std::size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, from)) {
        pieces.push_back(text.substr(from, at - from));
        // Moves on by the mark's length in bytes, since one Chinese character takes several in
        // UTF-8.
        from = at + mark.size();
    }
    pieces.push_back(text.substr(from));
    return pieces;
}

std::string coordinateText(const Coordinate& location)
{
    return "lat " + std::to_string(location.latitude) + ",long " + std::to_string(location.longitude);
}

}

// For "广东省深圳市南山区" the first split gives "广东省深圳" and "南山区", and the second takes "深圳" out of the
// first piece: city "深圳", keyword "南山区". "北京市朝阳区" has no province mark, so the city is the whole
// first piece, "北京".
std::optional<LocationSearchViewController::AddressParts> LocationSearchViewController::splitAddress(const std::string& address)
{
    const auto parts = splitAt(address, kCityMark);
    if (parts.size() < 2)
        return std::nullopt;
    const auto provinces = splitAt(parts[0], kProvinceMark);
    // The keyword is the piece up to the next "市", if there is one, and is empty when the address
    // ends with the first.
    return AddressParts { provinces.size() >= 2 ? provinces[1] : parts[0], parts[1] };
}

LocationSearchViewController::LocationSearchViewController() = default;

// Ends the position watch if the screen goes before an address lookup was answered. The service is
// null when the view was never loaded.
LocationSearchViewController::~LocationSearchViewController()
{
    if (m_locationService)
        m_locationService->stopWatching();
}

void LocationSearchViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    auto self = std::static_pointer_cast<LocationSearchViewController>(shared_from_this());
    titleLabel()->setText(kTitle);
    const Size screen = Screen::main().size();

    m_tableView = std::make_shared<TableView>(Rect { 0, 50, screen.width, screen.height - 64 }, TableViewStyle::Plain);
    m_tableView->setDataSource(std::static_pointer_cast<TableViewDataSource>(self));
    m_tableView->setDelegate(std::static_pointer_cast<TableViewDelegate>(self));
    view()->addSubview(m_tableView);

    m_noData = std::make_shared<Label>(Rect { 10, 50, screen.width - 20, 30 });
    m_noData->setBackgroundColor(Color::whiteColor());
    m_noData->setText(kNoData);
    m_noData->setHidden(true);
    view()->addSubview(m_noData);

    m_keyArr.clear();
    m_addressArr.clear();
    locationSearch();

    // The table belongs to this screen and keeps the footer's callback, so a strong pointer in it
    // would form a cycle and the screen would never be freed.
    std::weak_ptr<LocationSearchViewController> weak = self;
    m_tableView->addFooter([weak] {
        if (auto screen = weak.lock())
            screen->poiSearchNextPage(screen->m_myCity, screen->m_seatchStr);
    });
    addSearchView();
}

// The services get no delegate here; viewWillAppear attaches the screen to all three, so this has
// to run first, from viewDidLoad.
void LocationSearchViewController::locationSearch()
{
    m_locationService = LocationService::create();
    m_locationService->startWatching();
    m_geocoder = ReverseGeocoder::create();
    m_placeSearch = PlaceSearch::create();
}

void LocationSearchViewController::addSearchView()
{
    auto self = std::static_pointer_cast<LocationSearchViewController>(shared_from_this());
    const double width = Screen::main().size().width;
    auto bar = std::make_shared<View>(Rect { 0, 0, width, 50 });
    bar->setBackgroundColor(Color::rgb(236, 236, 236));
    view()->addSubview(bar);

    auto field = std::make_shared<ImageView>(Rect { 10, 10, width - 100, 30 });
    field->setImage(Image::imageNamed("search"));
    bar->addSubview(field);

    m_searchText = std::make_shared<TextField>(Rect { 30, 10, width - 90, 30 });
    m_searchText->setDelegate(std::static_pointer_cast<TextFieldDelegate>(self));
    bar->addSubview(m_searchText);

    m_searchButton = std::make_shared<Button>(ButtonType::Custom, Rect { width - 80, 10, 70, 30 });
    m_searchButton->setTitle("搜索", ControlState::Normal);
    m_searchButton->setBackgroundColor(Color::rgb(28, 210, 159));
    m_searchButton->titleLabel()->setFont(Font::systemFont(12));
    m_searchButton->layer()->setCornerRadius(3);
    m_searchButton->addTarget(this, &LocationSearchViewController::searchBtClick, ControlEvent::TouchUpInside);
    bar->addSubview(m_searchButton);
}

void LocationSearchViewController::setServiceDelegates(bool attach)
{
    // askPage reads this flag to know whether an answer can arrive at all. It has to change
    // together with the delegates.
    m_hearing = attach;
    auto self = std::static_pointer_cast<LocationSearchViewController>(shared_from_this());
    if (m_locationService)
        m_locationService->setDelegate(attach ? std::weak_ptr<LocationServiceDelegate>(self) : std::weak_ptr<LocationServiceDelegate>());
    if (m_geocoder)
        m_geocoder->setDelegate(attach ? std::weak_ptr<ReverseGeocoderDelegate>(self) : std::weak_ptr<ReverseGeocoderDelegate>());
    if (m_placeSearch)
        m_placeSearch->setDelegate(attach ? std::weak_ptr<PlaceSearchDelegate>(self) : std::weak_ptr<PlaceSearchDelegate>());
}

void LocationSearchViewController::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    setServiceDelegates(true);
}

void LocationSearchViewController::viewWillDisappear(bool animated)
{
    BaseViewController::viewWillDisappear(animated);
    setServiceDelegates(false);
    // The answers under way go to nobody now.
    m_pending.clear();
    // The pager is cancelled along with the queue. Otherwise it would go on waiting for a page
    // whose answer can no longer be matched, and later pulls would ask for nothing.
    m_pager.cancel();
    if (m_tableView)
        m_tableView->footerEndRefreshing();
}

void LocationSearchViewController::didUpdateLocation(LocationService&, const Coordinate& location)
{
    Log::info(kLogTag, coordinateText(location));
    // Positions may keep coming until the first address answer sets m_located. If a lookup could
    // not be sent, the flag is still false and the next position tries again.
    if (m_located || !m_geocoder)
        return;
    const bool sent = m_geocoder->reverseGeocode(location);
    Log::info(kLogTag, sent ? "反geo检索发送成功" : "反geo检索发送失败");
}

void LocationSearchViewController::didFailToLocate(LocationService&, const std::string&) { Log::info(kLogTag, "location error"); }

void LocationSearchViewController::didReverseGeocode(ReverseGeocoder&, const GeocodedAddress& result, MapSearchError error)
{
    // Set before the error test, so a failed lookup also ends the locating. The city then stays as
    // it was, and the user can still search by keyword.
    m_located = true;
    if (m_locationService)
        m_locationService->stopWatching();
    if (error != MapSearchError::NoError)
        return;
    Log::info(kLogTag, "地址:" + result.address);
    // An address without "市" names no city: nothing is searched until the user types a keyword.
    const auto parts = splitAddress(result.address);
    if (!parts)
        return;
    m_myCity = parts->city;
    m_seatchStr = parts->keyword;
    // Both values are kept in members because searchBtClick later combines the same city with a
    // typed keyword.
    poiSearch(m_myCity, m_seatchStr);
}

void LocationSearchViewController::askPage(const ListPager::Ask& ask)
{
    if (!m_placeSearch)
        return;
    // City and keyword are read from the ask and not from the members, so a following page repeats
    // the query it belongs to even if m_seatchStr has changed meanwhile.
    const bool sent = m_placeSearch->searchInCity(CitySearch { ask.page, pageSize, json::text(ask.query, "city"), json::text(ask.query, "keyword") });
    Log::info(kLogTag, sent ? "城市内检索发送成功" : "城市内检索发送失败");
    if (!sent) {
        // No answer will come for an ask that was not sent, so it is reported as failed and the
        // footer is released at once. It must not enter m_pending, or the following answers would
        // be paired with the wrong asks.
        m_pager.failed(ask);
        if (m_tableView)
            m_tableView->footerEndRefreshing();
        return;
    }
    // Asked while the screen is hidden, the answer goes to nobody.
    if (m_hearing)
        m_pending.push_back(ask);
    else
        m_pager.cancel();
}

// refresh gives the ask for a first page, whose answer replaces the rows instead of adding to
// them.
void LocationSearchViewController::poiSearch(const std::string& city, const std::string& keyword)
{
    // A new search supersedes a page under way.
    askPage(m_pager.refresh(Json { { "city", city }, { "keyword", keyword } }));
}

// The two arguments are not used: the pager keeps the query of the current search and supplies it
// with the next page.
void LocationSearchViewController::poiSearchNextPage(const std::string&, const std::string&)
{
    // The next page of the search shown; a page under way is not asked twice. The page moves on
    // only once the asked one has brought places: a failed or empty pull asks the same page again.
    if (auto ask = m_pager.loadMore())
        askPage(*ask);
    else if (m_tableView)
        m_tableView->footerEndRefreshing();
}

// Only the keyword changes here. The city is still the one found by locating, or empty if none was
// found.
void LocationSearchViewController::searchBtClick()
{
    // The places shown stay until the new search's first page comes.
    m_seatchStr = m_searchText->text();
    poiSearch(m_myCity, m_seatchStr);
}

void LocationSearchViewController::didFindPlaces(PlaceSearch&, const PlaceResult& result, MapSearchError error)
{
    // An empty queue means that the asks were dropped when the screen was hidden, so a late answer
    // is ignored.
    if (m_pending.empty())
        return;
    // The answer is not matched by any id but by position: the oldest ask is taken, which relies
    // on answers arriving in the order of the asks.
    const ListPager::Ask ask = m_pending.front();
    m_pending.pop_front();
    // A superseded ask is removed from the queue before it is ignored. If it stayed, the answer of
    // the newer search would be paired with it.
    if (!m_pager.isCurrent(ask))
        return;
    // The pager hears the outcome before the test for a left screen, so its page state is settled
    // even when nothing is drawn.
    if (error == MapSearchError::NoError)
        m_pager.received(ask, result.places.size());
    else
        m_pager.failed(ask);
    if (hasBeenLeft())
        return;
    switch (error) {
    case MapSearchError::NoError:
        // A first page clears both lists; a later page adds its places below the rows already
        // there.
        if (ask.replaces) {
            m_keyArr.clear();
            m_addressArr.clear();
        }
        for (const Place& place : result.places) {
            m_keyArr.push_back(place.name);
            m_addressArr.push_back(place.address);
            Log::info(kLogTag, place.name);
            Log::info(kLogTag, place.address);
        }
        m_tableView->reloadData();
        m_tableView->footerEndRefreshing();
        m_noData->setHidden(true);
        m_tableView->setHidden(false);
        break;
    case MapSearchError::ResultNotFound:
        m_tableView->footerEndRefreshing();
        // A search that finds nothing replaces the places of the search before.
        if (ask.replaces) {
            m_keyArr.clear();
            m_addressArr.clear();
            m_tableView->reloadData();
        }
        // The notice takes the table's place only when no rows are left. A later page that finds
        // nothing keeps the earlier rows visible.
        if (m_keyArr.empty()) {
            m_noData->setHidden(false);
            m_tableView->setHidden(true);
        }
        break;
    case MapSearchError::AmbiguousStartPoint:
        Log::info(kLogTag, "起始点有歧义");
        m_tableView->footerEndRefreshing();
        break;
    // Other errors keep the rows as they are, so the user can pull or search again after the
    // toast.
    default:
        m_tableView->footerEndRefreshing();
        ToastChannel::show(kSearchFailure);
        break;
    }
}

bool LocationSearchViewController::textFieldShouldReturn(TextField& field)
{
    field.resignFirstResponder();
    return true;
}

// The names set the row count. didFindPlaces fills and clears both lists together, so one index
// gives a place's name and its address.
int LocationSearchViewController::numberOfRowsInSection(TableView&, int) { return int(m_keyArr.size()); }

std::shared_ptr<TableViewCell> LocationSearchViewController::cellForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath)
{
    auto cell = tableView.dequeueReusableCellWithIdentifier(kRowIdentifier);
    if (!cell)
        cell = std::make_shared<TableViewCell>(TableViewCellStyle::Subtitle, kRowIdentifier);
    const auto row = std::size_t(indexPath.row);
    // The index is checked against each list separately, and a row beyond the end shows empty
    // text.
    cell->textLabel()->setText(row < m_keyArr.size() ? m_keyArr[row] : std::string());
    cell->detailTextLabel()->setText(row < m_addressArr.size() ? m_addressArr[row] : std::string());
    cell->detailTextLabel()->setTextColor(Color::white(0.67));
    return cell;
}

void LocationSearchViewController::didSelectRowAtIndexPath(TableView& tableView, const IndexPath& indexPath)
{
    // Deselected first, so the row does not stay marked when the tap leads nowhere.
    tableView.deselectRowAtIndexPath(indexPath, true);
    const auto row = std::size_t(indexPath.row);
    if (row >= m_keyArr.size() || !navigationController())
        return;
    // Just the place's name is handed on, not its address. This screen goes along as the opener,
    // through which publishComplete comes back.
    ScreenArgs args(Json { { "addressSearch", m_keyArr[row] } });
    args.setOpener<ZoneContentPublishDelegate>(std::static_pointer_cast<LocationSearchViewController>(shared_from_this()));
    // The factory may give no screen for the name, and then nothing is pushed.
    if (auto post = AppSeams::shared().screens.make("PublishLocationViewController", args))
        navigationController()->pushViewController(post, true);
}

// Passes the completion on to this screen's own delegate. The reference is weak, so if that object
// is gone the call ends here.
void LocationSearchViewController::publishComplete()
{
    if (auto zone = m_delegate.lock())
        zone->publishComplete();
}

}
