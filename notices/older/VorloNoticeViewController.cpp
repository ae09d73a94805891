/*
 * Shows the notices as a paged list that starts from cached rows, and lets userType 1 delete them.
 * The rows live in m_tableData. Each page request carries its ListPager ask, which is read back
 * from the answer to decide whether the page replaces the rows or extends them. A delete takes its
 * row out at once and puts it back if the server refuses or the call fails; deletions announced
 * through RecordChanges drop rows too. Whenever rows come or go, lastPicIndex is worked out again
 * before the table reloads.
 */
#include "notices/older/VorloNoticeViewController.h"

#include "core/requests/NoticeRequest.h"
#include "notices/GetNoticeListService.h"
#include "notices/NoticeRows.h"
#include "notices/older/NoticeListCell.h"
#include "notices/older/ReleaseNoticeViewController.h"

#include "core/network/ResponseEnvelope.h"
#include "core/network/SendLedger.h"
#include "core/shell/AppSeams.h"
#include "core/shell/ToastChannel.h"
#include "core/stores/DataManager.h"
#include "core/stores/UserInfo.h"
#include "core/stores/UserPermission.h"
#include "widgets/cells/ListEmptyView.h"
#include "widgets/popups/PopDialogView.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/JsonReaders.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Saturating.h"
#include "platform/sdk/analytics/AnalyticsClient.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableView.h"

