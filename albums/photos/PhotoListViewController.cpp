/*
 * Shows the photos of one album as a grid and handles paging, the full-size browser, delete
 * selection and the submit bar. loadView builds the views; viewDidLoad attaches observers and
 * services and asks for the first page; answers return through dataComplete, which picks a handler
 * by tag. The handlers replace or extend the photo array, leave delete mode and reload the grid.
 * m_isPrivateAlbum chooses which array and which service are used, so it has to be set before the
 * view loads. Item numbers and photo indexes differ by one while showsAddCell is true, so code
 * that turns one into the other has to ask it.
 */
#include "albums/photos/PhotoListViewController.h"

#include "albums/browser/PhotoBrowser.h"
#include "albums/browser/PrivatePhotoBrowser.h"
#include "albums/photos/SchoolPhotoBaseViewController.h"
#include "albums/requests/AlbumService.h"
#include "albums/requests/CustomAlbumMode.h"
#include "albums/requests/PhotoService.h"
#include "albums/requests/PrivateAlbumService.h"
#include "core/media/ImageUtils.h"
#include "core/network/ResponseEnvelope.h"
#include "core/network/SendLedger.h"
#include "core/shell/AppDelegate.h"
#include "core/shell/ToastChannel.h"
#include "core/stores/UserInfo.h"
#include "core/stores/UserPermission.h"
#include "widgets/cells/ListEmptyView.h"
#include "widgets/cells/PhotoCell.h"

#include "platform/foundation/Format.h"
#include "platform/foundation/JsonReaders.h"
#include "platform/foundation/Text.h"
#include "platform/media/Image.h"
#include "platform/sdk/analytics/AnalyticsClient.h"
#include "platform/ui/Button.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

