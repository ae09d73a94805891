/*
 * Runs a table of works for one user, narrowed to a single activity when an id is given, and
 * handles the taps on its rows. Page requests start from the first load, a pull down or a pull up,
 * and their answers come back through dataComplete or dataFailed, which sort them by tag. The rows
 * live in m_workArr: the table reads them, page answers replace or extend them, and a failed
 * praise or collect is undone in them. Each request carries a piece of JSON that returns with its
 * answer, so the screen knows which page or mark the answer belongs to.
 */
#include "activities/works/MyActivityWorkViewController.h"

#include "activities/ActivityDealService.h"
#include "activities/ActivityService.h"
#include "activities/ActivityWorkInfo.h"
#include "activities/ActivityWorkSharePage.h"
#include "activities/works/ActivityWorkCell.h"
#include "activities/works/ActivityWorkDetailViewController.h"
#include "activities/works/WorkMarks.h"
#include "core/network/CarriedAnswer.h"

#include "core/network/ResponseEnvelope.h"
#include "core/shell/AppDelegate.h"
#include "core/shell/AppSeams.h"
#include "core/shell/ToastChannel.h"
#include "widgets/cells/ListEmptyView.h"

#include "platform/foundation/JsonReaders.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableView.h"

namespace vorlo {

namespace {

// Where the screen's view starts: below the status and navigation bars.
constexpr double kNavigationBarBottom = 64;
// Both kinds of request use this key: a page answer holds its pager ask under it, a mark answer
// the object with its "undo" record.
constexpr const char* kOwnWorksSentKey = "sentFor";

void showOwnWorksFailInfo(const Json& result) { ToastChannel::show(json::text(result, "failInfo")); }

}

MyActivityWorkViewController::MyActivityWorkViewController(Json userId, Json userType, std::optional<Json> activityId, bool isMyWork)
    : m_userId(std::move(userId))
    , m_userType(std::move(userType))
    , m_activityId(std::move(activityId))
    , m_isMyWork(isMyWork)
{
    // A JSON null counts as no activity. Without this, viewDidLoad would take the null for a
    // chosen activity and hide the head view in the rows.
    if (m_activityId && m_activityId->is_null())
        m_activityId.reset();
    // An empty later page still moves the page on.
    m_pager.setAdvance(ListPager::Advance::OnSuccess);
}

MyActivityWorkViewController::~MyActivityWorkViewController() = default;

std::shared_ptr<MyActivityWorkViewController> MyActivityWorkViewController::self()
{
    // Works only once a shared_ptr owns the screen, so it must not be called from the constructor;
    // the delegates are therefore set up in viewDidLoad.
    return std::static_pointer_cast<MyActivityWorkViewController>(shared_from_this());
}

std::shared_ptr<BaseServiceDelegate> MyActivityWorkViewController::carrier(Json sent)
{
    return std::make_shared<CarriedAnswer>(std::static_pointer_cast<BaseServiceDelegate>(self()), kOwnWorksSentKey, std::move(sent));
}

void MyActivityWorkViewController::viewDidLoad()
{
    ActivityWorkBaseViewController::viewDidLoad();
    // Set before the table exists, because both the height and the filling of a row read it and
    // must agree.
    m_cellShowHeadView = !m_activityId;
    titleLabel()->setText(m_isMyWork ? "我的作品" : "Vorlo活动");
    m_activityService = std::make_shared<ActivityService>(std::static_pointer_cast<BaseServiceDelegate>(self()));
    // The list fills the screen below the navigation bar, so that its last row can come into view.
    const Size screen = Screen::main().bounds().size;
    // On a screen 667 points high the table gets 667 - 64 = 603.
    m_table = std::make_shared<TableView>(Rect { 0, 0, screen.width, screen.height - kNavigationBarBottom }, TableViewStyle::Plain);
    m_table->setSeparatorStyle(TableViewCellSeparatorStyle::None);
    m_table->setDataSource(std::static_pointer_cast<TableViewDataSource>(self()));
    m_table->setDelegate(std::static_pointer_cast<TableViewDelegate>(self()));
    addRefreshControls(*m_table);
    watchWorkMarks(m_table);
    view()->addSubview(m_table);
    // This cell is never put in the table; it only measures rows, and heightForRowAtIndexPath
    // answers 0 while it is missing.
    m_modeCell = ActivityWorkCell::fromNib();
    showLoadingAnimation(true);
    loadPhotoData(m_pager.refresh());
}

void MyActivityWorkViewController::viewWillAppear(bool animated)
{
    ActivityWorkBaseViewController::viewWillAppear(animated);
    auto app = AppDelegate::shared();
    // The flag is only read here, not cleared, so the reload repeats on each appearance while it
    // stays set.
    if (app && app->flags().workListNeedReload && m_table)
        m_table->reloadData();
}

void MyActivityWorkViewController::tableHeaderRefresh() { loadPhotoData(m_pager.refresh()); }

void MyActivityWorkViewController::tableFooterLoad()
{
    // When the pager gives no ask, no request goes out and no answer would end the footer's
    // spinner, so it is ended here.
    if (auto ask = m_pager.loadMore())
        loadPhotoData(*ask);
    else
        m_table->footerEndRefreshing();
}

void MyActivityWorkViewController::loadPhotoData(const ListPager::Ask& ask)
{
    // The local variable keeps the carrier alive until the request is sent, since services hold
    // their delegate weakly.
    auto sent = carrier(ask.carried());
    auto service = std::make_shared<ActivityService>(sent);
    service->getMyWorkListService(ask.page, m_userId, m_userType, m_activityId);
}

Json* MyActivityWorkViewController::rowWork(int row)
{
    // With 3 rows, 0 to 2 give a work, while -1 and 3 give null, which callers must check. The
    // pointer leads into m_workArr, so don't keep it across a change of the array.
    if (row < 0 || static_cast<std::size_t>(row) >= m_workArr.size())
        return nullptr;
    return &m_workArr[static_cast<std::size_t>(row)];
}

int MyActivityWorkViewController::numberOfRowsInSection(TableView&, int) { return static_cast<int>(m_workArr.size()); }

std::optional<double> MyActivityWorkViewController::heightForRowAtIndexPath(TableView&, const IndexPath& indexPath)
{
    const Json* work = rowWork(indexPath.row);
    if (!work || !m_modeCell)
        return 0.0;
    return m_modeCell->caculateMyWorkCellHeight(*work, indexPath, m_cellShowHeadView);
}

std::shared_ptr<TableViewCell> MyActivityWorkViewController::cellForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath)
{
    auto cell = dequeueWorkCell(tableView);
    const Json* work = rowWork(indexPath.row);
    if (!work)
        return cell;
    cell->setMyWorkCellData(*work, indexPath, m_cellShowHeadView);
    showWorkMarksBusy(*cell, *work);
    wireWorkButton(*cell->praiseButton, indexPath.row, &MyActivityWorkViewController::praiseAction);
    wireWorkButton(*cell->commentButton, indexPath.row, &MyActivityWorkViewController::commentAction);
    wireWorkButton(*cell->collectButton, indexPath.row, &MyActivityWorkViewController::collectAction);
    wireWorkButton(*cell->shareButton, indexPath.row, &MyActivityWorkViewController::shareAction);
    std::weak_ptr<MyActivityWorkViewController> weak = self();
    // Cells are reused, so the handler from an earlier row goes first; otherwise one tap could
    // open the activity several times. It also leaves no handler when the head view is hidden.
    cell->workHeadView->removeTarget(this);
    if (m_cellShowHeadView) {
        cell->workHeadView->setTag(indexPath.row);
        // The weak pointer avoids a cycle: the screen owns the table, whose cells hold this
        // handler. The row is found again through the tag when the tap comes.
        cell->workHeadView->addTarget([weak](Control& sender) {
            if (auto screen = weak.lock())
                screen->activityTitleAction(sender);
        }, ControlEvent::TouchUpInside, this);
    }
    cell->setDelegate(std::static_pointer_cast<ActivityImageClickDelegate>(self()));
    return cell;
}

