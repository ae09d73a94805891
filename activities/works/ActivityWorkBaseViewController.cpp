/*
 * Connects the rows of a work list to what a tap on them does: the picture browser or player, the
 * share panel, and praise and collect. A praise or collect is marked on the row first and then
 * sent through the shared ledger under the work's key. The list watches the same ledger and
 * reloads when a key belongs to one of its rows, and the cells' buttons take their enabled state
 * from it. Callbacks hold the screen weakly, so an answer that comes after it has closed finds
 * nothing to update.
 */
#include "activities/works/ActivityWorkBaseViewController.h"

#include "activities/ActivityDealService.h"
#include "activities/ActivityWorkInfo.h"
#include "activities/ActivityWorkSharePage.h"
#include "activities/works/ActivityPhotoBrowser.h"
#include "activities/works/ActivityWorkCell.h"
#include "activities/works/WorkMarks.h"

#include "core/network/LedgerSendDelegate.h"
#include "core/network/ResponseEnvelope.h"
#include "core/requests/BrowserPhoto.h"
#include "core/shell/AppSeams.h"
#include "core/shell/ToastChannel.h"
#include "core/stores/UserInfo.h"

#include "platform/foundation/JsonReaders.h"
#include "platform/ui/TableView.h"
#include "platform/ui/View.h"

#include <algorithm>

