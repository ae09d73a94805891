/*
 * Runs a paged recipe list with a section of unsent publications above it, and keeps both in step
 * with the server, the publish queue and deletes made on other screens. Page requests go out
 * through send with an ask from m_pager, and their answers count only while that ask is current. A
 * delete takes its row out at once and sends the row along as context, from which restoreRecipe
 * puts it back if the delete is refused or fails. Callbacks hold the controller weakly and do
 * nothing once it is gone.
 */
#include "classlife/recipes/VLRecipeViewController.h"

#include "classlife/PostListSupport.h"
#include "classlife/recipes/CookBookDetailController.h"
#include "classlife/recipes/GetRecipeListService.h"
#include "classlife/recipes/VLPublishRecipeViewController.h"
#include "classlife/recipes/VLRecipeCell.h"
#include "classlife/recipes/VLRecipeMotifyViewController.h"
#include "core/requests/NoticeRequest.h"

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
#include "platform/sdk/analytics/AnalyticsClient.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScreenScope.h"
#include "platform/ui/TableView.h"

#include <algorithm>

namespace vorlo {

namespace {

std::string recipeText(const char* key) { return Bundle::localizedString(key, key); }

}

VLRecipeViewController::VLRecipeViewController() = default;
VLRecipeViewController::~VLRecipeViewController() = default;

// shared_from_this works only once a shared_ptr owns the controller, so this must not be called
// from the constructor. It is first used in viewDidLoad.
std::weak_ptr<VLRecipeViewController> VLRecipeViewController::weakSelf()
{
    return std::static_pointer_cast<VLRecipeViewController>(shared_from_this());
}

void VLRecipeViewController::viewDidLoad()
{
    InteractionBaseViewController::viewDidLoad();
    initUiView();
    // Both conditions must hold: a user of type 1 without the food edit permission gets no send
    // button.
    if (userType == 1 && UserPermission::hasFoodEditPermission())
        showSendButton();
    titleLabel()->setText(recipeText("kVorloTitleStringRecipe"));
    const Size screen = Screen::main().bounds().size;
    // The table has to exist before loadLocalTask and the first answer, since both reload it. Its
    // height is the screen's less 64, so a screen 667 high gives a table 603 high.
    m_foodTable = std::make_shared<TableView>(Rect { 0, 0, screen.width, screen.height - 64 });
    m_foodTable->setSeparatorStyle(TableViewCellSeparatorStyle::None);
    m_foodTable->setShowsVerticalScrollIndicator(false);
    m_foodTable->setBackgroundColor(Color::rgb(236, 236, 236));
    auto self = weakSelf().lock();
    m_foodTable->setDataSource(std::static_pointer_cast<TableViewDataSource>(self));
    m_foodTable->setDelegate(std::static_pointer_cast<TableViewDelegate>(self));
    view()->addSubview(m_foodTable);
    PostListSupport::addRefreshing(*m_foodTable, weakSelf());
    auto weak = weakSelf();
    // The pending rows are read before the first page is asked for, so that pageAnswered can tell
    // whether an empty answer really leaves nothing to show.
    loadLocalTask();
    view()->setBackgroundColor(Color::rgb(236, 236, 236));
    send(m_pager.refresh());
    showLoadingAnimation(true);
    // The observers capture a weak reference because their tokens are members of this controller:
    // a strong one would let the callback keep alive the very object that holds its token.
    m_taskObserver = NotificationCenter::defaultCenter().addObserver(VLBackgroundTaskManager::taskNotification, [weak](const Notification& n) {
        if (auto s = weak.lock())
            s->dealbackgroundTaskResultInfo(n.object);
    });
    m_deleteWatch = SendLedger::shared().observe([weak](const std::string& key, const Json&) {
        if (auto s = weak.lock())
            s->deleteEnded(key);
    });
    m_recipeChanges = RecordChanges::shared().hear(RecordChanges::kRecipe, weak, &VLRecipeViewController::recipeChanged);
}

// Only a key that rowOfDelete matches to a listed recipe causes a redraw. The redraw runs
// cellForRowAtIndexPath, which asks the ledger whether that delete is still busy.
void VLRecipeViewController::deleteEnded(const std::string& key)
{
    // A row's delete button is drawn from the ledger again.
    if (PostListSupport::rowOfDelete(key, m_recipeArr, "foodId", &GetRecipeListService::deleteKey))
        m_foodTable->reloadData();
}

void VLRecipeViewController::recipeChanged(const RecordChanges::Change& change)
{
    if (change.what != RecordChanges::What::Deleted)
        return;
    // remove_if moves the rows that stay to the front and returns their new end: with ids 5, 7, 9
    // and a change for 7, the rows 5 and 9 stay and the tail is erased. An unmoved end means the
    // recipe is not listed, as after this list's own delete, which has already taken the row out,
    // so no redraw is needed.
    const auto kept = std::remove_if(m_recipeArr.begin(), m_recipeArr.end(), [&](const Json& row) { return json::text(row, "foodId") == change.id; });
    if (kept == m_recipeArr.end())
        return;
    m_recipeArr.erase(kept, m_recipeArr.end());
    m_foodTable->reloadData();
}

void VLRecipeViewController::viewWillAppear(bool animated)
{
    InteractionBaseViewController::viewWillAppear(animated);
    AnalyticsClient::shared().beginLogPageView(kPageName);
    // Binding the cells again on each return brings the delete buttons in line with deletes that
    // started or ended while another screen was in front.
    m_foodTable->reloadData();
    if (navigationController())
        navigationController()->setNavigationBarHidden(false, false);
}

void VLRecipeViewController::viewWillDisappear(bool animated)
{
    InteractionBaseViewController::viewWillDisappear(animated);
    AnalyticsClient::shared().endLogPageView(kPageName);
}

void VLRecipeViewController::tableHeaderRefresh() { send(m_pager.refresh()); }

void VLRecipeViewController::tableFooterLoad() { loadData(); }

// Stops the header, the footer and the loading animation together, so an answer need not know
// which of them started its request.
void VLRecipeViewController::endRefreshing()
{
    m_foodTable->headerEndRefreshing();
    m_foodTable->footerEndRefreshing();
    showLoadingAnimation(false);
}

// When the pager gives no ask, no request goes out and no answer will come to stop the footer, so
// it is stopped here.
void VLRecipeViewController::loadData()
{
    // A page under way is not asked twice.
    if (auto ask = m_pager.loadMore())
        send(*ask);
    else
        m_foodTable->footerEndRefreshing();
}

void VLRecipeViewController::send(const ListPager::Ask& ask)
{
    // The page is this list's work, whoever asked for it (a pull, a publish, the queue's report).
    ScreenScope scope(this);
    HttpRequestData request;
    request.data["pageIndex"] = ask.page;
    auto weak = weakSelf();
    // Both callbacks keep a copy of the ask, because the pager may have moved on to another one by
    // the time the answer arrives.
    VLBaseRequest::requestDictionaryWithPostURL("app/garden/getFoodList", request.data,
        [weak, ask](const Json& answer) {
            if (auto self = weak.lock())
                self->pageAnswered(ask, answer);
        },
        [weak, ask] {
            if (auto self = weak.lock())
                self->pageFailed(ask);
        });
}

void VLRecipeViewController::pageAnswered(const ListPager::Ask& ask, const Json& answer)
{
    // An answer to an ask that is no longer current is dropped before it changes anything. The
    // refresh indicators stay on too, since they now belong to the newer request.
    if (!m_pager.isCurrent(ask))
        return;
    endRefreshing();
    // A refusal leaves the rows already shown in place; only the pager and the toast learn of it.
    if (!ResponseEnvelope::hasSuccessResult(answer)) {
        m_pager.failed(ask);
        ToastChannel::show(json::text(answer, "failInfo"));
        return;
    }
    // Entries that are not objects are left out, and a resultInfo that is not an array counts as
    // an empty page. The pager is told the number of rows kept: two objects and a null give 2.
    Json rows = Json::array();
    if (const Json& records = json::member(answer, "resultInfo"); records.is_array())
        for (const Json& record : records)
            if (record.is_object())
                rows.push_back(record);
    m_pager.received(ask, rows.size());
    if (rows.empty()) {
        // An empty page has two meanings. After loading more it is the end of the list, so the
        // rows stay and a toast says so; after a refresh there are no recipes at all, so the old
        // rows go.
        if (!ask.replaces) {
            ToastChannel::show(kNoMoreData);
            return;
        }
        m_recipeArr = Json::array();
        m_foodTable->reloadData();
        // Pending rows stand where the empty-list panel would cover them.
        if (m_localTaskArr.empty()) {
            ListEmptyView::dismissFromSuperView(view());
            ListEmptyView::show(view()->bounds(), view());
            ListEmptyView::setTitleText(kEmptyText);
        }
        return;
    }
    // The old rows are cleared only now that their replacement has arrived, so they stay visible
    // during a refresh and survive one that fails.
    if (ask.replaces)
        m_recipeArr = Json::array();
    // Pages can overlap when recipes are added between two requests, so foodId is given as the key
    // for telling which rows are already listed.
    ListPager::appendNew(m_recipeArr, rows, "foodId");
    ListEmptyView::dismissFromSuperView(view());
    m_foodTable->reloadData();
}

// Follows the same rule as pageAnswered: a failure of an outdated ask changes nothing, and a
// current one keeps the rows and ends the indicators.
void VLRecipeViewController::pageFailed(const ListPager::Ask& ask)
{
    if (!m_pager.isCurrent(ask))
        return;
    m_pager.failed(ask);
    endRefreshing();
    ToastChannel::show(kNetworkFailure);
}

void VLRecipeViewController::loadLocalTask()
{
    auto tasks = VLBackgroundTaskManager::sharedInstance()->loadBackgroundTasksByTaskType(VLBackgroundTask::Recipe);
    // A null result counts as no tasks. The vector is copied but its pointers are shared, so the
    // list can drop a row of its own while still seeing the isFailed state of the queue's task.
    m_localTaskArr = tasks ? *tasks : std::vector<TaskPtr> {};
    if (m_localTaskArr.empty())
        return;
    ListEmptyView::dismissFromSuperView(view());
    m_foodTable->reloadData();
}

void VLRecipeViewController::dealbackgroundTaskResultInfo(const Json& object)
{
    bool dropped = false;
    // followReport works on m_localTaskArr itself and says through dropped whether a row has left
    // it. A failure or a dropped row needs only a redraw. A finished publication also asks for the
    // list again, as the new recipe is known only to the server.
    const auto report = PostListSupport::followReport(m_localTaskArr, VLBackgroundTask::Recipe, object, &dropped);
    if (report == PostListSupport::Report::Failed || dropped)
        m_foodTable->reloadData();
    if (report == PostListSupport::Report::Done)
        tableHeaderRefresh();
}

// The pending section exists only while there are pending tasks, so the recipes' section number
// moves: with two tasks, section 0 holds those two rows and the recipes are section 1; with none,
// the recipes are section 0. Compare with recipeSection(), not with a fixed number.
int VLRecipeViewController::numberOfSectionsInTableView(TableView&) { return hasPendingSection() ? 2 : 1; }

int VLRecipeViewController::numberOfRowsInSection(TableView&, int section)
{
    if (section != recipeSection())
        return static_cast<int>(m_localTaskArr.size());
    return static_cast<int>(m_recipeArr.size());
}

std::optional<double> VLRecipeViewController::heightForRowAtIndexPath(TableView&, const IndexPath& indexPath)
{
    // Pending rows have one fixed height, so they are not measured.
    if (indexPath.section != recipeSection())
        return VLRecipeCell::kOwnHeight;
    const auto row = static_cast<std::size_t>(indexPath.row);
    if (row >= m_recipeArr.size())
        return 0;
    // One spare cell, made when first needed, is filled just for measuring and is not put in the
    // table. The height thus comes from the same setData that fills the visible row.
    if (!m_measuring)
        m_measuring = VLRecipeCell::fromNib();
    return m_measuring->returnCellHeight(m_recipeArr[row], indexPath, userType);
}

std::shared_ptr<TableViewCell> VLRecipeViewController::cellForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath)
{
    auto cell = std::dynamic_pointer_cast<VLRecipeCell>(tableView.dequeueReusableCellWithIdentifier(VLRecipeCell::kNibName));
    if (!cell)
        cell = VLRecipeCell::fromNib();
    const auto row = static_cast<std::size_t>(indexPath.row);
    auto bind = [weak = weakSelf()](void (VLRecipeViewController::*method)(Button&)) { return PostListSupport::action(weak, method); };
    // A filled row gets its actions anew, for its own row and kind.
    for (const auto& button : { cell->modifyBtn, cell->deleteBtn, cell->reSend }) {
        // The tag holds the row alone, not the section. Which array it points into follows from
        // the action attached below, so pending rows must get the task actions and recipe rows the
        // others. Old targets go first, or a reused cell could still fire the action of its
        // earlier row.
        button->setTag(indexPath.row);
        button->removeTarget(nullptr);
    }
    if (indexPath.section != recipeSection()) {
        if (row < m_localTaskArr.size())
            cell->setData(*m_localTaskArr[row], indexPath);
        cell->modifyBtn->addTarget(bind(&VLRecipeViewController::taskModifyButtonAction), ControlEvent::TouchUpInside);
        cell->deleteBtn->addTarget(bind(&VLRecipeViewController::taskDeleteButtonAction), ControlEvent::TouchUpInside);
        cell->reSend->addTarget(bind(&VLRecipeViewController::retryButtonClickAction), ControlEvent::TouchUpInside);
        // A reused cell may arrive with its delete button switched off for a recipe whose delete
        // was out, so a pending row switches it on again.
        cell->deleteBtn->setEnabled(true);
        return cell;
    }
    if (row < m_recipeArr.size())
        cell->setData(m_recipeArr[row], indexPath, userType);
    // Off while the recipe's delete is out, from its detail or this list opened again.
    cell->deleteBtn->setEnabled(
        row >= m_recipeArr.size() || !SendLedger::shared().isBusy(GetRecipeListService::deleteKey(json::member(m_recipeArr[row], "foodId"))));
    cell->modifyBtn->addTarget(bind(&VLRecipeViewController::modifyButtonAction), ControlEvent::TouchUpInside);
    cell->deleteBtn->addTarget(bind(&VLRecipeViewController::deleteButtonAction), ControlEvent::TouchUpInside);
    return cell;
}