namespace vorlo {

namespace {

// The carried value that names a photo page request of a custom album.

constexpr const char* kGridReuse = "PhotoCell";
// The add cell has a pool of its own, so that it never takes over a photo's load under way.
constexpr const char* kGridAddReuse = "PhotoAddCell";
constexpr double kGridBottomBarHeight = 60;
// Green marks a button that takes taps, even in the too-many state, where a tap just shows a
// toast. kSendGrey is the colour of an open album's button until its first page is answered, and
// kGridLightGrey that of one that cannot be sent.
const Color kSendGreen = Color::rgb(27, 199, 107);
const Color kSendGrey = Color::rgb(193, 193, 193);
const Color kGridLightGrey = Color::white(2.0 / 3.0);
const Color kRejectRed = Color::rgb(255, 0, 0);

Size gridScreenSize() { return Screen::main().size(); }

const Json& gridResultInfo(const Json& answer) { return json::member(answer, "resultInfo"); }

}

PhotoListViewController::PhotoListViewController() = default;

PhotoListViewController::~PhotoListViewController() = default;

std::shared_ptr<PhotoListViewController> PhotoListViewController::self()
{
    // shared_from_this needs a shared_ptr that already owns the object, so neither this nor
    // serviceDelegate may be called from the constructor.
    return std::static_pointer_cast<PhotoListViewController>(shared_from_this());
}

std::shared_ptr<BaseServiceDelegate> PhotoListViewController::serviceDelegate()
{
    // The aliasing constructor makes a pointer to the BaseServiceDelegate part that shares
    // ownership with the whole screen, so holding it keeps the screen alive.
    return std::shared_ptr<BaseServiceDelegate>(shared_from_this(), static_cast<BaseServiceDelegate*>(this));
}

PrivateAlbumService& PhotoListViewController::privateAlbumServ()
{
    // Made on first use and then kept, so the setParam and the request that follows it in
    // requestCustomPage reach the same service object.
    if (!m_PrivateAlbumServ)
        m_PrivateAlbumServ = std::make_shared<PrivateAlbumService>(serviceDelegate());
    return *m_PrivateAlbumServ;
}

bool PhotoListViewController::isTeacher() const { return json::integerValue(UserInfo::sharedUserInfo()->userType) == 1; }

// Gates the add cell and the delete button. The submit bar asks for isTeacher alone, so a teacher
// without the edit right still gets the bar.
bool PhotoListViewController::isEditor() const { return isTeacher() && UserPermission::hasAlbumEditPermission(); }

bool PhotoListViewController::isClosed() const
{
    // Reads the status set by the opener or by showSubmitted. The status in m_modelData is not
    // looked at here; customPageAnswered checks that one too.
    return m_albumStatus == CustomAlbumMode::statusSubmitted || m_albumStatus == statusClosedByServer;
}

bool PhotoListViewController::showsAddCell() const
{
    // The closed states count for a custom album alone; in class mode the edit right decides. When
    // the result changes, every item number shifts by one, so the grid must be reloaded, as
    // showSubmitted does.
    return m_isPrivateAlbum ? isEditor() && !isClosed() : isEditor();
}

// Counts photos without the add cell, so it is the bound for photo indexes and not for item
// numbers.
std::size_t PhotoListViewController::photoCount() const { return m_isPrivateAlbum ? m_customPhotos.size() : m_classPhotos.size(); }

// Set-up --------------------------------------------------------------------------------------------

void PhotoListViewController::loadView()
{
    BaseViewController::loadView();
    const Size screen = gridScreenSize();
    const double height = screen.height - 64;
    view()->setBackgroundColor(Color::whiteColor());
    CollectionViewFlowLayout layout;
    layout.minimumInteritemSpacing = 5;
    layout.minimumLineSpacing = 5;
    m_photoList = std::make_shared<CollectionView>(Rect { 0, 0, screen.width, height }, layout);
    m_photoList->setBackgroundColor(Color::whiteColor());
    m_photoList->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    view()->addSubview(m_photoList);
    // Placed with its top edge at the bottom of the screen and hidden, so nothing of it shows
    // until delete mode brings it up.
    m_delPop = PhotoDelPop::initWithCoder({ 0, screen.height, screen.width, 55 });
    m_delPop->setHidden(true);
    // The bar's cancel control, where the bar's counter would stand.
    m_delCancelButton = std::make_shared<Button>(ButtonType::Custom, Rect { 10, 10, 80, 35 });
    m_delCancelButton->setTitle("取消", ControlState::Normal);
    m_delCancelButton->setTitleColor(Color::rgb(102, 102, 102), ControlState::Normal);
    m_delCancelButton->titleLabel()->setFont(Font::systemFont(16));
    // The bar holds the button as a subview and the button holds this action, so a strong pointer
    // here would close a cycle and keep the bar alive.
    std::weak_ptr<PhotoDelPop> bar = m_delPop;
    m_delCancelButton->addTarget([bar](Control&) {
        if (auto pop = bar.lock())
            pop->cancelClick();
    }, ControlEvent::TouchUpInside, m_delPop.get());
    m_delPop->addSubview(m_delCancelButton);
    view()->addSubview(m_delPop);
    // Added after the delete bar and before the confirmation, so the dimming lies over the grid
    // and the bar while the confirmation stays in front of it.
    m_popBg = std::make_shared<View>(Rect { 0, 0, screen.width, height });
    m_popBg->setBackgroundColor(Color::rgb(0, 0, 0, 0.4));
    m_popBg->setHidden(true);
    view()->addSubview(m_popBg);
    m_delConfirmPop = PhotoDelConfirmPop::initWithCoder({ 0, screen.height, screen.width, 140 });
    m_delConfirmPop->setHidden(true);
    view()->addSubview(m_delConfirmPop);
}

void PhotoListViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    std::weak_ptr<PhotoListViewController> weak = self();
    // Answers under another album's key are dropped, as is one that comes before initBottomView
    // has made the button. A failed answer turns the button on again unless the state is not
    // sendable, so the submit can be repeated.
    m_decisionWatch = SendLedger::shared().observe([weak](const std::string& key, const Json& answer) {
        auto grid = weak.lock();
        if (!grid || !grid->m_sendBt || key != PrivateAlbumService::decisionKey(Json(grid->m_selectId)))
            return;
        // Submitted from any grid of this album: it is not offered again here.
        if (ResponseEnvelope::hasSuccessResult(answer) && grid->m_sendBtState != SendNotSendable)
            grid->showSubmitted();
        else
            grid->m_sendBt->setEnabled(grid->m_sendBtState != SendNotSendable);
    });
    // Both kinds of change end in photoChanged; the mode decides which kind is heard. The token is
    // kept in a member so that the subscription belongs to this screen.
    m_photoChanges = RecordChanges::shared().hear(m_isPrivateAlbum ? RecordChanges::kCustomPhoto : RecordChanges::kPhoto, weak,
        &PhotoListViewController::photoChanged);
    // These must exist before loadList at the end of this method, and viewDidDisappear uses them
    // without a null check.
    m_photoService = std::make_shared<PhotoService>(serviceDelegate());
    m_albumService = std::make_shared<AlbumService>(serviceDelegate());
    auto user = UserInfo::sharedUserInfo();
    // The two dictionaries belong to the shared user object and not to this screen, so opening a
    // grid clears them for other users of that object too.
    user->setPhotoCollectDic(nullptr);
    user->setPrivatePhotoCollectDic(nullptr);
    m_isDelMode = false;
    m_isDelEnable = true;
    m_customPhotos.clear();
    m_classPhotos = Json::array();
    m_photoCheck.clear();

