/*
 * Shows the courses of one class in two sections: posts still held by the background queue, and
 * the courses fetched page by page from the server. m_pager hands out an ask for each page and
 * decides whether its answer still counts. Each course is held twice at the same index, as a model
 * in m_dataSource for drawing and as the raw record in m_array for editing and restoring, so the
 * two lists must change together. A delete takes the row away at once, goes through the shared
 * ledger, and puts the row back if it fails.
 */
#include "classlife/courses/VLCourseController.h"

#include "classlife/courses/GetCourseListService.h"
#include "classlife/courses/VLCourseDetailController.h"
#include "classlife/courses/VLCourseViewCell.h"
#include "classlife/courses/VLModifyCourseViewController.h"
#include "classlife/courses/VLSubmitCourseViewController.h"
#include "classlife/PostListSupport.h"
#include "core/requests/NoticeRequest.h"
#include "core/background/PendingTaskReports.h"

#include "core/background/VLBackgroundTask.h"
#include "core/background/VLBackgroundTaskManager.h"
#include "core/network/HttpRequestData.h"
#include "core/network/LedgerSendDelegate.h"
#include "core/network/ListPager.h"
#include "core/network/ResponseEnvelope.h"
#include "core/network/VLBaseRequest.h"
#include "core/shell/ToastChannel.h"
#include "core/stores/UserInfo.h"
#include "core/stores/UserPermission.h"
#include "widgets/cells/ListEmptyView.h"
#include "widgets/popups/PopDialogView.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/JsonReaders.h"
#include "platform/foundation/Log.h"
#include "platform/sdk/analytics/AnalyticsClient.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScreenScope.h"
#include "platform/ui/TableView.h"

#include <algorithm>
#include <cstddef>
#include <iterator>