void VLRecipeViewController::didSelectRowAtIndexPath(TableView&, const IndexPath& indexPath)
{
    const auto row = static_cast<std::size_t>(indexPath.row);
    // Pending rows have no detail to open, so a tap on them ends here.
    if (indexPath.section != recipeSection() || row >= m_recipeArr.size() || !navigationController())
        return;
    auto detail = std::make_shared<CookBookDetailController>();
    detail->setRecipeID(json::text(m_recipeArr[row], "foodId"));
    navigationController()->pushViewController(detail, true);
}

void VLRecipeViewController::sendBtnClick()
{
    auto form = VLPublishRecipeViewController::initWithTitle(recipeText("kVorloTitleStringPublishRecipe"));
    // As the form's delegate the list learns which way the form was sent: publishInBackgroundTassk
    // reads the pending tasks again, publishDirectly refreshes the recipes.
    form->delegate = std::static_pointer_cast<PublishRefreshDelegate>(weakSelf().lock());
    if (navigationController())
        navigationController()->pushViewController(form, true);
}

void VLRecipeViewController::openModify(const Json& object, const Json& recipeId)
{
    auto form = VLRecipeMotifyViewController::initWithObj(object, recipeId);
    form->delegate = std::static_pointer_cast<PublishRefreshDelegate>(weakSelf().lock());
    if (navigationController())
        navigationController()->pushViewController(form, true);
}