namespace vorlo {

namespace {

std::string olderListText(const char* key) { return Bundle::localizedString(key, key); }

std::int32_t signedInUserId() { return json::intValue(UserInfo::sharedUserInfo()->userId); }

}

VorloNoticeViewController::VorloNoticeViewController() = default;

VorloNoticeViewController::~VorloNoticeViewController() = default;

// Needs a shared_ptr to own this object already: shared_from_this() throws std::bad_weak_ptr in a
// constructor, so the wiring that uses it waits for viewDidLoad().
std::weak_ptr<VorloNoticeViewController> VorloNoticeViewController::weakSelf()
{
    return std::static_pointer_cast<VorloNoticeViewController>(shared_from_this());
}

// Made on first use, because the delegate comes from weakSelf(), which can't be called during
// construction. Page requests share this one service, so cancelling it in viewDidDisappear() stops
// a page load and leaves a running delete alone.
const std::shared_ptr<GetNoticeListService>& VorloNoticeViewController::service()
{
    if (!m_getNoticeListService)
        m_getNoticeListService = std::make_shared<GetNoticeListService>(std::static_pointer_cast<BaseServiceDelegate>(weakSelf().lock()));
    return m_getNoticeListService;
}

void VorloNoticeViewController::viewDidLoad()
{
    InteractionBaseViewController::viewDidLoad();
    m_noticeChanges = RecordChanges::shared().hear(RecordChanges::kNotice, weakSelf(), &VorloNoticeViewController::noticeChanged);
    initUiView();
    if (userType == 1 && UserPermission::hasNoticeEditPermission())
        showSendButton();
    titleLabel()->setText(olderListText("kVorloTitleStringNotice"));
    isReturnRefresh = false;

    const Size screen = Screen::main().bounds().size;
    m_tableView = std::make_shared<TableView>(Rect { 0, 0, screen.width, screen.height - 20 });
    auto self = weakSelf().lock();
    m_tableView->setDataSource(std::static_pointer_cast<TableViewDataSource>(self));
    m_tableView->setDelegate(std::static_pointer_cast<TableViewDelegate>(self));
    m_tableView->setSeparatorStyle(TableViewCellSeparatorStyle::None);
    view()->addSubview(m_tableView);

    // Cached rows fill the screen while getData(true), at the end of this method, asks for fresh
    // ones. The replay applies recorded deletions to them, so a notice deleted since the page was
    // stored doesn't reappear. It has to come after the table is built, since noticeChanged()
    // reloads it.
    if (auto cached = DataManager::selectNoticeData(signedInUserId(), userType); cached && cached->is_array()) {
        m_tableData = *cached;
        RecordChanges::shared().replay(RecordChanges::kNotice, *this, &VorloNoticeViewController::noticeChanged);
    }
    if (!m_tableData.empty()) {
        lastPicIndex = caculateLastPicIndex(m_tableData, "logoUrl");
        m_tableView->reloadData();
    }

    // The observers hold the screen weakly, so a registered notification doesn't keep a closed
    // screen alive.
    auto weak = weakSelf();
    auto refresh = [weak](const Notification&) {
        if (auto screen = weak.lock())
            screen->refreshTableViewCell();
    };
    m_becomeActive = NotificationCenter::defaultCenter().addObserver(Application::DidBecomeActiveNotification, refresh);
    m_resignActive = NotificationCenter::defaultCenter().addObserver(Application::WillResignActiveNotification, refresh);
    getData(true);
}

void VorloNoticeViewController::initUiView()
{
    InteractionBaseViewController::initUiView();
}

void VorloNoticeViewController::viewWillAppear(bool animated)
{
    InteractionBaseViewController::viewWillAppear(animated);
    AnalyticsClient::shared().beginLogPageView(kPageName);
}

void VorloNoticeViewController::viewWillDisappear(bool animated)
{
    InteractionBaseViewController::viewWillDisappear(animated);
    AnalyticsClient::shared().endLogPageView(kPageName);
    m_becomeActive = {};
    m_resignActive = {};
}

void VorloNoticeViewController::viewDidDisappear(bool animated)
{
    InteractionBaseViewController::viewDidDisappear(animated);
    if (m_getNoticeListService)
        m_getNoticeListService->cancel();
}

// A refresh always goes out, while the next page is requested only if the pager hands over an ask.
// Without one, nothing is sent.
void VorloNoticeViewController::getData(bool firstPage)
{
    if (firstPage) {
        send(m_pager.refresh());
        return;
    }
    if (auto ask = m_pager.loadMore())
        send(*ask);
}

void VorloNoticeViewController::send(const ListPager::Ask& ask)
{
    // The cursor is 0 for a first page and otherwise the id of the last row: with rows ending in
    // id 812, the next page is requested with 812.
    const long long cursor = ask.replaces || m_tableData.empty() ? 0 : json::intValue(m_tableData.back(), "id");
    // The next page is the one after the last row's id; a row with none readable has no page after
    // it (asking with no id would bring the first page again).
    if (!ask.replaces && cursor <= 0) {
        // The pager has already issued this ask, so it must be told the ask failed even though no
        // request was made.
        m_pager.failed(ask);
        m_tableView->removeFooter();
        return;
    }
    auto user = UserInfo::sharedUserInfo();
    // The ask has to be attached before the request starts; dataComplete() and dataFailed() find
    // it again with askOf().
    service()->setParam(ask.carried());
    service()->getService(NoticeRequest::deviceDigest(), user->userId, user->userType, user->schoolId, user->classId, user->roleName, cursor);
}

void VorloNoticeViewController::footerRereshing()
{
    // The footer's spinner ends first, because getData(false) may send nothing and then no answer
    // would come to stop it.
    m_tableView->footerEndRefreshing();
    getData(false);
}

// Called after each page that brought rows, so an existing footer is kept. One that was removed at
// the end of the list comes back here once a later page has rows.
void VorloNoticeViewController::attachFooter()
{
    if (m_tableView->footer())
        return;
    auto weak = weakSelf();
    m_tableView->addFooter([weak] {
        if (auto screen = weak.lock())
            screen->footerRereshing();
    });
}

void VorloNoticeViewController::refreshContentList(const Json&)
{
    // The rows stay until the first page's answer replaces them.
    isReturnRefresh = true;
    finishedRefreshCell = false;
    getData(true);
}

// Delete answers are split off by tag first, as they belong to no page. A list answer whose ask
// can't be read back is dropped without touching the rows.
void VorloNoticeViewController::dataComplete(const Json& result, int tag)
{
    if (tag == GetNoticeListService::deleteTag) {
        deleteAnswered(result, false);
        return;
    }
    if (tag != GetNoticeListService::listTag)
        return;
    if (auto ask = m_pager.askOf(result))
        pageAnswered(*ask, result);
}

void VorloNoticeViewController::pageAnswered(const ListPager::Ask& ask, const Json& result)
{
    long long code = json::integerValue(result, "result");
    const Json& records = json::member(result, "resultInfo");
    // A refused page leaves the current rows alone. Code 5 always gets its toast; other codes show
    // the empty picture, and only when there are no rows.
    if (!ResponseEnvelope::hasSuccessResult(result)) {
        m_pager.failed(ask);
        if (code == 5)
            ToastChannel::show(kSignedElsewhere);
        else if (m_tableData.empty())
            showNoDataTipImage();
        return;
    }
    // A "resultInfo" that isn't an array counts as zero rows and is handled like an empty page.
    const std::size_t rows = records.is_array() ? records.size() : 0;
    m_pager.received(ask, rows);
    if (rows > 0) {
        removeNoDataTipImage();
        if (ask.replaces)
            m_tableData = Json::array();
        // Rows are matched by "id", so an overlap between pages isn't shown twice: a list ending
        // 9, 8 that receives 8, 7 gains just 7.
        ListPager::appendNew(m_tableData, records, "id");
        lastPicIndex = caculateLastPicIndex(m_tableData, "logoUrl");
        m_tableView->reloadData();
        // Only a first page is stored. The old cache for this user and type is cleared before the
        // insert, so earlier rows don't linger beside the new ones, and std::min keeps the end
        // iterator in range when there are fewer rows than kCachedNotices.
        if (ask.replaces) {
            const std::int32_t userId = signedInUserId();
            DataManager::clearNoticeData(userId, userType);
            Json first(m_tableData.begin(), m_tableData.begin() + static_cast<std::ptrdiff_t>(std::min(kCachedNotices, m_tableData.size())));
            DataManager::insertNoticeData(first, userId, userType);
        }
        attachFooter();
        return;
    }
    m_tableView->removeFooter();
    if (!m_tableData.empty())
        ToastChannel::show(olderListText("TOAST_NO_MORE_DATA"));
    else
        showNoDataTipImage();
}

// Changes other than deletions are ignored. A notice this list has already removed itself isn't
// found again, so no second reload happens.
void VorloNoticeViewController::noticeChanged(const RecordChanges::Change& change)
{
    if (change.what != RecordChanges::What::Deleted || !NoticeRows::remove(m_tableData, Json(change.id)))
        return;
    lastPicIndex = caculateLastPicIndex(m_tableData, "logoUrl");
    m_tableView->reloadData();
}

// On success there is nothing left to do, as the row went when the delete was sent. Otherwise the
// answer brings back the context that NoticeRows::remove() produced, and restore() rebuilds the
// row from it. The toast then tells a network failure, code 5 and the server's own "failInfo"
// apart.
void VorloNoticeViewController::deleteAnswered(const Json& result, bool failed)
{
    if (!failed && ResponseEnvelope::hasSuccessResult(result))
        return;
    // Refused or failed: the notice comes back where it stood.
    if (NoticeRows::restore(m_tableData, result)) {
        lastPicIndex = caculateLastPicIndex(m_tableData, "logoUrl");
        m_tableView->reloadData();
    }
    if (failed)
        ToastChannel::show(kNetworkFailure);
    else if (json::integerValue(result, "result") == 5)
        ToastChannel::show(kSignedElsewhere);
    else
        ToastChannel::show(json::description(result, "failInfo"));
}

void VorloNoticeViewController::dataFailed(const Json& error, int tag)
{
    if (tag == GetNoticeListService::deleteTag) {
        deleteAnswered(error, true);
        return;
    }
    // A failure carries its ask just as an answer does. Passing it to the pager closes that
    // request, and any rows already shown stay.
    auto ask = m_pager.askOf(error);
    if (!ask)
        return;
    m_pager.failed(*ask);
    ToastChannel::show(kNetworkFailure);
    if (m_tableData.empty())
        showNoDataTipImage();
}

void VorloNoticeViewController::showNoDataTipImage()
{
    const Size screen = Screen::main().bounds().size;
    ListEmptyView::show({ 0, 0, screen.width, screen.height }, view());
    ListEmptyView::setTitleText(kEmptyTitle);
}

void VorloNoticeViewController::sendBtnClick()
{
    auto form = std::make_shared<ReleaseNoticeViewController>(olderListText("kVorloTitleStringPublishNotice"));
    // The list is the form's delegate, so publishing a notice leads to refreshContentList() and a
    // fresh first page.
    form->delegate = std::static_pointer_cast<PublishRefreshDelegate>(weakSelf().lock());
    if (navigationController())
        navigationController()->pushViewController(form, true);
}

void VorloNoticeViewController::btnDeleteAction(Button& sender)
{
    // The tag is the row number set in cellForRowAtIndexPath(). A negative tag turns into a huge
    // unsigned value, so the single bounds check covers it as well.
    auto row = static_cast<std::size_t>(sender.tag());
    if (row >= m_tableData.size())
        return;
    // The notice is the one tapped, whatever rows move before the confirmation.
    Json noticeId = json::member(m_tableData[row], "id");
    // One delete of a notice while it is out, from this list, the newer one or its detail.
    if (SendLedger::shared().isBusy(GetNoticeListService::deleteKey(noticeId)))
        return;
    auto card = std::make_shared<PopDialogView>(std::nullopt, olderListText("TOAST_DELETE_NOTICE"), olderListText("BTN_TEXT_OK"), olderListText("BTN_TEXT_CANCEL"));
    auto weak = weakSelf();
    // The dialog may stay open for a while, so the screen and the ledger are both checked again on
    // confirmation; the same notice's delete may have been sent from elsewhere meanwhile.
    card->leftBlock = [weak, noticeId] {
        auto self = weak.lock();
        if (!self || SendLedger::shared().isBusy(GetNoticeListService::deleteKey(noticeId)))
            return;
        // The row leaves the list before the request goes out, and the returned context is what
        // deleteAnswered() needs to undo that. If the notice has already gone from the list, no
        // request is sent.
        auto context = NoticeRows::remove(self->m_tableData, noticeId);
        if (!context)
            return;
        self->lastPicIndex = self->caculateLastPicIndex(self->m_tableData, "logoUrl");
        self->m_tableView->reloadData();
        // Each delete has its own service, so that its answer names the notice it was for.
        GetNoticeListService::sendDelete(noticeId, std::static_pointer_cast<BaseServiceDelegate>(self), *context);
    };
    card->show();
}

int VorloNoticeViewController::numberOfRowsInSection(TableView&, int) { return static_cast<int>(m_tableData.size()); }

// Used for shown cells and for the measuring cell alike, so the height reported for a row matches
// the one drawn. setData() has to run before cellHeight(), which depends on the row's content. A
// row out of range leaves the cell as it was.
void VorloNoticeViewController::configureCell(NoticeListCell& cell, int row)
{
    if (row < 0 || static_cast<std::size_t>(row) >= m_tableData.size())
        return;
    cell.setData(m_tableData[static_cast<std::size_t>(row)], row, userType);
    const Rect frame = cell.frame();
    cell.setFrame({ frame.x(), frame.y(), m_tableView ? m_tableView->bounds().width() : frame.width(), double(cell.cellHeight()) });
}

std::shared_ptr<TableViewCell> VorloNoticeViewController::cellForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath)
{
    auto cell = std::dynamic_pointer_cast<NoticeListCell>(tableView.dequeueReusableCellWithIdentifier(NoticeListCell::kReuseIdentifier));
    if (!cell)
        cell = std::make_shared<NoticeListCell>();
    cell->delegate = std::static_pointer_cast<RefreshCellHeghtDelegate>(weakSelf().lock());
    if (userType == 1) {
        // Cells are reused for other rows, so the tags are renewed each time. The old targets are
        // removed first, because addTarget() adds to those present and one tap would otherwise run
        // the action several times.
        cell->deleteButton()->setTag(indexPath.row);
        cell->modifyButton()->setTag(indexPath.row);
        cell->deleteButton()->removeTarget(nullptr);
        cell->modifyButton()->removeTarget(nullptr);
        auto weak = weakSelf();
        cell->deleteButton()->addTarget([weak](Control& sender) {
            if (auto self = weak.lock())
                self->btnDeleteAction(static_cast<Button&>(sender));
        }, ControlEvent::TouchUpInside);
        cell->modifyButton()->addTarget([weak](Control& sender) {
            if (auto self = weak.lock())
                self->btnModifyAction(static_cast<Button&>(sender));
        }, ControlEvent::TouchUpInside);
    }
    configureCell(*cell, indexPath.row);
    return cell;
}

