/*
 * Runs the page of one activity: a table under a header whose tabs choose between the description,
 * the works and a third list, which is the hot list while the activity runs and the award list
 * once it is over. A tab, sort, pull or page jump becomes an ask from m_pager, loadPhotoData sends
 * it, and the answer returns through dataComplete or dataFailed with that ask attached. Answers
 * whose ask no longer counts are dropped there, so m_workArr holds rows of the list last chosen.
 * The description is laid out in an off-table web view first, because its row height is known only
 * after loading. A missing activity record leaves m_table null, which the later entry points test
 * for.
 */
#include "activities/page/ActivityWorkViewController.h"

#include "activities/ActivityDealService.h"
#include "activities/ActivityDetailService.h"
#include "activities/ActivityMessageService.h"
#include "activities/ActivityRequest.h"
#include "activities/ActivityService.h"
#include "activities/ActivityWorkInfo.h"
#include "activities/ActivityWorkServoce.h"
#include "activities/ActivityWorkSharePage.h"
#include "activities/join/JoinActivityViewController.h"
#include "activities/page/ActivityWorkHeadView.h"
#include "activities/page/RecommandPositionCell.h"
#include "activities/works/ActivityWorkCell.h"
#include "activities/works/ActivityWorkDetailViewController.h"
#include "activities/works/MyActivityWorkViewController.h"
#include "activities/works/WorkMarks.h"
#include "core/network/CarriedAnswer.h"
#include "widgets/cells/ActivityEmptyCell.h"

#include "core/FixWebViewString.h"
#include "core/StringUtil.h"
#include "core/network/ResponseEnvelope.h"
#include "core/shell/AppDelegate.h"
#include "core/shell/AppSeams.h"
#include "core/shell/ToastChannel.h"
#include "core/stores/UserInfo.h"
#include "widgets/popups/ActivityFloorView.h"

#include "platform/foundation/Format.h"
#include "platform/foundation/JsonReaders.h"
#include "platform/foundation/Saturating.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/media/Image.h"
#include "platform/sdk/analytics/AnalyticsClient.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Layer.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextMeasurer.h"

#include <algorithm>

