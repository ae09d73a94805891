/*
 * Adds praise, collect and share to the photo browser for a list of custom photo records. The bars
 * are refreshed from the current record, from state caches in the shared user info and from the
 * send ledger, which knows the requests still out. Requests leave with a carrier holding their
 * kind and a number; dataComplete and dataFailed read these back and pass the answer to the
 * matching handler. Since the user can swipe while a request is out, handlers compare that number
 * with the current photo before they touch the toolbar. Users of the teacher type get none of the
 * three actions.
 */
#include "albums/browser/PrivatePhotoBrowser.h"

#include "albums/requests/PhotoService.h"
#include "albums/requests/PrivateAlbumService.h"
#include "core/shell/AppSeams.h"
#include "core/network/CarriedAnswer.h"
#include "core/network/LedgerSendDelegate.h"
#include "core/network/SendLedger.h"
#include "core/network/ResponseEnvelope.h"
#include "core/requests/InfoDetailService.h"
#include "core/shell/ScreenArgs.h"
#include "core/shell/ToastChannel.h"
#include "core/stores/UserInfo.h"

#include "platform/foundation/JsonReaders.h"
#include "platform/foundation/Saturating.h"

namespace vorlo {

namespace {

// carrierFor stores the request's description under this key and sentFor reads it back, so both
// must use the same one.
constexpr const char* sentKey = "sentFor";
// Goes into the collect request and into collectKey alike; the busy check relies on the two
// agreeing.
constexpr int customPhotoInfoType = 7;
constexpr int sharePhotoType = 2;

// Both caches belong to the shared user info and not to the browser, so state learned here is
// still known when another browser opens.
Json& praiseCache() { return UserInfo::sharedUserInfo()->privatePhotoZanDic(); }
Json& collectCache() { return UserInfo::sharedUserInfo()->privatePhotoCollectDic(); }

bool customAnswerOk(const Json& result) { return ResponseEnvelope::hasSuccessResult(result); }

void showFailInfo(const Json& result)
{
    // A refusal without a failInfo text shows nothing.
    const std::string text = json::description(result, "failInfo");
    if (!text.empty())
        ToastChannel::show(text);
}

}

std::shared_ptr<PrivatePhotoBrowser> PrivatePhotoBrowser::create() { return std::make_shared<PrivatePhotoBrowser>(); }

void PrivatePhotoBrowser::viewDidLoad()
{
    // Stored before the base class runs, so an override called from its viewDidLoad already finds
    // the user type.
    m_userType = json::integerValue(UserInfo::sharedUserInfo()->userType);
    PhotoBrowser::viewDidLoad();
}

void PrivatePhotoBrowser::viewWillAppear(bool animated)
{
    PhotoBrowser::viewWillAppear(animated);
    if (!toolbar() || !topbar())
        return;
    topbar()->hideSeeLabel();
    // Returns before the collect button is added, so these users get neither that button nor a
    // praise state.
    if (isTeacher()) {
        toolbar()->hidePraiseButton();
        topbar()->hideShareButton();
        return;
    }
    // The browser appears again when a screen it presented closes: one collect button is enough.
    if (!toolbar()->collectControl()) {
        toolbar()->addCollectButton();
        std::weak_ptr<PrivatePhotoBrowser> weak = std::static_pointer_cast<PrivatePhotoBrowser>(shared_from_this());
        // The watcher asks isCollectingCurrent, which follows the current index. That is why
        // updateCollectState has to redraw it after a swipe.
        m_collectBusy.watch(toolbar()->collectControl(), weak, &PrivatePhotoBrowser::isCollectingCurrent);
    }
    updateTollbarState();
}

// Guards the direct indexing of m_customPhotoData in this class. A negative index, one past the
// end and an empty list all give false; the sign is tested first because the cast would turn -1
// into a huge number.
bool PrivatePhotoBrowser::hasCurrentRecord() const
{
    const int index = currentPhotoIndex();
    return index >= 0 && static_cast<std::size_t>(index) < m_customPhotoData.size();
}

// The result points into m_customPhotoData, so it must not be kept across a change of that list.
const CustomPhotoMode* PrivatePhotoBrowser::recordWithId(std::int64_t photoId) const
{
    for (const auto& photo : m_customPhotoData)
        if (photo.photoId == photoId)
            return &photo;
    return nullptr;
}

void PrivatePhotoBrowser::updateTollbarState()
{
    // Comes before the checks, since hasCurrentRecord and the index read below depend on it.
    updateCurrentPhotoIndex();
    if (!hasCurrentRecord() || isTeacher() || !isShowBars() || !toolbar() || !topbar())
        return;
    const int index = currentPhotoIndex();
    const CustomPhotoMode& photo = m_customPhotoData[std::size_t(index)];
    toolbar()->setCurrentPhotoIndex(index, photo.praiseNumber);
    topbar()->setCurrentPhotoIndex(index, photo.browseNumber);
    // The collect image goes first: setting it ends the bar's spinner, which the praise state may
    // have to show while its status is asked.
    updateCollectState();
    updatePariseState();
}

// Rebuilds the ledger key of the photo shown and compares, so a key of a photo swiped away gives
// false.
bool PrivatePhotoBrowser::isPraiseOfCurrent(const std::string& key)
{
    return hasCurrentRecord() && key == praiseKey(m_customPhotoData[std::size_t(currentPhotoIndex())].photoId);
}

// Picks the praise image in a fixed order: a praise still out shows the spinner, then a cached
// state is drawn, and only an unknown photo leads to a request. The ledger is asked first because
// the cache may still say 0 while the praise is on its way.
void PrivatePhotoBrowser::updatePariseState()
{
    if (!toolbar())
        return;
    if (isTeacher()) {
        toolbar()->hidePraiseButton();
        return;
    }
    if (!hasCurrentRecord())
        return;
    const CustomPhotoMode& photo = m_customPhotoData[std::size_t(currentPhotoIndex())];
    if (SendLedger::shared().isBusy(praiseKey(photo.photoId))) {
        // Its praise is out, from this browser or one opened before.
        toolbar()->showProgress();
        return;
    }
    if (const Json* state = cached(praiseCache(), PhotoStateKey::praised(photo.photoId))) {
        toolbar()->setPariseState(json::intValue(*state));
        return;
    }
    // insert reports true only for an id not yet in the set, so swiping away and back while the
    // status is out sends no second query. dataComplete and dataFailed erase the id, after which a
    // photo still missing from the cache can be asked for again.
    if (m_statusRequests.insert(photo.photoId).second)
        sendPraise(photo, PrivateAlbumService::praiseQueryPrefix);
    // Until its status arrives the photo shows the spinner, not the image of the page before.
    toolbar()->showProgress();
}

void PrivatePhotoBrowser::updateCollectState()
{
    if (!toolbar() || !hasCurrentRecord())
        return;
    const CustomPhotoMode& photo = m_customPhotoData[std::size_t(currentPhotoIndex())];
    const Json* state = cached(collectCache(), PhotoStateKey::collected(photo.photoId));
    // The cached value wins over the one in the record, which may be older than a collect made
    // since the list was loaded.
    toolbar()->setCollectState(state ? json::intValue(*state) : photo.isCollection);
    // The photo shown may be another one now.
    m_collectBusy.redraw();
}

bool PrivatePhotoBrowser::isCollectingCurrent() const
{
    return hasCurrentRecord() && SendLedger::shared().isBusy(collectKey(m_customPhotoData[std::size_t(currentPhotoIndex())].photoId));
}

bool PrivatePhotoBrowser::isCollectOfCurrent(const std::string& key)
{
    return hasCurrentRecord() && key == collectKey(m_customPhotoData[std::size_t(currentPhotoIndex())].photoId);
}

void PrivatePhotoBrowser::updateToolbarIfPariseOk(int state, const Json& photoId)
{
    if (isTeacher() || !toolbar() || !hasCurrentRecord())
        return;
    // Compares ids and not positions: a late answer for a photo no longer shown leaves the toolbar
    // alone.
    if (m_customPhotoData[std::size_t(currentPhotoIndex())].photoId == json::integerValue(photoId))
        toolbar()->setPariseState(state);
}

void PrivatePhotoBrowser::updateToolbarIfCollectOk(int state, int index)
{
    if (toolbar() && hasCurrentRecord() && index == currentPhotoIndex())
        toolbar()->setCollectState(state);
}

void PrivatePhotoBrowser::updateUserBrower(int) { }

void PrivatePhotoBrowser::photoViewImageFinishLoad(PhotoView&)
{
    if (!toolbar())
        return;
    // A page that slides in loads before the scroll has moved the index on: take it from the offset.
    updateCurrentPhotoIndex();
    if (isTeacher()) {
        toolbar()->hidePraiseButton();
        return;
    }
    if (!isShowBars() || !hasCurrentRecord())
        return;
    // Refreshes only the praise number and state; the browse count and the collect image are left
    // to updateTollbarState.
    toolbar()->setCurrentPhotoIndex(currentPhotoIndex(), m_customPhotoData[std::size_t(currentPhotoIndex())].praiseNumber);
    updatePariseState();
}

// Packs what the answer will need. A praise of photo 42 travels as sentFor { kind:
// praiseSavePrefix, number: 42 } and comes back inside the result.
std::shared_ptr<BaseServiceDelegate> PrivatePhotoBrowser::carrierFor(int kind, std::int64_t number)
{
    auto self = std::static_pointer_cast<PrivatePhotoBrowser>(shared_from_this());
    return std::make_shared<CarriedAnswer>(self, sentKey, Json { { "kind", kind }, { "number", number } });
}

// The meaning of number depends on the kind: a photo id for the three praise kinds, a position in
// m_customPhotoData for collect and share.
PrivatePhotoBrowser::Sent PrivatePhotoBrowser::sentFor(const Json& carried)
{
    const Json& sent = json::member(carried, sentKey);
    Sent out;
    out.kind = json::intValue(sent, "kind");
    out.number = json::integerValue(sent, "number");
    return out;
}

void PrivatePhotoBrowser::sendPraise(const CustomPhotoMode& photo, int kind)
{
    // One service per request: the photo travels with it, whatever the composite tag can hold. The
    // service holds its delegate weakly; once sent, the request keeps the carrier alive.
    auto carrier = carrierFor(kind, photo.photoId);
    auto user = UserInfo::sharedUserInfo();
    const std::string userId = json::description(user->userId);
    const std::string userType = json::description(user->userType);
    const std::string albumId = std::to_string(photo.albumId);
    // Both status queries go out directly, with the kind passed on to the service; only the praise
    // itself takes the ledger path below.
    if (kind != PrivateAlbumService::praiseSavePrefix) {
        auto service = std::make_shared<PrivateAlbumService>(carrier);
        service->PraiseInforCustomAlbumPhoto(PhotoService::deviceDigest(), user->account, userId, userType, photo.photoId, albumId, "0", userId, userType, kind);
        return;
    }
    // The praise itself goes through the ledger: once taken, the photo is marked praised whether or
    // not this browser is still there.
    const std::int64_t photoId = photo.photoId;
    LedgerSendDelegate::sendCarried<PrivateAlbumService>(praiseKey(photoId), std::move(carrier),
        [&](PrivateAlbumService& service) {
            service.SavePraiseCustomAlbumPhoto(PhotoService::deviceDigest(), user->account, userId, userType, photoId, albumId, "0", userId, userType);
        },
        [photoId](const Json* answer) {
            // A null or refused answer leaves the cache as it was, so the photo does not count as
            // praised and can be tried again.
            if (answer && customAnswerOk(*answer))
                praiseCache()[PhotoStateKey::praised(photoId)] = 1;
        });
}

std::string PrivatePhotoBrowser::praiseKey(std::int64_t photoId) { return SendLedger::key("customPhotoPraise", std::to_string(photoId)); }

void PrivatePhotoBrowser::praise(const CustomPhotoMode& photo)
{
    // Checked here as well as in zan, because praiseStatusAnswered also calls this, later, when a
    // praise for the same photo may already be out.
    if (SendLedger::shared().isBusy(praiseKey(photo.photoId)))
        return;
    const Json* state = cached(praiseCache(), PhotoStateKey::praised(photo.photoId));
    if (state && json::intValue(*state) != 0) {
        ToastChannel::show("已经赞过了");
        return;
    }
    sendPraise(photo, PrivateAlbumService::praiseSavePrefix);
    // The photo may have been swiped away while its status was asked; the spinner belongs only to
    // the photo on screen.
    if (toolbar() && hasCurrentRecord() && m_customPhotoData[std::size_t(currentPhotoIndex())].photoId == photo.photoId)
        toolbar()->showProgress();
}

// Handles a tap on praise. With a cached state praise decides at once; otherwise the status is
// asked first with the on-tap kind, and praiseStatusAnswered carries on with the praise when it
// arrives.
void PrivatePhotoBrowser::zan(int)
{
    if (isTeacher() || !hasCurrentRecord())
        return;
    const CustomPhotoMode& photo = m_customPhotoData[std::size_t(currentPhotoIndex())];
    if (SendLedger::shared().isBusy(praiseKey(photo.photoId)))
        return;
    if (cached(praiseCache(), PhotoStateKey::praised(photo.photoId))) {
        praise(photo);
        return;
    }
    sendPraise(photo, PrivateAlbumService::praiseQueryOnTapPrefix);
    if (toolbar())
        toolbar()->showProgress();
}

void PrivatePhotoBrowser::collect(int)
{
    if (isTeacher() || !hasCurrentRecord())
        return;
    const int index = currentPhotoIndex();
    const CustomPhotoMode& photo = m_customPhotoData[std::size_t(index)];
    if (SendLedger::shared().isBusy(collectKey(photo.photoId)))
        return;
    const Json* state = cached(collectCache(), PhotoStateKey::collected(photo.photoId));
    // The flag reads the other way round: 0 means already collected, and collectAnswered writes 0
    // after a success. The cached value is used first, as in updateCollectState.
    if ((state ? json::intValue(*state) : photo.isCollection) == 0) {
        ToastChannel::show("您已经收藏过了");
        return;
    }
    // The carrier holds the position, not the photo id, so that collectAnswered can mark the
    // record directly. The cache accessor goes along as a function.
    PhotoService::sendCollectPhoto(photo.photoId, customPhotoInfoType, PrivateAlbumService::compositeTag(collectPrefix, index),
        carrierFor(collectPrefix, index), &collectCache);
}

std::string PrivatePhotoBrowser::collectKey(std::int64_t photoId) { return InfoDetailService::collectKey(customPhotoInfoType, photoId); }

void PrivatePhotoBrowser::share(int)
{
    if (isTeacher() || !hasCurrentRecord())
        return;
    const int index = currentPhotoIndex();
    const CustomPhotoMode& photo = m_customPhotoData[std::size_t(index)];
    auto user = UserInfo::sharedUserInfo();
    auto carrier = carrierFor(PrivateAlbumService::sharePhotoTag, index);
    auto service = std::make_shared<PrivateAlbumService>(carrier);
    // The answer brings the address of a share page; shareAnswered opens the panel with it.
    service->shareCustomAlbumPhoto(photo.photoId, photo.albumId, user->logoUrl(), user->userName, photo.photoUrl, "");
}

void PrivatePhotoBrowser::praiseStatusAnswered(const Json& result, std::int64_t photoId, bool thenPraise)
{
    const Json& info = json::member(result, "resultInfo");
    // A refused or malformed answer draws the unpraised image, which replaces the spinner, and
    // caches nothing, so the status stays unknown.
    if (!customAnswerOk(result) || !info.is_object()) {
        showFailInfo(result);
        updateToolbarIfPariseOk(0, photoId);
        return;
    }
    const int hasPraise = json::intValue(info, "hasPraise");
    updateToolbarIfPariseOk(hasPraise, photoId);
    // Must be written before praise is called below, since praise reads the cache to tell whether
    // the photo was praised already.
    praiseCache()[PhotoStateKey::praised(photoId)] = hasPraise;
    // The praise goes on for the photo the status was asked for, wherever the user has swiped since.
    if (thenPraise)
        if (const CustomPhotoMode* photo = recordWithId(photoId))
            praise(*photo);
}

void PrivatePhotoBrowser::praiseSaved(const Json& result, std::int64_t photoId)
{
    if (!customAnswerOk(result)) {
        showFailInfo(result);
        // Puts the unpraised image back in place of the spinner shown when the praise was sent.
        updateToolbarIfPariseOk(0, photoId);
        return;
    }
    updateToolbarIfPariseOk(1, photoId);
    for (auto& photo : m_customPhotoData) {
        if (photo.photoId == photoId) {
            // The local count moves on without a reload, from 12 to 13 for example, and saturates
            // instead of overflowing int. updateTollbarState then draws the new number, so it has
            // to come after the loop.
            photo.praiseNumber = saturating::toInt(saturating::add(photo.praiseNumber, 1));
            break;
        }
    }
    updateTollbarState();
}

void PrivatePhotoBrowser::collectAnswered(const Json& result, std::int64_t index)
{
    if (!customAnswerOk(result)) {
        showFailInfo(result);
        return;
    }
    ToastChannel::show("成功收藏到个人中心~我的空间");
    // Changes the toolbar only if this position is still the one shown; the record below is marked
    // either way.
    updateToolbarIfCollectOk(0, static_cast<int>(index));
    // The position dates from when the request was sent, so it is checked against the list as it
    // is now.
    if (index >= 0 && static_cast<std::size_t>(index) < m_customPhotoData.size()) {
        CustomPhotoMode& photo = m_customPhotoData[std::size_t(index)];
        photo.isCollection = 0;
    }
}

void PrivatePhotoBrowser::shareAnswered(const Json& result, std::int64_t index)
{
    if (!customAnswerOk(result)) {
        showFailInfo(result);
        return;
    }
    // The thumbnail is that of the photo the share page was asked for.
    if (index < 0 || static_cast<std::size_t>(index) >= m_customPhotoData.size())
        return;
    // Title and text are passed as null; the panel gets the page address, the thumbnail and the
    // share type.
    Json args = { { "shareData", json::description(json::member(result, "resultInfo"), "htmlUrl") }, { "shareTitle", nullptr },
        { "shareText", nullptr }, { "shareLogoUrl", m_customPhotoData[std::size_t(index)].logoUrl }, { "shareType", sharePhotoType } };
    // Without a screen from the factory nothing is presented.
    if (auto panel = AppSeams::shared().screens.make("ShareView", ScreenArgs(args)))
        presentViewController(panel, true);
}

// The plain tag argument is ignored: the kind and number in the carried part decide which handler
// runs.
void PrivatePhotoBrowser::dataComplete(const Json& result, int)
{
    const Sent sent = sentFor(result);
    switch (sent.kind) {
    case PrivateAlbumService::praiseSavePrefix:
        praiseSaved(result, sent.number);
        break;
    case PrivateAlbumService::praiseQueryPrefix:
        m_statusRequests.erase(sent.number);
        praiseStatusAnswered(result, sent.number, false);
        break;
    case PrivateAlbumService::praiseQueryOnTapPrefix:
        // On-tap queries never enter m_statusRequests, so there is nothing to erase here.
        praiseStatusAnswered(result, sent.number, true);
        break;
    case collectPrefix:
        collectAnswered(result, sent.number);
        break;
    case PrivateAlbumService::sharePhotoTag:
        shareAnswered(result, sent.number);
        break;
    default:
        break;
    }
}

// A failed praise or status request puts the unpraised image back if its photo is still shown, so
// the spinner does not stay. The praise cache is not touched, and the unpraised image is not
// recorded as a known state.
void PrivatePhotoBrowser::dataFailed(const Json& error, int)
{
    const Sent sent = sentFor(error);
    switch (sent.kind) {
    case PrivateAlbumService::praiseSavePrefix:
        ToastChannel::show("点赞失败，请稍后重试");
        updateToolbarIfPariseOk(0, sent.number);
        break;
    case PrivateAlbumService::praiseQueryPrefix:
        ToastChannel::show("获取点赞数失败");
        updateToolbarIfPariseOk(0, sent.number);
        // Lets updatePariseState ask again the next time this photo is shown.
        m_statusRequests.erase(sent.number);
        break;
    case PrivateAlbumService::praiseQueryOnTapPrefix:
        updateToolbarIfPariseOk(0, sent.number);
        break;
    default:
        // Collect and share fail without a word of their own.
        break;
    }
}

}