    // Layouts and both identifiers are registered before the data source is set, because
    // cellForItemAtIndexPath dequeues by these identifiers.
    PhotoCell::registerLayouts();
    for (const char* identifier : { kGridReuse, kGridAddReuse })
        m_photoList->registerClass([](const std::string&) { return PhotoCell::create({}); }, identifier);
    auto screen = self();
    m_photoList->setDataSource(std::static_pointer_cast<CollectionViewDataSource>(screen));
    m_photoList->setDelegate(std::static_pointer_cast<CollectionViewDelegate>(screen));
    m_delPop->setDelegrate(std::static_pointer_cast<PhotoDelPopDelegrate>(screen));
    m_delConfirmPop->setDelegrate(std::static_pointer_cast<PhotoDelPopConfirmDelegrate>(screen));

    titleLabel()->setText(m_selectName);
    titleLabel()->setFont(Font::boldSystemFont(17));
    if (m_isPrivateAlbum) {
        // The name handed over by the opener may be older than a rename told since.
        m_albumChanges = RecordChanges::shared().hear(RecordChanges::kCustomAlbum, weak, &PhotoListViewController::albumRenamed);
        // Runs after the title was set from m_selectName; the other way round, the opener's name
        // would overwrite the replayed one.
        RecordChanges::shared().replay(RecordChanges::kCustomAlbum, *this, &PhotoListViewController::albumRenamed);
    }
    if (isEditor()) {
        rightBtn()->setBackgroundImage(ImageUtils::scaleImage(Image::imageNamed("del.png"), Size { 44, 44 }), ControlState::Normal);
        std::weak_ptr<PhotoListViewController> weak = screen;
        rightBtn()->addTarget([weak](Control&) {
            if (auto grid = weak.lock())
                grid->delPhotoClick();
        }, ControlEvent::TouchUpInside, this);
        if (auto navigation = navigationController())
            navigation->navigationBar()->addSubview(rightBtn());
    }
    // Built in both modes and before the first request, since customPageAnswered writes to the
    // count label and the send button without null checks. The bar enters the view later, in
    // addBottomView, and just for teachers of a custom album.
    initBottomView();
    if (m_isPrivateAlbum)
        reloadCustomAlbumPhotos();
    else
        loadList(m_pager.refresh());
    if (m_isPrivateAlbum && isTeacher())
        addBottomView();
}

void PhotoListViewController::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    AnalyticsClient::shared().beginLogPageView(analyticsPage);
    if (auto navigation = navigationController())
        navigation->setNavigationBarHidden(false);
    // Back from the picker or the camera: the photo source has closed, whatever it brought.
    if (m_photoSourceOpen && !photoSourceShowing())
        photoSourceClosed();
    showUploadButton();
    // This method runs again on each return to the screen, so the check keeps the footer from
    // being added twice. The action holds the screen weakly because the screen owns the list.
    if (!m_photoList->footer()) {
        std::weak_ptr<PhotoListViewController> weak = self();
        m_photoList->addFooter([weak] {
            if (auto grid = weak.lock())
                grid->footerRefreshing();
        });
    }
    // Checked on each appearance, since the status may have become closed after viewDidLoad put
    // the delete button on the navigation bar.
    if (isTeacher() && isClosed())
        rightBtn()->setHidden(true);
}