namespace vorlo {

namespace {

// Key under which a CarriedAnswer hands back what was sent along with a request. Page answers find
// their ask under it, and praise and collect answers find the "undo" record.
constexpr const char* kPageSentKey = "sentFor";
constexpr double kPageNavigationBarBottom = 64;
constexpr double kPageJoinBarHeight = 50;
const Color kPageGroupedBackground = Color::rgb(239, 239, 244);

Size pageScreenSize() { return Screen::main().bounds().size; }

void showPageFailInfo(const Json& result) { ToastChannel::show(json::text(result, "failInfo")); }

// Without a real page engine the description's height is its text measured at the view's width.
std::string estimatedScrollHeight(const std::string& html, const std::string& script)
{
    // The page asks for this one script. Another script gets an empty string, since there is no
    // engine here to run it.
    if (script != "document.body.scrollHeight;")
        return {};
    // The text is measured 16 points narrower than the screen and 16 points are added to its
    // height. On a 375-point screen it wraps at 359, and a measured height of 200.7 gives "216",
    // as the cast drops the fraction.
    const std::string text = StringUtil::flattenHTML(html, true);
    const Size size = TextMeasurer::measure(text, Font::systemFont(16), pageScreenSize().width - 16, 0);
    return toText(static_cast<long long>(size.height + 16));
}

}

// Input that is not a JSON object leaves m_activityMode empty. viewDidLoad then reports a network
// failure and builds neither header nor table.
ActivityWorkViewController::ActivityWorkViewController(const Json& activityInfo)
{
    if (activityInfo.is_object())
        m_activityMode = ActivityMode::initWithDic(activityInfo);
}

ActivityWorkViewController::~ActivityWorkViewController() = default;

std::shared_ptr<ActivityWorkViewController> ActivityWorkViewController::self()
{
    // shared_from_this needs a shared_ptr that already owns the screen, so nothing that goes
    // through self() may run from the constructor.
    return std::static_pointer_cast<ActivityWorkViewController>(shared_from_this());
}

// Wraps the screen as the delegate of a single request. What is passed in travels with that
// request, so two loads under way at once can be told apart when they answer.
std::shared_ptr<BaseServiceDelegate> ActivityWorkViewController::carrier(Json sent)
{
    return std::make_shared<CarriedAnswer>(std::static_pointer_cast<BaseServiceDelegate>(self()), kPageSentKey, std::move(sent));
}

bool ActivityWorkViewController::isMine(const Json& work) const
{
    return json::integerValue(work, "activityUserId") == json::integerValue(UserInfo::sharedUserInfo()->userId);
}

void ActivityWorkViewController::viewDidLoad()
{
    ActivityWorkBaseViewController::viewDidLoad();
    showLoadingAnimation(true);
    titleLabel()->setText(kPageName);
    view()->setBackgroundColor(Color::whiteColor());
    auto delegate = std::static_pointer_cast<BaseServiceDelegate>(self());
    m_detailService = std::make_shared<ActivityDetailService>(delegate);
    // Returning here leaves m_table, m_workHeadView and m_right2Btn null. The appearance, refresh
    // and answer methods check for these before use.
    if (!m_activityMode) {
        showLoadingAnimation(false);
        ToastChannel::show(kNetworkFailure);
        return;
    }
    // Runs before the table exists, so a join bar made here lies below the table in the view order
    // until it is brought to the front further down.
    preloadWebview();
    m_workHeadView = std::make_shared<ActivityWorkHeadView>(*m_activityMode);
    wireHeader();
    m_tabButtonIndex = allWorksTab;
    m_typeButtonIndex = 0;
    buildTable();
    if (m_joinBgView)
        view()->bringSubviewToFront(m_joinBgView);
    // A cell kept for measuring: heightForRowAtIndexPath asks it for row heights, and without it
    // work rows would be zero points high.
    m_cellMode = ActivityWorkCell::fromNib();
    // The first listing is asked with 3, while the sort buttons send 0, 1 or 4.
    m_sortType = 3;
    addNavigationButtons();
    // Loads the first page. It also calls preloadWebview again, but a detail request already under
    // way is not repeated, thanks to m_isDetailThreadRunning.
    tableHeaderRefresh();
}

void ActivityWorkViewController::wireHeader()
{
    // The buttons belong to views the screen owns. A strong pointer in their targets would form a
    // cycle and keep the screen alive, so each target locks a weak one when tapped.
    std::weak_ptr<ActivityWorkViewController> weak = self();
    auto wire = [&](const std::shared_ptr<Button>& button, void (ActivityWorkViewController::*action)(Button&)) {
        // The inner lambda outlives this method, so it copies the weak pointer and the action. The
        // outer one may capture by reference because it is used only within this call.
        button->addTarget([weak, action](Control& sender) {
            if (auto screen = weak.lock())
                ((*screen).*action)(static_cast<Button&>(sender));
        }, ControlEvent::TouchUpInside, this);
    };
    for (const auto& tab : { m_workHeadView->tab1Button, m_workHeadView->tab2Button, m_workHeadView->tab3Button })
        wire(tab, &ActivityWorkViewController::tabButtonClickAction);
    for (const auto& type : { m_workHeadView->type1Button, m_workHeadView->type2Button, m_workHeadView->type3Button })
        wire(type, &ActivityWorkViewController::typeButtonClickAction);
}

void ActivityWorkViewController::buildTable()
{
    const Size screen = pageScreenSize();
    m_table = std::make_shared<TableView>(Rect { 0, 0, screen.width, isOver() ? screen.height : screen.height - kPageNavigationBarBottom },
        TableViewStyle::Plain);
    // Data source, delegate and header are in place before the table joins the view, so its first
    // layout can already ask for rows and heights.
    m_table->setDataSource(std::static_pointer_cast<TableViewDataSource>(self()));
    m_table->setDelegate(std::static_pointer_cast<TableViewDelegate>(self()));
    m_table->setTableHeaderView(m_workHeadView);
    m_table->setSeparatorStyle(TableViewCellSeparatorStyle::None);
    addRefreshControls(*m_table);
    watchWorkMarks(m_table);
    view()->addSubview(m_table);
}

void ActivityWorkViewController::addNavigationButtons()
{
    const double w = pageScreenSize().width;
    std::weak_ptr<ActivityWorkViewController> weak = self();
    // Both buttons are 40 points wide with 4 points between them and to the edge. On a 375-point
    // screen this one starts at 331 and the message button spans 287 to 327.
    rightBtn()->setFrame({ w - 44, 0, 40, 40 });
    rightBtn()->setImage(Image::imageNamed("my"), ControlState::Normal);
    rightBtn()->addTarget([weak](Control&) {
        if (auto screen = weak.lock())
            screen->openMyWorks();
    }, ControlEvent::TouchUpInside, this);
    // Not added to a view here: viewWillAppear puts it on the navigation bar, because the
    // navigation controller may not be known yet while loading.
    m_right2Btn = std::make_shared<Button>(ButtonType::Custom, Rect { w - 88, 0, 40, 40 });
    m_right2Btn->setImage(Image::imageNamed("message"), ControlState::Normal);
    m_right2Btn->addTarget([weak](Control&) {
        if (auto screen = weak.lock())
            screen->openMessages();
    }, ControlEvent::TouchUpInside, this);
    m_unReadCount = std::make_shared<Label>(Rect { 22, 0, 22, 12 });
    m_unReadCount->setTextAlignment(TextAlignment::Center);
    m_unReadCount->setTextColor(Color::whiteColor());
    m_unReadCount->setFont(Font::systemFont(10));
    m_unReadCount->setBackgroundColor(Color::rgb(255, 0, 0));
    // Half of the 12-point height, which rounds the ends fully. The clipping below makes the
    // background follow the corners.
    m_unReadCount->layer()->setCornerRadius(6);
    m_unReadCount->setClipsToBounds(true);
    m_unReadCount->setHidden(true);
    m_right2Btn->addSubview(m_unReadCount);
}

void ActivityWorkViewController::viewWillAppear(bool animated)
{
    ActivityWorkBaseViewController::viewWillAppear(animated);
    if (!m_table)
        return;
    rightBtn()->setHidden(false);
    titleLabel()->setHidden(false);
    // The navigation bar is shared by the screens of the stack, so the button is added only when
    // it is not there yet. That sharing is also why the disappearing methods hide it and backClick
    // removes it.
    if (auto navigation = navigationController(); navigation && m_right2Btn->superview().get() != navigation->navigationBar().get())
        navigation->navigationBar()->addSubview(m_right2Btn);
    m_right2Btn->setHidden(false);
    askUnreadCount();
    auto app = AppDelegate::shared();
    if (!app)
        return;
    if (app->flags().workListNeedRefresh) {
        // Cleared before the reload, so one request for a refresh leads to one refresh and the
        // next appearance keeps the list.
        app->flags().workListNeedRefresh = false;
        resetList();
        refreshTab();
    }
    if (app->flags().workListNeedReload)
        m_table->reloadData();
}

void ActivityWorkViewController::viewWillDisappear(bool animated)
{
    if (m_right2Btn) {
        rightBtn()->setHidden(true);
        m_right2Btn->setHidden(true);
    }
    ActivityWorkBaseViewController::viewWillDisappear(animated);
    AnalyticsClient::shared().endLogPageView(kPageName);
}

void ActivityWorkViewController::viewDidDisappear(bool animated)
{
    ActivityWorkBaseViewController::viewDidDisappear(animated);
    if (m_right2Btn) {
        rightBtn()->setHidden(true);
        m_right2Btn->setHidden(true);
        titleLabel()->setHidden(true);
    }
}

void ActivityWorkViewController::backClick()
{
    // Ends the countdown on leaving, otherwise a tick that reaches zero could still start a
    // refresh for a page that is being closed. The message button must be taken off the shared bar
    // by hand, too.
    m_timer.stop();
    if (m_right2Btn)
        m_right2Btn->removeFromSuperview();
    ActivityWorkBaseViewController::backClick();
}

// With the description's HTML at hand it builds the join bar and starts an off-table load that
// ends in webViewDidFinishLoad. Without it, the detail is requested, and detailAnswered calls back
// with askDetail false so that a record lacking HTML cannot start an endless round of requests.
void ActivityWorkViewController::preloadWebview(bool askDetail)
{
    if (!m_activityMode)
        return;
    if (!m_activityMode->activityDetails.empty()) {
        addJoinButton();
        // A page's scrollHeight is not smaller than its viewport, so the view starts one point
        // high. A taller start could be reported as the height of a short description.
        m_preWebView = std::make_shared<WebView>(Rect { 0, 0, pageScreenSize().width, 1 });
        m_preWebView->setDelegate(std::static_pointer_cast<WebViewDelegate>(self()));
        m_preWebView->setUserInteractionEnabled(false);
        const std::string html = FixWebViewString::fixImgWidth(m_activityMode->activityDetails);
        // A responder supplied from outside wins. Otherwise the height is estimated from a copy of
        // the HTML, which the lambda holds because the local string is gone by the time the script
        // runs.
        if (m_scriptResponder)
            m_preWebView->setScriptResponder(m_scriptResponder);
        else
            m_preWebView->setScriptResponder([html](const std::string& script) { return estimatedScrollHeight(html, script); });
        m_preWebView->loadHTMLString(html, "");
        return;
    }
    if (!askDetail || m_isDetailThreadRunning)
        return;
    // Set before the request and cleared in detailAnswered and dataFailed. If either left it set,
    // later pulls could no longer ask for the detail.
    m_isDetailThreadRunning = true;
    m_detailService->getActivityDetailService(ActivityRequest::deviceDigest(), UserInfo::sharedUserInfo()->account, m_activityMode->activityId);
}

void ActivityWorkViewController::webViewDidFinishLoad(WebView& webView)
{
    // preloadWebview may have replaced the web view while an earlier one was loading. Accepting
    // the earlier one would store its height for a view that has not finished.
    if (&webView != m_preWebView.get())
        return;
    const double w = pageScreenSize().width;
    // The script's answer is a string such as "216", so it is wrapped as JSON and read as a
    // number.
    m_detailHeight = json::doubleValue(Json(webView.stringByEvaluatingJavaScriptFromString("document.body.scrollHeight;")));
    webView.setFrame({ 0, 0, w, m_detailHeight + 50 });
    m_isDetailInfoFinishLoad = true;
    // On the other tabs the height has no effect on the rows shown, and a later switch to the
    // details tab reloads the table anyway.
    if (m_tabButtonIndex == detailsTab && m_table)
        m_table->reloadData();
}

// May be called repeatedly: the bar is built once, when the activity first calls for it, while its
// visibility and the page button's position are brought up to date on each call. That matters
// after a detail answer has replaced the record.
void ActivityWorkViewController::addJoinButton()
{
    const Size screen = pageScreenSize();
    if (showsJoinBar() && !m_joinBgView) {
        // The view's coordinates start below the navigation bar, so its 64 points come off as
        // well. On a screen 667 points high the bar sits at 553 and ends at 603, the bottom of the
        // visible area.
        m_joinBgView = std::make_shared<View>(Rect { 0, screen.height - kPageJoinBarHeight - kPageNavigationBarBottom, screen.width, kPageJoinBarHeight });
        m_joinBgView->setBackgroundColor(Color::whiteColor());
        auto line = std::make_shared<View>(Rect { 0, 0, screen.width, 1 });
        line->setBackgroundColor(kPageGroupedBackground);
        m_joinBgView->addSubview(line);
        m_joinButton = std::make_shared<Button>(ButtonType::Custom, Rect { 20, 7, screen.width - 40, 36 });
        m_joinButton->setBackgroundColor(Color::rgb(246, 159, 26));
        m_joinButton->layer()->setCornerRadius(18);
        m_joinButton->setTitle("我要参加", ControlState::Normal);
        m_joinButton->setTitleColor(Color::whiteColor(), ControlState::Normal);
        m_joinButton->titleLabel()->setFont(Font::systemFont(15));
        std::weak_ptr<ActivityWorkViewController> weak = self();
        m_joinButton->addTarget([weak](Control&) {
            if (auto screen = weak.lock())
                screen->openJoin();
        }, ControlEvent::TouchUpInside, this);
        m_joinBgView->addSubview(m_joinButton);
        view()->addSubview(m_joinBgView);
    }
    // The page button has to move up once the join bar is there.
    placePageButton();
    if (m_joinBgView)
        m_joinBgView->setHidden(m_tabButtonIndex == thirdTab);
}

void ActivityWorkViewController::placePageButton()
{
    if (!m_pageButton)
        return;
    // Leaves 14 points below the 36-point button in both cases. In a view 603 points high it spans
    // 503 to 539 above a join bar that starts at 553, or 553 to 589 when there is no bar.
    const double bottom = view()->bounds().height() - (showsJoinBar() ? 100 : 50);
    m_pageButton->setFrame({ pageScreenSize().width - 80, bottom, 70, 36 });
}

// Shows the page over the total, such as "3/12". It does nothing until workListAnswered has made
// the button, which takes a list of at least two pages.
void ActivityWorkViewController::titlePageButton(long long page)
{
    if (m_pageButton)
        m_pageButton->setTitle(format("%lu/%lu", static_cast<unsigned long>(page), static_cast<unsigned long>(m_totalPageNum)), ControlState::Normal);
}

// Empties the rows only. The table is not reloaded and m_noData keeps its value, so cells already
// on screen may outlive their rows until the next reload; rowWork covers that gap.
void ActivityWorkViewController::resetList() { m_workArr = Json::array(); }

void ActivityWorkViewController::endRefreshing()
{
    if (!m_table)
        return;
    // Both ends are stopped, since an answer does not tell whether a pull at the top, one at the
    // bottom or a tap asked for it.
    m_table->headerEndRefreshing();
    m_table->footerEndRefreshing();
}

// A tab or a sort chosen while a page loads supersedes that page: the newest choice counts.
void ActivityWorkViewController::tabButtonClickAction(Button& sender)
{
    m_tabButtonIndex = sender.tag();
    m_workHeadView->updateTabButtonBackground(m_tabButtonIndex);
    const bool details = m_tabButtonIndex == detailsTab;
    // Also a second chance: if an earlier detail request failed, choosing this tab asks again.
    if (details && !m_isDetailInfoFinishLoad)
        preloadWebview();
    m_workHeadView->hideTypeButtonView(m_tabButtonIndex != allWorksTab);
    if (m_pageButton)
        m_pageButton->setHidden(m_tabButtonIndex != allWorksTab);
    if (auto header = m_table->header())
        header->setHidden(details);
    if (auto footer = m_table->footer())
        footer->setHidden(details);
    if (m_joinBgView)
        m_joinBgView->setHidden(m_tabButtonIndex == thirdTab);
    // refreshTab is about to cancel the page under way, and listAnswered drops a cancelled answer
    // before it reaches endRefreshing. The indicators must therefore be stopped here or they would
    // go on spinning.
    if (details)
        endRefreshing();
    else
        resetList();
    refreshTab();
    // Handed over again so that the table takes up the header as it now stands, with or without
    // the sort bar.
    m_table->setTableHeaderView(m_workHeadView);
    m_table->reloadData();
}

void ActivityWorkViewController::typeButtonClickAction(Button& sender)
{
    m_typeButtonIndex = sender.tag();
    m_workHeadView->updateTypeButtonBackground(m_typeButtonIndex);
    // Button positions and the service's sort values differ for the last button: 0 and 1 pass
    // unchanged, 2 becomes 4.
    m_sortType = m_typeButtonIndex == 0 ? 0 : m_typeButtonIndex == 1 ? 1 : 4;
    resetList();
    refreshTab();
}

// The choice is frozen into the ask. loadPhotoData reads the tab and sort from there and not from
// the members, so a request matches the list it was made for.
Json ActivityWorkViewController::listQuery() const { return Json { { "tab", m_tabButtonIndex }, { "sortType", m_sortType } }; }

void ActivityWorkViewController::refreshTab()
{
    // The details tab has no list: a page still loading for another tab counts no more.
    if (m_tabButtonIndex == detailsTab) {
        // Without this a late page would pass askOf and change m_workArr and m_noData behind the
        // details tab.
        m_pager.cancel();
        return;
    }
    // All works: every answered page is held, empty or not. The third tab moves on with works.
    m_pager.setAdvance(m_tabButtonIndex == allWorksTab ? ListPager::Advance::OnSuccess : ListPager::Advance::OnRows);
    loadPhotoData(m_pager.refresh(listQuery()));
}

// Serves the pull at the top, the first load, the end of the countdown and a detail answer on the
// third tab. On all works it may extend the list upwards instead of starting it again.
void ActivityWorkViewController::tableHeaderRefresh()
{
    if (!m_table)
        return;
    // Until a detail answer has succeeded, each pull tries again, so a failed request is mended by
    // pulling.
    if (!m_isGetDetailInfoSucessed)
        preloadWebview();
    if (m_tabButtonIndex == detailsTab) {
        m_table->headerEndRefreshing();
        return;
    }
    if (m_tabButtonIndex == allWorksTab) {
        // After a page jump the pages before the first held come one by one, in front.
        if (auto before = m_pager.loadBefore()) {
            loadPhotoData(*before);
            return;
        }
        if (m_pager.firstLoadedPage() > m_pager.firstPage()) {
            m_table->headerEndRefreshing();
            return;
        }
    }
    refreshTab();
}

void ActivityWorkViewController::tableFooterLoad()
{
    if (!m_table)
        return;
    // On all works nothing is asked before a page is held, nor past the last page.
    const bool allWorksEnd = m_tabButtonIndex == allWorksTab
        && (m_pager.loadedPage() < m_pager.firstPage() || m_pager.nextPage() > m_totalPageNum);
    std::optional<ListPager::Ask> ask;
    if (m_tabButtonIndex != detailsTab && !allWorksEnd)
        ask = m_pager.loadMore();
    // When no request goes out, no answer will come to stop the footer, so it is stopped at once.
    if (ask)
        loadPhotoData(*ask);
    else
        m_table->footerEndRefreshing();
}

// Sends one ask to the service that fits its tab. On the third tab isOver() decides: hot
// recommendations while the activity runs, award works afterwards. Each of them answers with a tag
// of its own, by which listAnswered picks the parser.
void ActivityWorkViewController::loadPhotoData(const ListPager::Ask& ask)
{
    if (!m_activityMode)
        return;
    auto user = UserInfo::sharedUserInfo();
    // A delegate for this request alone, carrying the ask, so that the pager can later recognise
    // or reject the answer.
    auto delegate = carrier(ask.carried());
    if (json::integerValue(ask.query, "tab") == allWorksTab) {
        std::make_shared<ActivityWorkServoce>(delegate)->getWorkListService(ActivityRequest::deviceDigest(), user->account,
            json::integerValue(user->userType), json::integerValue(user->userId), json::integerValue(ask.query, "sortType"), ask.page,
            m_activityMode->activityId);
    } else if (!isOver()) {
        std::make_shared<ActivityService>(delegate)->activityHotRecommend(m_activityMode->activityId, ask.page);
    } else {
        std::make_shared<ActivityWorkServoce>(delegate)->getAwardWorkListService(ActivityRequest::deviceDigest(), user->account,
            json::integerValue(user->userType), json::integerValue(user->userId), ActivityWorkServoce::awardSortFlag, ask.page,
            m_activityMode->activityId);
    }
}

void ActivityWorkViewController::askUnreadCount()
{
    if (!m_messageService)
        m_messageService = std::make_shared<ActivityMessageService>(std::static_pointer_cast<BaseServiceDelegate>(self()));
    // Stays empty when no time has been stored or the stored value is not a string, as before the
    // message list is first opened.
    std::optional<std::string> lastTime;
    if (auto stored = UserDefaults::standard().objectForKey(StringUtil::activityMessageLastUpdateKey()); stored && stored->is_string())
        lastTime = stored->get<std::string>();
    m_messageService->getUnreadNewsCount(lastTime);
}

void ActivityWorkViewController::openJoin()
{
    if (!m_activityMode || !navigationController())
        return;
    navigationController()->pushViewController(
        std::make_shared<JoinActivityViewController>(Json(m_activityMode->activityId), m_activityMode->activityType), true);
}

// Opening the messages counts as reading them: the badge goes and the server time of the last
// count is stored, from which askUnreadCount counts next time. If no count has been answered yet,
// the time stored earlier is kept.
void ActivityWorkViewController::openMessages()
{
    m_unReadCount->setHidden(true);
    if (!m_messageLastUpdateTime.empty())
        UserDefaults::standard().setObject(m_messageLastUpdateTime, StringUtil::activityMessageLastUpdateKey());
    AppSeams::shared().screens.push(*this, "ActivityMessageViewController");
}

void ActivityWorkViewController::openMyWorks()
{
    if (!m_activityMode || !navigationController())
        return;
    auto user = UserInfo::sharedUserInfo();
    navigationController()->pushViewController(
        std::make_shared<MyActivityWorkViewController>(user->userId, user->userType, Json(m_activityMode->activityId), true), true);
}

// The picker is made on first use and then kept. A choice in it comes back through selectPageId.
void ActivityWorkViewController::showFloorView()
{
    if (!m_floorView) {
        m_floorView = ActivityFloorView::initWithFloorNumber(saturating::toInt(m_totalPageNum));
        m_floorView->setDelegate(std::static_pointer_cast<ActivityFloorSelectDelegate>(self()));
    }
    m_floorView->show();
}

// The page jumped to replaces the list when it comes, superseding a page under way.
void ActivityWorkViewController::selectPageId(int page)
{
    // The title changes at once, ahead of the answer, and workListAnswered sets it again when the
    // page arrives.
    titlePageButton(page);
    loadPhotoData(m_pager.jumpTo(page));
}

void ActivityWorkViewController::scrollViewDidEndDecelerating(ScrollView&)
{
    if (m_tabButtonIndex != allWorksTab || !m_table)
        return;
    const auto visible = m_table->indexPathsForVisibleRows();
    if (visible.empty())
        return;
    // Shows the page of the topmost visible row, using the number workListAnswered wrote into it.
    // After a jump to page 5, scrolling up into rows put in front from page 4 turns the title to
    // "4/12". A row without a usable number counts as page 1.
    const Json* work = rowWork(visible.front().row);
    titlePageButton(work ? std::max<long long>(1, json::integerValue(*work, "page")) : 1);
}

// Gives a pointer into m_workArr, so writes through it change the list itself, and it must not be
// kept across a change of the list. A button's tag may name a row that has gone since the cell was
// drawn; that yields null, which callers check.
Json* ActivityWorkViewController::rowWork(int row)
{
    if (row < 0 || static_cast<std::size_t>(row) >= m_workArr.size() || !m_workArr[static_cast<std::size_t>(row)].is_object())
        return nullptr;
    return &m_workArr[static_cast<std::size_t>(row)];
}

int ActivityWorkViewController::numberOfRowsInSection(TableView&, int)
{
    // The details tab is one row holding the web view, and an empty list is one row holding the
    // empty cell. A list still loading for the first time has no rows.
    if (!isWorkTab() || m_noData)
        return 1;
    return static_cast<int>(m_workArr.size());
}

std::optional<double> ActivityWorkViewController::heightForRowAtIndexPath(TableView&, const IndexPath& indexPath)
{
    // Until the web view has finished, a quarter of the screen makes room for the activity
    // indicator.
    if (!isWorkTab())
        return m_isDetailInfoFinishLoad ? m_detailHeight : pageScreenSize().height / 4;
    if (m_noData)
        return emptyRowHeight;
    const Json* work = rowWork(indexPath.row);
    if (!work || !m_cellMode)
        return 0.0;
    if (isSlot(*work))
        return RecommandPositionCell::rowHeightForWidth(pageScreenSize().width);
    // The last two arguments must match those given to setData in cellForRowAtIndexPath, or the
    // row would be measured for a different layout than the one drawn.
    return m_cellMode->caculateCellHeight(*work, false, isMine(*work));
}

std::shared_ptr<TableViewCell> ActivityWorkViewController::cellForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath)
{
    if (!isWorkTab()) {
        auto cell = std::make_shared<TableViewCell>(TableViewCellStyle::Default, "");
        cell->setSelectionStyle(TableViewCellSelectionStyle::None);
        // The screen keeps one web view and one indicator and places them in a fresh cell on each
        // reload. The indicator is taken out of its old cell once the description is ready.
        if (m_isDetailInfoFinishLoad && m_preWebView) {
            if (m_activityView)
                m_activityView->removeFromSuperview();
            cell->contentView()->addSubview(m_preWebView);
        } else {
            if (!m_activityView)
                m_activityView = std::make_shared<ActivityIndicatorView>(ActivityIndicatorViewStyle::Gray);
            m_activityView->setFrame({ (pageScreenSize().width - 20) / 2, 30, 20, 20 });
            m_activityView->startAnimating();
            cell->contentView()->addSubview(m_activityView);
        }
        return cell;
    }
    if (m_noData) {
        if (!m_emptyCell)
            m_emptyCell = ActivityEmptyCell::fromNib();
        return m_emptyCell;
    }
    Json* work = rowWork(indexPath.row);
    if (!work)
        return std::make_shared<TableViewCell>(TableViewCellStyle::Default, "");
    if (isSlot(*work))
        return slotCell(*work);
    auto cell = dequeueWorkCell(tableView);
    // The cell may have served another row, so its data, busy marks and button rows are all set
    // anew. The actions look up their work by the button's tag, and a stale one would act on the
    // wrong work.
    cell->setData(*work, indexPath, false, isMine(*work));
    showWorkMarksBusy(*cell, *work);
    wireWorkButton(*cell->praiseButton, indexPath.row, &ActivityWorkViewController::praiseAction);
    wireWorkButton(*cell->commentButton, indexPath.row, &ActivityWorkViewController::commentAction);
    wireWorkButton(*cell->collectButton, indexPath.row, &ActivityWorkViewController::collectAction);
    wireWorkButton(*cell->shareButton, indexPath.row, &ActivityWorkViewController::shareAction);
    wireWorkButton(*cell->userButton, indexPath.row, &ActivityWorkViewController::userAction);
    cell->setDelegate(std::static_pointer_cast<ActivityImageClickDelegate>(self()));
    return cell;
}