namespace vorlo {

void ActivityWorkBaseViewController::imageClickAction(View& tapped, const std::optional<IndexPath>& index)
{
    // A tap can come without an index path, or from a cell whose row is no longer in the list;
    // both are ignored.
    if (!index || index->row < 0 || static_cast<std::size_t>(index->row) >= m_workArr.size())
        return;
    openWorkMedia(*this, m_workArr[static_cast<std::size_t>(index->row)], tapped);
}

void ActivityWorkBaseViewController::addRefreshControls(TableView& table)
{
    // The table keeps these closures, so they must not own the screen. shared_from_this also needs
    // the screen to be held by a shared_ptr already, which rules out a call from a constructor.
    std::weak_ptr<ActivityWorkBaseViewController> weak = std::static_pointer_cast<ActivityWorkBaseViewController>(shared_from_this());
    table.addHeader([weak] {
        if (auto screen = weak.lock())
            screen->tableHeaderRefresh();
    });
    table.addFooter([weak] {
        if (auto screen = weak.lock())
            screen->tableFooterLoad();
    });
}

std::shared_ptr<ActivityWorkCell> ActivityWorkBaseViewController::dequeueWorkCell(TableView& tableView)
{
    // The cast gives null both when no cell is waiting and when the waiting one is of another
    // type; either way a new cell is made. The selection style is set just once, as it stays with
    // the cell when reused.
    auto cell = std::dynamic_pointer_cast<ActivityWorkCell>(tableView.dequeueReusableCellWithIdentifier(ActivityWorkCell::kNibName));
    if (!cell) {
        cell = ActivityWorkCell::fromNib();
        cell->setSelectionStyle(TableViewCellSelectionStyle::None);
    }
    return cell;
}

std::string ActivityWorkBaseViewController::workMarkKey(const Json& work, bool collect)
{
    const Json& productId = json::member(work, "activityProductId");
    return collect ? ActivityDealService::collectKey(productId) : ActivityDealService::praiseKey(productId);
}

bool ActivityWorkBaseViewController::sendWorkMark(Json& work, bool collect, const Carrier& carrier)
{
    const std::string key = workMarkKey(work, collect);
    // Asked before the done check: the mark is set as soon as a send starts, so a second tap
    // during it would otherwise get the "already done" toast.
    if (SendLedger::shared().isBusy(key))
        return false;
    if (ActivityWorkInfo::isDone(work, collect ? ActivityWorkInfo::isCollectionKey : ActivityWorkInfo::isPraiseKey)) {
        ToastChannel::show(collect ? "您已收藏过啦" : "您已经点过赞啦");
        return false;
    }
    // Marks the work at once, before the answer, and returns what is needed to take the mark back.
    // One copy goes to the carrier for the screen, another to the closure below.
    Json undo = collect ? WorkMarks::markCollected(work) : WorkMarks::markPraised(work);
    auto screen = carrier({ { "undo", undo } });
    // A null answer counts as a failure, just like an answer without a success result. The undo
    // gets an empty value in place of the work, because the row may be gone by then and the
    // reference to it must not be kept.
    auto recorded = [undo](const Json* answer) {
        if (!answer || !ResponseEnvelope::hasSuccessResult(*answer)) {
            Json none;
            WorkMarks::undo(none, undo);
        }
    };
    const Json productId = json::member(work, "activityProductId");
    LedgerSendDelegate::sendCarried<ActivityDealService>(key, screen, [&](ActivityDealService& service) {
        if (collect)
            service.collect(productId);
        else
            service.praise(productId, json::member(work, "activityUserId"), json::member(work, "activityUserType"));
    }, recorded);
    return true;
}

void ActivityWorkBaseViewController::showWorkMarksBusy(ActivityWorkCell& cell, const Json& work)
{
    // Set in both directions, so that a reused cell does not keep the disabled buttons of the row
    // it showed before.
    cell.praiseButton->setEnabled(!SendLedger::shared().isBusy(workMarkKey(work, false)));
    cell.collectButton->setEnabled(!SendLedger::shared().isBusy(workMarkKey(work, true)));
}

void ActivityWorkBaseViewController::watchWorkMarks(const std::shared_ptr<TableView>& table)
{
    std::weak_ptr<ActivityWorkBaseViewController> weak = std::static_pointer_cast<ActivityWorkBaseViewController>(shared_from_this());
    std::weak_ptr<TableView> shown = table;
    // Storing the token in the member replaces any earlier watch, so one table is watched at a
    // time.
    m_markWatch = SendLedger::shared().observeSends([weak, shown](const std::string& key) {
        auto screen = weak.lock();
        auto list = shown.lock();
        if (!screen || !list || !screen->m_workArr.is_array())
            return;
        // The ledger reports other keys too, so the table is reloaded only if the key is the
        // praise or collect key of a row in the list.
        const bool ours = std::any_of(screen->m_workArr.begin(), screen->m_workArr.end(),
            [&](const Json& work) { return workMarkKey(work, false) == key || workMarkKey(work, true) == key; });
        if (ours)
            list->reloadData();
    });
}

void ActivityWorkBaseViewController::shareWork(const Json& work, const std::optional<std::string>& title)
{
    std::weak_ptr<ActivityWorkBaseViewController> weak = std::static_pointer_cast<ActivityWorkBaseViewController>(shared_from_this());
    ActivityWorkSharePage::request(work,
        [weak, title](const Json& answer, const Json& shared) {
            auto screen = weak.lock();
            if (!screen)
                return;
            if (!ResponseEnvelope::hasSuccessResult(answer)) {
                ToastChannel::show(json::text(answer, "failInfo"));
                return;
            }
            Json values = ActivityWorkSharePage::shareArguments(shared, json::text(json::member(answer, "resultInfo"), "htmlUrl"));
            // Set after the arguments are built, so that the given title replaces the one already
            // there.
            if (title)
                values["shareTitle"] = *title;
            if (auto panel = AppSeams::shared().screens.make("ShareView", ScreenArgs(values)))
                screen->presentViewController(panel, true);
        },
        [] { ToastChannel::show("数据获取失败，请检查网络连接"); });
}

void ActivityWorkBaseViewController::playVideo(const std::string& videoUrl, const std::string& videoName)
{
    presentPlayer(*this, videoUrl, videoName);
}

void ActivityWorkBaseViewController::presentPlayer(ViewController& screen, const std::string& videoUrl, const std::string& videoName)
{
    // The registry may give no player, in which case nothing is presented.
    auto player = AppSeams::shared().screens.make("PlayViewController", ScreenArgs(Json { { "videoFileURL", videoUrl }, { "videoFileName", videoName } }));
    if (player)
        screen.presentViewController(player, true);
}

void ActivityWorkBaseViewController::openWorkMedia(ViewController& screen, const Json& work, View& tapped)
{
    if (ActivityWorkInfo::isVideo(work)) {
        const std::string path = json::text(work, "activityProductUrl");
        // The player gets the full address made from the path, and the bare path as the file name.
        // A video work returns here even without a path, so it never falls through to the
        // pictures.
        if (!path.empty())
            presentPlayer(screen, UserInfo::getOssImgUrl(path), path);
        return;
    }
    const std::vector<std::string> paths = ActivityWorkInfo::picturePaths(work);
    // Also protects the clamp below, whose upper bound would be -1 for an empty list.
    if (paths.empty())
        return;
    std::vector<BrowserPhoto> photos;
    // Each photo gets the tapped view as its source, including the pictures that were not tapped.
    auto source = tapped.shared_from_this();
    for (const auto& path : paths) {
        BrowserPhoto photo;
        photo.url = UserInfo::getImgUrl(Json(path));
        photo.setSrcImageView(source);
        photos.push_back(std::move(photo));
    }
    auto browser = ActivityPhotoBrowser::create();
    const int last = static_cast<int>(paths.size()) - 1;
    // The view's tag is the picture's position, held within the list: with three pictures, tag 1
    // opens the second, 5 the last and -1 the first.
    browser->setCurrentPhotoIndex(std::clamp(tapped.tag(), 0, last));
    browser->setPhotos(std::move(photos));
    browser->setIsShowBars(false);
    browser->setActivityDescription(json::text(work, "activityProductDes"));
    browser->show();
}

}
