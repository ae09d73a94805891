/*
 * Shows the notices page by page in one table, with the publish tasks still pending on this device
 * in a section of their own. Each page starts as an ask from the pager, and its answer is used
 * only while that ask is still the current one. A delete takes its row away at the confirmation,
 * before the server answers, and a refusal or failure puts it back from the context sent along.
 * Task reports and deletes made on other screens change the same two arrays, so taps and
 * confirmations check again that their row or record is still there.
 */
#include "notices/notice/VLNoticeListViewController.h"

#include "core/background/PendingTaskReports.h"
#include "core/requests/NoticeRequest.h"
#include "notices/GetNoticeListService.h"
#include "notices/NoticeRows.h"
#include "widgets/cells/VLNoticeCell.h"

#include "core/background/VLBackgroundTaskManager.h"
#include "core/network/HttpRequestData.h"
#include "core/network/ResponseEnvelope.h"
#include "core/network/SendLedger.h"
#include "core/network/VLBaseRequest.h"
#include "core/shell/AppSeams.h"
#include "core/shell/ToastChannel.h"
#include "core/stores/UserInfo.h"
#include "core/stores/UserPermission.h"
#include "widgets/popups/PopDialogView.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/JsonReaders.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Saturating.h"
#include "platform/foundation/Text.h"
#include "platform/sdk/analytics/AnalyticsClient.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScreenScope.h"
#include "platform/ui/TableView.h"

namespace vorlo {

namespace {

std::string listLocalized(const char* key) { return Bundle::localizedString(key, key); }

}

VLNoticeListViewController::VLNoticeListViewController() = default;

VLNoticeListViewController::~VLNoticeListViewController() = default;

// Needs a shared_ptr that already owns the screen, so it can't be used in the constructor, where
// shared_from_this throws.
std::weak_ptr<VLNoticeListViewController> VLNoticeListViewController::weakSelf()
{
    return std::static_pointer_cast<VLNoticeListViewController>(shared_from_this());
}

void VLNoticeListViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    view()->setBackgroundColor(Color::whiteColor());
    m_observers = PendingTaskReports::observe(weakSelf());
    m_noticeChanges = RecordChanges::shared().hear(RecordChanges::kNotice, weakSelf(), &VLNoticeListViewController::noticeChanged);
    // Has to come before the two calls below, which both use the table made here.
    initUiView();
    loadLocalTask();
    headerRefreshing();
}

void VLNoticeListViewController::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    AnalyticsClient::shared().beginLogPageView(kPageName);
}

void VLNoticeListViewController::viewWillDisappear(bool animated)
{
    BaseViewController::viewWillDisappear(animated);
    AnalyticsClient::shared().endLogPageView(kPageName);
}

void VLNoticeListViewController::initUiView()
{
    titleLabel()->setText(kTitle);
    Size screen = Screen::main().bounds().size;
    m_table = std::make_shared<TableView>(Rect { 0, 0, screen.width, screen.height - 64 });
    view()->addSubview(m_table);
    showLoadingAnimation(true);
    auto self = weakSelf().lock();
    m_table->setDataSource(std::static_pointer_cast<TableViewDataSource>(self));
    m_table->setDelegate(std::static_pointer_cast<TableViewDelegate>(self));
    m_table->setSeparatorStyle(TableViewCellSeparatorStyle::None);
    auto weak = weakSelf();
    // The screen owns the table and the table keeps this block, so a strong pointer in it would be
    // a cycle that frees neither.
    m_table->addHeader([weak] {
        if (auto s = weak.lock())
            s->headerRefreshing();
    });
    m_table->addFooter([weak] {
        if (auto s = weak.lock())
            s->footerRefreshing();
    });
    if (json::integerValue(UserInfo::sharedUserInfo()->userType) == 1 && UserPermission::hasNoticeEditPermission())
        addRightButtonWithSourceImage("btn_publish_bg");
}

