/*
 * Runs an album grid that switches between the kindergarten's albums and custom ones. Nothing is
 * listed until the server answers the question sent by viewDidLoad; that answer builds the
 * controls and starts the loads. Service answers arrive in dataComplete or dataFailed, where a
 * pager matches a page to its request before rows change. m_albumData holds the loaded
 * kindergarten albums and m_albumCount those on display, so a search replaces the second and is
 * undone from the first. m_IsPrivateAlbum and m_isDelMode decide what a refresh, a tap or a cell
 * works on.
 */
#include "albums/list/AlbumListViewController.h"

#include "albums/list/AlbumCell.h"
#include "albums/photos/SchoolPhotoListViewController.h"
#include "albums/requests/PhotoService.h"
#include "albums/requests/PrivateAlbumService.h"
#include "albums/upload/ImageUploadManager.h"
#include "albums/upload/UploadPanel.h"
#include "core/network/HttpRequestData.h"
#include "core/network/ResponseEnvelope.h"
#include "core/network/VLBaseRequest.h"
#include "core/shell/AppDelegate.h"
#include "core/shell/ToastChannel.h"
#include "core/stores/DataManager.h"
#include "core/stores/UserInfo.h"
#include "core/stores/UserPermission.h"
#include "widgets/cells/ListEmptyView.h"

#include "platform/foundation/Format.h"
#include "platform/foundation/JsonReaders.h"
#include "platform/media/Image.h"
#include "platform/sdk/analytics/AnalyticsClient.h"
#include "platform/ui/Button.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/Window.h"

