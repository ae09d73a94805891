#include "activities/centre/VorloActivityViewController.h"

#include "activities/ActivityCacheInfo.h"
#include "activities/ActivityMessageService.h"
#include "activities/ActivityRequest.h"
#include "activities/ActivityService.h"
#include "activities/messages/ActivityMessageViewController.h"
#include "activities/page/ActivityTableViewCell.h"
#include "activities/page/ActivityWorkViewController.h"
#include "activities/works/MyActivityWorkViewController.h"
#include "mall/RankService.h"

#include "core/StringUtil.h"
#include "core/network/ResponseEnvelope.h"
#include "core/shell/AppDelegate.h"
#include "core/shell/ToastChannel.h"
#include "core/stores/UserInfo.h"
#include "core/stores/UserPermission.h"
#include "widgets/UITool.h"
#include "widgets/cells/ListEmptyView.h"
#include "widgets/popups/VLLoadingAnimationView.h"

#include "platform/foundation/JsonReaders.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/media/Image.h"
#include "platform/sdk/analytics/AnalyticsClient.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Layer.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Nib.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TableView.h"

namespace vorlo {

namespace {

constexpr const char* kCentreCellIdentifier = "cell";
const Color kCentreListBackground = Color::rgb(239, 239, 244);

Size centreScreenSize() { return Screen::main().bounds().size; }

}

VorloActivityViewController::VorloActivityViewController()
    : ViewController(kNibName)
{
    registerLayout();
}

void VorloActivityViewController::registerLayout()
{
    if (Nib::exists(kNibName))
        return;
    Nib::registerBuilder(kNibName, [](Responder*) {
        auto root = std::make_shared<View>(Screen::main().bounds());
        root->setBackgroundColor(Color::whiteColor());
        return Nib::Objects { root };
    });
}

VorloActivityViewController::~VorloActivityViewController() = default;

unsigned VorloActivityViewController::supportedInterfaceOrientations() const { return InterfaceOrientationMask::Portrait; }

std::shared_ptr<VorloActivityViewController> VorloActivityViewController::self()
{
    return std::static_pointer_cast<VorloActivityViewController>(shared_from_this());
}

std::shared_ptr<BaseServiceDelegate> VorloActivityViewController::delegateSelf() { return std::static_pointer_cast<BaseServiceDelegate>(self()); }

std::optional<std::string> VorloActivityViewController::badgeText(long long unread)
{
    if (unread < 1)
        return std::nullopt;
    return unread < 1000 ? std::to_string(unread) : std::string("N");
}

void VorloActivityViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    ActivityCacheInfo::sharedInstance().setCacheInfo(Json::object());
    buildViews();
    m_activityArr.clear();
    if (!m_activityServ)
        m_activityServ = std::make_shared<ActivityService>(delegateSelf());
    tableHeaderRefresh();
}