void VLNoticeListViewController::rightButtonClickAction()
{
    // The publish screen gets this list as its opener, through which it can tell of a publish:
    // publishInBackgroundTassk for one left to a task, publishDirectly for one already done.
    auto screen = AppSeams::shared().screens.make("VLPublishNoticeViewController", [&] {
        ScreenArgs args;
        args.setOpener<PublishRefreshDelegate>(std::static_pointer_cast<PublishRefreshDelegate>(weakSelf().lock()));
        return args;
    }());
    if (screen && navigationController())
        navigationController()->pushViewController(screen, true);
}

void VLNoticeListViewController::headerRefreshing()
{
    // A refresh supersedes a page under way.
    auto weak = weakSelf();
    // An empty further page took the footer away; a refresh starts the paging over, so it is put
    // back.
    if (!m_table->footer())
        m_table->addFooter([weak] {
            if (auto s = weak.lock())
                s->footerRefreshing();
        });
    getNoticeList(m_pager.refresh());
}

// When the pager gives no ask, no answer will come to stop the footer's animation, so it is
// stopped at once.
void VLNoticeListViewController::footerRefreshing()
{
    // A page under way is not asked twice.
    if (auto ask = m_pager.loadMore())
        getNoticeList(*ask);
    else
        m_table->footerEndRefreshing();
}

// Both blocks keep their own copy of the ask, by which the pager can tell at the answer whether a
// newer one has taken its place.
void VLNoticeListViewController::getNoticeList(const ListPager::Ask& ask)
{
    HttpRequestData request;
    request.data["pageIndex"] = ask.page;
    auto weak = weakSelf();
    // The page is this list's work, also when another screen's answer asks for it (a publish).
    ScreenScope scope(this);
    VLBaseRequest::requestDictionaryWithPostURL("app/garden/getNoticeList", request.data,
        [weak, ask](const Json& answer) {
            if (auto self = weak.lock())
                self->pageAnswered(ask, answer);
        },
        [weak, ask] {
            if (auto self = weak.lock())
                self->pageFailed(ask);
        });
}

// Stops the header, the footer and the first load's animation together, whichever of them the page
// came from, so that success, refusal and failure can share it.
void VLNoticeListViewController::endRefreshing()
{
    m_table->headerEndRefreshing();
    m_table->footerEndRefreshing();
    showLoadingAnimation(false);
}

void VLNoticeListViewController::pageAnswered(const ListPager::Ask& ask, const Json& answer)
{
    // An overtaken answer is dropped whole. The animations keep running too, as they now belong to
    // the newer ask.
    if (!m_pager.isCurrent(ask))
        return;
    endRefreshing();
    if (!ResponseEnvelope::hasSuccessResult(answer)) {
        // The pager has to hear how the ask ended on each path from here, because it holds back a
        // further page while one is under way.
        m_pager.failed(ask);
        ToastChannel::show(json::text(answer, "failInfo"));
        return;
    }
    const Json& records = json::member(answer, "resultInfo");
    // A resultInfo that is no array counts as zero rows: a refresh then empties the list, and a
    // further page ends the paging.
    const std::size_t rows = records.is_array() ? records.size() : 0;
    m_pager.received(ask, rows);
    if (ask.replaces) {
        // An empty first page empties the list: its rows are no longer on the server.
        m_noticeArr = Json::array();
    } else if (rows == 0) {
        ToastChannel::show(kNoMore);
        // The rows are unchanged, so this path needs no reload.
        m_table->removeFooter();
        return;
    }
    // Goes by id because pages shift when notices are added between two asks. With pages of 10,
    // one new notice moves the 10th row to 11th, and it comes again as the first of page 2.
    ListPager::appendNew(m_noticeArr, records, "id");
    m_table->reloadData();
}

void VLNoticeListViewController::pageFailed(const ListPager::Ask& ask)
{
    if (!m_pager.isCurrent(ask))
        return;
    // The rows stay as they are, after a failed refresh too: only a successful answer replaces
    // them.
    m_pager.failed(ask);
    endRefreshing();
    ToastChannel::show(kNetworkFailure);
}