void ActivityWorkViewController::didSelectRowAtIndexPath(TableView&, const IndexPath& indexPath)
{
    // The description and the empty cell do not open anything, and a slot row is left to its own
    // buttons.
    if (!isWorkTab() || m_noData)
        return;
    Json* work = rowWork(indexPath.row);
    if (!work || isSlot(*work) || !navigationController())
        return;
    (*work)["isOver"] = m_activityMode->isOver;
    navigationController()->pushViewController(std::make_shared<ActivityWorkDetailViewController>(*work), true);
}

void ActivityWorkViewController::praiseAction(Button& sender)
{
    Json* work = rowWork(sender.tag());
    if (!work)
        return;
    // Praise ends with the activity, while collectAction has no such check.
    if (isOver()) {
        ToastChannel::show("活动已结束");
        return;
    }
    // sendWorkMark receives the way to build a delegate, so what it needs to restore the mark can
    // travel with the request and come back in markAnswered or dataFailed.
    sendWorkMark(*work, false, [this](Json sent) { return carrier(std::move(sent)); });
}

void ActivityWorkViewController::collectAction(Button& sender)
{
    Json* work = rowWork(sender.tag());
    if (!work)
        return;
    sendWorkMark(*work, true, [this](Json sent) { return carrier(std::move(sent)); });
}