namespace vorlo {

namespace {

std::string courseText(const char* key) { return Bundle::localizedString(key, key); }

// A null first id matches nothing, so a row without an id is not taken for the course looked for.
bool sameCourse(const Json& a, const Json& b) { return !json::isNull(a) && json::integerValue(a) == json::integerValue(b); }

}

VLCourseController::VLCourseController(Json classId)
    : m_classId(std::move(classId))
{
}

VLCourseController::~VLCourseController() = default;

// Works only once a shared_ptr owns the screen, so it must not be called from the constructor.
std::weak_ptr<VLCourseController> VLCourseController::weakSelf() { return std::static_pointer_cast<VLCourseController>(shared_from_this()); }

void VLCourseController::viewDidLoad()
{
    InteractionBaseViewController::viewDidLoad();
    titleLabel()->setText(kTitle);
    view()->setBackgroundColor(Color::whiteColor());
    m_dataSource.clear();
    m_array = Json::array();
    m_localTaskArr.clear();
    Size screen = Screen::main().bounds().size;
    m_tableView = std::make_shared<TableView>(Rect { 0, 0, screen.width, screen.height - 64 });
    m_tableView->setSeparatorStyle(TableViewCellSeparatorStyle::None);
    auto self = weakSelf().lock();
    m_tableView->setDataSource(std::static_pointer_cast<TableViewDataSource>(self));
    m_tableView->setDelegate(std::static_pointer_cast<TableViewDelegate>(self));
    view()->addSubview(m_tableView);
    // Has to run before the first send, because it settles m_classId, which the request carries.
    initUiView();
    showLoadingAnimation(true);
    send(m_pager.refresh());
    loadLocalTask();
    auto observers = PendingTaskReports::observe(weakSelf());
    m_taskObserver = std::move(observers.report);
    m_restartObserver = std::move(observers.restart);
    PostListSupport::addRefreshing(*m_tableView, weakSelf());
    // Hears the end of ledger sends from any screen; the weak capture keeps the observer from
    // holding this list alive.
    m_deleteWatch = SendLedger::shared().observe([weak = weakSelf()](const std::string& key, const Json&) {
        if (auto self = weak.lock())
            self->deleteEnded(key);
    });
    m_courseChanges = RecordChanges::shared().hear(RecordChanges::kCourse, weakSelf(), &VLCourseController::courseChanged);
}

void VLCourseController::deleteEnded(const std::string& key)
{
    // A row's delete button is drawn from the ledger again.
    if (PostListSupport::rowOfDelete(key, m_array, "courseId", &GetCourseListService::deleteKey))
        m_tableView->reloadData();
}

void VLCourseController::courseChanged(const RecordChanges::Change& change)
{
    // For a delete confirmed in this list the row is already gone, so removeCourse finds nothing
    // and the table is not drawn a second time.
    if (change.what == RecordChanges::What::Deleted && removeCourse(Json(change.id)))
        m_tableView->reloadData();
}

void VLCourseController::viewWillAppear(bool animated)
{
    InteractionBaseViewController::viewWillAppear(animated);
    AnalyticsClient::shared().beginLogPageView(kTitle);
}

void VLCourseController::viewWillDisappear(bool animated)
{
    InteractionBaseViewController::viewWillDisappear(animated);
    AnalyticsClient::shared().endLogPageView(kTitle);
}

void VLCourseController::initUiView()
{
    InteractionBaseViewController::initUiView();
    // The publish button needs both the user type 1 and the right to edit courses.
    if (userType == 1 && UserPermission::hasCourseEditPermission())
        showSendButton();
    // The fallback is written back into m_classId, so later pages and the publish form use the
    // same class as the first request.
    if (json::isNull(m_classId) || json::integerValue(m_classId) == 0)
        m_classId = UserInfo::sharedUserInfo()->classId;
}

void VLCourseController::tableHeaderRefresh()
{
    send(m_pager.refresh());
    loadLocalTask();
}

void VLCourseController::tableFooterLoad() { loadData(); }

void VLCourseController::loadData()
{
    // A page under way is not asked twice.
    if (auto ask = m_pager.loadMore())
        send(*ask);
    else
        m_tableView->footerEndRefreshing();
}

void VLCourseController::endRefreshing()
{
    // Ends header, footer and overlay together, since an answer may belong to a pull, a further
    // page or the first load.
    m_tableView->headerEndRefreshing();
    m_tableView->footerEndRefreshing();
    showLoadingAnimation(false);
}

void VLCourseController::send(const ListPager::Ask& ask)
{
    // The page is this list's work, whoever asked for it (a pull, a publish, the queue's report).
    ScreenScope scope(this);
    HttpRequestData request;
    // Read at the moment of sending; the page number comes from the ask, which the closures copy
    // so that the answer can be matched to it.
    request.data["classId"] = m_classId;
    request.data["pageIndex"] = ask.page;
    auto weak = weakSelf();
    VLBaseRequest::requestDictionaryWithPostURL("app/garden/getCourseList", request.data,
        [weak, ask](const Json& answer) {
            if (auto self = weak.lock())
                self->pageAnswered(ask, answer);
        },
        [weak, ask] {
            if (auto self = weak.lock())
                self->pageFailed(ask);
        });
}

void VLCourseController::pageAnswered(const ListPager::Ask& ask, const Json& answer)
{
    // An answer the pager no longer counts as current is dropped before it touches rows or
    // spinners, which belong to the newer ask.
    if (!m_pager.isCurrent(ask))
        return;
    endRefreshing();
    if (!ResponseEnvelope::hasSuccessResult(answer)) {
        // The pager has to hear of a refusal too, not just of a lost connection; the rows on show
        // stay as they are.
        m_pager.failed(ask);
        ToastChannel::show(ResponseEnvelope::refusalText(answer, kNetworkFailure));
        return;
    }
    const Json& records = json::member(answer, "resultInfo");
    // Counts objects only, by the same test as the copy further down: a list of an object, a null
    // and an object makes 2. Anything but a list makes 0.
    std::size_t rows = 0;
    if (records.is_array())
        rows = static_cast<std::size_t>(std::count_if(records.begin(), records.end(), [](const Json& record) { return record.is_object(); }));
    m_pager.received(ask, rows);
    // Without rows there are three cases: courses on show get the toast that there is no more,
    // pending posts alone need no message, and a list with neither gets the empty view.
    if (rows == 0) {
        if (!m_dataSource.empty()) {
            ToastChannel::show(courseText("TOAST_NO_MORE_DATA"));
            m_tableView->reloadData();
        } else if (m_localTaskArr.empty()) {
            ListEmptyView::show(view()->bounds(), m_tableView, false);
            ListEmptyView::setTitleText(kEmptyText);
            m_tableView->reloadData();
        }
        return;
    }
    // The old rows go only now that a page with rows is here, so a failed or refused refresh
    // leaves the list readable.
    if (ask.replaces) {
        m_dataSource.clear();
        m_array = Json::array();
    }
    ListEmptyView::dismissFromSuperView(m_tableView);
    Json page = Json::array();
    std::copy_if(records.begin(), records.end(), std::back_inserter(page), [](const Json& record) { return record.is_object(); });
    // The models follow the records the list took.
    const std::size_t held = m_array.size();
    ListPager::appendNew(m_array, page, "courseId");
    // If m_array grew from 20 to 38, models are made for indexes 20 to 37. Working from the growth
    // and not from the page keeps both lists in step when appendNew takes fewer records.
    for (std::size_t i = held; i < m_array.size(); ++i)
        m_dataSource.push_back(CourseModel::initWithDictionary(m_array[i]));
    m_tableView->reloadData();
}

void VLCourseController::pageFailed(const ListPager::Ask& ask)
{
    // The same guard as for an answer: a late failure must not end the spinners of a newer ask or
    // show its toast.
    if (!m_pager.isCurrent(ask))
        return;
    m_pager.failed(ask);
    endRefreshing();
    ToastChannel::show(kNetworkFailure);
}

void VLCourseController::loadLocalTask()
{
    auto tasks = VLBackgroundTaskManager::sharedInstance()->loadBackgroundTasksByTaskType(VLBackgroundTask::Course);
    // Copies the queue's list, or takes an empty one when there is none, so that later changes to
    // that list do not shift the rows under the table.
    m_localTaskArr = tasks ? *tasks : std::vector<TaskPtr> {};
    if (m_localTaskArr.empty())
        return;
    ListEmptyView::dismissFromSuperView(m_tableView);
    auto weak = weakSelf();
    // Once the thumbnails are made, just the pending section is redrawn; the course rows do not
    // depend on them.
    m_thumbnails.make(m_localTaskArr, [weak] {
        if (auto self = weak.lock())
            self->m_tableView->reloadSections({ kPendingSection }, TableViewRowAnimation::None);
    });
    m_tableView->reloadData();
}

void VLCourseController::dealbackgroundTaskResultInfo(const Json& object)
{
    // followReport compares the report with the pending posts. A failure changes how a row looks,
    // so a redraw is enough; a finished post asks for both the course page and the queue again, as
    // it may now be a course on the server.
    switch (PostListSupport::followReport(m_localTaskArr, VLBackgroundTask::Course, object)) {
    case PostListSupport::Report::Failed:
        m_tableView->reloadData();
        break;
    case PostListSupport::Report::Done:
        tableHeaderRefresh();
        break;
    case PostListSupport::Report::Ignored:
        break;
    }
}

void VLCourseController::dealbackgroundTaskRestartInfo() { loadLocalTask(); }

int VLCourseController::numberOfSectionsInTableView(TableView&) { return 2; }

int VLCourseController::numberOfRowsInSection(TableView&, int section)
{
    return static_cast<int>(section == kPendingSection ? m_localTaskArr.size() : m_dataSource.size());
}

std::optional<double> VLCourseController::heightForRowAtIndexPath(TableView&, const IndexPath& indexPath)
{
    // One measuring cell is made on first need and used for all later heights, instead of loading
    // a cell for each row.
    if (!m_cellHeight)
        m_cellHeight = VLCourseViewCell::measuringCell();
    auto row = static_cast<std::size_t>(indexPath.row);
    // A row beyond the list gets height 0, and on the course side a null model, so an index from
    // before a change is not read out of range.
    if (indexPath.section == kPendingSection)
        return row < m_localTaskArr.size() ? m_cellHeight->caculateCellHeight(*m_localTaskArr[row]) : 0;
    return m_cellHeight->returnCellHeight(row < m_dataSource.size() ? &m_dataSource[row] : nullptr, indexPath);
}

std::shared_ptr<TableViewCell> VLCourseController::cellForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath)
{
    auto cell = std::dynamic_pointer_cast<VLCourseViewCell>(tableView.dequeueReusableCellWithIdentifier(VLCourseViewCell::kNibName));
    if (!cell)
        cell = VLCourseViewCell::fromNib();
    auto row = static_cast<std::size_t>(indexPath.row);
    // Wraps a handler together with a weak pointer to the screen, so buttons do not keep it alive.
    auto bind = [weak = weakSelf()](void (VLCourseController::*method)(Button&)) { return PostListSupport::action(weak, method); };
    // Each button acts for its row's kind only, also in a row view reused from the other section.
    for (const auto& button : { cell->revampButton, cell->deleteButton, cell->retryButton }) {
        // The handlers find their row through this tag. Old targets go first, because a reused
        // cell would otherwise fire the handlers of its former row as well.
        button->setTag(indexPath.row);
        button->removeTarget(nullptr);
    }
    if (indexPath.section == kPendingSection) {
        if (row < m_localTaskArr.size())
            cell->initData(*m_localTaskArr[row]);
        cell->revampButton->addTarget(bind(&VLCourseController::taskRevampButtonAction), ControlEvent::TouchUpInside);
        cell->deleteButton->addTarget(bind(&VLCourseController::taskDeleteButtonAction), ControlEvent::TouchUpInside);
        cell->retryButton->addTarget(bind(&VLCourseController::retryButtonClickAction), ControlEvent::TouchUpInside);
        // A reused course cell may come with this button switched off for a running delete, so it
        // is switched on again.
        cell->deleteButton->setEnabled(true);
    } else {
        cell->setmodel(row < m_dataSource.size() ? &m_dataSource[row] : nullptr, indexPath);
        // Off while the course's delete is out, from its detail or this list opened again.
        cell->deleteButton->setEnabled(
            row >= m_dataSource.size() || !SendLedger::shared().isBusy(GetCourseListService::deleteKey(m_dataSource[row].courseId)));
        cell->revampButton->addTarget(bind(&VLCourseController::revampButtonAction), ControlEvent::TouchUpInside);
        cell->deleteButton->addTarget(bind(&VLCourseController::deleteButtonAction), ControlEvent::TouchUpInside);
    }
    return cell;
}