namespace vorlo {

namespace {

// Used for both the begin and the end of the page view, so the two calls name the same page.
constexpr const char* listAnalyticsPage = "相册列表";

std::int32_t toInt32(const Json& value) { return json::intValue(value); }

// The carried values of an album page request: the page it asked for and which request it was.

}

// The reference points into the answer itself or to a shared empty array, so the answer must
// outlive its use.
const Json& AlbumListViewController::listOf(const Json& answer)
{
    // Static because a reference to it is returned; a local array would be gone by the time the
    // caller read it.
    static const Json empty = Json::array();
    const Json& list = json::member(answer, "resultInfo");
    return list.is_array() ? list : empty;
}

AlbumListViewController::AlbumListViewController()
    : BaseViewController("AlbumListViewController")
{
}

AlbumListViewController::~AlbumListViewController() = default;

// Needs a shared_ptr that already owns the screen, so it can't be called from the constructor.
std::shared_ptr<AlbumListViewController> AlbumListViewController::self()
{
    return std::static_pointer_cast<AlbumListViewController>(shared_from_this());
}

// For callbacks that may run after the screen is gone: they lock it first and do nothing if that
// fails, and they don't keep the screen alive.
std::weak_ptr<AlbumListViewController> AlbumListViewController::weakSelf() { return self(); }

// The aliasing constructor gives a pointer to the BaseServiceDelegate base that shares ownership
// with the whole screen.
std::shared_ptr<BaseServiceDelegate> AlbumListViewController::serviceDelegate()
{
    return std::shared_ptr<BaseServiceDelegate>(shared_from_this(), static_cast<BaseServiceDelegate*>(this));
}

// Callers must allow for null, as finishedUpload does when no queue exists.
std::shared_ptr<ImageUploadManager> AlbumListViewController::uploadQueue() const { return ImageUploadManager::current(); }

// The nib's content: the grid, the search bar, the two delete bars and the dimming view. The grid
// and the search bar wait hidden for the tab-visibility answer.
void AlbumListViewController::loadView()
{
    BaseViewController::loadView();
    const Size screen = Screen::main().size();
    view()->setBackgroundColor(Color::rgb(240, 240, 240));

    auto bar = std::make_shared<SearchBar>(Rect { 0, 0, screen.width, 44 });
    bar->setPlaceholder("搜索相册");
    bar->setHidden(true);
    view()->addSubview(bar);
    // m_searchbar is a weak pointer, so it is the view that keeps the bar alive; the bar has to be
    // a subview before the local pointer ends.
    m_searchbar = bar;

    CollectionViewFlowLayout layout;
    layout.minimumInteritemSpacing = 10;
    layout.minimumLineSpacing = 10;
    m_albumList = std::make_shared<CollectionView>(Rect { 0, 44, screen.width, screen.height - 64 }, layout);
    m_albumList->setBackgroundColor(Color::rgb(240, 240, 240));
    m_albumList->setAlwaysBounceVertical(true);
    m_albumList->setHidden(true);
    view()->addSubview(m_albumList);

    m_popBg = std::make_shared<View>(Rect { 0, 0, screen.width, screen.height });
    m_popBg->setBackgroundColor(Color::rgb(0, 0, 0, 0.4));
    m_popBg->setHidden(true);
    view()->addSubview(m_popBg);
    // Both delete bars are parked with their top at the screen's height, just below the visible
    // edge. They are added after the dimming view so that they lie above it.
    m_delPop = PhotoDelPop::initWithCoder({ 0, screen.height, screen.width, 55 });
    m_delPop->setHidden(true);
    view()->addSubview(m_delPop);
    m_delConfirmPop = PhotoDelConfirmPop::initWithCoder({ 0, screen.height, screen.width, 110 });
    m_delConfirmPop->setHidden(true);
    view()->addSubview(m_delConfirmPop);
}

void AlbumListViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    watchDecisions();
    titleLabel()->setText(title);
    rightBtn()->setHidden(true);
    auto user = UserInfo::sharedUserInfo();
    // Names and receiver classes edited earlier are forgotten here, so displayName and
    // didSelectItemAtIndexPath start from the albums' own records.
    user->setAlbumVisibleClassDic(Json::object());
    m_delPop->setDelegrate(std::static_pointer_cast<PhotoDelPopDelegrate>(self()));
    m_delConfirmPop->setDelegrate(std::static_pointer_cast<PhotoDelPopConfirmDelegrate>(self()));
    // The question about the custom tab goes out before the controls are set up; its answer comes
    // back to dataComplete under viewTabTag and goes on to tabVisibilityAnswered.
    m_PrivateAlbumServ = std::make_shared<PrivateAlbumService>(serviceDelegate());
    m_PrivateAlbumServ->IsViewPrivateXCtab(PhotoService::deviceDigest(), user->account, json::integerValue(user->userId),
        json::integerValue(user->userType), json::integerValue(user->schoolId));
    if (auto bar = searchbar())
        bar->setBackgroundImage(Image::imageWithColor(Color::clear()));
}

// Lays out the bar and the grid for one tab or two, then runs InitView before InitData, since the
// data step reloads a grid that must already have its cell class and data source.
void AlbumListViewController::tabVisibilityAnswered(const Json& answer)
{
    const Json& info = json::member(answer, "resultInfo");
    const Json none = Json::object();
    // A resultInfo that is no object is read as an empty one, so the lookups below find no values
    // instead of failing on the wrong type.
    const Json& values = info.is_object() ? info : none;
    m_isView = json::intValue(values, "isView");
    const Size screen = Screen::main().size();
    auto bar = searchbar();
    // With the tabs shown, the top 50 points are left to them: the bar takes 50 to 94 and the grid
    // starts at 94. Without them the bar starts at 0 and the grid at 44.
    if (m_isView == 1) {
        bar->setFrame({ 0, 50, screen.width, 44 });
        m_albumList->setFrame({ 0, 94, screen.width, screen.height - 64 });
    } else {
        // With no tab to switch back, refreshes and cells must work on the kindergarten's albums.
        m_IsPrivateAlbum = false;
        bar->setFrame({ 0, 0, screen.width, 44 });
        m_albumList->setFrame({ 0, 44, screen.width, screen.height - 64 });
    }
    // -1 marks an answer without the value, which keeps it apart from a real 0.
    m_isDone = !json::member(values, "isDone").is_null() ? json::intValue(values, "isDone") : -1;
    InitView();
    InitData();
}