void ActivityWorkViewController::commentAction(Button& sender)
{
    Json* work = rowWork(sender.tag());
    if (!work || !navigationController())
        return;
    (*work)["fromComment"] = true;
    (*work)["isOver"] = m_activityMode->isOver;
    navigationController()->pushViewController(std::make_shared<ActivityWorkDetailViewController>(*work), true);
}

void ActivityWorkViewController::shareAction(Button& sender)
{
    const Json* work = rowWork(sender.tag());
    // A value of 1 marks a work that workListAnswered shows to its author alone, so it is not
    // offered for sharing.
    if (!work || json::integerValue(*work, "activityMakePublic") == 1)
        return;
    // The panel gets the work that was tapped, carried with the request, under the activity's title.
    shareWork(*work, m_activityMode->activityTitle);
}

void ActivityWorkViewController::userAction(Button& sender)
{
    const Json* work = rowWork(sender.tag());
    if (!work || !navigationController())
        return;
    navigationController()->pushViewController(std::make_shared<MyActivityWorkViewController>(json::member(*work, "activityUserId"),
                                                   json::member(*work, "activityUserType"), json::member(*work, "activityId"), false),
        true);
}

namespace {

// Tags whose answers carry an ask of the pager. dataComplete and dataFailed both rely on it, so a
// new paged list must be added here or its failures would leave the pager waiting.
bool isPageTag(int tag)
{
    return tag == ActivityWorkServoce::workListTag || tag == ActivityWorkServoce::awardWorkListTag || tag == ActivityService::hotRecommendTag;
}

}