void VLCourseController::didSelectRowAtIndexPath(TableView&, const IndexPath& indexPath)
{
    auto row = static_cast<std::size_t>(indexPath.row);
    // A pending row has no detail to open, and a row that has gone since the table was drawn is
    // ignored.
    if (indexPath.section != kCourseSection || row >= m_dataSource.size() || !navigationController())
        return;
    auto detail = std::make_shared<VLCourseDetailController>(m_dataSource[row].courseId);
    // The detail hands this index back in passValue together with the new browse count.
    detail->setIndex(indexPath.row);
    detail->setDelegate(std::static_pointer_cast<DeleteCourseDelegate>(weakSelf().lock()));
    // The id is remembered beside the index, so that passValue can tell whether the row still
    // shows the same course.
    m_opened = std::pair { static_cast<long>(indexPath.row), m_dataSource[row].courseId };
    navigationController()->pushViewController(detail, true);
}

void VLCourseController::sendBtnClick()
{
    // Takes the class settled in initUiView, so a new course goes to the class on show.
    auto form = VLSubmitCourseViewController::initWithTitle(courseText("kVorloTitleStringPublishCourse"), m_classId);
    form->delegate = std::static_pointer_cast<PublishRefreshDelegate>(weakSelf().lock());
    if (navigationController())
        navigationController()->pushViewController(form, true);
}