// Wires the controls made in loadView and reveals the bar and the grid. The data source and the
// cell class are set before the grid is shown.
void AlbumListViewController::InitView()
{
    if (m_isView == 1)
        addTabButtons();
    auto bar = searchbar();
    bar->setDelegate(std::static_pointer_cast<SearchBarDelegate>(self()));
    bar->layer()->setBorderWidth(1);
    bar->layer()->setBorderColor(Color::rgb(230, 230, 230));
    bar->setHidden(false);
    AlbumCell::registerLayouts();
    m_albumList->registerClass([](const std::string&) { return AlbumCell::create({}); }, AlbumCell::reuseIdentifier);
    m_albumList->setDataSource(std::static_pointer_cast<CollectionViewDataSource>(self()));
    m_albumList->setDelegate(std::static_pointer_cast<CollectionViewDelegate>(self()));
    m_albumList->setHidden(false);
    auto user = UserInfo::sharedUserInfo();
    const bool teacher = json::integerValue(user->userType) == 1;
    if (teacher)
        addSummaryBar();
    // Either right is enough for the button. m_hasManageButton remembers the outcome, so that
    // showManageButton, called again after uploads, doesn't reveal a button to users without the
    // rights.
    if (teacher && (UserPermission::hasAlbumAddPermission() || UserPermission::hasAlbumDelPermission())) {
        addRightButtonWithSourceImage("album-manage");
        m_hasManageButton = true;
        showManageButton();
    }
    // A tap on the screen outside the search bar puts the keyboard down.
    auto weak = weakSelf();
    auto tap = std::make_shared<TapGestureRecognizer>([weak](GestureRecognizer&) {
        if (auto screen = weak.lock())
            screen->view()->endEditing(true);
    });
    // Touches still reach the views below; otherwise this recognizer could swallow the tap that
    // opens an album.
    tap->setCancelsTouchesInView(false);
    view()->addGestureRecognizer(tap);
    // From here on viewWillAppear and finishedUpload may reload the grid; before this they leave
    // the list alone.
    m_viewBuilt = true;
    m_albumList->addHeader([weak] {
        if (auto screen = weak.lock())
            screen->headerRefreshing();
    });
    m_albumList->addFooter([weak] {
        if (auto screen = weak.lock())
            screen->footerRefreshing();
    });
}

// Shows the cached albums at once if there are any, then asks for the first page of both lists, so
// the custom albums are on their way before their tab is chosen.
void AlbumListViewController::InitData()
{
    m_isDelMode = false;
    m_albumData = Json::array();
    m_checkedIds.clear();
    m_service = std::make_shared<PhotoService>(serviceDelegate());
    auto user = UserInfo::sharedUserInfo();
    // An empty cache counts as no cache: the grid then waits for the first page instead of being
    // reloaded with nothing.
    if (auto cached = DataManager::selectAlbumData(toInt32(user->userId), toInt32(user->schoolId)); cached && cached->is_array() && !cached->empty()) {
        m_albumData = *cached;
        m_albumCount = m_albumData;
        // The cache may be older than changes already recorded in this run, so they are applied to
        // the cached rows before these are drawn. Both arrays are filled first, because
        // albumChanged works on this screen's rows.
        RecordChanges::shared().replay(RecordChanges::kAlbum, *this, &AlbumListViewController::albumChanged);
        m_albumList->reloadData();
    }
    loadList();
    m_customAlbumArr.clear();
    m_IsPrivateAlbum = false;
    sendCustomQuery(m_customPager.refresh());
}

void AlbumListViewController::loadList()
{
    ListEmptyView::dismissFromSuperView(view());
    // The same pager serves the full list and the deletable one; the flag in the query tells
    // sendAlbumPage which of the two to ask for.
    sendAlbumPage(m_pager.refresh(Json { { "deletable", false } }));
}