// Sorts answers by tag. Page answers go first to listAnswered for the check of their ask; a tag
// not listed is ignored.
void ActivityWorkViewController::dataComplete(const Json& result, int tag)
{
    if (isPageTag(tag)) {
        listAnswered(result, tag);
        return;
    }
    switch (tag) {
    case ActivityDetailService::activityDetailTag:
        detailAnswered(result);
        return;
    case ActivityDealService::praiseTag:
        markAnswered(result, false);
        return;
    case ActivityDealService::collectTag:
        markAnswered(result, true);
        return;
    case ActivityMessageService::unreadCountTag:
        unreadAnswered(result);
        return;
    case ActivityWorkServoce::recommendJudgeTag:
        slotCheckAnswered(result);
        return;
    default:
        return;
    }
}

void ActivityWorkViewController::detailAnswered(const Json& result)
{
    // Cleared before the result is looked at, so a refused request can be repeated too.
    m_isDetailThreadRunning = false;
    if (!ResponseEnvelope::hasSuccessResult(result)) {
        showPageFailInfo(result);
        return;
    }
    // Set before tableHeaderRefresh below, which would otherwise preload the description a second
    // time. It is set even when resultInfo is no object, so later pulls stop asking for the
    // detail.
    m_isGetDetailInfoSucessed = true;
    const Json& info = json::member(result, "resultInfo");
    if (info.is_object()) {
        m_activityMode = ActivityMode::initWithDic(info);
        // The detail is asked once: a record that comes without its HTML is not asked for again.
        preloadWebview(false);
        // preloadWebview adds the bar only when there is HTML, so a record without it still needs
        // this call.
        addJoinButton();
        if (m_workHeadView)
            m_workHeadView->updateActivityInfo(*m_activityMode);
        if (m_table)
            m_table->setTableHeaderView(m_workHeadView);
    }
    // The hot list depends on the record: hotListAnswered shows the slot only when hasRight is 1.
    // It is therefore asked again now that the full record is in.
    if (m_tabButtonIndex == thirdTab && !isOver())
        tableHeaderRefresh();
    else if (m_table)
        m_table->reloadData();
}