void PhotoListViewController::viewWillDisappear(bool animated)
{
    BaseViewController::viewWillDisappear(animated);
    AnalyticsClient::shared().endLogPageView(analyticsPage);
}

void PhotoListViewController::viewDidDisappear(bool animated)
{
    BaseViewController::viewDidDisappear(animated);
    // Stops the class-album requests. The custom-album service is not cancelled here, so its
    // answers may still reach dataComplete while another screen is in front.
    m_albumService->cancel();
    m_photoService->cancel();
    // viewWillAppear calls showUploadButton on the way back, which is the counterpart of this
    // hiding.
    if (m_uploadPhotoButton && !m_uploadPhotoButton->isHidden())
        m_uploadPhotoButton->setHidden(true);
}

// The grid ------------------------------------------------------------------------------------------

int PhotoListViewController::numberOfItemsInSection(CollectionView&, int)
{
    return static_cast<int>(photoCount() + (showsAddCell() ? 1 : 0));
}

std::optional<Size> PhotoListViewController::sizeForItemAtIndexPath(CollectionView&, const IndexPath&)
{
    // The 20 is the two side insets of 5 plus the two gaps of 5 between three cells. On a width of
    // 320 a side is 100, and 3 * 100 + 20 fills the row exactly. A change to the insets or to the
    // item spacing in loadView has to be matched here, or the row no longer holds three cells.
    const double side = (gridScreenSize().width - 20) / 3;
    return Size { side, side };
}

std::optional<EdgeInsets> PhotoListViewController::insetForSectionAtIndex(CollectionView&, int) { return EdgeInsets { 10, 5, 10, 5 }; }

std::shared_ptr<CollectionViewCell> PhotoListViewController::cellForItemAtIndexPath(CollectionView& collectionView, const IndexPath& indexPath)
{
    const bool add = showsAddCell();
    const bool addCell = add && indexPath.item() == 0;
    auto cell = std::dynamic_pointer_cast<PhotoCell>(collectionView.dequeueReusableCellWithReuseIdentifier(addCell ? kGridAddReuse : kGridReuse, indexPath));
    if (!cell || !cell->photo)
        return cell;
    if (addCell) {
        cell->checkBox->setHidden(true);
        cell->photo->setImage(Image::imageNamed("add-pic-btn"));
        return cell;
    }
    // Item 0 has already returned when there is an add cell, so the subtraction cannot go below
    // zero. With the add cell, item 3 shows photo 2; without it, photo 3.
    const std::size_t index = static_cast<std::size_t>(indexPath.item() - (add ? 1 : 0));
    // Guards the array reads below against an item number that the current photo array no longer
    // covers.
    if (index >= photoCount())
        return cell;
    const std::string url = m_isPrivateAlbum ? UserInfo::getOssImgUrl(m_customPhotos[index].logoUrl)
                                             : UserInfo::getImgUrl(json::member(m_classPhotos[index], "logoUrl"));
    cell->photo->setUserInteractionEnabled(true);
    cell->photo->setClipsToBounds(true);
    cell->photo->setContentMode(ContentMode::ScaleAspectFill);
    cell->photo->setImageWithURL(url, Image::imageNamed("default-dym-image.png"));
    // Set in both directions, because a reused cell keeps the checkbox state of the photo it
    // showed before.
    cell->checkBox->setHidden(!m_isDelMode);
    if (m_isDelMode) {
        // m_photoCheck may be shorter than the photo array; a photo without an entry counts as
        // unchecked.
        cell->checkBox->setCheck(index < m_photoCheck.size() && m_photoCheck[index]);
        // The tag carries the photo index, not the item number, and checkedChange gets it back as
        // its tag argument.
        cell->checkBox->setTag(static_cast<int>(index));
        cell->checkBox->setDelegrate(std::static_pointer_cast<UICheckBoxDelegate>(self()));
    }
    return cell;
}