// The albums of a page, or those the teacher may delete: the request carries its ask, and only
// the answer of the one loading counts.
void AlbumListViewController::sendAlbumPage(const ListPager::Ask& ask)
{
    // Has to come before the request is made: the carried values are what askOf later uses to tell
    // which ask an answer belongs to.
    m_service->setParam(ask.carried());
    if (json::boolValue(ask.query, "deletable")) {
        m_service->getCanUploadAlbum(ask.page);
        return;
    }
    auto user = UserInfo::sharedUserInfo();
    m_service->getAlbum(PhotoService::deviceDigest(), user->userId, user->userType, ask.page, user->schoolId);
}

// Leaves delete mode and starts again from the first page. It needs m_service, which InitData
// creates, so it must not run before the tab answer has come.
void AlbumListViewController::reloadList()
{
    // The albums shown stay until the first page comes.
    m_isDelMode = false;
    hideDelPop();
    refreshCheck();
    m_albumList->reloadData();
    loadList();
}

// Reloads what is on display. The custom tab is tested first, so a delete mode flag has no say
// while that tab shows.
void AlbumListViewController::headerRefreshing()
{
    if (m_IsPrivateAlbum)
        reloadData();
    else if (m_isDelMode)
        loadDeleteAlbumData();
    else
        loadList();
}

void AlbumListViewController::footerRefreshing()
{
    // A page under way (the first one too) is not asked twice.
    auto& pager = m_IsPrivateAlbum ? m_customPager : m_pager;
    auto ask = pager.loadMore();
    // No request goes out, so no answer will come to stop the footer's spinner; it is stopped
    // here.
    if (!ask)
        m_albumList->footerEndRefreshing();
    else if (m_IsPrivateAlbum)
        sendCustomQuery(*ask);
    else
        sendAlbumPage(*ask);
}

void AlbumListViewController::endRefreshing()
{
    m_albumList->headerEndRefreshing();
    m_albumList->footerEndRefreshing();
}

void AlbumListViewController::showEmpty(const std::string& text, bool isPrivateAlbum)
{
    const Size screen = Screen::main().size();
    // Starts 50 points down when the tabs are shown, so the empty view doesn't cover them and the
    // user can still switch.
    ListEmptyView::show({ 0, m_isView == 1 ? 50.0 : 0.0, screen.width, screen.height - 70 }, view(), isPrivateAlbum);
    ListEmptyView::setTitleText(text);
}

// Sends an answer to its handler by tag. A page answer that its pager doesn't recognize is dropped
// whole, spinner included, because a newer request may still be running.
void AlbumListViewController::dataComplete(const Json& result, int tag)
{
    switch (tag) {
    case PrivateAlbumService::viewTabTag:
        tabVisibilityAnswered(result);
        return;
    case PhotoService::albumListTag:
        if (auto ask = m_pager.askOf(result))
            albumPageAnswered(*ask, result);
        return;
    case PhotoService::canUploadAlbumTag:
        if (auto ask = m_pager.askOf(result))
            deletableAnswered(*ask, result);
        return;
    case PrivateAlbumService::albumListTag:
        if (auto ask = m_customPager.askOf(result))
            customAlbumsAnswered(*ask, result);
        return;
    case PrivateAlbumService::updateAlbumTag:
        reloadData();
        return;
    case PhotoService::deleteAlbumTag:
        endRefreshing();
        // A refused delete shows the server's reason and returns before leaveDeleteMode, so the
        // user stays in delete mode.
        if (!ResponseEnvelope::hasSuccessResult(result)) {
            ToastChannel::show(json::description(result, "failInfo"));
            return;
        }
        leaveDeleteMode();
        setManageImage("album-manage");
        reloadList();
        return;
    case PhotoService::addAlbumTag:
        endRefreshing();
        if (!ResponseEnvelope::hasSuccessResult(result)) {
            ToastChannel::show(json::description(result, "failInfo"));
            return;
        }
        closeDialog();
        reloadList();
        return;
    default:
        endRefreshing();
    }
}

