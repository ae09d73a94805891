/*
 * Shows a class's homework as a time line of days, one table row per HomeworkDayGroup in
 * m_homeworkData. getData takes an ask from m_pager, send turns it into a request, and
 * dataComplete pairs the answer with its ask. sortHomeworkData then groups the records by day, and
 * loadLocalTask puts the pending publish tasks in front. Task reports and form callbacks lead back
 * to a new first page or a reload of the local tasks. Cells report taps as positions in
 * m_homeworkData, so the handlers check them before use.
 */
#include "notices/homework/HomeworkViewController.h"

#include "core/background/PendingTaskReports.h"
#include "core/requests/NoticeRequest.h"
#include "notices/homework/GetHomeworkListService.h"
#include "notices/homework/HomeworkItem.h"
#include "notices/homework/VLSubmitHomeworkViewController.h"

#include "core/background/VLBackgroundTaskManager.h"
#include "core/network/ResponseEnvelope.h"
#include "core/shell/AppDelegate.h"
#include "core/shell/AppSeams.h"
#include "core/shell/ToastChannel.h"
#include "core/stores/UserInfo.h"
#include "core/stores/UserPermission.h"
#include "widgets/cells/ListEmptyView.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/JsonReaders.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Text.h"
#include "platform/media/Image.h"
#include "platform/sdk/analytics/AnalyticsClient.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableView.h"

#include <algorithm>