void PhotoListViewController::didSelectItemAtIndexPath(CollectionView&, const IndexPath& indexPath)
{
    const bool add = showsAddCell();
    if (add && indexPath.item() == 0) {
        addPhotoClick();
        return;
    }
    // Signed, so that the test below can catch a negative result before the value is turned into
    // an unsigned index.
    const long long item = indexPath.item() - (add ? 1 : 0);
    if (item < 0 || static_cast<std::size_t>(item) >= photoCount())
        return;
    const auto index = static_cast<std::size_t>(item);
    if (!m_isPrivateAlbum) {
        photoDetailClick(index);
        return;
    }
    if (m_customPhotos[index].photoUrl.empty()) {
        ToastChannel::show("内容为空！");
        return;
    }
    if (m_isDelMode) {
        // Passes the opposite of the current state, with a missing entry read as unchecked, so a
        // first tap selects. This goes through the same checkedChange as the checkbox, and the
        // reload then redraws the marks.
        checkedChange(!(index < m_photoCheck.size() && m_photoCheck[index]), static_cast<int>(index));
        m_photoList->reloadData();
        return;
    }
    openCustomBrowser(index);
}

std::shared_ptr<ImageView> PhotoListViewController::photoViewAt(std::size_t index)
{
    // The reverse of the step in cellForItemAtIndexPath: photo 2 sits in item 3 while the add cell
    // shows. The result is null when the list gives no cell for that item.
    const long long item = static_cast<long long>(index) + (showsAddCell() ? 1 : 0);
    auto cell = std::dynamic_pointer_cast<PhotoCell>(m_photoList->cellForItemAtIndexPath(IndexPath::forItem(static_cast<int>(item), 0)));
    return cell ? cell->photo : nullptr;
}

std::vector<BrowserPhoto> PhotoListViewController::browserPages(const std::vector<std::string>& paths)
{
    std::vector<BrowserPhoto> pages;
    for (std::size_t i = 0; i < paths.size(); ++i) {
        BrowserPhoto page;
        page.url = UserInfo::getImgUrl(paths[i]);
        // The thumbnail a page opens from, while its cell is on screen.
        if (auto source = i < photoCount() ? photoViewAt(i) : nullptr)
            page.setSrcImageView(source);
        pages.push_back(std::move(page));
    }
    return pages;
}

void PhotoListViewController::showBrowser(const std::shared_ptr<PhotoBrowser>& browser, std::size_t index, std::vector<BrowserPhoto> pages)
{
    // The index counts photos and not grid items, so the pages have to be in the same order as the
    // grid. Everything is set before show is called.
    browser->setCurrentPhotoIndex(static_cast<int>(index));
    browser->setPhotos(std::move(pages));
    browser->setIsShowBars(true);
    browser->setSelectId(m_selectId);
    browser->show();
}

void PhotoListViewController::openCustomBrowser(std::size_t index)
{
    std::vector<std::string> paths;
    // Each photo adds a path, even an empty one. Skipping one would shift the later pages against
    // the tapped index and against m_customPhotos.
    for (const CustomPhotoMode& photo : m_customPhotos)
        paths.push_back(photo.photoUrl);
    auto browser = PrivatePhotoBrowser::create();
    browser->setCustomPhotoData(m_customPhotos);
    showBrowser(browser, index, browserPages(paths));
}

void PhotoListViewController::photoDetailClick(std::size_t index)
{
    if (m_isDelMode) {
        checkedChange(!(index < m_photoCheck.size() && m_photoCheck[index]), static_cast<int>(index));
        m_photoList->reloadData();
        return;
    }
    // The full list is used while it holds more than the loaded pages: with 20 photos loaded of
    // 53, the browser gets 53 pages. Once all 53 are loaded, the grid's own array serves. The
    // tapped index is used unchanged for both, which relies on the two lists having the same
    // order.
    const bool all = !m_albumAllPhotoArray.empty() && m_albumAllPhotoArray.size() > m_classPhotos.size();
    const Json& records = all ? m_albumAllPhotoArray : m_classPhotos;
    std::vector<std::string> paths;
    for (const Json& record : records)
        paths.push_back(json::description(record, "url"));
    auto browser = PhotoBrowser::create();
    browser->setPhotoData(records);
    showBrowser(browser, index, browserPages(paths));
    // The first record of the grid supplies the time, whichever photo was tapped; the check keeps
    // front from being called on an empty array.
    if (!m_classPhotos.empty())
        SchoolPhotoBaseViewController::markAlbumSeen(m_selectId, json::member(m_classPhotos.front(), "createTime"));
}

// Paging --------------------------------------------------------------------------------------------

void PhotoListViewController::reloadCustomAlbumPhotos()
{
    // The photos shown stay until the first page comes; a page under way is superseded.
    requestCustomPage(m_pager.refresh());
}