void VLCourseController::openModify(const Json& object, const Json& courseId)
{
    auto form = VLModifyCourseViewController::initWithObj(object, courseId);
    form->delegate = std::static_pointer_cast<PublishRefreshDelegate>(weakSelf().lock());
    if (navigationController())
        navigationController()->pushViewController(form, true);
}

void VLCourseController::revampButtonAction(Button& sender)
{
    auto row = static_cast<std::size_t>(sender.tag());
    if (row >= m_array.size())
        return;
    // The form is given the raw record and not the model, so it also sees keys the model does not
    // read.
    openModify(m_array[row], json::member(m_array[row], "courseId"));
}

std::optional<Json> VLCourseController::removeCourse(const Json& courseId)
{
    // Searches by id and not by a row number, which may be out of date by the time a dialog or
    // another screen reports. It stops at the first match and gives nullopt when the course is not
    // held.
    for (std::size_t i = 0; i < m_dataSource.size(); ++i) {
        if (!sameCourse(m_dataSource[i].courseId, courseId))
            continue;
        // Must be taken before the erasing, since it is made from the record and its index, and
        // restoreCourse needs it to undo the removal.
        Json context = PostListSupport::deletedRow(m_array[i], i);
        m_dataSource.erase(m_dataSource.begin() + static_cast<std::ptrdiff_t>(i));
        m_array.erase(m_array.begin() + static_cast<std::ptrdiff_t>(i));
        return context;
    }
    return std::nullopt;
}