// The number of sections changes with the pending tasks, so the methods below ask isNoticeSection
// instead of comparing with a fixed number.
int VLNoticeListViewController::numberOfSectionsInTableView(TableView&) { return hasPendingRows() ? 2 : 1; }

int VLNoticeListViewController::numberOfRowsInSection(TableView&, int section)
{
    if (isNoticeSection(section))
        return static_cast<int>(m_noticeArr.size());
    return static_cast<int>(m_localTaskArr.size());
}

std::optional<double> VLNoticeListViewController::heightForRowAtIndexPath(TableView&, const IndexPath& indexPath)
{
    // One cell, made at the first call and never shown, measures the rows of both sections.
    if (!m_modeCell)
        m_modeCell = VLNoticeCell::measuringCell();
    auto row = static_cast<std::size_t>(indexPath.row);
    // A row past the end of its array gets height 0 instead of a read out of range.
    if (!isNoticeSection(indexPath.section))
        return row < m_localTaskArr.size() ? m_modeCell->caculateCellHeight(*m_localTaskArr[row]) : 0;
    return row < m_noticeArr.size() ? m_modeCell->caculateCellHeight(m_noticeArr[row]) : 0;
}

std::shared_ptr<TableViewCell> VLNoticeListViewController::cellForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath)
{
    auto cell = std::dynamic_pointer_cast<VLNoticeCell>(tableView.dequeueReusableCellWithIdentifier(VLNoticeCell::kReuseIdentifier));
    if (!cell)
        cell = std::make_shared<VLNoticeCell>(VLNoticeCell::kReuseIdentifier);
    auto row = static_cast<std::size_t>(indexPath.row);
    // The tag is the row within its own section; which array it points into depends on the action
    // bound below.
    cell->deleteButton()->setTag(indexPath.row);
    cell->retryButton()->setTag(indexPath.row);
    // A reused cell still has its last row's targets. Left on, a tap on a notice could also run
    // the delete of a pending task.
    cell->deleteButton()->removeTarget(nullptr);
    cell->retryButton()->removeTarget(nullptr);
    auto weak = weakSelf();
    // Turns a method into a block that holds the screen weakly. The cast to Button is valid
    // because only the cell's buttons are given these blocks.
    auto bind = [weak](void (VLNoticeListViewController::*method)(Button&)) {
        return [weak, method](Control& sender) {
            if (auto self = weak.lock())
                (self.get()->*method)(static_cast<Button&>(sender));
        };
    };
    if (!isNoticeSection(indexPath.section)) {
        if (row < m_localTaskArr.size())
            cell->initData(*m_localTaskArr[row]);
        cell->deleteButton()->addTarget(bind(&VLNoticeListViewController::taskDeleteButtonClickAction), ControlEvent::TouchUpInside);
    } else {
        if (row < m_noticeArr.size())
            cell->initData(m_noticeArr[row]);
        cell->deleteButton()->addTarget(bind(&VLNoticeListViewController::deleteButtonClickAction), ControlEvent::TouchUpInside);
    }
    cell->retryButton()->addTarget(bind(&VLNoticeListViewController::retryButtonClickAction), ControlEvent::TouchUpInside);
    return cell;
}

void VLNoticeListViewController::didSelectRowAtIndexPath(TableView& tableView, const IndexPath& indexPath)
{
    // A pending task has no notice on the server yet, so there is no detail to open.
    if (!isNoticeSection(indexPath.section))
        return;
    auto row = static_cast<std::size_t>(indexPath.row);
    if (row >= m_noticeArr.size())
        return;
    // A reference, so that the new count lands in the list's own record and the reloaded row shows
    // it.
    Json& record = m_noticeArr[row];
    if (!record.is_object())
        return;
    // Counts this opening at once, without waiting for the server. At the largest value the count
    // stays there instead of overflowing.
    record["browseTimes"] = saturating::add(json::integerValue(record, "browseTimes"), 1);
    tableView.reloadRowsAtIndexPaths({ indexPath }, TableViewRowAnimation::None);
    ScreenArgs args(Json { { "noticeId", json::member(record, "id") } });
    auto detail = AppSeams::shared().screens.make("NoticeDetailViewController", args);
    if (detail && navigationController())
        navigationController()->pushViewController(detail, true);
}