// Takes one page of the full list. An ask that replaces starts the list anew, while a later page
// is added to it; either way the screen ends up out of delete mode with the loaded albums on
// display.
void AlbumListViewController::albumPageAnswered(const ListPager::Ask& ask, const Json& answer)
{
    endRefreshing();
    if (!ResponseEnvelope::hasSuccessResult(answer)) {
        // The pager is told of the refusal as well as of a success, so that it doesn't go on
        // treating this page as loading.
        m_pager.failed(ask);
        ToastChannel::show(json::text(answer, "failInfo"));
        return;
    }
    const Json& page = listOf(answer);
    m_pager.received(ask, page.size());
    // An empty later page means the end of the list: the rows stay and a toast says so. An empty
    // first page falls through and clears the list.
    if (page.empty() && !ask.replaces) {
        ToastChannel::show(allLoadedText);
        return;
    }
    if (page.empty()) {
        // An empty kindergarten page that comes while the custom tab shows covers nothing: the
        // kindergarten tab shows its empty view when it is chosen again.
        if (!m_IsPrivateAlbum)
            showEmpty(emptyAlbumsText, false);
        m_albumData = Json::array();
    } else {
        auto user = UserInfo::sharedUserInfo();
        // The stored copy is rewritten from the first page alone; later pages are added in memory.
        // With pages of 20 albums, after two pages the grid holds 40 and the cache 20.
        if (ask.replaces) {
            m_albumData = Json::array();
            DataManager::clearAlbumData(toInt32(user->userId), toInt32(user->schoolId));
            DataManager::insertAlbumData(page, toInt32(user->userId));
        }
        // Rows are matched by id, since an album can turn up on two pages when the server's list
        // shifts between requests.
        ListPager::appendNew(m_albumData, page, "id");
    }
    m_albumCount = m_albumData;
    m_isDelMode = false;
    hideDelPop();
    refreshCheck();
    m_albumList->reloadData();
}

// A failed page is handed back to its pager. A failure that belongs to no current ask returns
// early, leaving the spinner to the load that is still running.
void AlbumListViewController::dataFailed(const Json& error, int tag)
{
    switch (tag) {
    case PhotoService::addAlbumTag:
        ToastChannel::show("添加失败");
        break;
    case PrivateAlbumService::albumListTag: {
        auto ask = m_customPager.askOf(error);
        if (!ask)
            return;
        m_customPager.failed(*ask);
        ToastChannel::show("数据获取失败，请检查网络连接！");
        break;
    }
    case PhotoService::albumListTag:
    case PhotoService::canUploadAlbumTag: {
        auto ask = m_pager.askOf(error);
        if (!ask)
            return;
        m_pager.failed(*ask);
        // A failed load of the deletable albums ends the spinner without a toast.
        if (tag == PhotoService::albumListTag)
            ToastChannel::show("数据获取失败，请检查网络连接！");
        break;
    }
    case PhotoService::deleteAlbumTag:
        ToastChannel::show("删除失败，请稍后重试");
        break;
    default:
        break;
    }
    if (m_albumList)
        endRefreshing();
}

// The grid -----------------------------------------------------------------------------------------

int AlbumListViewController::numberOfItemsInSection(CollectionView&, int)
{
    if (m_IsPrivateAlbum)
        return static_cast<int>(m_customAlbumArr.size());
    return static_cast<int>(m_albumCount.size());
}

// Two columns: the 30 points are the left and right insets and the gap between the cells, 10 each.
// On a screen 375 wide a cell is (375 - 30) / 2 = 172.5 wide and 232.5 high, the extra 60 being
// room below a square photo.
std::optional<Size> AlbumListViewController::sizeForItemAtIndexPath(CollectionView&, const IndexPath&)
{
    const double width = (Screen::main().size().width - 30) / 2;
    return Size { width, width + 60 };
}