// Each page request carries its ask: only the answer of the one loading counts.
void PhotoListViewController::requestCustomPage(const ListPager::Ask& ask)
{
    auto user = UserInfo::sharedUserInfo();
    // Has to come before the request, since dataComplete and dataFailed read the ask back from the
    // answer to tell which page it belongs to.
    privateAlbumServ().setParam(ask.carried());
    privateAlbumServ().PrivateAlbumPhotos(PhotoService::deviceDigest(), user->account, Json(m_selectId), ask.page);
    hideDelPop();
}

void PhotoListViewController::footerRefreshing()
{
    // The next page waits until the page under way has come.
    auto ask = m_pager.loadMore();
    // Without an ask no request goes out and no answer will end the footer, so it is ended here.
    // Otherwise dataComplete or dataFailed ends it.
    if (!ask)
        m_photoList->footerEndRefreshing();
    else if (m_isPrivateAlbum)
        requestCustomPage(*ask);
    else
        loadList(*ask);
}

void PhotoListViewController::headerRefreshing()
{
    if (m_isPrivateAlbum)
        reloadCustomAlbumPhotos();
    else
        loadList(m_pager.refresh());
}

void PhotoListViewController::loadList(const ListPager::Ask& ask)
{
    // Takes away an empty notice left by an earlier answer, which would otherwise stay over the
    // photos that this request may bring.
    ListEmptyView::dismiss();
    auto user = UserInfo::sharedUserInfo();
    m_photoService->setParam(ask.carried());
    m_photoService->getPhoto(PhotoService::deviceDigest(), user->userId, user->userType, ask.page, Json(m_selectId), user->schoolId, user->classId, 0);
}

void PhotoListViewController::getAllPhoto()
{
    auto user = UserInfo::sharedUserInfo();
    // The answer arrives under AlbumService::allPhotoTag and fills m_albumAllPhotoArray, which
    // feeds the browser and not the grid.
    m_albumService->getAllPhoto(PhotoService::deviceDigest(), user->userId, user->userType, Json(m_selectId), user->schoolId, user->classId);
}

void PhotoListViewController::dataComplete(const Json& result, int tag)
{
    // Stands before the ask is checked, so an answer that is dropped below still ends the footer.
    m_photoList->footerEndRefreshing();
    std::optional<ListPager::Ask> ask;
    if (tag == PrivateAlbumService::photoListTag || tag == PhotoService::photoListTag) {
        // A page that the pager no longer waits for gives no ask and is ignored whole, without a
        // toast, so a late page cannot mix with a newer refresh. A failed page that still counts
        // is reported to the pager first and then shown as a toast.
        ask = m_pager.askOf(result);
        if (!ask)
            return;
        if (!ResponseEnvelope::hasSuccessResult(result))
            m_pager.failed(*ask);
    }
    if (!ResponseEnvelope::hasSuccessResult(result)) {
        ToastChannel::show(json::text(result, "failInfo"));
        return;
    }
    switch (tag) {
    case PrivateAlbumService::photoListTag:
        // The ask is certain to be set for the two page tags, because the block above returns
        // without one. Under the other tags it is empty and must not be dereferenced.
        customPageAnswered(*ask, result);
        return;
    case PrivateAlbumService::updateAlbumTag:
        // The ledger watch may call showSubmitted for the same submit; a second call leaves the
        // same state.
        showSubmitted();
        return;
    case PrivateAlbumService::deletePhotoTag:
        // Ends the deletion on screen first, then asks for the first page again, so the grid
        // follows the server's list.
        delsuccess();
        reloadCustomAlbumPhotos();
        return;
    case PhotoService::photoListTag:
        classPageAnswered(*ask, result);
        return;
    case AlbumService::allPhotoTag:
        // An empty or malformed answer leaves the earlier list in place.
        if (const Json& all = gridResultInfo(result); all.is_array() && !all.empty())
            m_albumAllPhotoArray = all;
        return;
    case PhotoService::deletePhotoTag:
        delsuccess();
        loadList(m_pager.refresh());
        if (auto app = AppDelegate::shared())
            app->flags().isPhotoNeedRefresh = true;
        return;
    default:
        return;
    }
}