void VLCourseController::restoreCourse(const Json& context)
{
    // Works out the record and its place against the rows held now, which may have changed since
    // the delete; without a result nothing is put back.
    auto restored = PostListSupport::rowToRestore(context, m_array, "courseId");
    if (!restored)
        return;
    const auto& [object, index] = *restored;
    // The same index goes into both lists, and the model is built again from the record, so a pair
    // that was removed together returns together.
    m_dataSource.insert(m_dataSource.begin() + static_cast<std::ptrdiff_t>(index), CourseModel::initWithDictionary(object));
    m_array.insert(m_array.begin() + static_cast<std::ptrdiff_t>(index), object);
    ListEmptyView::dismissFromSuperView(m_tableView);
    m_tableView->reloadData();
}

void VLCourseController::deleteButtonAction(Button& sender)
{
    auto row = static_cast<std::size_t>(sender.tag());
    if (row >= m_dataSource.size())
        return;
    // The course is the one tapped, whatever rows move before the confirmation.
    Json courseId = m_dataSource[row].courseId;
    // A delete of this course may already be out from another screen; the dialog is then not
    // shown.
    if (SendLedger::shared().isBusy(GetCourseListService::deleteKey(courseId)))
        return;
    auto card = std::make_shared<PopDialogView>(std::nullopt, courseText("TOAST_DELETE_COURSE"), courseText("BTN_TEXT_CANCEL"), courseText("BTN_TEXT_OK"));
    auto weak = weakSelf();
    // Runs when the user confirms, perhaps much later: the screen may be gone or the same delete
    // started elsewhere, so both are checked again.
    card->rightBlock = [weak, courseId] {
        auto self = weak.lock();
        const std::string key = GetCourseListService::deleteKey(courseId);
        if (!self || SendLedger::shared().isBusy(key))
            return;
        // The row leaves before the server has answered. If the course went away while the dialog
        // was open, there is nothing to remove and no request is sent.
        auto context = self->removeCourse(courseId);
        if (!context)
            return;
        self->m_tableView->reloadData();
        // Each delete has its own service, so that its answer names the course it was for.
        auto user = UserInfo::sharedUserInfo();
        // The lambda captures locals by reference, so it has to run before this block returns.
        LedgerSendDelegate::send<GetCourseListService>(key, std::static_pointer_cast<BaseServiceDelegate>(self),
            [&](GetCourseListService& request) {
                // The removed row travels with the request; dataComplete and dataFailed read it
                // from what they are handed to put the course back.
                request.setParam(*context);
                request.deleteCourse(NoticeRequest::deviceDigest(), user->userId, user->userType, courseId);
            },
            RecordChanges::toldOnSuccess({ { RecordChanges::kCourse, courseId, RecordChanges::What::Deleted } }));
    };
    card->show();
}