std::optional<EdgeInsets> AlbumListViewController::insetForSectionAtIndex(CollectionView&, int)
{
    return EdgeInsets { 10, 10, 10, 10 };
}

std::shared_ptr<CollectionViewCell> AlbumListViewController::cellForItemAtIndexPath(CollectionView& collectionView, const IndexPath& indexPath)
{
    auto cell = std::dynamic_pointer_cast<AlbumCell>(collectionView.dequeueReusableCellWithReuseIdentifier(AlbumCell::reuseIdentifier, indexPath));
    if (!cell || !cell->photo)
        return cell;
    if (m_IsPrivateAlbum)
        configureCustomCell(*cell, indexPath.item());
    else
        configureKindergartenCell(*cell, indexPath.item());
    return cell;
}

// Edits are stored under the album's id, so for id 21 the key is "albumName21". A missing or empty
// edit falls back to the record's name.
std::string AlbumListViewController::displayName(const Json& album)
{
    const Json& edited = json::member(UserInfo::sharedUserInfo()->albumVisibleClassDic(), format("albumName%@", json::description(album, "id")));
    const std::string name = json::description(edited);
    return edited.is_null() || name.empty() ? json::text(album, "name") : name;
}

bool AlbumListViewController::hasNewPhoto(const Json& album)
{
    // A cached row without a photo keeps the time as empty text.
    const Json& last = json::member(album, "lastPhotoTime");
    if (last.is_null() || json::description(last).empty())
        return false;
    const Json& seen = json::member(UserInfo::sharedUserInfo()->albumDic(), format("album%@", json::description(album, "id")));
    // The times are compared as text, which matches time order when both have the same fixed-width
    // layout with the largest unit first: "2024-01-09" sorts before "2024-01-10". An album never
    // opened counts as new, and equal times do not.
    return seen.is_null() || json::description(seen) < json::description(last);
}

// Cells are reused, by the custom tab too, so each control is set in both directions here;
// anything left out would keep the look of the album shown before.
void AlbumListViewController::configureKindergartenCell(AlbumCell& cell, int row)
{
    if (row < 0 || static_cast<std::size_t>(row) >= m_albumCount.size())
        return;
    const Json& album = m_albumCount[static_cast<std::size_t>(row)];
    cell.stateLabel->setHidden(true);
    cell.agreeBt->setHidden(true);
    cell.cakanBt->setHidden(true);
    cell.checkBox->setHidden(!m_isDelMode);
    cell.maskView->setHidden(!m_isDelMode);
    if (m_isDelMode) {
        // Selection is kept by album id, so it follows the album when rows move. The tag carries
        // the row, as checkedChange is given a row and not an id.
        cell.checkBox->setCheck(m_checkedIds.count(json::description(album, "id")) > 0);
        cell.checkBox->setTag(row);
        cell.checkBox->setDelegrate(std::static_pointer_cast<UICheckBoxDelegate>(self()));
    }
    cell.photo->setImageWithURL(UserInfo::getImgUrl(json::member(album, "logo")), Image::imageNamed("default-image-small"));
    const std::string name = displayName(album);
    cell.readNum->setText(format("共%@张", json::text(album, "photoNumber")));
    if (hasNewPhoto(album)) {
        // The leading spaces keep the name off the mark drawn before it.
        cell.title->setTitle(format("  %@", name), ControlState::Normal);
        cell.title->setImage(Image::imageNamed("photo_new"), ControlState::Normal);
    } else {
        cell.title->setTitle(name, ControlState::Normal);
        cell.title->setImage(nullptr, ControlState::Normal);
    }
    // Iterates over a copy, because removing a recognizer changes the cell's own list during the
    // loop.
    for (const auto& recognizer : std::vector(cell.gestureRecognizers()))
        cell.removeGestureRecognizer(recognizer);
}