// A page of the list shown (superseded pages count for nothing).
void ActivityWorkViewController::listAnswered(const Json& result, int tag)
{
    // A superseded answer must leave before endRefreshing, because the indicators now belong to
    // the newer load.
    auto ask = m_pager.askOf(json::member(result, kPageSentKey));
    if (!ask)
        return;
    endRefreshing();
    showLoadingAnimation(false);
    if (!ResponseEnvelope::hasSuccessResult(result)) {
        // Tells the pager that this ask is over without a page, so it no longer counts as under
        // way.
        m_pager.failed(*ask);
        showPageFailInfo(result);
        return;
    }
    if (tag == ActivityWorkServoce::workListTag)
        workListAnswered(*ask, result);
    else if (tag == ActivityService::hotRecommendTag)
        hotListAnswered(*ask, result);
    else
        awardListAnswered(*ask, result);
}

// Filters one page of works, stamps its rows with the page number and then replaces the list, goes
// in front of it or goes after it, as the ask says. It also learns the page total, which limits
// tableFooterLoad.
void ActivityWorkViewController::workListAnswered(const ListPager::Ask& ask, const Json& result)
{
    const long long page = ask.page;
    m_totalPageNum = json::integerValue(result, "pageNum");
    if (m_totalPageNum >= 2) {
        if (!m_pageButton) {
            m_pageButton = std::make_shared<Button>(ButtonType::Custom);
            m_pageButton->setBackgroundColor(Color::black().withAlpha(0.8));
            m_pageButton->layer()->setCornerRadius(18);
            m_pageButton->titleLabel()->setFont(Font::systemFont(14));
            m_pageButton->setTitleColor(Color::whiteColor(), ControlState::Normal);
            std::weak_ptr<ActivityWorkViewController> weak = self();
            m_pageButton->addTarget([weak](Control&) {
                if (auto screen = weak.lock())
                    screen->showFloorView();
            }, ControlEvent::TouchUpInside, this);
            view()->addSubview(m_pageButton);
            placePageButton();
        }
        titlePageButton(page);
    }
    Json kept = Json::array();
    const long long me = json::integerValue(UserInfo::sharedUserInfo()->userId);
    const Json& works = json::member(result, "resultInfo");
    if (works.is_array())
        for (const auto& work : works) {
            if (!work.is_object())
                continue;
            const long long visibility = json::integerValue(work, "activityMakePublic");
            // Works with 0 are kept for everyone, those with 1 just for their author, and other
            // values are dropped. For user 7, a work marked 1 by user 7 stays, while one marked 1
            // by user 8 goes.
            if (visibility != 0 && !(visibility == 1 && json::integerValue(work, "activityUserId") == me))
                continue;
            // The result is const, so the page number that scrollViewDidEndDecelerating reads goes
            // into a copy.
            Json row = work;
            row["page"] = page;
            kept.push_back(std::move(row));
        }
    // Counts what is left after the filter, which may be zero for a page full of hidden works.
    // Advance::OnSuccess lets the pager pass such a page instead of asking for it over and over.
    m_pager.received(ask, kept.size());
    if (ask.replaces) {
        m_workArr = std::move(kept);
    } else if (ask.prepends) {
        // Pages can shift while the user reads, so a work may turn up on two of them. Rows are
        // matched by activityProductId when pages are joined.
        ListPager::prependNew(m_workArr, kept, "activityProductId");
    } else {
        ListPager::appendNew(m_workArr, kept, "activityProductId");
    }
    // Judged on the whole list, so an empty later page does not hide the rows already held.
    m_noData = m_workArr.empty();
    m_table->reloadData();
}