// Made at the first call, since it takes this screen as its delegate and that needs an owned
// screen. Deletes don't go through it.
const std::shared_ptr<GetNoticeListService>& VLNoticeListViewController::service()
{
    if (!m_getNoticeListService)
        m_getNoticeListService = std::make_shared<GetNoticeListService>(std::static_pointer_cast<BaseServiceDelegate>(weakSelf().lock()));
    return m_getNoticeListService;
}

// The label and the block have to change sides together, or the cancel button would delete. With
// confirmOnLeft false, the left button reads cancel and does nothing here, and the right one reads
// OK and runs `confirmed`.
void VLNoticeListViewController::confirmDeletion(std::function<void()> confirmed, bool confirmOnLeft)
{
    std::string ok = listLocalized("BTN_TEXT_OK");
    std::string cancel = listLocalized("BTN_TEXT_CANCEL");
    auto card = std::make_shared<PopDialogView>(std::string("提示"), listLocalized("TOAST_DELETE_NOTICE"), confirmOnLeft ? ok : cancel,
        confirmOnLeft ? cancel : ok);
    (confirmOnLeft ? card->leftBlock : card->rightBlock) = std::move(confirmed);
    card->show();
}

void VLNoticeListViewController::deleteButtonClickAction(Button& sender)
{
    // A negative tag becomes a huge unsigned number, so the one range check below refuses it as
    // well.
    auto row = static_cast<std::size_t>(sender.tag());
    if (row >= m_noticeArr.size())
        return;
    // The notice is the one tapped, whatever rows move before the confirmation.
    Json noticeId = json::member(m_noticeArr[row], "id");
    // One delete of a notice while it is out, from this list, the older one or its detail.
    if (SendLedger::shared().isBusy(GetNoticeListService::deleteKey(noticeId)))
        return;
    auto weak = weakSelf();
    confirmDeletion(
        [weak, noticeId] {
            // Checked again, because while the card was open the screen may have gone or another
            // screen may have sent the same delete.
            auto self = weak.lock();
            if (!self || SendLedger::shared().isBusy(GetNoticeListService::deleteKey(noticeId)))
                return;
            // The row leaves now, and the context tells where it stood. It travels with the
            // request and comes back in the answer for NoticeRows::restore. No context means that
            // the notice has already left the list, and then nothing is sent.
            auto context = NoticeRows::remove(self->m_noticeArr, noticeId);
            if (!context)
                return;
            self->m_table->reloadData();
            // Each delete has its own service, so that its answer names the notice it was for.
            GetNoticeListService::sendDelete(noticeId, std::static_pointer_cast<BaseServiceDelegate>(self), *context);
        },
        false);
}

void VLNoticeListViewController::dataComplete(const Json& result, int tag)
{
    Log::info("Notices", "delete answer " + std::to_string(tag) + " result " + json::description(result, "result"));
    // A successful delete needs no work here, as its row left at the confirmation.
    if (tag != GetNoticeListService::deleteTag || ResponseEnvelope::hasSuccessResult(result))
        return;
    // Refused: the notice comes back where it stood.
    if (NoticeRows::restore(m_noticeArr, result))
        m_table->reloadData();
    // The reason is shown even when no row could be put back.
    ToastChannel::show(json::description(result, "failInfo"));
}

void VLNoticeListViewController::dataFailed(const Json& error, int tag)
{
    // The error carries the same context as a refusal, so the row returns in the same way.
    if (tag == GetNoticeListService::deleteTag && NoticeRows::restore(m_noticeArr, error))
        m_table->reloadData();
    ToastChannel::show(kNetworkFailure);
}

void VLNoticeListViewController::noticeChanged(const RecordChanges::Change& change)
{
    // When the row has already left, as after a delete from this list, remove finds nothing and
    // the table isn't reloaded.
    if (change.what == RecordChanges::What::Deleted && NoticeRows::remove(m_noticeArr, Json(change.id)))
        m_table->reloadData();
}

