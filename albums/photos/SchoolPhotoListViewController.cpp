/*
 * Shows one album's photos by day and lets the user page, jump to a month, delete, change the
 * cover and upload. Page and month loads take an Ask from m_idPager, and an answer counts only
 * while its Ask is current, so a newer load has older answers dropped. Accepted records go through
 * sortZoneContentData into the list, and takePagingMarks then notes the ids from which the next
 * load goes on. Service answers come to dataComplete by tag. SendLedger keys, shared with other
 * screens, hold back a second cover change or praise while one is out.
 */
#include "albums/photos/SchoolPhotoListViewController.h"

#include "albums/browser/PhotoBrowser.h"
#include "albums/photos/PhotoHeadView.h"
#include "albums/photos/ShortVideoViewController.h"
#include "albums/requests/AlbumService.h"
#include "albums/requests/PhotoService.h"
#include "core/network/SendLedger.h"
#include "albums/upload/ImageUploadManager.h"
#include "albums/upload/UploadPanel.h"
#include "core/shell/AppDelegate.h"
#include "core/shell/AppSeams.h"
#include "core/network/HttpRequestData.h"
#include "core/media/ImageUtils.h"
#include "core/network/ResponseEnvelope.h"
#include "core/shell/ScreenArgs.h"
#include "core/StringUtil.h"
#include "core/shell/ToastChannel.h"
#include "core/stores/UserInfo.h"
#include "core/stores/UserPermission.h"
#include "core/network/VLBaseRequest.h"
#include "core/upload/VLOssTool.h"
#include "widgets/popups/ActivityFloorView.h"
#include "widgets/popups/ActivityView.h"
#include "widgets/cells/ListEmptyView.h"
#include "widgets/popups/PopDialogView.h"
#include "widgets/popups/VorloPopView.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/JsonReaders.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Saturating.h"
#include "platform/foundation/Text.h"
#include "platform/media/Image.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/Window.h"

#include <algorithm>