void VorloActivityViewController::buildViews()
{
    const Size screen = centreScreenSize();
    m_titleLabel = std::make_shared<Label>(Rect { (screen.width - 200) / 2, 0, 200, 44 });
    m_titleLabel->setBackgroundColor(UITool::mainBlueColor());
    m_titleLabel->setText(kPageName);
    m_titleLabel->setTextColor(Color::whiteColor());
    m_titleLabel->setFont(Font::boldSystemFont(20));
    m_titleLabel->setTextAlignment(TextAlignment::Center);

    std::weak_ptr<VorloActivityViewController> weak = self();
    m_rightBtn = std::make_shared<Button>(ButtonType::Custom, Rect { screen.width - 44, 0, 40, 40 });
    m_rightBtn->setImage(Image::imageNamed("my"), ControlState::Normal);
    m_rightBtn->addTarget([weak](Control&) {
        if (auto centre = weak.lock())
            centre->rightBtnClick();
    }, ControlEvent::TouchUpInside, this);
    m_right2Btn = std::make_shared<Button>(ButtonType::Custom, Rect { screen.width - 88, 0, 40, 40 });
    m_right2Btn->setImage(Image::imageNamed("message"), ControlState::Normal);
    m_right2Btn->addTarget([weak](Control&) {
        if (auto centre = weak.lock())
            centre->right2BtnClick();
    }, ControlEvent::TouchUpInside, this);
    m_unReadCount = std::make_shared<Label>(Rect { 22, 0, 22, 12 });
    m_unReadCount->setTextAlignment(TextAlignment::Center);
    m_unReadCount->setFont(Font::systemFont(10));
    m_unReadCount->setTextColor(Color::whiteColor());
    m_unReadCount->setBackgroundColor(Color::rgb(255, 0, 0));
    m_unReadCount->layer()->setCornerRadius(6);
    m_unReadCount->setClipsToBounds(true);
    m_unReadCount->setHidden(true);
    m_right2Btn->addSubview(m_unReadCount);
    putOnNavigationBar();

    m_myActivityCell = std::make_shared<ActivityTableViewCell>(TableViewCellStyle::Value1, kCentreCellIdentifier);
    m_tTableView = std::make_shared<TableView>(Rect { 0, 0, screen.width, screen.height - 64 }, TableViewStyle::Plain);
    m_tTableView->setDataSource(std::static_pointer_cast<TableViewDataSource>(self()));
    m_tTableView->setDelegate(std::static_pointer_cast<TableViewDelegate>(self()));
    m_tTableView->setBackgroundColor(kCentreListBackground);
    m_tTableView->setSeparatorStyle(TableViewCellSeparatorStyle::None);
    view()->addSubview(m_tTableView);
    if (!m_loadingView) {
        m_loadingView = VLLoadingAnimationView::create();
        view()->addSubview(m_loadingView);
    }
    m_loadingView->show();
    m_tTableView->addHeader([weak] {
        if (auto centre = weak.lock())
            centre->tableHeaderRefresh();
    });
    m_tTableView->addFooter([weak] {
        if (auto centre = weak.lock())
            centre->tableFooterLoad();
    });
}

// The title and the buttons live on the navigation bar, which the screens pushed from here share.
void VorloActivityViewController::putOnNavigationBar()
{
    auto navigation = navigationController();
    if (!navigation)
        return;
    auto bar = navigation->navigationBar();
    for (const std::shared_ptr<View>& item : { std::shared_ptr<View>(m_titleLabel), std::shared_ptr<View>(m_rightBtn), std::shared_ptr<View>(m_right2Btn) })
        if (item->superview() != bar)
            bar->addSubview(item);
}

void VorloActivityViewController::setBarViewsHidden(bool hidden)
{
    for (const std::shared_ptr<View>& item : { std::shared_ptr<View>(m_titleLabel), std::shared_ptr<View>(m_rightBtn), std::shared_ptr<View>(m_right2Btn) })
        item->setHidden(hidden);
}

void VorloActivityViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    AnalyticsClient::shared().beginLogPageView(kPageName);
    putOnNavigationBar();
    setBarViewsHidden(false);
    auto app = AppDelegate::shared();
    if (app && app->flags().activityListNeedRefresh) {
        app->flags().activityListNeedRefresh = false;
        tableHeaderRefresh();
    }
    if (!m_messageService)
        m_messageService = std::make_shared<ActivityMessageService>(delegateSelf());
    std::optional<std::string> lastTime;
    if (auto stored = UserDefaults::standard().objectForKey(StringUtil::activityMessageLastUpdateKey()); stored && stored->is_string())
        lastTime = stored->get<std::string>();
    m_messageService->getUnreadNewsCount(lastTime);
    if (!m_rankService)
        m_rankService = std::make_shared<RankService>(delegateSelf());
    m_rankService->userRankOfSignedInUser();
    if (app)
        app->updateTabBarItem3BackgroundImage(false);
    selectOwnTab();
    storeSeenActivityTime();
}