void VLNoticeListViewController::loadLocalTask()
{
    auto tasks = VLBackgroundTaskManager::sharedInstance()->loadBackgroundTasksByTaskType(VLBackgroundTask::Notice);
    // No answer from the manager counts as no tasks. The pointers are copied, not the tasks
    // themselves.
    m_localTaskArr = tasks ? *tasks : std::vector<std::shared_ptr<VLBackgroundTask>> {};
    // With tasks to show, the list needn't look as if it were still loading; without them the
    // animation runs on until the first page is answered.
    if (!m_localTaskArr.empty())
        showLoadingAnimation(false);
    // Also when the queue has emptied: the pending section goes with its tasks.
    m_table->reloadData();
}

void VLNoticeListViewController::dealbackgroundTaskResultInfo(const Json& object)
{
    // Reports that can't be parsed, or that are about another type of task, are ignored.
    auto report = PendingTaskReports::parse(object);
    if (!report || report->taskType != VLBackgroundTask::Notice)
        return;
    const long taskId = report->taskId;
    auto at = std::find_if(m_localTaskArr.begin(), m_localTaskArr.end(), [&](const auto& task) { return task->taskId == taskId; });
    // A failed task keeps its row and is marked, which is what lets it be retried or deleted. A
    // failure of a task not listed here changes nothing.
    if (report->failed) {
        if (at == m_localTaskArr.end())
            return;
        (*at)->isFailed = true;
        m_table->reloadData();
        return;
    }
    // A finished task gives up its pending row. The refresh below follows even if the task wasn't
    // listed, because its notice now has to come from the server.
    if (at != m_localTaskArr.end()) {
        m_localTaskArr.erase(at);
        m_table->reloadData();
    }
    headerRefreshing();
}

void VLNoticeListViewController::dealbackgroundTaskRestartInfo() { loadLocalTask(); }

void VLNoticeListViewController::retryButtonClickAction(Button& sender)
{
    auto row = static_cast<std::size_t>(sender.tag());
    if (m_localTaskArr.empty() || row >= m_localTaskArr.size())
        return;
    auto task = m_localTaskArr[row];
    // Only a failed task can be tried again; one still running would be sent twice.
    if (task->isComplete || !task->isFailed)
        return;
    VLBackgroundTaskManager::sharedInstance()->retryTask(task->taskId);
    // With the mark cleared, a second tap stops at the check above until the task fails again.
    task->isFailed = false;
    m_table->reloadData();
}

void VLNoticeListViewController::taskDeleteButtonClickAction(Button& sender)
{
    auto row = static_cast<std::size_t>(sender.tag());
    if (m_localTaskArr.empty() || row >= m_localTaskArr.size())
        return;
    auto task = m_localTaskArr[row];
    // A task still running can't be deleted, only one that has ended either way.
    if (!task->isComplete && !task->isFailed)
        return;
    auto weak = weakSelf();
    // Held weakly, so the open card doesn't keep a task alive that has been dropped elsewhere.
    std::weak_ptr<VLBackgroundTask> weakTask = task;
    confirmDeletion(
        [weak, weakTask] {
            auto self = weak.lock();
            auto chosen = weakTask.lock();
            if (!self || !chosen)
                return;
            // Found by the task itself, not by its row, which may have moved while the card was
            // open. `chosen` keeps the task alive after the erase, so that its id can still be
            // read on the next line.
            std::erase(self->m_localTaskArr, chosen);
            VLBackgroundTaskManager::sharedInstance()->deleteTask(chosen->taskId);
            self->m_table->reloadData();
        },
        true);
}

// A publish left to a task has nothing on the server yet, so only the pending rows are read again.
// The page is refreshed later, when the task reports success.
void VLNoticeListViewController::publishInBackgroundTassk() { loadLocalTask(); }

// No task stands for this notice, so its row can only come with a fresh first page.
void VLNoticeListViewController::publishDirectly() { headerRefreshing(); }

}