void PhotoListViewController::dataFailed(const Json& error, int tag)
{
    if (tag == PrivateAlbumService::photoListTag || tag == PhotoService::photoListTag) {
        // A failure of a superseded page yields no ask, so it does not disturb the state of the
        // page now loading.
        if (auto ask = m_pager.askOf(error))
            m_pager.failed(*ask);
    }
    // The service has shown the transport failure's toast; the footer can be pulled again.
    m_photoList->footerEndRefreshing();
}

void PhotoListViewController::customPageAnswered(const ListPager::Ask& ask, const Json& result)
{
    const Json& info = gridResultInfo(result);
    m_completeNum = json::intValue(info, "completeNum");
    const Json& photos = json::member(info, "photos");
    m_pager.received(ask, photos.is_array() ? photos.size() : 0);
    // A refresh starts from an empty array, while a later page is appended behind the photos
    // already there.
    if (ask.replaces)
        m_customPhotos.clear();
    for (const Json& photo : photos)
        m_customPhotos.emplace_back(photo);
    // The selection is held by index, so it would point at other photos once the array has
    // changed.
    leaveDeleteMode();
    m_photoList->reloadData();
    showCountLine();
    // Widened before adding, so a large album size cannot overflow 32 bits. With a size of 50 the
    // limits are 60 and 110: a count of 59 cannot be sent, 60 to 109 is ready, and 110 or more is
    // too many but keeps the button active so that a tap can explain why.
    const long long required = static_cast<long long>(m_customAlbumPhotoSize) + requiredExtra;
    const long long tooMany = static_cast<long long>(m_customAlbumPhotoSize) + tooManyExtra;
    if (m_completeNum < required)
        setSendButton(false, kGridLightGrey, SendNotSendable);
    else
        setSendButton(true, kSendGreen, m_completeNum < tooMany ? SendReady : SendTooMany);
    // A submitted album stays closed whatever a later page brings.
    const long long recordStatus = m_modelData ? m_modelData->status : m_albumStatus;
    // Comes after the count check on purpose of order: it overrides a green button when either the
    // opener's status or the record's status is closed.
    if (isClosed() || recordStatus == CustomAlbumMode::statusSubmitted || recordStatus == statusClosedByServer)
        setSendButton(false, kGridLightGrey, SendNotSendable);
    if (isEditor())
        restoreRightButton();
}

void PhotoListViewController::showCountLine()
{
    // A count of 12 with an album size of 50 reads as 12 done and at least 60 to upload. An album
    // that was sent back gets its reason in red on a second line.
    const std::string count = format("已完成%d张，至少上传%d张", static_cast<long long>(m_completeNum),
        static_cast<long long>(m_customAlbumPhotoSize) + requiredExtra);
    if (!m_modelData || m_modelData->status != statusSentBack) {
        m_dingDanShu->setText(count);
        return;
    }
    TextAttributes plain;
    plain.font = Font::systemFont(14);
    AttributedString text(count, plain);
    TextAttributes red = plain;
    red.foregroundColor = kRejectRed;
    text.append("\n" + m_modelData->rejectMsg, red);
    m_dingDanShu->setAttributedText(std::move(text));
}

void PhotoListViewController::classPageAnswered(const ListPager::Ask& ask, const Json& result)
{
    const Json& records = gridResultInfo(result);
    m_pager.received(ask, records.is_array() ? records.size() : 0);
    if (!records.is_array() || records.empty()) {
        // An empty later page means the end of the list: the grid, and a selection in progress,
        // stay as they are.
        if (!ask.replaces) {
            ToastChannel::show("照片加载完毕");
            return;
        }
        // Users with the edit right get a passing toast, which leaves the grid usable; the others
        // get a notice laid over the whole screen size.
        if (json::integerValue(UserInfo::sharedUserInfo()->userType) != 0 && UserPermission::hasAlbumEditPermission()) {
            ToastChannel::show("暂无照片");
        } else {
            const Size screen = gridScreenSize();
            ListEmptyView::show({ 0, 0, screen.width, screen.height }, view(), false);
            ListEmptyView::setTitleText("暂无任何照片");
        }
        m_classPhotos = Json::array();
        leaveDeleteMode();
        m_photoList->reloadData();
        return;
    }
    // The old records go before the new ones are appended. The full list is asked for again on a
    // refresh and not with later pages.
    if (ask.replaces) {
        m_classPhotos = Json::array();
        getAllPhoto();
    }
    ListPager::appendNew(m_classPhotos, records, "id");
    leaveDeleteMode();
    m_photoList->reloadData();
}