namespace vorlo {

namespace {

constexpr const char* kTimeFormat = "yyyy-MM-dd HH:mm:ss";
constexpr double kOneDay = 86400;

// Has the same form as the day cut from a record's publishDate, so loadLocalTask can compare the
// two as text.
std::string today() { return DateFormatter("yyyy-MM-dd").stringFromDate(Date::now()); }

bool isTaskRow(const HomeworkDayGroup::Row& row) { return HomeworkDayGroup::taskOf(row) != nullptr; }

}

HomeworkViewController::HomeworkViewController(Json classId)
    : m_givenClassId(std::move(classId))
{
}

HomeworkViewController::~HomeworkViewController() = default;

// Works only once a shared_ptr owns the screen, so not in the constructor.
std::weak_ptr<HomeworkViewController> HomeworkViewController::weakSelf()
{
    return std::static_pointer_cast<HomeworkViewController>(shared_from_this());
}

void HomeworkViewController::viewDidLoad()
{
    InteractionBaseViewController::viewDidLoad();
    initUiView();
    // Observing starts after initUiView, so a task report finds the table and the service in
    // place.
    m_observers = PendingTaskReports::observe(weakSelf());
}

void HomeworkViewController::initUiView()
{
    InteractionBaseViewController::initUiView();
    m_isFinishLoad = false;
    const Size screen = Screen::main().bounds().size;
    view()->setBackgroundColor(Color::whiteColor());
    m_timeLine = std::make_shared<View>(Rect { 21, 0, 3, screen.height - 64 });
    m_timeLine->setBackgroundColor(Color::rgb(255, 210, 120));
    view()->addSubview(m_timeLine);
    m_homeworkTable = std::make_shared<TableView>(Rect { 0, 0, screen.width, screen.height - 64 });
    // The table lies over the time line, and its clear background lets the line show through.
    m_homeworkTable->setBackgroundColor(Color::clear());
    view()->addSubview(m_homeworkTable);
    if (userType == 1 && UserPermission::hasHomeworkEditPermission())
        showSendButton();
    auto self = weakSelf().lock();
    m_homeworkTable->setDataSource(std::static_pointer_cast<TableViewDataSource>(self));
    m_homeworkTable->setDelegate(std::static_pointer_cast<TableViewDelegate>(self));
    m_homeworkTable->setSeparatorStyle(TableViewCellSeparatorStyle::None);
    Rect line = m_timeLine->frame();
    m_timeLine->setFrame({ line.x(), 0, 3, m_homeworkTable->frame().height() });
    m_homeworkData.clear();
    if (!m_homeworkService)
        m_homeworkService = std::make_shared<GetHomeworkListService>(std::static_pointer_cast<BaseServiceDelegate>(self));
    // A given class id of null or 0 counts as none, and the signed-in user's class is used.
    const bool given = !json::isNull(m_givenClassId) && json::integerValue(m_givenClassId) != 0;
    selectClassId = json::integerValue(given ? m_givenClassId : UserInfo::sharedUserInfo()->classId);
}

void HomeworkViewController::viewWillAppear(bool animated)
{
    InteractionBaseViewController::viewWillAppear(animated);
    showLoadingAnimation(true);
    AnalyticsClient::shared().beginLogPageView(kPageName);
    // Each appearance asks for the first page, so a return from a pushed screen brings fresh data.
    // The days shown stay until the answer comes.
    getData(true);
    titleLabel()->setText(Bundle::localizedString("kVorloTitleStringHomework", "作业"));
}

void HomeworkViewController::viewWillDisappear(bool animated)
{
    InteractionBaseViewController::viewWillDisappear(animated);
    AnalyticsClient::shared().endLogPageView(kPageName);
}

void HomeworkViewController::sendBtnClick()
{
    if (auto app = AppDelegate::shared())
        app->flags().isHomeWork = true;
    auto form = VLSubmitHomeworkViewController::initWithTitle(Bundle::localizedString("kVorloTitleStringPublishHomework", "布置作业"),
        Json(selectClassId));
    // Set before the push, so the form can report a publish back to this list.
    form->delegate = std::static_pointer_cast<PublishRefreshDelegate>(weakSelf().lock());
    if (auto navigation = navigationController())
        navigation->pushViewController(form, false);
}

// Walks back from the last day and skips pending tasks, which have no server record. A list with
// no records gives nullopt.
std::optional<std::string> HomeworkViewController::lastRecordTime() const
{
    for (auto group = m_homeworkData.rbegin(); group != m_homeworkData.rend(); ++group)
        for (auto row = group->item.rbegin(); row != group->item.rend(); ++row)
            if (!isTaskRow(*row))
                return json::description(std::get<Json>(*row), "publishDate");
    return std::nullopt;
}

// A refresh gives an ask each time, but loadMore may give none, and then nothing is sent.
void HomeworkViewController::getData(bool firstPage)
{
    if (firstPage) {
        send(m_pager.refresh());
        return;
    }
    if (auto ask = m_pager.loadMore())
        send(*ask);
}

void HomeworkViewController::send(const ListPager::Ask& ask)
{
    DateFormatter formatter(kTimeFormat);
    std::optional<std::string> last = lastRecordTime();
    std::optional<Date> lastDate = last ? formatter.dateFromString(*last) : std::nullopt;
    // The next page is the days before the last row's; a row with no readable day has no page after
    // it (asking from now would bring the first page again).
    if (!ask.replaces && !lastDate) {
        // The pager has already handed out this ask and no request will follow, so it is closed as
        // failed. The footer goes too, as there is no time to page from.
        m_pager.failed(ask);
        m_homeworkTable->removeFooter();
        return;
    }
    if (ask.replaces)
        m_lastPagingTime = formatter.stringFromDate(Date::now());
    else
        m_lastPagingTime = formatter.stringFromDate(lastDate->adding(-kOneDay));
    auto user = UserInfo::sharedUserInfo();
    // The ask travels with the request; askOf reads it back from the answer or the error.
    m_homeworkService->setParam(ask.carried());
    m_homeworkService->getService(NoticeRequest::deviceDigest(), user->userId, user->userType, Json(selectClassId), user->schoolId,
        m_lastPagingTime);
}

// The footer stops at once and does not wait for the page.
void HomeworkViewController::footerRefreshing()
{
    m_homeworkTable->footerEndRefreshing();
    getData(false);
}

void HomeworkViewController::showEmptyView()
{
    const Size screen = Screen::main().bounds().size;
    ListEmptyView::show({ 0, 0, screen.width, screen.height }, view());
    ListEmptyView::setTitleText(kEmptyText);
}

// An answer with another tag, or one in which askOf finds no ask, is dropped before anything on
// screen changes.
void HomeworkViewController::dataComplete(const Json& result, int tag)
{
    auto ask = tag == GetHomeworkListService::listTag ? m_pager.askOf(result) : std::nullopt;
    if (!ask)
        return;
    showLoadingAnimation(false);
    const long long code = json::integerValue(result, "result");
    const bool parsed = result.is_object();
    const Json& records = json::member(result, "resultInfo");
    // The pager is told the outcome on both paths, or the ask would stay open. A success whose
    // resultInfo is not an array counts as a page of 0 records.
    if (!ResponseEnvelope::hasSuccessResult(result))
        m_pager.failed(*ask);
    else
        m_pager.received(*ask, records.is_array() ? records.size() : 0);
    // A first page replaces the days shown when it comes.
    if (ResponseEnvelope::hasSuccessResult(result) && ask->replaces)
        m_homeworkData.clear();
    if (ResponseEnvelope::hasSuccessResult(result) && records.is_array() && !records.empty()) {
        removeNoDataTipImage();
        if (m_timeLine)
            m_timeLine->setHidden(false);
        // Appends to m_homeworkData, so a first page must have cleared it above. The empty list is
        // also what tells the sorting to open the first day.
        sortHomeworkData(records);
        m_homeworkTable->reloadData();
        // The screen owns the table and the table keeps this handler, so a strong pointer would
        // form a cycle.
        auto weak = weakSelf();
        m_homeworkTable->addFooter([weak] {
            if (auto self = weak.lock())
                self->footerRefreshing();
        });
        return;
    }
    // A success without records is the end of the list: the footer goes, and m_isFinishLoad makes
    // the table count one more row, the end row.
    if (ResponseEnvelope::hasSuccessResult(result)) {
        m_homeworkTable->removeFooter();
        m_isFinishLoad = true;
        // The end row closes the line from now on.
        if (m_timeLine) {
            m_timeLine->removeFromSuperview();
            m_timeLine.reset();
        }
        m_homeworkTable->reloadData();
        // Days still held here mean that a later page was empty. An empty first page has cleared
        // them above and gets the empty view.
        if (!m_homeworkData.empty())
            ToastChannel::show(Bundle::localizedString("TOAST_NO_MORE_DATA", "没有更多数据啦"));
        else
            showEmptyView();
        return;
    }
    // Result 5 has its own toast and stops here, so the empty view is not shown even when the list
    // is empty.
    if (parsed && code == 5) {
        ToastChannel::show(kSignedInElsewhere);
        return;
    }
    if (m_homeworkData.empty())
        showEmptyView();
}

// Leaves the days shown in place, since only a successful answer to a first page clears them. The
// time line stays hidden until a page with records shows it again.
void HomeworkViewController::dataFailed(const Json& error, int tag)
{
    auto ask = tag == GetHomeworkListService::listTag ? m_pager.askOf(error) : std::nullopt;
    if (!ask)
        return;
    m_pager.failed(*ask);
    showLoadingAnimation(false);
    if (m_timeLine)
        m_timeLine->setHidden(true);
    ToastChannel::show(kNetworkFailure);
}

// Each record is compared only with the last group of the page, so grouping relies on the server
// sending a day's records next to each other. Days A, A, B give two groups, with two rows and one.
// Entries that are not objects are skipped.
void HomeworkViewController::sortHomeworkData(const Json& records)
{
    // Read before the page is added, because the list is no longer empty afterwards.
    const bool freshList = m_homeworkData.empty();
    std::vector<HomeworkDayGroup> page;
    for (const Json& record : records) {
        if (!record.is_object())
            continue;
        // The first 10 units of "yyyy-MM-dd HH:mm:ss" are the day.
        const std::string day = utf16Prefix(json::text(record, "publishDate"), 10);
        if (!page.empty() && page.back().publishDate == day) {
            page.back().item.emplace_back(record);
            continue;
        }
        HomeworkDayGroup group;
        group.publishDate = day;
        // Only the first day of a new list starts open; days of later pages start closed.
        group.open = page.empty() && freshList ? 1 : 0;
        group.item.emplace_back(record);
        page.push_back(std::move(group));
    }
    m_homeworkData.insert(m_homeworkData.end(), page.begin(), page.end());
    // Must follow the insert, because the tasks join or precede the first day of the full list.
    loadLocalTask();
    // loadLocalTask may have brought back the task just reported as done. Its row is taken out
    // once, and the flag is cleared so that later pages leave the rows alone.
    if (m_isDelegate) {
        m_isDelegate = false;
        removeTaskRows(m_reportedTaskId);
    }
}

// A day that held only tasks is dropped, while a day with server records keeps them.
void HomeworkViewController::removePendingRows()
{
    for (auto& group : m_homeworkData)
        std::erase_if(group.item, isTaskRow);
    std::erase_if(m_homeworkData, [](const HomeworkDayGroup& group) { return group.item.empty(); });
}

void HomeworkViewController::removeTaskRows(long taskId)
{
    auto isReported = [taskId](const HomeworkDayGroup::Row& row) {
        const VLBackgroundTask* task = HomeworkDayGroup::taskOf(row);
        return task && task->taskId == taskId;
    };
    bool found = false;
    // The erase stands before "|| found", so it still runs for the groups after a match.
    for (auto& group : m_homeworkData)
        found = std::erase_if(group.item, isReported) > 0 || found;
    if (!found)
        return;
    std::erase_if(m_homeworkData, [](const HomeworkDayGroup& group) { return group.item.empty(); });
    std::erase_if(m_localTaskArr, [taskId](const auto& task) { return task->taskId == taskId; });
    m_homeworkTable->reloadData();
}

void HomeworkViewController::loadLocalTask()
{
    auto tasks = VLBackgroundTaskManager::sharedInstance()->loadBackgroundTasksByTaskType(VLBackgroundTask::Homework);
    // A null result is treated as no tasks.
    m_localTaskArr = tasks ? *tasks : std::vector<std::shared_ptr<VLBackgroundTask>> {};
    // Each task shows once: the rows shown before go first, also when no task is left.
    removePendingRows();
    // The table is reloaded even without tasks, because removePendingRows may just have taken rows
    // away.
    if (m_localTaskArr.empty()) {
        m_taskItem.clear();
        m_homeworkTable->reloadData();
        return;
    }
    HomeworkDayGroup pending;
    pending.publishDate = today();
    pending.open = "1";
    pending.item.assign(m_localTaskArr.begin(), m_localTaskArr.end());
    m_taskItem = { pending };
    if (!m_homeworkData.empty()) {
        HomeworkDayGroup& first = m_homeworkData.front();
        // With two tasks and a server day of today with three records, that day gets five rows,
        // the tasks at 0 and 1, and keeps its own open state. Otherwise an open group goes in
        // front and moves each later day's position up by one.
        if (first.publishDate == pending.publishDate)
            first.item.insert(first.item.begin(), pending.item.begin(), pending.item.end());
        else
            m_homeworkData.insert(m_homeworkData.begin(), pending);
    }
    m_homeworkTable->reloadData();
}

// Ignores reports that cannot be parsed or that concern another task type. A failure marks the row
// for retry; a success asks for the first page again, which should then hold the published
// homework.
void HomeworkViewController::dealbackgroundTaskResultInfo(const Json& object)
{
    auto report = PendingTaskReports::parse(object);
    if (!report || report->taskType != VLBackgroundTask::Homework)
        return;
    const long taskId = report->taskId;
    auto at = std::find_if(m_localTaskArr.begin(), m_localTaskArr.end(), [&](const auto& task) { return task->taskId == taskId; });
    // The rows share their task objects with m_localTaskArr, so isFailed set here shows in the row
    // after the reload.
    if (report->failed) {
        if (at == m_localTaskArr.end())
            return;
        (*at)->isFailed = true;
        m_homeworkTable->reloadData();
        return;
    }
    if (at != m_localTaskArr.end())
        m_localTaskArr.erase(at);
    m_taskItem.clear();
    m_homeworkTable->reloadData();
    // Flag and id are set before the request, because sortHomeworkData reads them when the page
    // arrives. Until then the pending row stays in the list.
    m_isDelegate = true;
    m_reportedTaskId = taskId;
    getData(true);
}

// Rebuilds only the pending rows from the task manager and sends no request.
void HomeworkViewController::dealbackgroundTaskRestartInfo()
{
    Log::info("Homework", "收到网络恢复通知，刷新列表");
    loadLocalTask();
}

void HomeworkViewController::retryButtonClickAction(int group, int row)
{
    // The position comes from a button's tag set at the last fill, and the list may have become
    // shorter since.
    if (group < 0 || static_cast<std::size_t>(group) >= m_homeworkData.size())
        return;
    const auto& rows = m_homeworkData[static_cast<std::size_t>(group)].item;
    if (row < 0 || static_cast<std::size_t>(row) >= rows.size())
        return;
    const auto* task = std::get_if<std::shared_ptr<VLBackgroundTask>>(&rows[static_cast<std::size_t>(row)]);
    // Only a failed, uncompleted task is sent again. Clearing isFailed below makes a second tap
    // stop here, so the task is not retried twice.
    if (!task || !*task || (*task)->isComplete || !(*task)->isFailed)
        return;
    VLBackgroundTaskManager::sharedInstance()->retryTask((*task)->taskId);
    (*task)->isFailed = false;
    m_homeworkTable->reloadData();
}

void HomeworkViewController::homeworkItemClick(int group, int row)
{
    if (group < 0 || static_cast<std::size_t>(group) >= m_homeworkData.size())
        return;
    const auto& rows = m_homeworkData[static_cast<std::size_t>(group)].item;
    // A pending row has no record to open, and std::get<Json> below would throw on it.
    if (row < 0 || static_cast<std::size_t>(row) >= rows.size() || isTaskRow(rows[static_cast<std::size_t>(row)]))
        return;
    const Json& record = std::get<Json>(rows[static_cast<std::size_t>(row)]);
    ScreenArgs args(Json { { "data", json::description(record, "id") }, { "senderId", json::integerValue(record, "publishId") },
        { "classId", selectClassId } });
    // Lets the detail screen call back when its changes need a refresh of this list.
    args.setOpener<PublishRefreshDelegate>(std::static_pointer_cast<PublishRefreshDelegate>(weakSelf().lock()));
    auto detail = AppSeams::shared().screens.make("VLHomeworkDetailViewController", args);
    if (auto navigation = navigationController(); detail && navigation)
        navigation->pushViewController(detail, true);
}

// Sets the state it is given, whereas btnOpenAction switches the present one. The table has one
// row per day in section 0, so the group number is also the row number.
void HomeworkViewController::homeworkLayoutChanged(int group, int state)
{
    if (group < 0 || static_cast<std::size_t>(group) >= m_homeworkData.size())
        return;
    m_homeworkData[static_cast<std::size_t>(group)].open = state;
    m_homeworkTable->reloadRowsAtIndexPaths({ IndexPath::forRow(group, 0) }, TableViewRowAnimation::Automatic);
}

void HomeworkViewController::btnOpenAction(Button& sender)
{
    // Stays off until cellForRowAtIndexPath fills the row again, so a quick second tap cannot
    // switch the day back.
    sender.setEnabled(false);
    const int group = sender.tag();
    if (m_homeworkData.empty() || group < 0 || static_cast<std::size_t>(group) >= m_homeworkData.size())
        return;
    HomeworkDayGroup& day = m_homeworkData[static_cast<std::size_t>(group)];
    // Stores a number, also for a pending group that carried the text "1".
    day.open = day.isOpen() ? 0 : 1;
    m_homeworkTable->reloadRowsAtIndexPaths({ IndexPath::forRow(group, 0) }, TableViewRowAnimation::None);
}

// The homework is already on the server, so the first page is asked for again.
void HomeworkViewController::publishDirectly() { getData(true); }

// The homework is still a local task, so rereading the tasks is enough and no request is sent.
void HomeworkViewController::publishInBackgroundTassk() { loadLocalTask(); }

void HomeworkViewController::refreshContentList(const Json&) { publishDirectly(); }

int HomeworkViewController::numberOfRowsInSection(TableView&, int)
{
    // Three days make three rows, and four once an empty page has marked the end.
    return static_cast<int>(m_homeworkData.size()) + (m_isFinishLoad ? 1 : 0);
}

// Must give the same sum as cellHeight in HomeworkCell, or rows would overlap or leave gaps. The
// row after the last day is the end row.
std::optional<double> HomeworkViewController::heightForRowAtIndexPath(TableView&, const IndexPath& indexPath)
{
    const auto row = static_cast<std::size_t>(indexPath.row);
    if (row >= m_homeworkData.size())
        return kEndRowHeight;
    const HomeworkDayGroup& group = m_homeworkData[row];
    if (!group.isOpen())
        return HomeworkCell::kClosedHeight;
    return HomeworkCell::kClosedHeight + HomeworkItem::kHeight * static_cast<double>(group.item.size());
}

std::shared_ptr<TableViewCell> HomeworkViewController::cellForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath)
{
    const auto row = static_cast<std::size_t>(indexPath.row);
    const double w = Screen::main().bounds().size.width;
    if (row >= m_homeworkData.size()) {
        auto end = std::make_shared<TableViewCell>(TableViewCellStyle::Default, "HomeworkEndCell");
        end->setFrame({ 0, 0, w, kEndRowHeight });
        end->setBackgroundColor(Color::clear());
        end->setSelectionStyle(TableViewCellSelectionStyle::None);
        auto closing = std::make_shared<View>(Rect { 21, 0, 3, 20 });
        closing->setBackgroundColor(Color::whiteColor());
        auto mark = std::make_shared<ImageView>(Rect { 12, 18, 20, 20 });
        mark->setImage(Image::imageNamed("work"));
        end->contentView()->addSubview(closing);
        end->contentView()->addSubview(mark);
        return end;
    }
    // Gives null when no cell can be reused, and a new one is made.
    auto cell = std::dynamic_pointer_cast<HomeworkCell>(tableView.dequeueReusableCellWithIdentifier(HomeworkCell::kReuseIdentifier));
    if (!cell)
        cell = std::make_shared<HomeworkCell>();
    cell->delegate = std::static_pointer_cast<HomeworkDelegate>(weakSelf().lock());
    auto weak = weakSelf();
    for (const auto& button : { cell->btnOpen, cell->time }) {
        button->setTag(indexPath.row);
        // A reused cell still has the handler added for its former row. Without this removal one
        // tap would run btnOpenAction twice and could close the day it had just opened.
        button->removeTarget(this);
        button->addTarget([weak](Control& sender) {
            if (auto self = weak.lock())
                self->btnOpenAction(static_cast<Button&>(sender));
        }, ControlEvent::TouchUpInside, this);
        button->setEnabled(true);
    }
    // Must come before the frame is set, because it works out cellHeight.
    cell->setData(m_homeworkData[row], indexPath.row);
    Rect frame = cell->frame();
    cell->setFrame({ frame.x(), frame.y(), w, static_cast<double>(cell->cellHeight) });
    return cell;
}

}