void AlbumListViewController::didSelectItemAtIndexPath(CollectionView&, const IndexPath& indexPath)
{
    if (m_IsPrivateAlbum) {
        openCustomAlbum(indexPath.item());
        return;
    }
    const int row = indexPath.item();
    if (row < 0 || static_cast<std::size_t>(row) >= m_albumCount.size())
        return;
    const Json& album = m_albumCount[static_cast<std::size_t>(row)];
    if (m_isDelMode) {
        const std::string id = json::description(album, "id");
        // A tap on the cell works like its checkbox: an id not yet selected is passed as true, a
        // selected one as false. The reload then redraws the box.
        checkedChange(m_checkedIds.count(id) == 0, row);
        m_albumList->reloadData();
        return;
    }
    const std::string id = json::description(album, "id");
    const Json& edited = json::member(UserInfo::sharedUserInfo()->albumVisibleClassDic(), format("receiverClass%@", id));
    // Stays without a value when neither source has one. An empty edit is passed over in favour of
    // the record, but an empty text in the record is handed on as it is.
    std::optional<std::string> classes;
    if (!edited.is_null() && !json::description(edited).empty())
        classes = json::description(edited);
    else if (!json::member(album, "receiverClass").is_null())
        classes = json::description(album, "receiverClass");
    auto list = std::make_shared<SchoolPhotoListViewController>(id, displayName(album), classes);
    if (auto navigation = navigationController())
        navigation->pushViewController(list, true);
}

// Search -------------------------------------------------------------------------------------------

void AlbumListViewController::searchBarTextDidBeginEditing(SearchBar& bar)
{
    bar.setShowsCancelButton(true, true);
    bar.cancelButton()->setTitleColor(Color::rgb(128, 128, 128), ControlState::Normal);
}

// Searches on each change of the text, without waiting for the search button. Clearing the field
// ends the search and brings the full list back.
void AlbumListViewController::searchBarTextDidChange(SearchBar& bar, const std::string& text)
{
    if (text.empty()) {
        endSearch();
        bar.setShowsCancelButton(false, true);
        return;
    }
    sendSearch(text);
}

void AlbumListViewController::searchBarSearchButtonClicked(SearchBar& bar)
{
    if (!bar.text().empty())
        sendSearch(bar.text());
}

void AlbumListViewController::searchBarCancelButtonClicked(SearchBar& bar)
{
    bar.setShowsCancelButton(false, true);
    endSearch();
}

void AlbumListViewController::scrollViewWillBeginDragging(ScrollView&) { view()->endEditing(true); }

void AlbumListViewController::sendSearch(const std::string& text)
{
    m_searchbarText = text;
    // Typing "ab" sends "a" as serial 1 and "ab" as serial 2. If the answer to "a" comes last, its
    // 1 no longer equals m_searchSerial and it is dropped.
    const unsigned serial = ++m_searchSerial;
    HttpRequestData request;
    request.data["albumName"] = text;
    auto weak = weakSelf();
    VLBaseRequest::requestDictionaryWithPostURL("app/album/queryAlbumByName", request.data,
        [weak, serial](const Json& answer) {
            if (auto screen = weak.lock())
                screen->searchAnswered(serial, &answer);
        },
        [weak, serial] {
            if (auto screen = weak.lock())
                screen->searchAnswered(serial, nullptr);
        });
}

// Only the answer to the newest search shows; one that arrives after a newer search was sent, or
// after the search was ended, is dropped.
void AlbumListViewController::searchAnswered(unsigned serial, const Json* answer)
{
    if (serial != m_searchSerial)
        return;
    if (!answer) {
        ToastChannel::show(PhotoService::networkFailureToast);
        return;
    }
    if (!ResponseEnvelope::hasSuccessResult(*answer)) {
        ToastChannel::show(json::description(*answer, "failInfo"));
        return;
    }
    const Json& found = listOf(*answer);
    if (found.empty()) {
        ToastChannel::show(noSearchResultText);
        m_albumCount = m_albumData;
    } else {
        m_albumCount = found;
    }
    m_albumList->reloadData();
}