// The teachers' bottom bar ---------------------------------------------------------------------------

void PhotoListViewController::initBottomView()
{
    const Size screen = gridScreenSize();
    m_bottomView = std::make_shared<View>(Rect { 0, screen.height - kGridBottomBarHeight - 64, screen.width, kGridBottomBarHeight });
    m_bottomView->setBackgroundColor(Color::whiteColor());
    m_dingDanShu = std::make_shared<Label>(Rect { 10, 0, screen.width - 100, kGridBottomBarHeight });
    m_dingDanShu->setFont(Font::systemFont(14));
    // Zero lifts the line limit, which the reject reason needs, as showCountLine puts it on a line
    // of its own.
    m_dingDanShu->setNumberOfLines(0);
    m_dingDanShu->setText("已完成 张，至少上传 张");
    m_bottomView->addSubview(m_dingDanShu);
    m_sendBt = std::make_shared<Button>(ButtonType::Custom, Rect { screen.width - 90, 15, 80, 30 });
    m_sendBt->setTitle("发送", ControlState::Normal);
    m_sendBt->setTitleColor(Color::whiteColor(), ControlState::Normal);
    m_sendBt->titleLabel()->setFont(Font::systemFont(12));
    m_sendBt->layer()->setCornerRadius(15);
    m_sendBt->setClipsToBounds(true);
    m_sendBt->setBackgroundColor(isClosed() ? kGridLightGrey : kSendGrey);
    // Stays off until the first page brings the count that setSendButton is called with.
    m_sendBt->setEnabled(false);
    std::weak_ptr<PhotoListViewController> weak = self();
    m_sendBt->addTarget([weak](Control&) {
        if (auto grid = weak.lock())
            grid->sendBtClick();
    }, ControlEvent::TouchUpInside, this);
    m_bottomView->addSubview(m_sendBt);
}

void PhotoListViewController::addBottomView()
{
    view()->addSubview(m_bottomView);
    // The grid ends above the bar; the delete bar and the confirmation stay in front of it.
    m_photoList->setFrame({ 0, 0, gridScreenSize().width, m_bottomView->frame().y() });
    // Each view is raised in turn, so the last one ends on top and the stacking made in loadView
    // is kept: delete bar, dimming, confirmation. The casts give the list one element type.
    for (const std::shared_ptr<View>& front : { std::static_pointer_cast<View>(m_delPop), m_popBg, std::static_pointer_cast<View>(m_delConfirmPop) })
        view()->bringSubviewToFront(front);
}

void PhotoListViewController::showSubmitted()
{
    setSendButton(false, kGridLightGrey, SendNotSendable);
    rightBtn()->setHidden(true);
    // Must be set before the reload: showsAddCell then turns false, the add cell goes away and
    // item numbers equal photo indexes.
    m_albumStatus = CustomAlbumMode::statusSubmitted;
    m_photoList->reloadData();
}

void PhotoListViewController::setSendButton(bool active, const Color& colour, int state)
{
    m_sendBt->setBackgroundColor(colour);
    // A decision on the album that is out keeps the send off until its answer.
    m_sendBt->setEnabled(active && !SendLedger::shared().isBusy(PrivateAlbumService::decisionKey(Json(m_selectId))));
    // Stored even when a pending decision keeps the button off, because the ledger watch reads it
    // to decide whether to turn the button on again.
    m_sendBtState = state;
}

void PhotoListViewController::sendBtClick()
{
    // The not-sendable state needs no test here, since setSendButton disables the button for it.
    // After a submit has gone out, the button stays off until the ledger watch closes the album or
    // enables it again.
    if (m_sendBtState == SendTooMany) {
        ToastChannel::show("照片数量太多");
        return;
    }
    // The submit is a decision on the album: once while it (or a teacher's answer to it) is out.
    if (PrivateAlbumService::sendAlbumStatus(Json(m_selectId), CustomAlbumMode::statusSubmitted, serviceDelegate()))
        m_sendBt->setEnabled(false);
}

}