std::optional<double> VorloNoticeViewController::heightForRowAtIndexPath(TableView&, const IndexPath& indexPath)
{
    // The measuring cell tells nobody about its pictures.
    if (!m_modeCell)
        m_modeCell = std::make_shared<NoticeListCell>();
    configureCell(*m_modeCell, indexPath.row);
    return m_modeCell->frame().height();
}

void VorloNoticeViewController::didSelectRowAtIndexPath(TableView& tableView, const IndexPath& indexPath)
{
    auto row = static_cast<std::size_t>(indexPath.row);
    if (m_tableData.empty() || row >= m_tableData.size())
        return;
    Json record = m_tableData[row];
    if (!record.is_object())
        return;
    // The view count is raised locally, without asking the server: 4 becomes 5, and an unread
    // notice turns read. The addition saturates, so a count at its maximum stays there instead of
    // overflowing.
    record["browseTimes"] = saturating::add(json::integerValue(record, "browseTimes"), 1);
    if (json::integerValue(record, "isBrowse") == 0)
        record["isBrowse"] = 1;
    // The record is a copy, so it must be written back before the row reloads; configureCell()
    // reads from m_tableData.
    m_tableData[row] = record;
    tableView.reloadRowsAtIndexPaths({ indexPath }, TableViewRowAnimation::None);
    // The detail screen is made by name and gets just the notice's id. If none is made, nothing is
    // pushed, though the row already counts as read.
    auto detail = AppSeams::shared().screens.make("NoticeDetailViewController", ScreenArgs(Json { { "noticeId", json::member(record, "id") } }));
    if (detail && navigationController())
        navigationController()->pushViewController(detail, true);
}

void VorloNoticeViewController::contentDetailRefresh(int index)
{
    std::weak_ptr<VorloNoticeViewController> weak = weakSelf();
    // The row count is passed as a function, so it is read when it is needed and not fixed at this
    // call. It gives 0 once the screen is gone.
    pictureRowLaidOut(index, m_tableView, [weak] {
        auto self = weak.lock();
        return self ? static_cast<std::int32_t>(self->m_tableData.size()) : 0;
    });
}

void VorloNoticeViewController::refreshTableViewCell()
{
    reloadPictureRows(*m_tableView, static_cast<std::int32_t>(m_tableData.size()), "刷新Cell");
}

}