void MyActivityWorkViewController::didSelectRowAtIndexPath(TableView&, const IndexPath& indexPath)
{
    const Json* work = rowWork(indexPath.row);
    if (work && navigationController())
        navigationController()->pushViewController(std::make_shared<ActivityWorkDetailViewController>(*work), true);
}

void MyActivityWorkViewController::praiseAction(Button& sender)
{
    Json* work = rowWork(sender.tag());
    if (!work)
        return;
    // The flag false means praise, true collect. The JSON passed to the lambda returns with the
    // answer, where markAnswered or markFailed looks for "undo". Other lists are told to reload
    // only if the mark was really sent.
    if (sendWorkMark(*work, false, [this](Json sent) { return carrier(std::move(sent)); }))
        WorkMarks::markWorkListForReload();
}

void MyActivityWorkViewController::commentAction(Button& sender)
{
    const Json* work = rowWork(sender.tag());
    if (!work || !navigationController())
        return;
    // The focus mark goes with this opening only, not into the row.
    Json opened = *work;
    opened["fromComment"] = true;
    navigationController()->pushViewController(std::make_shared<ActivityWorkDetailViewController>(std::move(opened)), true);
}

void MyActivityWorkViewController::collectAction(Button& sender)
{
    Json* work = rowWork(sender.tag());
    if (!work)
        return;
    if (sendWorkMark(*work, true, [this](Json sent) { return carrier(std::move(sent)); }))
        WorkMarks::markWorkListForReload();
}