namespace vorlo {

namespace {


Size screenSize() { return Screen::main().size(); }
// A null answer counts as a failure, so a callback that may get none can pass its pointer straight
// in.
bool succeeded(const Json* answer) { return answer && ResponseEnvelope::hasSuccessResult(*answer); }
std::string failInfo(const Json* answer) { return answer ? json::description(*answer, "failInfo") : std::string(); }

// Gives -1 for "all", where there is no number to count, and otherwise the number of ids: "3,7,12"
// gives 3.
long long visibleCount(const std::string& classIds)
{
    if (classIds == "all")
        return -1;
    return static_cast<long long>(split(classIds, ",").size());
}

}

// A missing or empty class list is taken as "all", which opens the album to each class.
SchoolPhotoListViewController::SchoolPhotoListViewController(std::string albumId, std::string albumName, std::optional<std::string> classIds)
    : SchoolPhotoBaseViewController(std::move(albumId), std::move(albumName))
    , m_classIds(classIds && !classIds->empty() ? std::move(classIds) : std::optional<std::string>("all"))
{
}

// The class list is not set here. As long as it has no value, currentAlbumIsVisibleToBindClass
// says no to a user bound to a class; the cover answer in dataComplete fills it in.
SchoolPhotoListViewController::SchoolPhotoListViewController(std::string albumId, std::string albumName)
    : SchoolPhotoBaseViewController(std::move(albumId), std::move(albumName))
{
}

SchoolPhotoListViewController::~SchoolPhotoListViewController()
{
    // The box of a cover change whose list has gone would stay over the window until its time-out.
    if (m_progress)
        m_progress->stop();
}

// Needs a shared_ptr that owns the screen, so it cannot be called from the constructor or the
// destructor.
std::shared_ptr<SchoolPhotoListViewController> SchoolPhotoListViewController::self()
{
    return std::static_pointer_cast<SchoolPhotoListViewController>(shared_from_this());
}

std::weak_ptr<SchoolPhotoListViewController> SchoolPhotoListViewController::weakSelf() { return self(); }

std::shared_ptr<ImageUploadManager> SchoolPhotoListViewController::uploadQueue() const { return ImageUploadManager::current(); }

void SchoolPhotoListViewController::viewDidLoad()
{
    m_dataType = 0;
    m_showPageButton = false;
    getAlbumYearAndMonthInfo();
    SchoolPhotoBaseViewController::viewDidLoad();
    titleLabel()->setFont(Font::boldSystemFont(18));
    auto user = UserInfo::sharedUserInfo();
    // These stores are shared through the user object. Emptying them here means that
    // viewWillAppear finds only browse counts stored since this screen was loaded.
    user->setPhotoCollectDic(nullptr);
    user->setPhotoInfoDic(nullptr);
    m_selectPhotoIds.clear();
    m_delPop->setDelegrate(std::static_pointer_cast<PhotoDelPopDelegrate>(self()));
    m_albumService = std::make_shared<AlbumService>(serviceDelegate());
    m_coverService = std::make_shared<CoverService>(serviceDelegate());

    m_photoHeadView = PhotoHeadView::initWithUserType(json::intValue(user->userType));
    auto weak = weakSelf();
    // The observer hears of sends of other kinds and other albums too, so the key is compared with
    // this album's. It holds the screen weakly and does nothing once the screen is gone.
    m_coverWatch = SendLedger::shared().observe([weak](const std::string& key, const Json& answer) {
        auto screen = weak.lock();
        if (!screen || key != coverKey(screen->m_selectId))
            return;
        // Every list of the album shows the cover the server now has, whichever list changed it.
        screen->showCoverChangeBusy();
        // The reload also brings the new cover: reset asks for a fresh page, and pageAnswered
        // calls getCoverImage when that page holds photos.
        if (ResponseEnvelope::hasSuccessResult(answer))
            screen->reset();
    });
    m_photoChanges = RecordChanges::shared().hear(RecordChanges::kPhoto, weak, &SchoolPhotoListViewController::photoChanged);
    m_photoHeadView->btnPraise()->addTarget([weak](Control&) {
        if (auto screen = weak.lock())
            screen->praiseFirstPageImage();
    }, ControlEvent::TouchUpInside, this);
    m_coverPraiseBusy.watch(m_photoHeadView->btnPraise(), weak, &SchoolPhotoListViewController::isCoverPraising);
    // The head view may have no upload button. Whether the user's class may see the album is
    // tested at the tap, because the cover answer or an edit can change the class list after this
    // point.
    if (auto upload = m_photoHeadView->btnUpload())
        upload->addTarget([weak](Control&) {
            auto screen = weak.lock();
            if (screen && screen->currentAlbumIsVisibleToBindClass() && AppSeams::shared().showAlbumUploadPop)
                AppSeams::shared().showAlbumUploadPop(0, [weak](int item) {
                    if (auto list = weak.lock())
                        list->uploadButtonClickAction(item);
                });
        }, ControlEvent::TouchUpInside, this);
    m_photoHeadView->firstPageImage()->setUserInteractionEnabled(true);
    m_photoHeadView->firstPageImage()->addGestureRecognizer(std::make_shared<TapGestureRecognizer>([weak](GestureRecognizer&) {
        if (auto screen = weak.lock())
            screen->changeFirstPageImage();
    }));
    // Another list of the same album may have a cover change out already, so the cover's tap has
    // to start in the state the ledger gives.
    showCoverChangeBusy();
    const long long userType = json::integerValue(user->userType);
    // Any other user type with neither permission gets no right button at all.
    if (userType == 1 || UserPermission::hasAlbumAddPermission() || UserPermission::hasAlbumDelPermission())
        addRightButtonWithSourceImage("album-manage");
    else if (userType == 0)
        addRightButtonWithSourceImage("album-short-video");
    m_tableSectionSet.clear();
    m_tableHeaderSet.clear();
}

void SchoolPhotoListViewController::viewWillAppear(bool animated)
{
    SchoolPhotoBaseViewController::viewWillAppear(animated);
    if (json::integerValue(UserInfo::sharedUserInfo()->userType) == 1)
        showUploadButton();
    // On the first appearance the cover answer may not have come yet, and then there is nothing to
    // draw. On a later one the head is drawn again from the stored info.
    if (m_firstPagePhotoInfo.is_object()) {
        m_photoHeadView->updateCoverInfo(m_firstPagePhotoInfo);
        const Json& browse = json::member(UserInfo::sharedUserInfo()->photoCollectDic(), PhotoStateKey::browse(json::member(m_firstPagePhotoInfo, "photoId")));
        // The shared count goes in after updateCoverInfo, so that it replaces the count drawn from
        // the cover info, which may be older.
        if (!browse.is_null())
            m_photoHeadView->updateBrowseAmount(json::intValue(browse));
    }
}

// Paging ------------------------------------------------------------------------------------------

Json SchoolPhotoListViewController::pageParameters() const
{
    HttpRequestData request;
    request.data["albumId"] = m_selectId;
    return request.data;
}

// With photos shown, a pull asks for those newer than the first one (type 1), and they are put in
// front. With none shown it loads the same page as reset does. The last argument counts only when
// there is no photo id.
void SchoolPhotoListViewController::tableHeaderRefresh()
{
    const ListPager::Ask ask = m_idPager.refresh();
    if (m_firstPhotoId.is_null())
        getPhotoByPhotoId(ask, nullptr, 0, 2);
    else
        getPhotoByPhotoId(ask, m_firstPhotoId, 1, 2);
}

// Goes on from the last photo shown with type 2, and the answer is added behind. The pager decides
// whether a load may start.
void SchoolPhotoListViewController::tableFooterLoad()
{
    auto ask = m_idPager.loadMore();
    if (!ask) {
        // Refused while a page loads: a refresh's header still spins.
        m_photoTable->footerEndRefreshing();
        return;
    }
    // A month jumped to that held no photo gives no photo to go on from: its month is asked again.
    if (m_lastPhotoId.is_null() && !json::text(ask->query, "month").empty()) {
        askMonth(*ask);
        return;
    }
    getPhotoByPhotoId(*ask, m_lastPhotoId, 2, 1);
}

// Loads the first page afresh. The photos shown stay until a successful answer replaces them, so a
// failed reset loses nothing.
void SchoolPhotoListViewController::reset() { getPhotoByPhotoId(m_idPager.refresh(), nullptr, 0, 2); }

// Reacts to deletions in this album only. The callback given to photoGone leaves delete mode.
void SchoolPhotoListViewController::photoChanged(const RecordChanges::Change& change)
{
    if (change.what == RecordChanges::What::Deleted && json::text(change.values, "albumId") == m_selectId)
        photoGone(Json(change.id), [this] { cancelClick(); });
}

// Sends one of two kinds of request: with a photo id, the photos on one side of it (type 1 newer,
// 2 older); without one, a page chosen by islast. The Ask and the placing travel with the
// callbacks, so the answer is judged by what was asked then and not by what the screen holds when
// it comes.
void SchoolPhotoListViewController::getPhotoByPhotoId(const ListPager::Ask& ask, const Json& photoId, int type, int firstOrLastPage)
{
    Json parameters = pageParameters();
    if (!photoId.is_null()) {
        parameters["photoId"] = photoId;
        parameters["type"] = type;
    } else {
        parameters["islast"] = firstOrLastPage;
    }
    // The answer to a request without a photo id replaces the photos shown; newer photos go in front.
    const Placing placing = photoId.is_null() ? Placing::Replace : type == 1 ? Placing::Front : Placing::Behind;
    auto weak = weakSelf();
    VLBaseRequest::requestDictionaryWithPostURL("app/album/pageById", parameters,
        [weak, ask, placing](const Json& answer) {
            if (auto screen = weak.lock())
                screen->pageAnswered(ask, &answer, placing);
        },
        [weak, ask] {
            auto screen = weak.lock();
            // The failure of a superseded load is dropped without a toast, and the spinner is left
            // to the load that took its place.
            if (!screen || !screen->m_idPager.isCurrent(ask))
                return;
            screen->m_idPager.failed(ask);
            screen->endRefreshing();
            ToastChannel::show(PhotoService::networkFailureToast);
        });
}

// Notes both ends of the list for the next loads. If the list runs from id 90 down to id 71, the
// next pull asks for photos newer than 90 and the next footer load for photos older than 71.
void SchoolPhotoListViewController::takePagingMarks()
{
    // An empty list keeps no marks of the list it replaced.
    if (m_zoneContentTempArr.empty()) {
        m_firstPhotoId = nullptr;
        m_lastPhotoId = nullptr;
        return;
    }
    m_firstPhotoId = json::member(m_zoneContentTempArr.front(), "id");
    m_lastPhotoId = json::member(m_zoneContentTempArr.back(), "id");
}

// Takes in the answer of a page load: drops it if superseded, ends the spinners and delete mode,
// then either reports the failure or places the records. Nothing of the old list is cleared before
// the answer is known to be a success.
void SchoolPhotoListViewController::pageAnswered(const ListPager::Ask& ask, const Json* answer, Placing placing)
{
    if (!m_idPager.isCurrent(ask))
        return;
    endRefreshing();
    // The records may be about to shift or be replaced, so a selection made on the old list is not
    // carried over.
    if (m_deleteMode)
        cancelClick();
    if (!succeeded(answer)) {
        m_idPager.failed(ask);
        // Result 6 also hides the upload button and the right button; other failures only show
        // their text.
        if (answer && json::integerValue(*answer, "result") == 6) {
            m_photoHeadView->hideUploadButton();
            if (rightBtn())
                rightBtn()->setHidden(true);
        }
        ToastChannel::show(failInfo(answer));
        return;
    }
    const Json& records = json::member(*answer, "resultInfo");
    // The pager is told the number of records received, with 0 for a result that is not an array.
    m_idPager.received(ask, records.is_array() ? records.size() : 0);
    const bool fresh = placing == Placing::Replace;
    // A replacing page also reloads what was derived from the old list: the full list for the
    // browser and the months for the jump.
    if (fresh) {
        m_zoneContentTempArr = Json::array();
        m_zoneContentArr = Json::array();
        getAllPhoto();
        getAlbumYearAndMonthInfo();
    }
    // An empty answer to a pull or a footer load changes nothing here, and the paging marks stay
    // where they were. Only an empty replacing page leads to the empty view.
    if (records.is_array() && !records.empty()) {
        if (fresh) {
            m_photoTable->setTableHeaderView(m_photoHeadView);
            getCoverImage();
        }
        ListEmptyView::dismissFromSuperView(view());
        if (m_addPhotoButton)
            m_addPhotoButton->removeFromSuperview();
        // The order matters: the table reads what the sort has built, and takePagingMarks reads
        // the ends of the sorted list.
        sortZoneContentData(records, placing == Placing::Front);
        m_photoTable->reloadData();
        takePagingMarks();
    } else if (fresh) {
        m_firstPhotoId = nullptr;
        m_lastPhotoId = nullptr;
        showEmpty();
    }
}

void SchoolPhotoListViewController::showEmpty()
{
    // The loaded list is gone: the sections go with it, so the table never asks for a missing day.
    m_zoneContentArr = Json::array();
    m_photoTable->reloadData();
    const Size screen = screenSize();
    ListEmptyView::show({ 0, 0, screen.width, screen.height }, view());
    ListEmptyView::setTitleText(emptyTitle);
    // The add button comes after the empty view, which covers the whole screen, so that it lies in
    // front and can be tapped.
    if (json::integerValue(UserInfo::sharedUserInfo()->userType) == 1 && UserPermission::hasAlbumUploadPermission()
        && currentAlbumIsVisibleToBindClass())
        initAddPhotoButton();
}

// Takes -1 and -2 and ignores any other number: -1 sends islast 2, the page a reset loads, and -2
// sends islast 1, the other end of the album.
void SchoolPhotoListViewController::selectPageId(int page)
{
    if (page != -1 && page != -2)
        return;
    // The photos shown stay until the page jumped to comes.
    getPhotoByPhotoId(m_idPager.refresh(), nullptr, 0, page == -1 ? 2 : 1);
}

void SchoolPhotoListViewController::selectYear(const Json& year, int month) { getPhotoByYear(json::intValue(year), month); }

void SchoolPhotoListViewController::getPhotoByYear(int year, int month)
{
    // A month jumped to supersedes a load under way; its photos replace the list when they come.
    askMonth(m_idPager.refresh(Json { { "month", format("%d%02d", year, month) } }));
}

// Serves both a jump to a month and the footer's repeat of an empty month. The month is read from
// the Ask and not from a parameter, so both send the same one.
void SchoolPhotoListViewController::askMonth(const ListPager::Ask& ask)
{
    Json parameters = pageParameters();
    parameters["time"] = json::text(ask.query, "month");
    auto weak = weakSelf();
    VLBaseRequest::requestDictionaryWithPostURL("app/album/queryByDate", parameters,
        [weak, ask](const Json& answer) {
            if (auto screen = weak.lock())
                screen->monthAnswered(ask, &answer);
        },
        [weak, ask] {
            auto screen = weak.lock();
            if (!screen || !screen->m_idPager.isCurrent(ask))
                return;
            screen->m_idPager.failed(ask);
            ToastChannel::show(PhotoService::networkFailureToast);
        });
}

// Replaces the whole list with the month's photos; a failure leaves the old list standing. An
// empty month leaves both paging marks null, and that is the state in which tableFooterLoad asks
// for the month again.
void SchoolPhotoListViewController::monthAnswered(const ListPager::Ask& ask, const Json* answer)
{
    if (!m_idPager.isCurrent(ask))
        return;
    if (!succeeded(answer)) {
        m_idPager.failed(ask);
        ToastChannel::show(failInfo(answer));
        return;
    }
    const Json& records = json::member(*answer, "resultInfo");
    m_idPager.received(ask, records.is_array() ? records.size() : 0);
    m_zoneContentTempArr = Json::array();
    m_zoneContentArr = Json::array();
    sortZoneContentData(records, false);
    m_photoTable->reloadData();
    takePagingMarks();
}

// Loads the years and months to jump to. This request has no Ask, so its answer is taken whatever
// page load is under way.
void SchoolPhotoListViewController::getAlbumYearAndMonthInfo()
{
    auto weak = weakSelf();
    VLBaseRequest::requestDictionaryWithPostURL("app/album/date", pageParameters(),
        [weak](const Json& answer) {
            auto screen = weak.lock();
            if (!screen)
                return;
            if (!ResponseEnvelope::hasSuccessResult(answer)) {
                ToastChannel::show(failInfo(&answer));
                return;
            }
            const Json& info = json::member(answer, "resultInfo");
            // Without a result the earlier months and the button's state are kept.
            if (info.is_null())
                return;
            screen->m_yearArr = json::member(info, "info");
            // The month button is offered when isSameMonth is 0. The reload after it has the
            // headers made again with the new state.
            screen->m_showPageButton = json::integerValue(info, "isSameMonth") == 0;
            screen->m_photoTable->reloadData();
        },
        [] { ToastChannel::show(PhotoService::networkFailureToast); });
}

// Asks for the album's full photo list, which comes back to dataComplete under allPhotoTag. It
// lets the browser go beyond the pages loaded so far.
void SchoolPhotoListViewController::getAllPhoto()
{
    auto user = UserInfo::sharedUserInfo();
    m_albumService->getAllPhoto(PhotoService::deviceDigest(), user->userId, user->userType, Json(m_selectId), user->schoolId, user->classId);
}

void SchoolPhotoListViewController::getCoverImage() { m_coverService->getAlbumCover(Json(m_selectId)); }

// Answers ----------------------------------------------------------------------------------------

void SchoolPhotoListViewController::dataComplete(const Json& result, int tag)
{
    switch (tag) {
    case AlbumService::allPhotoTag:
        // A failed or empty answer keeps the earlier full list and shows no toast;
        // clickCellAtIndexPath can work from the loaded pages instead.
        if (ResponseEnvelope::hasSuccessResult(result) && json::member(result, "resultInfo").is_array() && !json::member(result, "resultInfo").empty())
            m_albumAllPhotoArray = json::member(result, "resultInfo");
        return;
    case CoverService::albumCoverTag: {
        if (!ResponseEnvelope::hasSuccessResult(result)) {
            ToastChannel::show(failInfo(&result));
            return;
        }
        const Json& info = json::member(result, "resultInfo");
        // A null result keeps the info held before, and the fields below are then read from that.
        if (!info.is_null())
            m_firstPagePhotoInfo = info;
        m_firstPageUrl = json::description(m_firstPagePhotoInfo, "coverUrl");
        const Json& classes = json::member(m_firstPagePhotoInfo, "receiverClass");
        // An album without a class list is open to all classes. This has to be set before the
        // visibility test below, which reads it.
        m_classIds = classes.is_null() ? std::string("all") : json::description(classes);
        m_photoHeadView->updateVisibleAmount(visibleCount(*m_classIds));
        if (!currentAlbumIsVisibleToBindClass()) {
            m_photoHeadView->hideUploadButton();
        }
        if (m_firstPagePhotoInfo.contains("albumName"))
            m_selectName = json::description(m_firstPagePhotoInfo, "albumName");
        setTitleName(m_uploadPhotoButton && !m_uploadPhotoButton->isHidden());
        m_photoHeadView->updateCoverInfo(m_firstPagePhotoInfo);
        // The cover photo may be another one now.
        m_coverPraiseBusy.redraw();
        return;
    }
    // The praise is entered here without a reload: a count of 7 becomes 8, and the saturating add
    // keeps a count at the limit from overflowing. Setting isPraise makes praiseFirstPageImage
    // refuse another praise of this cover.
    case PhotoService::praiseTag: {
        if (!ResponseEnvelope::hasSuccessResult(result)) {
            ToastChannel::show(failInfo(&result));
            return;
        }
        m_firstPagePhotoInfo["praiseNumber"] = saturating::add(json::integerValue(m_firstPagePhotoInfo, "praiseNumber"), 1);
        m_firstPagePhotoInfo["isPraise"] = 1;
        m_photoHeadView->updateCoverInfo(m_firstPagePhotoInfo);
        const Json coverId = json::member(m_firstPagePhotoInfo, "photoId");
        // The new count is copied to the same photo in the full list if that is loaded, else in
        // the loaded pages, so that the list and the cover agree. The loop stops at the first
        // match.
        Json& list = m_albumAllPhotoArray.is_array() && !m_albumAllPhotoArray.empty() ? m_albumAllPhotoArray : m_zoneContentTempArr;
        for (Json& photo : list) {
            if (json::integerValue(photo, "id") == json::integerValue(coverId)) {
                photo["praiseNumber"] = m_firstPagePhotoInfo["praiseNumber"];
                break;
            }
        }
        return;
    }
    case PhotoService::deletePhotoTag:
        if (!ResponseEnvelope::hasSuccessResult(result)) {
            ToastChannel::show(failInfo(&result));
            // The selection is still there after a failure, so the bar comes back with its count
            // and the user can try again.
            showDelPop(m_selectPhotoIds.size());
            return;
        }
        reset();
        // The deleted photos may include the cover. The call is needed besides reset because
        // pageAnswered asks for the cover only when the new page has photos.
        getCoverImage();
        cancelClick();
        ToastChannel::show("删除相片成功");
        return;
    case PhotoService::savePhotoTag:
        // The ledger's observer has every list of the album load it again after a change.
        if (m_progress)
            m_progress->stop();
        if (!ResponseEnvelope::hasSuccessResult(result))
            ToastChannel::show(failInfo(&result));
        return;
    default:
        return;
    }
}

void SchoolPhotoListViewController::dataFailed(const Json&, int)
{
    // The loads of the photos keep their own marks; the ledger ends the praise and the delete.
    if (m_progress)
        m_progress->stop();
}

// Taps and deletion ------------------------------------------------------------------------------

void SchoolPhotoListViewController::clickCellAtIndexPath(const IndexPath& indexPath, const std::shared_ptr<ImageView>& scrView,
    const Json& photoId, const std::string&)
{
    // In delete mode a tap only selects or deselects; nothing is opened.
    if (m_deleteMode) {
        toggleSelection(indexPath);
        return;
    }
    // The full list is used only when it holds more than the loaded pages: with 60 loaded and 200
    // in all, the browser gets the 200. Until that answer has come it gets the loaded ones.
    const Json& list = m_albumAllPhotoArray.is_array() && m_albumAllPhotoArray.size() > m_zoneContentTempArr.size() ? m_albumAllPhotoArray
                                                                                                                     : m_zoneContentTempArr;
    // The photo is looked up by id because its row counts within one day, while the browser needs
    // its place in the whole list.
    const std::size_t index = getClickCellRealIndex(photoId, list);
    // A photo that the browse list does not hold opens nothing.
    if (index >= list.size())
        return;
    openBrowser(list, index, scrView);
    // The first photo is the newest one loaded, so its time marks how far the album has been seen.
    if (!m_zoneContentTempArr.empty())
        markAlbumSeen(m_selectId, json::member(m_zoneContentTempArr.front(), "createTime"));
}

void SchoolPhotoListViewController::checkedChange(bool checked, int tag) { checkDay(checked, tag); }

// The cover head comes off while photos are being selected, and the right button turns into the
// cancel button. cancelClick undoes both.
void SchoolPhotoListViewController::enterDeleteMode()
{
    m_deleteMode = true;
    m_photoTable->setTableHeaderView(nullptr);
    m_photoTable->reloadData();
    if (rightBtn())
        rightBtn()->setBackgroundImage(Image::imageNamed("album-cancel"), ControlState::Normal);
}

// Leaves delete mode, whether the user cancels, a delete succeeds or a new page arrives. The mode
// and the selection are cleared before the reload, so that the cells are drawn without their
// marks.
void SchoolPhotoListViewController::cancelClick()
{
    m_deleteMode = false;
    clearSelectState();
    if (rightBtn())
        rightBtn()->setBackgroundImage(Image::imageNamed("album-manage"), ControlState::Normal);
    // The head goes back only over a list that has photos, as pageAnswered does it.
    if (!m_zoneContentTempArr.empty())
        m_photoTable->setTableHeaderView(m_photoHeadView);
    hideDelPop();
    m_photoTable->reloadData();
}

// The ids come from confirmDeletion through the callback, by which time the screen may be gone, so
// it is held weakly. The outcome arrives in dataComplete under deletePhotoTag.
void SchoolPhotoListViewController::delClick()
{
    auto weak = weakSelf();
    confirmDeletion([weak](const std::string& ids) {
        auto screen = weak.lock();
        if (!screen)
            return;
        // Once while that delete is out, from this screen or the album's grid.
        PhotoService::sendDeletePhotos(ids, Json(screen->m_selectId), screen->serviceDelegate());
    });
}

// For user type 0 the button goes straight to the short videos. For the others it cancels delete
// mode if that is on, and else opens a menu cut down to what the user may do.
void SchoolPhotoListViewController::rightButtonClickAction()
{
    auto open = [this] {
        if (auto navigation = navigationController())
            navigation->pushViewController(std::make_shared<ShortVideoViewController>(m_selectId, m_selectName), true);
    };
    if (json::integerValue(UserInfo::sharedUserInfo()->userType) == 0) {
        open();
        return;
    }
    if (m_deleteMode) {
        cancelClick();
        return;
    }
    const bool visible = currentAlbumIsVisibleToBindClass();
    std::vector<std::string> titles;
    if (UserPermission::hasAlbumAddPermission() && visible)
        titles.push_back("编辑相册");
    if (UserPermission::hasAlbumDelPermission() && visible)
        titles.push_back("批量删除照片");
    titles.push_back("只看短视频");
    auto menu = VorloPopView::initWithTitles(titles);
    auto weak = weakSelf();
    menu->clickBlock = [weak, titles](int index) {
        auto screen = weak.lock();
        if (!screen || index < 0 || static_cast<std::size_t>(index) >= titles.size())
            return;
        // The choice is made by title because the positions move with the permissions: a user who
        // may delete but not add finds the batch delete at index 0, where another has the edit
        // entry.
        const std::string& chosen = titles[static_cast<std::size_t>(index)];
        if (chosen == "批量删除照片") {
            screen->enterDeleteMode();
        } else if (chosen == "只看短视频") {
            if (auto navigation = screen->navigationController())
                navigation->pushViewController(std::make_shared<ShortVideoViewController>(screen->m_selectId, screen->m_selectName), true);
        } else {
            ScreenArgs args(Json { { "albumId", screen->m_selectId }, { "albumName", screen->m_selectName }, { "firstPageUrl", screen->m_firstPageUrl },
                { "selectClassIds", screen->m_classIds.value_or("") } });
            // The edit screen gets this list as its opener, typed as AddAlbumDelegate, whose
            // editComplete takes over the new name and classes.
            args.setOpener<AddAlbumDelegate>(std::static_pointer_cast<AddAlbumDelegate>(screen));
            if (auto edit = AppSeams::shared().screens.make("AddAlbumViewController", args))
                if (auto navigation = screen->navigationController())
                    navigation->pushViewController(edit, true);
        }
    };
    menu->show();
}

// The cover ---------------------------------------------------------------------------------------

void SchoolPhotoListViewController::praiseFirstPageImage()
{
    const Json coverId = json::member(m_firstPagePhotoInfo, "photoId");
    if (SendLedger::shared().isBusy(PhotoService::praiseKey(coverId)))
        return;
    // Either source is enough to refuse: the shared store knows of praises entered there under
    // this photo's key, and the cover info carries the server's mark or the one set in
    // dataComplete.
    if (json::integerValue(json::member(UserInfo::sharedUserInfo()->photoZanDic(), PhotoStateKey::praised(coverId))) == 1
        || json::integerValue(m_firstPagePhotoInfo, "isPraise") == 1) {
        ToastChannel::show("已经赞过了");
        return;
    }
    PhotoService::sendPraisePhoto(coverId, Json(m_selectId), serviceDelegate());
}

// Uses the same key as the test in praiseFirstPageImage, so the button looks busy exactly when a
// tap would be refused.
bool SchoolPhotoListViewController::isCoverPraising() const
{
    return SendLedger::shared().isBusy(PhotoService::praiseKey(json::member(m_firstPagePhotoInfo, "photoId")));
}

// The key holds the album id, so lists of the same album share it and changes to other albums do
// not block each other.
std::string SchoolPhotoListViewController::coverKey(const std::string& albumId) { return SendLedger::key("albumCover", albumId); }

// Reads the state from the ledger instead of being told it, so the same call serves at the start
// and at the end of a change. The cover takes no taps while one is out.
void SchoolPhotoListViewController::showCoverChangeBusy()
{
    if (m_photoHeadView && m_photoHeadView->firstPageImage())
        m_photoHeadView->firstPageImage()->setUserInteractionEnabled(!SendLedger::shared().isBusy(coverKey(m_selectId)));
}

void SchoolPhotoListViewController::changeFirstPageImage()
{
    if (SendLedger::shared().isBusy(coverKey(m_selectId)))
        return;
    // User type 0 may not change the cover. Others need the add permission, or the upload
    // permission together with a class that can see the album.
    const long long userType = json::integerValue(UserInfo::sharedUserInfo()->userType);
    if (userType == 0
        || !(UserPermission::hasAlbumAddPermission() || (UserPermission::hasAlbumUploadPermission() && currentAlbumIsVisibleToBindClass())))
        return;
    if (auto& show = AppSeams::shared().showSelectPhotoPopWithCrop)
        show(self(), std::static_pointer_cast<SelectPhotoPopDelegrate>(self()), 2, true, 1);
}

// Takes the picked picture and uploads it in two forms. The service call that makes it the cover
// follows in uploadSuccess.
void SchoolPhotoListViewController::selectOk(const std::vector<std::shared_ptr<Image>>& images)
{
    if (auto& dismiss = AppSeams::shared().dismissSelectPhotoPop)
        dismiss();
    if (images.empty() || !images.front())
        return;
    // start claims the album's cover key and refuses while another change holds it. It comes after
    // the test for an empty pick, since a claim made before that return would have no upload to
    // end it.
    if (!m_coverSend.start(coverKey(m_selectId)))
        return;
    showCoverChangeBusy();
    if (!m_progress)
        m_progress = ActivityView::initWithShow(true);
    m_progress->start("正在上传");
    // The cropped logo comes first and the full picture second, and the names below keep that
    // order. uploadSuccess relies on it when it takes the names by index.
    const std::vector<VLOssTool::File> files { std::shared_ptr<const Image>(ImageUtils::cropLogoByHead(images.front())),
        std::shared_ptr<const Image>(images.front()) };
    const std::vector<std::string> names { StringUtil::createImageOrVideoName("logo", UploadTaskRecord::albumFolder, 0),
        StringUtil::createImageOrVideoName("image", UploadTaskRecord::albumFolder, 0) };
    m_ossTool = VLOssTool::create();
    m_ossTool->setDelegate(std::static_pointer_cast<VLOssToolDelegate>(self()));
    m_ossTool->uploadDataArrayToOSS(files, names, "", "image/jpg");
}

void SchoolPhotoListViewController::uploadSuccess(const std::vector<std::string>& fileNames)
{
    // Both names are needed for the save, so a shorter result is handled as a failed upload.
    if (fileNames.size() < 2)
        return uploadFailed();
    // The save takes the cover change over: its answer ends it and marks the albums for a reload
    // whether or not this list is still there.
    auto delegate = m_coverSend.delegateFor(serviceDelegate(), [](const Json* answer) {
        if (auto app = AppDelegate::shared(); app && succeeded(answer))
            app->flags().isPhotoNeedRefresh = true;
    });
    if (!delegate)
        return;
    auto user = UserInfo::sharedUserInfo();
    // Index 1 is the full picture and index 0 its cropped logo, as selectOk listed them. The
    // answer reaches dataComplete under savePhotoTag, which takes the progress box away.
    std::make_shared<PhotoService>(delegate)->postImageNew(PhotoService::deviceDigest(), user->userId, user->userType, Json(m_selectId), user->schoolId,
        user->classId, fileNames[1], fileNames[0], "", 0, 1);
}

void SchoolPhotoListViewController::uploadFailed()
{
    // Ends the claim made in selectOk; without this the album's cover would stay locked against
    // another try.
    m_coverSend.finish();
    if (m_progress)
        m_progress->stop();
    ToastChannel::show("上传失败，请稍后重试");
}

// Uploads -----------------------------------------------------------------------------------------

void SchoolPhotoListViewController::initAddPhotoButton()
{
    if (!m_addPhotoButton) {
        // Centred: half the screen width less half the button's 150 points, so x is 112.5 on a
        // width of 375.
        m_addPhotoButton = std::make_shared<Button>(ButtonType::Custom, Rect { screenSize().width * 0.5 - 75, 70, 150, 40 });
        m_addPhotoButton->setBackgroundColor(Color::rgb(7, 205, 126));
        m_addPhotoButton->setClipsToBounds(true);
        m_addPhotoButton->layer()->setCornerRadius(6);
        m_addPhotoButton->setTitle("添加照片", ControlState::Normal);
        m_addPhotoButton->setTitleColor(Color::whiteColor(), ControlState::Normal);
        auto weak = weakSelf();
        m_addPhotoButton->addTarget([weak](Control&) {
            auto screen = weak.lock();
            if (screen && AppSeams::shared().showAlbumUploadPop)
                AppSeams::shared().showAlbumUploadPop(0, [weak](int item) {
                    if (auto list = weak.lock())
                        list->uploadButtonClickAction(item);
                });
        }, ControlEvent::TouchUpInside, this);
    }
    // The button is built once but added on each call, because pageAnswered takes it off the view
    // when photos arrive.
    view()->addSubview(m_addPhotoButton);
}

// Item 0 opens the short video screen, and items 1 and 2 open the photo screen with actionType 0
// and 1. Any other item does nothing.
void SchoolPhotoListViewController::uploadButtonClickAction(int item)
{
    auto navigation = navigationController();
    if (item == 0) {
        // viewWillAppear calls showUploadButton again for user type 1 when the user comes back.
        if (m_uploadPhotoButton)
            m_uploadPhotoButton->setHidden(true);
        ScreenArgs args(Json { { "albumId", m_selectId } });
        args.setOpener<ZoneContentPublishDelegate>(std::static_pointer_cast<ZoneContentPublishDelegate>(
            std::static_pointer_cast<SchoolPhotoListViewController>(shared_from_this())));
        if (auto screen = AppSeams::shared().screens.make("UploadShortVideoViewController", args); screen && navigation)
            navigation->pushViewController(screen, false);
        return;
    }
    if (item != 1 && item != 2)
        return;
    // Only the photo entries stop while an upload is running; the short video entry has returned
    // by now.
    if (UploadPanel::refuseWhileUploading(uploadQueue().get()))
        return;
    ScreenArgs args(Json { { "actionType", item == 1 ? 0 : 1 }, { "taskType", UploadTaskClassAlbum }, { "albumName", m_selectName },
        { "albumId", m_selectId } });
    if (auto screen = AppSeams::shared().screens.make("AddPhotoViewController", args); screen && navigation)
        navigation->pushViewController(screen, false);
}

// Called for any album's batch. The batch is counted off in each case, the list is loaded again
// only for its own album, and the flag tells the album screens to reload whichever album it was.
void SchoolPhotoListViewController::finishedUpload(const std::string& albumId, bool needRefresh)
{
    const int left = uploadBatchEnded();
    if (albumId == m_selectId && needRefresh)
        reset();
    Log::info("SchoolPhotoListViewController", format("left task count: %lu", static_cast<unsigned long>(left)));
    if (needRefresh)
        if (auto app = AppDelegate::shared())
            app->flags().isPhotoNeedRefresh = true;
}

void SchoolPhotoListViewController::backClick()
{
    // The upload panel gets the first say; if it takes the back tap, the screen stays.
    if (uploadPanelTakesBack())
        return;
    SchoolPhotoBaseViewController::backClick();
}

void SchoolPhotoListViewController::editComplete(const std::string& albumName, const std::string& selectClassIds, bool coverChanged)
{
    // The new values also go into the shared store under keys that end in the album id: for album
    // 42 these are "receiverClass42" and "albumName42".
    auto& visible = UserInfo::sharedUserInfo()->albumVisibleClassDic();
    visible[format("receiverClass%@", m_selectId)] = selectClassIds;
    visible[format("albumName%@", m_selectId)] = albumName;
    m_classIds = selectClassIds;
    m_selectName = albumName;
    // m_classIds has to be set by now, since this test reads it.
    if (!currentAlbumIsVisibleToBindClass())
        m_photoHeadView->hideUploadButton();
    m_photoHeadView->updateVisibleAmount(visibleCount(selectClassIds));
    setTitleName(false);
    reset();
    // reset alone would ask for the cover only if the album has photos, so a changed cover is
    // asked for here as well.
    if (coverChanged)
        getCoverImage();
}

// Day headers -------------------------------------------------------------------------------------

std::shared_ptr<View> SchoolPhotoListViewController::viewForHeaderInSection(TableView& tableView, int index)
{
    auto view = SchoolPhotoBaseViewController::viewForHeaderInSection(tableView, index);
    auto header = std::dynamic_pointer_cast<SchoolPhotoCellHeader>(view);
    if (!header)
        return view;
    // The month button belongs to the topmost day on screen only. The set is ordered, so its first
    // element is the lowest section shown.
    header->pageButton->setHidden(!(m_showPageButton && !m_tableSectionSet.empty() && *m_tableSectionSet.begin() == index));
    // A reused header keeps one action of this screen.
    header->pageButton->removeTarget(this, ControlEvent::TouchUpInside);
    auto weak = weakSelf();
    header->pageButton->addTarget([weak](Control&) {
        if (auto screen = weak.lock())
            screen->pageButtonClickAction();
    }, ControlEvent::TouchUpInside, this);
    // Held weakly, so the map does not keep a header alive that the table has dropped;
    // reloadHeaderView skips such entries.
    m_tableHeaderSet[index] = header;
    return header;
}

void SchoolPhotoListViewController::willDisplayCell(TableView&, TableViewCell&, const IndexPath& indexPath)
{
    m_tableSectionSet.insert(indexPath.section);
    reloadHeaderView();
}

// Takes the section off as soon as a cell of it leaves, which fits a table with one cell per day;
// with more, the first one to leave would take the whole day off.
void SchoolPhotoListViewController::didEndDisplayingCell(TableView&, TableViewCell&, const IndexPath& indexPath)
{
    m_tableSectionSet.erase(indexPath.section);
    m_tableHeaderSet.erase(indexPath.section);
    reloadHeaderView();
}

// Moves the month button without reloading the table. If days 2, 3 and 4 are shown and day 2
// scrolls away, the first section becomes 3 and its header gets the button.
void SchoolPhotoListViewController::reloadHeaderView()
{
    // An empty set has no first element to read.
    if (m_tableSectionSet.empty())
        return;
    const int top = *m_tableSectionSet.begin();
    for (auto& [index, weak] : m_tableHeaderSet)
        if (auto header = weak.lock())
            header->pageButton->setHidden(!(m_showPageButton && index == top));
}

// The button shows only once m_showPageButton is set, and the answer that sets it fills m_yearArr
// first, so the months are there by the time it can be tapped.
void SchoolPhotoListViewController::pageButtonClickAction()
{
    if (!m_floorView) {
        m_floorView = ActivityFloorView::initWithYearArray(m_yearArr);
        m_floorView->setDelegate(std::static_pointer_cast<ActivityFloorSelectDelegate>(self()));
    }
    m_floorView->show();
}

bool SchoolPhotoListViewController::currentAlbumIsVisibleToBindClass() const
{
    const std::string classId = json::description(UserInfo::sharedUserInfo()->classId);
    // A class id of 0 means that no class limits the user, so the album counts as visible.
    if (json::integerValue(UserInfo::sharedUserInfo()->classId) == 0)
        return true;
    if (!m_classIds)
        return false;
    if (*m_classIds == "all")
        return true;
    // The commas around both sides make whole ids match: in ",3,12," the search for ",12,"
    // succeeds, while ",1," finds nothing although 12 begins with 1.
    return ("," + *m_classIds + ",").find("," + classId + ",") != std::string::npos;
}

}