void VLRecipeViewController::modifyButtonAction(Button& sender)
{
    const auto row = static_cast<std::size_t>(sender.tag());
    if (row < m_recipeArr.size())
        openModify(m_recipeArr[row], json::member(m_recipeArr[row], "foodId"));
}

void VLRecipeViewController::deleteButtonAction(Button& sender)
{
    const auto row = static_cast<std::size_t>(sender.tag());
    if (row >= m_recipeArr.size())
        return;
    // The recipe is the one tapped, whatever rows move before the confirmation.
    const Json recipeId = json::member(m_recipeArr[row], "foodId");
    // Tested here so that no card opens for a delete already out, and again in rightBlock, because
    // the same delete may start elsewhere while the card is open.
    if (SendLedger::shared().isBusy(GetRecipeListService::deleteKey(recipeId)))
        return;
    auto card = std::make_shared<PopDialogView>(std::nullopt, recipeText("TOAST_DELETE_RECIPE"), recipeText("BTN_TEXT_CANCEL"), recipeText("BTN_TEXT_OK"));
    auto weak = weakSelf();
    card->rightBlock = [weak, recipeId] {
        auto self = weak.lock();
        const std::string key = GetRecipeListService::deleteKey(recipeId);
        if (!self || SendLedger::shared().isBusy(key))
            return;
        auto& rows = self->m_recipeArr;
        // The row is looked up again by id, since the list may have changed under the card: a
        // recipe tapped at row 4 may now be at row 5. If it is gone, nothing is sent.
        auto at = std::find_if(rows.begin(), rows.end(), [&](const Json& r) { return json::integerValue(r, "foodId") == json::integerValue(recipeId); });
        if (at == rows.end())
            return;
        // The row and its index must be saved before the erase, which makes the iterator invalid.
        // This context goes into the request through setParam and is what restoreRecipe needs to
        // undo the removal.
        Json context = PostListSupport::deletedRow(*at, static_cast<std::size_t>(at - rows.begin()));
        rows.erase(at);
        self->m_foodTable->reloadData();
        // Each delete has its own service, so that its answer names the recipe it was for.
        auto user = UserInfo::sharedUserInfo();
        LedgerSendDelegate::send<GetRecipeListService>(key, std::static_pointer_cast<BaseServiceDelegate>(self),
            [&](GetRecipeListService& request) {
                request.setParam(context);
                request.deleteRecipe(NoticeRequest::deviceDigest(), user->userId, user->userType, recipeId);
            },
            RecordChanges::toldOnSuccess({ { RecordChanges::kRecipe, recipeId, RecordChanges::What::Deleted } }));
    };
    card->show();
}