void MyActivityWorkViewController::shareAction(Button& sender)
{
    const Json* work = rowWork(sender.tag());
    // A work whose activityMakePublic is 1 is not shared; the tap then does nothing.
    if (!work || json::integerValue(*work, "activityMakePublic") == 1)
        return;
    shareWork(*work, std::nullopt);
}

void MyActivityWorkViewController::activityTitleAction(Control& sender)
{
    const Json* work = rowWork(sender.tag());
    if (work)
        AppSeams::shared().screens.push(*this, "ActivityWorkViewController", ScreenArgs(Json { { "activityInfo", *work } }));
}

void MyActivityWorkViewController::workListAnswered(const ListPager::Ask& ask, const Json& result)
{
    showLoadingAnimation(false);
    m_table->headerEndRefreshing();
    m_table->footerEndRefreshing();
    // A refused page leaves the present rows alone; only the pager learns of the failure.
    if (!ResponseEnvelope::hasSuccessResult(result)) {
        m_pager.failed(ask);
        showOwnWorksFailInfo(result);
        return;
    }
    const Json& works = json::member(result, "resultInfo");
    Json page = Json::array();
    // A result that is not an array counts as an empty page, and entries that are not objects are
    // dropped: 10 entries with one null give a page of 9.
    if (works.is_array())
        for (const auto& work : works)
            if (work.is_object())
                page.push_back(work);
    m_pager.received(ask, page.size());
    if (!page.empty()) {
        ListEmptyView::dismiss();
        // Only an ask that replaces clears the old rows, and only now that new ones are here. An
        // empty later page enters neither branch, so the rows stay as they are.
        if (ask.replaces)
            m_workArr = Json::array();
        ListPager::appendNew(m_workArr, page, "activityProductId");
    } else if (ask.replaces) {
        // An empty first page is an empty list: rows kept under the placeholder would be joined by
        // the next page.
        m_workArr = Json::array();
        const Size screen = Screen::main().bounds().size;
        ListEmptyView::show({ 0, 0, screen.width, screen.height }, view());
    }
    m_table->reloadData();
}

void MyActivityWorkViewController::markAnswered(const Json& result, bool collect)
{
    if (!ResponseEnvelope::hasSuccessResult(result)) {
        showOwnWorksFailInfo(result);
        // The undo works on the whole array rather than a kept row, because a refresh may have
        // replaced the rows while the mark was on its way.
        WorkMarks::undo(m_workArr, json::member(json::member(result, kOwnWorksSentKey), "undo"));
        m_table->reloadData();
        return;
    }
    m_table->reloadData();
    if (collect)
        ToastChannel::show("已收藏至个人中心-我的空间");
}

void MyActivityWorkViewController::markFailed(const Json& error)
{
    // Unlike markAnswered, this shows no message, since dataFailed has already shown the network
    // one.
    WorkMarks::undo(m_workArr, json::member(json::member(error, kOwnWorksSentKey), "undo"));
    m_table->reloadData();
}

void MyActivityWorkViewController::dataComplete(const Json& result, int tag)
{
    // The table is created in viewDidLoad; before that there is nothing to update.
    if (!m_table)
        return;
    switch (tag) {
    case ActivityService::myWorkListTag:
        // The answer of a page superseded since counts for nothing.
        if (auto ask = m_pager.askOf(json::member(result, kOwnWorksSentKey)))
            workListAnswered(*ask, result);
        return;
    case ActivityDealService::praiseTag:
        markAnswered(result, false);
        return;
    case ActivityDealService::collectTag:
        markAnswered(result, true);
        return;
    default:
        return;
    }
}

void MyActivityWorkViewController::dataFailed(const Json& error, int tag)
{
    if (!m_table)
        return;
    if (tag == ActivityService::myWorkListTag) {
        // The failure of a superseded page ends here, before the spinners and the message, so it
        // can't disturb the newer request.
        auto ask = m_pager.askOf(json::member(error, kOwnWorksSentKey));
        if (!ask)
            return;
        m_pager.failed(*ask);
        m_table->headerEndRefreshing();
        m_table->footerEndRefreshing();
    }
    showLoadingAnimation(false);
    ToastChannel::show(kNetworkFailure);
    // The marks are undone here because a failed request never reaches markAnswered.
    if (tag == ActivityDealService::praiseTag || tag == ActivityDealService::collectTag)
        markFailed(error);
}

}
