#include "activities/works/MyActivityWorkViewController.h"

#include "activities/ActivityDealService.h"
#include "activities/ActivityService.h"
#include "activities/ActivityWorkInfo.h"
#include "activities/ActivityWorkSharePage.h"
#include "activities/works/ActivityWorkCell.h"
#include "activities/works/ActivityWorkDetailViewController.h"
#include "activities/works/WorkMarks.h"
#include "albums/CarriedAnswer.h"

#include "core/AppDelegate.h"
#include "core/AppSeams.h"
#include "core/ResponseEnvelope.h"
#include "core/ToastChannel.h"
#include "widgets/ListEmptyView.h"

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
constexpr const char* kOwnWorksSentKey = "sentFor";

void showOwnWorksFailInfo(const Json& result) { ToastChannel::show(json::text(result, "failInfo")); }

}

MyActivityWorkViewController::MyActivityWorkViewController(Json userId, Json userType, std::optional<Json> activityId, bool isMyWork)
    : m_userId(std::move(userId))
    , m_userType(std::move(userType))
    , m_activityId(std::move(activityId))
    , m_isMyWork(isMyWork)
{
    if (m_activityId && m_activityId->is_null())
        m_activityId.reset();
}

MyActivityWorkViewController::~MyActivityWorkViewController() = default;

std::shared_ptr<MyActivityWorkViewController> MyActivityWorkViewController::self()
{
    return std::static_pointer_cast<MyActivityWorkViewController>(shared_from_this());
}

std::shared_ptr<BaseServiceDelegate> MyActivityWorkViewController::carrier(Json sent)
{
    return std::make_shared<CarriedAnswer>(std::static_pointer_cast<BaseServiceDelegate>(self()), kOwnWorksSentKey, std::move(sent));
}

void MyActivityWorkViewController::viewDidLoad()
{
    ActivityWorkBaseViewController::viewDidLoad();
    m_cellShowHeadView = !m_activityId;
    titleLabel()->setText(m_isMyWork ? "我的作品" : "Vorlo活动");
    m_activityService = std::make_shared<ActivityService>(std::static_pointer_cast<BaseServiceDelegate>(self()));
    m_isThreadRunning = false;
    // The list fills the screen below the navigation bar, so that its last row can come into view.
    const Size screen = Screen::main().bounds().size;
    m_table = std::make_shared<TableView>(Rect { 0, 0, screen.width, screen.height - kNavigationBarBottom }, TableViewStyle::Plain);
    m_table->setSeparatorStyle(TableViewCellSeparatorStyle::None);
    m_table->setDataSource(std::static_pointer_cast<TableViewDataSource>(self()));
    m_table->setDelegate(std::static_pointer_cast<TableViewDelegate>(self()));
    addRefreshControls(*m_table);
    view()->addSubview(m_table);
    m_modeCell = ActivityWorkCell::fromNib();
    showLoadingAnimation(true);
    m_isThreadRunning = true;
    loadPhotoData();
}

void MyActivityWorkViewController::viewWillAppear(bool animated)
{
    ActivityWorkBaseViewController::viewWillAppear(animated);
    auto app = AppDelegate::shared();
    if (app && app->flags().workListNeedReload && m_table)
        m_table->reloadData();
}

void MyActivityWorkViewController::tableHeaderRefresh()
{
    if (m_isThreadRunning)
        return;
    m_curPage = 1;
    m_isThreadRunning = true;
    loadPhotoData();
}

void MyActivityWorkViewController::tableFooterLoad()
{
    if (m_isThreadRunning)
        return;
    m_isThreadRunning = true;
    loadPhotoData();
}

void MyActivityWorkViewController::loadPhotoData()
{
    auto sent = carrier({ { "page", m_curPage } });
    auto service = std::make_shared<ActivityService>(sent);
    service->getMyWorkListService(m_curPage, m_userId, m_userType, m_activityId);
}

Json* MyActivityWorkViewController::rowWork(int row)
{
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
    wireWorkButton(*cell->praiseButton, indexPath.row, &MyActivityWorkViewController::praiseAction);
    wireWorkButton(*cell->commentButton, indexPath.row, &MyActivityWorkViewController::commentAction);
    wireWorkButton(*cell->collectButton, indexPath.row, &MyActivityWorkViewController::collectAction);
    wireWorkButton(*cell->shareButton, indexPath.row, &MyActivityWorkViewController::shareAction);
    std::weak_ptr<MyActivityWorkViewController> weak = self();
    cell->workHeadView->removeTarget(this);
    if (m_cellShowHeadView) {
        cell->workHeadView->setTag(indexPath.row);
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

void MyActivityWorkViewController::workListAnswered(const Json& result)
{
    showLoadingAnimation(false);
    m_isThreadRunning = false;
    m_table->headerEndRefreshing();
    m_table->footerEndRefreshing();
    // An answer for another page than the one asked for next counts no more.
    if (json::integerValue(json::member(result, kOwnWorksSentKey), "page") != m_curPage)
        return;
    if (!ResponseEnvelope::hasSuccessResult(result)) {
        showOwnWorksFailInfo(result);
        return;
    }
    const Json& works = json::member(result, "resultInfo");
    const bool any = works.is_array() && !works.empty();
    if (any) {
        ListEmptyView::dismiss();
        if (m_curPage == 1)
            m_workArr = Json::array();
        for (const auto& work : works)
            if (work.is_object())
                m_workArr.push_back(work);
    } else if (m_curPage == 1) {
        m_workArr = Json::array();
        const Size screen = Screen::main().bounds().size;
        ListEmptyView::show({ 0, 0, screen.width, screen.height }, view());
    }
    ++m_curPage;
    m_table->reloadData();
}

void MyActivityWorkViewController::markAnswered(const Json& result, bool collect)
{
    if (!ResponseEnvelope::hasSuccessResult(result)) {
        showOwnWorksFailInfo(result);
        WorkMarks::undo(m_workArr, json::member(json::member(result, kOwnWorksSentKey), "undo"));
        m_table->reloadData();
        return;
    }
    m_table->reloadData();
    if (collect && !hasLeft())
        ToastChannel::show("已收藏至个人中心-我的空间");
}

void MyActivityWorkViewController::markFailed(const Json& error)
{
    WorkMarks::undo(m_workArr, json::member(json::member(error, kOwnWorksSentKey), "undo"));
    m_table->reloadData();
}

void MyActivityWorkViewController::dataComplete(const Json& result, int tag)
{
    if (!m_table)
        return;
    switch (tag) {
    case ActivityService::myWorkListTag:
        workListAnswered(result);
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
    m_isThreadRunning = tag == ActivityService::myWorkListTag ? false : m_isThreadRunning;
    showLoadingAnimation(false);
    if (!hasLeft())
        ToastChannel::show(kNetworkFailure);
    m_table->headerEndRefreshing();
    m_table->footerEndRefreshing();
    if (tag == ActivityDealService::praiseTag || tag == ActivityDealService::collectTag)
        markFailed(error);
}

}