// The tab bar this screen is a tab of shows it: a teacher without the upload right has no centre
// slot before it. Asked on the next turn of the loop: while the tab bar is switching to this tab,
// a second switch inside its own would show the tab's view twice, over the tab bar.
void VorloActivityViewController::selectOwnTab()
{
    std::weak_ptr<VorloActivityViewController> weak = self();
    RunLoop::main().post([weak] {
        auto centre = weak.lock();
        auto tabs = centre ? centre->tabBarController() : nullptr;
        if (!tabs)
            return;
        const bool teacherWithoutCentre = json::integerValue(UserInfo::sharedUserInfo()->userType) == 1 && !UserPermission::hasAlbumUploadPermission();
        tabs->setSelectedIndex(teacherWithoutCentre ? tabIndexWithoutCentre : tabIndex);
    });
}

// What the new-activity check of the other tabs compares against.
void VorloActivityViewController::storeSeenActivityTime()
{
    const std::string& latest = UserInfo::sharedUserInfo()->activitylastUpdateTime;
    if (latest.empty())
        UserDefaults::standard().removeObjectForKey(StringUtil::activityLastUpdateKey());
    else
        UserDefaults::standard().setObject(latest, StringUtil::activityLastUpdateKey());
}

void VorloActivityViewController::viewWillDisappear(bool animated)
{
    ViewController::viewWillDisappear(animated);
    AnalyticsClient::shared().endLogPageView(kPageName);
}

void VorloActivityViewController::viewDidDisappear(bool animated)
{
    ViewController::viewDidDisappear(animated);
    setBarViewsHidden(true);
}

void VorloActivityViewController::tableHeaderRefresh() { loadPhotoData(m_pager.refresh()); }

void VorloActivityViewController::tableFooterLoad()
{
    if (auto ask = m_pager.loadMore())
        loadPhotoData(*ask);
    else
        m_tTableView->footerEndRefreshing();
}

void VorloActivityViewController::loadPhotoData(const ListPager::Ask& ask)
{
    auto user = UserInfo::sharedUserInfo();
    m_activityServ->setParam(ask.carried());
    m_activityServ->getService(ActivityRequest::deviceDigest(), user->account, json::integerValue(user->schoolId),
        Json(json::integerValue(user->userType)), ask.page);
}

void VorloActivityViewController::endRefreshing()
{
    m_tTableView->headerEndRefreshing();
    m_tTableView->footerEndRefreshing();
}

void VorloActivityViewController::dataComplete(const Json& result, int tag)
{
    if (m_loadingView)
        m_loadingView->dismiss();
    switch (tag) {
    case ActivityService::activityListTag:
        // The answer of a page superseded since counts for nothing.
        if (auto ask = m_pager.askOf(result))
            listAnswered(*ask, result);
        return;
    case RankService::kUserRankTag:
        if (ResponseEnvelope::hasSuccessResult(result) && !json::member(result, "resultInfo").is_null())
            RankService::storeUserRank(json::member(result, "resultInfo"));
        return;
    case ActivityMessageService::unreadCountTag:
        unreadAnswered(result);
        return;
    default:
        return;
    }
}

void VorloActivityViewController::listAnswered(const ListPager::Ask& ask, const Json& result)
{
    endRefreshing();
    if (!ResponseEnvelope::hasSuccessResult(result)) {
        m_pager.failed(ask);
        ToastChannel::show(json::text(result, "failInfo"));
        return;
    }
    const Json& page = json::member(result, "resultInfo");
    std::vector<ActivityRow> rows;
    if (page.is_array())
        for (const auto& activity : page)
            if (activity.is_object())
                rows.push_back({ ActivityMode::initWithDic(activity), activity });
    m_pager.received(ask, rows.size());
    if (rows.empty()) {
        if (ask.replaces)
            ListEmptyView::show({ 0, 0, centreScreenSize().width, centreScreenSize().height }, view());
        return;
    }
    ListEmptyView::dismissFromSuperView(view());
    if (ask.replaces)
        m_activityArr.clear();
    ListPager::appendNew(m_activityArr, std::move(rows), [](const ActivityRow& row) { return json::member(row.record, "activityId"); });
    m_tTableView->reloadData();
}