// Takes the award works as they come, without the visibility filter or page numbers of
// workListAnswered. A replacing page empties the list first and then takes the same path as a
// later one.
void ActivityWorkViewController::awardListAnswered(const ListPager::Ask& ask, const Json& result)
{
    const Json& works = json::member(result, "resultInfo");
    Json page = Json::array();
    if (works.is_array())
        for (const auto& work : works)
            if (work.is_object())
                page.push_back(work);
    m_pager.received(ask, page.size());
    if (ask.replaces)
        m_workArr = Json::array();
    ListPager::appendNew(m_workArr, page, "activityProductId");
    m_noData = m_workArr.empty();
    m_table->reloadData();
}

// Builds one list from three parts: the editor's pick from data1, the slot from data2 and the hot
// works from data3. They are handled in this order because placeSlot looks for the pick at the
// front, and the list is emptied first so that an old pick is not taken for a current one.
void ActivityWorkViewController::hotListAnswered(const ListPager::Ask& ask, const Json& result)
{
    if (ask.replaces)
        m_workArr = Json::array();
    const Json& picks = json::member(result, "data1");
    if (picks.is_array() && !picks.empty() && picks.front().is_object()) {
        Json pick = picks.front();
        pick["isEditorRecommand"] = "YES";
        // A later page refreshes the pick in place; a first page without one has none to replace.
        if (!m_workArr.empty() && json::text(m_workArr.front(), "isEditorRecommand") == "YES")
            m_workArr.front() = std::move(pick);
        else
            m_workArr.insert(m_workArr.begin(), std::move(pick));
    }
    const Json& slot = json::member(result, "data2");
    if (m_activityMode->hasRight == 1 && slot.is_object())
        placeSlot(slot);
    const Json& hot = json::member(result, "data3");
    std::size_t hotRows = 0;
    if (hot.is_array())
        for (const auto& work : hot) {
            if (!work.is_object())
                continue;
            Json row = work;
            row["activityRecommand"] = 1;
            m_workArr.push_back(std::move(row));
            ++hotRows;
        }
    // Pick and slot are left out of the count. A page bringing nothing but those two counts as
    // empty, so under Advance::OnRows the pager does not move on.
    m_pager.received(ask, hotRows);
    m_noData = m_workArr.empty();
    m_table->reloadData();
}

// The mark is written by placeSlot and sets the row apart from works: it has its own cell and
// height, and tapping the row opens nothing.
bool ActivityWorkViewController::isSlot(const Json& record) { return json::text(record, "isRecommandPosition") == "YES"; }

// Takes the record by value because it adds the mark to it before storing. m_recommendLeftTime is
// shared with the countdown, slotCell and catchAction, so it has to be set before the table is
// reloaded.
void ActivityWorkViewController::placeSlot(Json slot)
{
    slot["isRecommandPosition"] = "YES";
    m_recommendLeftTime = json::integerValue(slot, "leftSecond");
    if (m_recommendLeftTime > 0) {
        // An earlier countdown may still be running when a page refreshes the slot; two at once
        // would count off two seconds per second. The timer gets a weak pointer and so does not
        // keep the screen alive.
        m_timer.stop();
        m_timer.start(seconds(1), std::weak_ptr<ActivityWorkViewController>(self()), &ActivityWorkViewController::countdownTick,
            ScreenTimer::FireNow::yes);
    }
    // After the editor's pick, else first; a slot already there is refreshed in place.
    const bool afterPick = !m_workArr.empty() && json::text(m_workArr.front(), "isEditorRecommand") == "YES";
    // With only a pick held, the slot goes in at 1, the end of the list. With pick, slot and
    // works, the entry at 1 is overwritten. With an empty list it goes in at 0.
    const std::size_t index = afterPick ? 1 : 0;
    if (index < m_workArr.size() && isSlot(m_workArr[index]))
        m_workArr[index] = std::move(slot);
    else
        m_workArr.insert(m_workArr.begin() + static_cast<std::ptrdiff_t>(std::min(index, m_workArr.size())), std::move(slot));
}