void VLCourseController::dataComplete(const Json& result, int tag)
{
    // An accepted delete needs nothing more here, as the row left when the user confirmed.
    if (tag != GetCourseListService::deleteTag || ResponseEnvelope::hasSuccessResult(result))
        return;
    // Refused: the course comes back where it stood.
    restoreCourse(result);
    ToastChannel::show(ResponseEnvelope::refusalText(result, kNetworkFailure));
}

void VLCourseController::dataFailed(const Json& error, int tag)
{
    // Only a failed delete has a row to put back; the toast is shown whatever the tag.
    if (tag == GetCourseListService::deleteTag)
        restoreCourse(error);
    ToastChannel::show(kNetworkFailure);
}

VLCourseController::TaskPtr VLCourseController::pendingAt(const Button& sender) const
{
    auto row = static_cast<std::size_t>(sender.tag());
    // The tag may be older than the list, so a row past its end gives null, which the handlers
    // that open or delete a post test for.
    return row < m_localTaskArr.size() ? m_localTaskArr[row] : nullptr;
}

void VLCourseController::retryButtonClickAction(Button& sender)
{
    if (PostListSupport::resend(pendingAt(sender)))
        m_tableView->reloadData();
}

void VLCourseController::taskDeleteButtonAction(Button& sender)
{
    auto task = pendingAt(sender);
    // A post that is neither complete nor failed is still on its way and cannot be deleted until
    // it ends.
    if (!task || (!task->isComplete && !task->isFailed))
        return;
    auto weak = weakSelf();
    // The list is handed over as a lookup through the weak pointer, so a dialog that outlives the
    // screen gets null and not a dangling list.
    PostListSupport::confirmTaskDelete(task, std::string("提示"), courseText("TOAST_DELETE_NOTICE"), courseText("BTN_TEXT_OK"),
        courseText("BTN_TEXT_CANCEL"), true,
        [weak]() -> std::vector<TaskPtr>* {
            auto self = weak.lock();
            return self ? &self->m_localTaskArr : nullptr;
        },
        [weak] {
            if (auto self = weak.lock())
                self->m_tableView->reloadData();
        });
}

void VLCourseController::taskRevampButtonAction(Button& sender)
{
    auto task = pendingAt(sender);
    // The same rule as for deleting: a post still on its way is not opened for editing.
    if (!task || (!task->isComplete && !task->isFailed))
        return;
    // Filled from the queued task, since such a post has no course record in m_array.
    auto form = VLModifyCourseViewController::initWithTask(task);
    form->delegate = std::static_pointer_cast<PublishRefreshDelegate>(weakSelf().lock());
    if (navigationController())
        navigationController()->pushViewController(form, true);
}

// The new post is just in the queue so far, so the pending section is read again without asking
// the server.
void VLCourseController::publishInBackgroundTassk() { loadLocalTask(); }

void VLCourseController::publishDirectly() { tableHeaderRefresh(); }

// Asks for the first page alone and leaves the pending rows as they are, unlike
// tableHeaderRefresh.
void VLCourseController::refreshContentList(const Json&) { send(m_pager.refresh()); }

void VLCourseController::deleteCourse(const Json& courseId)
{
    // The same delete may also arrive through courseChanged; whichever comes second finds no row
    // and does nothing.
    if (removeCourse(courseId))
        m_tableView->reloadData();
}

void VLCourseController::passValue(const std::string& browseNum, long index)
{
    // Only the row that still shows the opened course takes its count.
    if (!m_opened || m_opened->first != index || index < 0 || static_cast<std::size_t>(index) >= m_dataSource.size())
        return;
    auto row = static_cast<std::size_t>(index);
    // If row 4 was opened and row 2 has since been removed, index 4 holds another course or none,
    // and the count is dropped.
    if (!sameCourse(m_dataSource[row].courseId, m_opened->second))
        return;
    // Written to both lists, so that the drawn row and the record passed to the modify form agree.
    m_dataSource[row].browseNum = browseNum;
    m_array[row]["browseNum"] = browseNum;
    m_tableView->reloadData();
}

}