void AlbumListViewController::endSearch()
{
    // Raising the serial without sending anything makes the answers still on their way outdated,
    // so none can replace the list restored below.
    ++m_searchSerial;
    if (auto bar = searchbar())
        bar->resignFirstResponder();
    view()->endEditing(true);
    m_albumCount = m_albumData;
    m_albumList->reloadData();
}

// Appearing, uploads and back ----------------------------------------------------------------------

void AlbumListViewController::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    AnalyticsClient::shared().beginLogPageView(listAnalyticsPage);
    if (json::integerValue(UserInfo::sharedUserInfo()->userType) == 1)
        showUploadButton();
    // On the first appearance the tab answer may not have come yet, and the grid then has no rows
    // or service to work with.
    if (!m_viewBuilt)
        return;
    auto app = AppDelegate::shared();
    if (app && app->flags().isPhotoNeedRefresh) {
        // Cleared before the reload so that one change causes one reload and not another at the
        // next appearance.
        app->flags().isPhotoNeedRefresh = false;
        reloadList();
    } else {
        // No request is needed here: redrawing is enough to pick up names edited and photos seen
        // on the screen just left.
        m_albumList->reloadData();
    }
    if (m_IsPrivateAlbum)
        reloadData();
}

void AlbumListViewController::viewWillDisappear(bool animated)
{
    BaseViewController::viewWillDisappear(animated);
    AnalyticsClient::shared().endLogPageView(listAnalyticsPage);
}

// The upload button is hidden when the screen has gone; viewWillAppear lends it again for a
// teacher.
void AlbumListViewController::viewDidDisappear(bool animated)
{
    BaseViewController::viewDidDisappear(animated);
    if (m_uploadPhotoButton)
        m_uploadPhotoButton->setHidden(true);
}

void AlbumListViewController::showManageButton()
{
    if (m_hasManageButton && rightBtn())
        rightBtn()->setHidden(false);
}

void AlbumListViewController::showUploadButton()
{
    auto weak = weakSelf();
    UploadPanel::lend(m_uploadPhotoButton, *this, std::static_pointer_cast<ImageUploadManagerDelegate>(self()), [weak] {
        if (auto screen = weak.lock())
            screen->showImageUploadManager();
    });
}

void AlbumListViewController::showImageUploadManager() { UploadPanel::open(*this, m_uploadPhotoButton); }

// The button, the manage button and the title are put back in the callback given to slideOut,
// which does nothing if the screen is gone by then.
void AlbumListViewController::hideImageUploadManager()
{
    auto weak = weakSelf();
    UploadPanel::slideOut(uploadQueue(), [weak] {
        auto list = weak.lock();
        if (!list)
            return;
        if (list->m_uploadPhotoButton)
            list->m_uploadPhotoButton->setHidden(false);
        list->showManageButton();
        list->titleLabel()->setText("相册");
    });
}

void AlbumListViewController::finishedUpload(const std::string&, bool needRefresh)
{
    auto queue = uploadQueue();
    // With no tasks left, or no queue, the upload controls go away and the manage button returns.
    // While tasks remain they stay, even though one upload has finished.
    if (!queue || queue->taskCount() == 0) {
        if (m_uploadPhotoButton)
            m_uploadPhotoButton->setHidden(true);
        if (queue)
            queue->setHidden(true);
        showManageButton();
    }
    if (needRefresh && m_viewBuilt)
        reloadList();
}

// The upload panel gets the back press first; if it takes it, the screen stays, and otherwise the
// usual back step follows.
void AlbumListViewController::backClick()
{
    if (UploadPanel::takeBack(*this, m_uploadPhotoButton, [this] { hideImageUploadManager(); }))
        return;
    BaseViewController::backClick();
}

}