std::shared_ptr<TableViewCell> ActivityWorkViewController::slotCell(const Json& slot)
{
    // The list holds at most one slot, so one cell is kept and its buttons are wired once. The
    // countdown can then update it directly, without reloading the table.
    if (!m_recommandCell) {
        m_recommandCell = RecommandPositionCell::fromNib(pageScreenSize().width);
        std::weak_ptr<ActivityWorkViewController> weak = self();
        m_recommandCell->catchButton->addTarget([weak](Control&) {
            if (auto screen = weak.lock())
                screen->catchAction();
        }, ControlEvent::TouchUpInside, this);
        m_recommandCell->readRuleButton->addTarget([weak](Control&) {
            if (auto screen = weak.lock())
                screen->ruleAction();
        }, ControlEvent::TouchUpInside, this);
    }
    const Json& left = json::member(slot, "leftRecommendNum");
    // A null count is shown as "0", so the sentence still has a number and the coloured range
    // below is not empty.
    const std::string number = left.is_null() ? std::string("0") : json::text(slot, "leftRecommendNum");
    Label& label = *m_recommandCell->leftlabel;
    // The attributed text takes over the label's own font and colour, so that the number alone
    // looks different.
    TextAttributes own = TextAttributes::withFont(label.font());
    own.foregroundColor = label.textColor();
    AttributedString text(format("还剩%@个推荐位", number), own);
    // The number follows two characters, hence the start at 2. Its length is in UTF-16 units, so
    // "12" gives the range from 2 with length 2.
    text.addForegroundColor({ 2, utf16Length(number) }, Color::rgb(242, 208, 100));
    label.setAttributedText(std::move(text));
    m_recommandCell->catchButton->setBackgroundImage(Image::imageNamed(m_recommendLeftTime < 1 ? "tuijian2" : "tuijian1"), ControlState::Normal);
    // A row shown between two ticks shows the time left already.
    showSlotTime();
    return m_recommandCell;
}

void ActivityWorkViewController::countdownTick()
{
    // The subtraction saturates, so even the smallest value cannot wrap round to a huge time left.
    m_recommendLeftTime = saturating::subtract(m_recommendLeftTime, 1);
    if (m_recommendLeftTime > 0) {
        if (m_recommandCell)
            m_recommandCell->catchButton->setBackgroundImage(Image::imageNamed("tuijian1"), ControlState::Normal);
    } else {
        // Stopped before the refresh, whose answer may bring a new leftSecond and start the next
        // countdown from placeSlot.
        m_timer.stop();
        tableHeaderRefresh();
    }
    showSlotTime();
}

void ActivityWorkViewController::showSlotTime()
{
    // Negative values become 0 before the cast, which would otherwise turn them into enormous
    // times. 3725 seconds show as 01, 02 and 05; hours are not wrapped at 24.
    const auto t = static_cast<unsigned long>(std::max(0LL, m_recommendLeftTime));
    if (m_recommandCell)
        m_recommandCell->updateTimeLabel(format("%02lu", t / 3600), format("%02lu", (t % 3600) / 60), format("%02lu", t % 60));
}

void ActivityWorkViewController::catchAction()
{
    // A running countdown means this round's places are gone, so the server is not asked. At zero
    // it is, and slotCheckAnswered opens the choice of a work if it agrees.
    if (m_recommendLeftTime > 0) {
        ToastChannel::show("该时段已经抢完了，下个时段再来吧");
        return;
    }
    std::make_shared<ActivityWorkServoce>(std::static_pointer_cast<BaseServiceDelegate>(self()))->activityRecommendJudge(m_activityMode->activityId);
}

void ActivityWorkViewController::slotCheckAnswered(const Json& result)
{
    if (!ResponseEnvelope::hasSuccessResult(result)) {
        showPageFailInfo(result);
        return;
    }
    // needScore is taken from the activity's record, not from this answer, which serves just as a
    // yes or no.
    AppSeams::shared().screens.push(*this, "SelectRecommandWorkViewController",
        ScreenArgs(Json { { "activityId", m_activityMode->activityId }, { "needScore", m_activityMode->activityRScore } }));
}

void ActivityWorkViewController::ruleAction() { AppSeams::shared().screens.push(*this, "VorloProtocalViewController", ScreenArgs(Json { { "tag", true } })); }

// A refused answer leaves the badge as it was. The server's time is held in memory here and stored
// by openMessages, so messages that were counted but not opened stay unread.
void ActivityWorkViewController::unreadAnswered(const Json& result)
{
    if (!ResponseEnvelope::hasSuccessResult(result) || !m_unReadCount)
        return;
    const Json& info = json::member(result, "resultInfo");
    m_messageLastUpdateTime = json::text(info, "currentTime");
    const long long count = json::integerValue(info, "unReadNum");
    m_unReadCount->setHidden(count < 1);
    // The badge is 22 points wide: 999 is still written out, and from 1000 on it shows "N".
    if (count >= 1)
        m_unReadCount->setText(count >= 1000 ? std::string("N") : std::to_string(count));
}

void ActivityWorkViewController::markAnswered(const Json& result, bool collect)
{
    if (!m_table)
        return;
    if (!ResponseEnvelope::hasSuccessResult(result)) {
        // The mark made before asking is undone: the server did not take it.
        WorkMarks::undo(m_workArr, json::member(json::member(result, kPageSentKey), "undo"));
        // Reloading after either outcome passes the visible cells through setData and
        // showWorkMarksBusy again, so they show the mark as it now stands in the list.
        m_table->reloadData();
        showPageFailInfo(result);
        return;
    }
    m_table->reloadData();
    if (collect)
        ToastChannel::show("已收藏至个人中心-我的空间");
}

// Covers requests that got no usable answer, where the result methods do not run. What those would
// have released has to be released here: the pager's ask, the detail flag and the mark made in
// advance.
void ActivityWorkViewController::dataFailed(const Json& error, int tag)
{
    // A failed page ends its own load only; a failed count, praise or slot check ends none.
    if (isPageTag(tag)) {
        auto ask = m_pager.askOf(json::member(error, kPageSentKey));
        // A superseded page fails silently, without a toast, as the user has already moved on to
        // another list.
        if (!ask)
            return;
        m_pager.failed(*ask);
        endRefreshing();
    }
    if (tag == ActivityDetailService::activityDetailTag)
        m_isDetailThreadRunning = false;
    showLoadingAnimation(false);
    if (tag == ActivityDealService::praiseTag || tag == ActivityDealService::collectTag) {
        WorkMarks::undo(m_workArr, json::member(json::member(error, kPageSentKey), "undo"));
        if (m_table)
            m_table->reloadData();
    }
    ToastChannel::show(kNetworkFailure);
}

}
