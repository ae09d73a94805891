// PhotoListViewController's selection and deletion, the photo source and the upload queue's panel.
#include "albums/photos/PhotoListViewController.h"

#include "albums/photos/SchoolPhotoBaseViewController.h"
#include "albums/requests/PhotoService.h"
#include "albums/requests/PrivateAlbumService.h"
#include "albums/upload/ImageUploadManager.h"
#include "albums/upload/SelectPhotoPop.h"
#include "albums/upload/UploadPanel.h"
#include "core/network/LedgerSendDelegate.h"
#include "core/network/RecordChanges.h"
#include "core/network/SendLedger.h"
#include "core/shell/AppDelegate.h"
#include "core/shell/AppSeams.h"
#include "core/shell/ToastChannel.h"
#include "core/stores/UserInfo.h"
#include "widgets/popups/PopupHost.h"

#include "platform/foundation/Format.h"
#include "platform/foundation/JsonReaders.h"
#include "platform/foundation/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

#include <algorithm>

namespace vorlo {

namespace {

constexpr double kGridPopSlide = 0.5;
constexpr double kGridDelPopHeight = 55;
constexpr double kGridConfirmHeight = 140;

Size selectionScreenSize() { return Screen::main().size(); }

}

// Selection -----------------------------------------------------------------------------------------

std::size_t PhotoListViewController::checkedCount() const
{
    return static_cast<std::size_t>(std::count(m_photoCheck.begin(), m_photoCheck.end(), true));
}

// m_photoCheck runs parallel to the photo list: entry i is the mark of photo i. Assigning both
// resizes it to the current number of photos and clears every mark.
void PhotoListViewController::refreshCheck() { m_photoCheck.assign(photoCount(), false); }

// Does what cancelClick does except reload the list, so cells already on screen are not redrawn by
// this call.
void PhotoListViewController::leaveDeleteMode()
{
    m_isDelMode = false;
    hideDelPop();
    refreshCheck();
}

void PhotoListViewController::delPhotoClick()
{
    // A photo source can disappear without reporting back, which would leave deletion switched
    // off. If none is showing any more, its closing is made up for here, before m_isDelEnable is
    // tested.
    if (m_photoSourceOpen && !photoSourceShowing())
        photoSourceClosed();
    if (!m_isDelEnable)
        return;
    m_isDelMode = !m_isDelMode;
    if (!m_isDelMode)
        hideDelPop();
    // Marks are cleared on entering as well as on leaving delete mode, so no old selection carries
    // over.
    refreshCheck();
    m_photoList->reloadData();
}

void PhotoListViewController::checkedChange(bool checked, int tag)
{
    // The tag is the photo's index. One outside the marks, such as 5 when four photos are left, is
    // dropped rather than written out of bounds.
    if (tag < 0 || static_cast<std::size_t>(tag) >= m_photoCheck.size())
        return;
    m_photoCheck[static_cast<std::size_t>(tag)] = checked;
    if (checkedCount() > 0)
        showDelPop();
    else
        hideDelPop();
}

void PhotoListViewController::showDelPop()
{
    // The hidden flag doubles as the "already shown" state, so marking a second or third photo
    // does not restart the slide.
    if (!m_delPop->isHidden())
        return;
    const Size screen = selectionScreenSize();
    // Placed just below the screen before it is unhidden, so the slide starts out of sight.
    m_delPop->setFrame({ 0, screen.height, screen.width, kGridDelPopHeight });
    m_delPop->setHidden(false);
    view()->bringSubviewToFront(m_delPop);
    auto bar = m_delPop;
    // On a 667-point-high screen the bar comes to rest at y 667 − 55 − 44 − 20 = 548.
    View::animate(kGridPopSlide, [bar, screen] { bar->setFrame({ 0, screen.height - kGridDelPopHeight - 44 - 20, screen.width, kGridDelPopHeight }); });
}

void PhotoListViewController::hideDelPop()
{
    if (m_delPop->isHidden())
        return;
    const Size screen = selectionScreenSize();
    auto bar = m_delPop;
    // Hidden only when the slide has finished; hiding it earlier would make the bar vanish instead
    // of moving out. The blocks hold the bar itself, so they do not need the controller to be
    // alive.
    View::animate(kGridPopSlide, [bar, screen] { bar->setFrame({ 0, screen.height, screen.width, kGridDelPopHeight }); },
        [bar](bool) { bar->setHidden(true); });
}

// The marks are reset before the reload, so the redrawn cells find delete mode off and nothing
// marked.
void PhotoListViewController::cancelClick()
{
    m_isDelMode = false;
    hideDelPop();
    refreshCheck();
    m_photoList->reloadData();
}

void PhotoListViewController::delClick()
{
    const std::size_t count = checkedCount();
    // With nothing marked the user gets a hint and the confirmation panel stays closed.
    if (count == 0) {
        ToastChannel::show("请选中照片");
        return;
    }
    showDelConfirmPop(static_cast<int>(count));
}

void PhotoListViewController::showDelConfirmPop(int count)
{
    if (!m_delConfirmPop->isHidden())
        return;
    const Size screen = selectionScreenSize();
    m_delConfirmPop->title()->setText(format("是否确定删除这%d个照片", static_cast<long long>(count)));
    m_delConfirmPop->setFrame({ 0, screen.height, screen.width, kGridConfirmHeight });
    m_delConfirmPop->setHidden(false);
    view()->bringSubviewToFront(m_delConfirmPop);
    auto panel = m_delConfirmPop;
    std::weak_ptr<PhotoListViewController> weak = self();
    // At a screen height of 667 the panel stops at y 667 − 140 − 50 − 44 − 20 + 55 = 468.
    View::animate(kGridPopSlide, [panel, screen] { panel->setFrame({ 0, screen.height - kGridConfirmHeight - 50 - 44 - 20 + kGridDelPopHeight, screen.width, 142 }); },
        [weak](bool) {
            // The controller may be gone when the slide ends, hence the weak pointer. Deletion is
            // switched off while the panel is up, so delPhotoClick cannot toggle the mode and wipe
            // the marks that are being confirmed.
            if (auto grid = weak.lock()) {
                grid->m_popBg->setHidden(false);
                grid->m_isDelEnable = false;
            }
        });
}

// Closes the panel but keeps delete mode and the marks as they are.
void PhotoListViewController::hideDelConfirmPop() { slideDelConfirmPopOut(false); }

// Shared exit of the panel. The flag tells whether delete mode ends with it; that happens in the
// completion block, so marks and cells stay unchanged during the slide.
void PhotoListViewController::slideDelConfirmPopOut(bool leaveDeleteMode)
{
    if (m_delConfirmPop->isHidden())
        return;
    const Size screen = selectionScreenSize();
    auto panel = m_delConfirmPop;
    std::weak_ptr<PhotoListViewController> weak = self();
    View::animate(kGridPopSlide, [panel, screen] { panel->setFrame({ 0, screen.height, screen.width, kGridConfirmHeight }); },
        [weak, leaveDeleteMode](bool) {
            auto grid = weak.lock();
            if (!grid)
                return;
            grid->m_delConfirmPop->setHidden(true);
            grid->m_popBg->setHidden(true);
            if (leaveDeleteMode)
                grid->cancelClick();
            // Two things block deletion: this panel and an open photo source. Closing the panel
            // lifts the block only if the other is not in force; photoSourceClosed makes the
            // matching check from its side.
            grid->m_isDelEnable = !grid->m_photoSourceOpen;
        });
}

void PhotoListViewController::delConfirmClick()
{
    auto user = UserInfo::sharedUserInfo();
    // Class albums send the "id" fields joined by commas: photos 7, 8 and 9 with the first and
    // last marked give "7,9". The loop stops at the shorter of marks and photos. The panel stays
    // up in this branch; delsuccess is what slides it out.
    if (!m_isPrivateAlbum) {
        std::string ids;
        for (std::size_t i = 0; i < m_photoCheck.size() && i < m_classPhotos.size(); ++i)
            if (m_photoCheck[i])
                ids += (ids.empty() ? "" : ",") + json::description(m_classPhotos[i], "id");
        // The same photos are deleted once while that delete is out, however often it is confirmed.
        PhotoService::sendDeletePhotos(ids, Json(m_selectId), serviceDelegate());
        return;
    }
    std::string ids;
    for (std::size_t i = 0; i < m_photoCheck.size() && i < m_customPhotos.size(); ++i)
        if (m_photoCheck[i])
            ids += (ids.empty() ? "" : ",") + std::to_string(m_customPhotos[i].photoId);
    // Every grid of the album hears each photo gone, whether or not this one is still there.
    LedgerSendDelegate::send<PrivateAlbumService>(SendLedger::key("deleteCustomPhoto", ids), serviceDelegate(),
        [&](PrivateAlbumService& service) { service.DeleteCustomAlbumPhotos(PhotoService::deviceDigest(), user->account, Json(m_selectId), ids); },
        RecordChanges::toldOnSuccess(RecordChanges::eachOf(RecordChanges::kCustomPhoto, ids, RecordChanges::What::Deleted, { { "albumId", m_selectId } })));
    // Panel and bar go at once, without waiting for the answer. The marks are not cleared here;
    // photoChanged drops them one by one as photos are reported deleted.
    hideDelConfirmPop();
    hideDelPop();
}

// Takes one deleted photo out of the grid. Changes of another kind or for another album are
// ignored, and so is a photo not in the list, so that no mark is removed for it.
void PhotoListViewController::photoChanged(const RecordChanges::Change& change)
{
    if (change.what != RecordChanges::What::Deleted || json::text(change.values, "albumId") != m_selectId)
        return;
    std::size_t at = 0;
    if (m_isPrivateAlbum) {
        const auto found = std::find_if(m_customPhotos.begin(), m_customPhotos.end(),
            [&](const CustomPhotoMode& photo) { return std::to_string(photo.photoId) == change.id; });
        if (found == m_customPhotos.end())
            return;
        // The position is worked out before the erase, which invalidates the iterator. It is
        // needed below to remove the matching mark.
        at = static_cast<std::size_t>(found - m_customPhotos.begin());
        m_customPhotos.erase(found);
    } else {
        const auto found = std::find_if(m_classPhotos.begin(), m_classPhotos.end(), [&](const Json& photo) { return json::text(photo, "id") == change.id; });
        if (found == m_classPhotos.end())
            return;
        at = static_cast<std::size_t>(found - m_classPhotos.begin());
        m_classPhotos.erase(found);
    }
    // The marks of the photos left stay with them.
    if (at < m_photoCheck.size())
        m_photoCheck.erase(m_photoCheck.begin() + static_cast<std::ptrdiff_t>(at));
    // The removed photo may have carried the last mark, which leaves the bar nothing to act on.
    if (checkedCount() == 0)
        hideDelPop();
    // Removing the last photo of a private album can change whether the right button shows.
    restoreRightButton();
    m_photoList->reloadData();
}

// Unlike hideDelConfirmPop, this also ends delete mode, through cancelClick once the panel is out.
void PhotoListViewController::delsuccess()
{
    ToastChannel::show("删除成功");
    slideDelConfirmPopOut(true);
}

void PhotoListViewController::restoreRightButton()
{
    // An editor loses the button only in a private album that is empty or closed; in a class album
    // it stays. For anyone else it is shown in either kind of album.
    if (isEditor())
        rightBtn()->setHidden(m_isPrivateAlbum && (m_customPhotos.empty() || isClosed()));
    else
        rightBtn()->setHidden(false);
}

// Adding photos -------------------------------------------------------------------------------------

void PhotoListViewController::addPhotoClick()
{
    if (UploadPanel::refuseWhileUploading(ImageUploadManager::current().get()))
        return;
    // Delete mode is left before the source opens, then deletion is blocked until
    // photoSourceClosed runs.
    cancelClick();
    m_isDelEnable = false;
    m_photoSourceOpen = true;
    m_photoSourceViews.clear();
    auto window = PopupHost::appWindow();
    // The window's views are noted before and after the call, and whatever is new is taken to be
    // the source's. If the window held A before and A and P after, P is remembered for
    // photoSourceShowing.
    const std::vector<std::shared_ptr<View>> before = window ? window->subviews() : std::vector<std::shared_ptr<View>> {};
    if (auto& show = AppSeams::shared().showSelectPhotoPop)
        show(self(), std::static_pointer_cast<SelectPhotoPopDelegrate>(self()), maxPhotosPerBatch, 1);
    if (window)
        for (const auto& view : window->subviews())
            if (std::find(before.begin(), before.end(), view) == before.end())
                m_photoSourceViews.push_back(view);
}

// The source may take several forms, so each is tried in turn: a view added to the window, a
// presented image picker, a screen presented from here or from the root, or another screen on top
// of the navigation stack. The remembered views are held weakly, so one that has been destroyed
// simply counts as gone.
bool PhotoListViewController::photoSourceShowing() const
{
    for (const auto& weak : m_photoSourceViews)
        if (auto view = weak.lock(); view && view->window())
            return true;
    if (auto pop = SelectPhotoPop::current(); pop && pop->imgPicker() && pop->imgPicker()->isPresented())
        return true;
    if (presentedViewController())
        return true;
    if (auto root = PopupHost::appRootViewController(); root && root->presentedViewController())
        return true;
    auto navigation = navigationController();
    return navigation && navigation->topViewController().get() != this;
}

void PhotoListViewController::photoSourceClosed()
{
    m_photoSourceOpen = false;
    m_photoSourceViews.clear();
    // Deletion comes back only if the confirmation panel is not up; otherwise the panel's own exit
    // restores it.
    m_isDelEnable = m_delConfirmPop->isHidden();
}

void PhotoListViewController::selectCancel() { photoSourceClosed(); }

void PhotoListViewController::selectComplete(const std::optional<std::vector<PickedPhoto>>& list, int)
{
    // Runs before the list is looked at, so deletion is unblocked even when no list comes back.
    photoSourceClosed();
    if (!list)
        return;
    auto queue = UploadPanel::queueForBatch();
    std::vector<UploadTaskRecord> records;
    // Record ids follow the picking order, starting at firstId: three photos get firstId, firstId
    // + 1 and firstId + 2. Each record also carries the album and order it belongs to.
    for (std::size_t i = 0; i < list->size(); ++i)
        records.push_back({ UploadTaskRecord::firstId + static_cast<long long>(i), (*list)[i], m_selectName, m_selectId, m_orderNo, "" });
    queue->addTaskArray(std::move(records), UploadTaskCustomAlbum);
    // The camera closes without this screen appearing again (the library picker pops back to it):
    // the queue's button and panel come now.
    if (auto navigation = navigationController(); navigation && navigation->topViewController().get() == this)
        showUploadButton();
}

// The upload queue's panel --------------------------------------------------------------------------

void PhotoListViewController::albumRenamed(const RecordChanges::Change& change)
{
    if (change.what != RecordChanges::What::Renamed || change.id != m_selectId)
        return;
    // The title keeps its shortened form while the upload queue's button stands beside it.
    const bool shortened = titleLabel()->text() != m_selectName;
    // Overwritten only after the comparison above, which needs the old name to tell whether the
    // title was shortened.
    m_selectName = json::text(change.values, "albumName");
    setTitleName(shortened);
}

void PhotoListViewController::setTitleName(bool shortened)
{
    titleLabel()->setText(shortened ? SchoolPhotoBaseViewController::shortName(m_selectName) : m_selectName);
}

void PhotoListViewController::showUploadButton()
{
    auto queue = ImageUploadManager::current();
    // With no queue, or no tasks in it, neither the button nor the shortened title is wanted.
    if (!queue || queue->taskCount() == 0)
        return;
    std::weak_ptr<PhotoListViewController> weak = self();
    if (!m_uploadPhotoButton) {
        // The button is made once and reused on later calls. The controller owns it, so a strong
        // capture in its handler would keep both alive in a cycle.
        m_uploadPhotoButton = UploadPanel::makeButton([weak] {
            if (auto grid = weak.lock())
                grid->showImageUploadManager();
        });
        m_uploadPhotoButton->setFrame({ selectionScreenSize().width - 90, 5, 32, 32 });
    }
    UploadPanel::lend(m_uploadPhotoButton, *this, std::static_pointer_cast<ImageUploadManagerDelegate>(self()), {});
    setTitleName(true);
}

void PhotoListViewController::showImageUploadManager() { UploadPanel::open(*this, m_uploadPhotoButton); }

void PhotoListViewController::hideImageUploadManager()
{
    std::weak_ptr<PhotoListViewController> weak = self();
    // The follow-up waits for the slide-out and is skipped if the controller has gone by then. The
    // title stays shortened because the upload button is visible beside it again.
    UploadPanel::slideOut(ImageUploadManager::current(), [weak] {
        auto grid = weak.lock();
        if (!grid)
            return;
        if (grid->m_uploadPhotoButton)
            grid->m_uploadPhotoButton->setHidden(false);
        grid->restoreRightButton();
        grid->setTitleName(true);
    });
}

void PhotoListViewController::finishedUpload(const std::string&, bool needRefresh)
{
    // The callback undoes what showUploadButton and the panel changed: the full title returns and
    // the right button follows its usual rule. The returned number is only logged.
    const int left = UploadPanel::batchEnded(m_uploadPhotoButton, [this] {
        setTitleName(false);
        restoreRightButton();
    });
    if (needRefresh)
        headerRefreshing();
    Log::info("PhotoListViewController", format("left task count: %lu", static_cast<unsigned long>(left)));
}

void PhotoListViewController::backClick()
{
    // A true result means the press has been used up, for instance to slide the panel out, and the
    // screen stays. Otherwise the button is detached first, so it is not left behind in the view
    // holding it, and the base class handles the press.
    if (UploadPanel::takeBack(*this, m_uploadPhotoButton, [this] { hideImageUploadManager(); }))
        return;
    if (m_uploadPhotoButton)
        m_uploadPhotoButton->removeFromSuperview();
    BaseViewController::backClick();
}

}