void VorloActivityViewController::unreadAnswered(const Json& result)
{
    if (!ResponseEnvelope::hasSuccessResult(result))
        return;
    const Json& info = json::member(result, "resultInfo");
    m_messageLastUpdateTime = json::text(info, "currentTime");
    const auto shown = badgeText(json::integerValue(info, "unReadNum"));
    m_unReadCount->setHidden(!shown);
    if (shown)
        m_unReadCount->setText(*shown);
}

void VorloActivityViewController::dataFailed(const Json& error, int tag)
{
    if (m_loadingView)
        m_loadingView->dismiss();
    // Only the page's own failure ends its load: a failed score or count leaves the page loading.
    if (tag == ActivityService::activityListTag) {
        auto ask = m_pager.askOf(error);
        if (!ask)
            return;
        m_pager.failed(*ask);
        endRefreshing();
    }
    ToastChannel::show(kNetworkFailure);
}

void VorloActivityViewController::rightBtnClick()
{
    auto navigation = navigationController();
    if (!navigation)
        return;
    auto user = UserInfo::sharedUserInfo();
    navigation->pushViewController(std::make_shared<MyActivityWorkViewController>(user->userId, user->userType, std::nullopt, true), true);
}

void VorloActivityViewController::right2BtnClick()
{
    m_unReadCount->setHidden(true);
    // Before any count has come there is no time to keep: the next count asks without one.
    if (m_messageLastUpdateTime.empty())
        UserDefaults::standard().removeObjectForKey(StringUtil::activityMessageLastUpdateKey());
    else
        UserDefaults::standard().setObject(m_messageLastUpdateTime, StringUtil::activityMessageLastUpdateKey());
    if (auto navigation = navigationController())
        navigation->pushViewController(std::make_shared<ActivityMessageViewController>(), true);
}

int VorloActivityViewController::numberOfSectionsInTableView(TableView&) { return 1; }

int VorloActivityViewController::numberOfRowsInSection(TableView&, int) { return static_cast<int>(m_activityArr.size()); }

std::optional<double> VorloActivityViewController::heightForRowAtIndexPath(TableView&, const IndexPath& indexPath)
{
    if (indexPath.row < 0 || static_cast<std::size_t>(indexPath.row) >= m_activityArr.size())
        return 0.0;
    return m_myActivityCell->caculateCellHeight(m_activityArr[static_cast<std::size_t>(indexPath.row)].mode, indexPath.row);
}

std::shared_ptr<TableViewCell> VorloActivityViewController::cellForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath)
{
    auto cell = std::dynamic_pointer_cast<ActivityTableViewCell>(tableView.dequeueReusableCellWithIdentifier(kCentreCellIdentifier));
    if (!cell)
        cell = std::make_shared<ActivityTableViewCell>(TableViewCellStyle::Value1, kCentreCellIdentifier);
    if (indexPath.row >= 0 && static_cast<std::size_t>(indexPath.row) < m_activityArr.size())
        cell->setModelData(m_activityArr[static_cast<std::size_t>(indexPath.row)].mode, indexPath);
    return cell;
}

void VorloActivityViewController::didSelectRowAtIndexPath(TableView& tableView, const IndexPath& indexPath)
{
    tableView.deselectRowAtIndexPath(indexPath, false);
    if (m_activityArr.empty() || indexPath.row < 0 || static_cast<std::size_t>(indexPath.row) >= m_activityArr.size())
        return;
    if (auto navigation = navigationController())
        navigation->pushViewController(std::make_shared<ActivityWorkViewController>(m_activityArr[static_cast<std::size_t>(indexPath.row)].record), true);
}

}