void VLRecipeViewController::restoreRecipe(const Json& context)
{
    // The current rows are passed in because they may have changed since the delete was sent.
    // Without a result the list stays as it is.
    auto restored = PostListSupport::rowToRestore(context, m_recipeArr, "foodId");
    if (!restored)
        return;
    const auto& [object, index] = *restored;
    // The index may be at most the present number of rows: with three rows, 3 appends and 4 would
    // be out of range.
    m_recipeArr.insert(m_recipeArr.begin() + static_cast<std::ptrdiff_t>(index), object);
    ListEmptyView::dismissFromSuperView(view());
    m_foodTable->reloadData();
}

void VLRecipeViewController::dataComplete(const Json& result, int tag)
{
    // Success needs no work here, because the row left the list when the delete was sent.
    if (tag != GetRecipeListService::deleteTag || ResponseEnvelope::hasSuccessResult(result))
        return;
    // Refused: the recipe comes back where it stood.
    restoreRecipe(result);
    ToastChannel::show(json::text(result, "failInfo"));
}

void VLRecipeViewController::dataFailed(const Json& error, int tag)
{
    // Without a usable answer the delete is treated like a refused one and the row comes back. The
    // toast is shown for whatever tag failed.
    if (tag == GetRecipeListService::deleteTag)
        restoreRecipe(error);
    ToastChannel::show(kNetworkFailure);
}

// Gives null when the tag no longer matches a pending row, for instance after the queue has
// dropped tasks. The modify and delete actions test for that; the retry passes the result on to
// resend.
VLRecipeViewController::TaskPtr VLRecipeViewController::pendingAt(const Button& sender) const
{
    const auto row = static_cast<std::size_t>(sender.tag());
    return row < m_localTaskArr.size() ? m_localTaskArr[row] : nullptr;
}

void VLRecipeViewController::retryButtonClickAction(Button& sender)
{
    if (PostListSupport::resend(pendingAt(sender)))
        m_foodTable->reloadData();
}

void VLRecipeViewController::taskDeleteButtonAction(Button& sender)
{
    auto task = pendingAt(sender);
    // Only a failed task can be deleted here; one still being sent is left to the queue.
    if (!task || !task->isFailed)
        return;
    auto weak = weakSelf();
    // The card gets a function that finds the pending rows, not a pointer to them, because the
    // controller may be gone when the user confirms. It then answers null.
    PostListSupport::confirmTaskDelete(task, std::nullopt, recipeText("TOAST_DELETE_RECIPE"), recipeText("BTN_TEXT_CANCEL"), recipeText("BTN_TEXT_OK"),
        false,
        [weak]() -> std::vector<TaskPtr>* {
            auto self = weak.lock();
            return self ? &self->m_localTaskArr : nullptr;
        },
        [weak] {
            if (auto self = weak.lock())
                self->m_foodTable->reloadData();
        });
}

void VLRecipeViewController::taskModifyButtonAction(Button& sender)
{
    auto task = pendingAt(sender);
    // The same rule as for deleting: a task that has not failed cannot be opened for changes.
    if (!task || !task->isFailed)
        return;
    auto form = VLRecipeMotifyViewController::initWithTask(task);
    form->delegate = std::static_pointer_cast<PublishRefreshDelegate>(weakSelf().lock());
    if (navigationController())
        navigationController()->pushViewController(form, true);
}

}
