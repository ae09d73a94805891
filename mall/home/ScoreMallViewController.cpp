/*
 * Runs the points mall: one table showing either the activity rows (draws and rush buys) or the
 * exchange gifts, under a header with the user's score. Both lists have a pager and an array of
 * their own, filled through askPage and its two answer methods, and activity answers also lead to
 * timerDecision for the live area. Draws and rush buys take a ticket from SendLedger, and later
 * news finds its row by record rather than position. Countdown, ticker, tips and draw counts edit
 * m_activityProductArr in place and then reload the row.
 */
#include "mall/home/ScoreMallViewController.h"

#include "mall/product/GiftInfo.h"
#include "mall/product/VLLotteryTipView.h"
#include "mall/product/VLMallActivityProductCell.h"
#include "mall/product/VLMallExchangeProductCell.h"
#include "mall/RankService.h"

#include "core/network/HttpRequestData.h"
#include "core/network/ResponseEnvelope.h"
#include "core/network/SendLedger.h"
#include "core/network/VLBaseRequest.h"
#include "core/shell/AppDelegate.h"
#include "core/shell/AppSeams.h"
#include "core/shell/ToastChannel.h"
#include "core/stores/UserInfo.h"
#include "widgets/UITool.h"
#include "widgets/cells/ActivityEmptyCell.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/JsonReaders.h"
#include "platform/foundation/RunLoopThread.h"
#include "platform/media/Image.h"
#include "platform/sdk/analytics/AnalyticsClient.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScreenScope.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewAnimation.h"
#include "platform/ui/Window.h"

#include <cmath>

namespace vorlo {

namespace {

constexpr Color kAreaGrey = Color::rgb(170, 170, 170);
constexpr double kUnderlineWidth = 80;

}

ScoreMallViewController::ScoreMallViewController()
    : m_giftArr(Json::array())
    , m_activityProductArr(Json::array())
{
}

// Only stores the choice. initUiView acts on it once the table exists, by running the exchange
// button's handler.
std::shared_ptr<ScoreMallViewController> ScoreMallViewController::initWithShowExchangeArea(bool showExchangeArea)
{
    auto mall = std::make_shared<ScoreMallViewController>();
    mall->m_showActivityArea = !showExchangeArea;
    return mall;
}

// Covers a screen that goes away without the disappearing callbacks; after an earlier end the call
// has little left to do.
ScoreMallViewController::~ScoreMallViewController() { endLiveArea(); }

void ScoreMallViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    initUiView();
    std::weak_ptr<ViewController> weak = weak_from_this();
    // Draw counts come back through giftChanged, for draws made here and on the product page
    // alike. The ledger's watch below reports the end of a send, so the row can draw its button
    // again.
    m_giftChanges = RecordChanges::shared().hear(RecordChanges::kGift, std::weak_ptr<ScoreMallViewController>(std::static_pointer_cast<ScoreMallViewController>(shared_from_this())),
        &ScoreMallViewController::giftChanged);
    m_sendsWatch = SendLedger::shared().observe([weak](const std::string& key, const Json&) {
        if (auto self = std::static_pointer_cast<ScoreMallViewController>(weak.lock()))
            self->sendEnded(key);
    });
}

void ScoreMallViewController::initUiView()
{
    showLoadingAnimation(true);
    std::weak_ptr<ViewController> weak = weak_from_this();
    m_lotteryObserver = NotificationCenter::defaultCenter().addObserver(AppDelegate::scoreMallLotteryNotification, [weak](const Notification& n) {
        // The banner queue belongs to the main loop.
        auto deliver = [weak, n] {
            if (auto self = std::static_pointer_cast<ScoreMallViewController>(weak.lock()))
                self->dealPushLotteryInfo(n);
        };
        // A push on the main loop is handled at once; one from another thread is posted. The
        // notification is captured by value because the callback's reference may be gone when the
        // posted task runs.
        if (RunLoop::main().isOnLoopThread())
            deliver();
        else
            RunLoop::main().post(deliver);
    });
    auto self = std::static_pointer_cast<ScoreMallViewController>(shared_from_this());
    m_rankService = std::make_shared<RankService>(std::static_pointer_cast<BaseServiceDelegate>(self));

    const Size screen = Screen::main().size();
    titleLabel()->setText(Bundle::localizedString("kVorloTitleStringScoreMall", ""));
    rightBtn()->setFrame({ screen.width - 70, 8, 60, 30 });
    rightBtn()->titleLabel()->setFont(Font::systemFont(14));
    rightBtn()->setTitleColor(Color::whiteColor(), ControlState::Normal);
    rightBtn()->setTitle(Bundle::localizedString("kVorloTitleStringExchangeRule", ""), ControlState::Normal);
    rightBtn()->addTarget(
        [weak](Control&) {
            if (auto mall = std::static_pointer_cast<ScoreMallViewController>(weak.lock()))
                mall->rightButtonClickAction();
        },
        ControlEvent::TouchUpInside);

    // Set before the table gets its data source, since row count, heights and cells all depend on
    // it.
    m_currentContentIsActivityArea = true;
    // The cast drops the fraction, so the row height is a whole number of points.
    m_originalRowHeight = static_cast<std::int64_t>(VLMallActivityProductCell::pictureHeight(screen.width) + 10);
    loadLayout();
    // Centres the underline below the left half of the bar: on a 375 point screen (187.5 - 80) / 2
    // = 53.75, cut to 53. btnAreaClickAction starts from this value when it moves the line.
    m_bottomLineX = static_cast<std::int64_t>((screen.width / 2 - kUnderlineWidth) / 2);
    Rect line = m_bottomLine->frame();
    m_bottomLine->setFrame({ static_cast<double>(m_bottomLineX), line.origin.y, line.size.width, line.size.height });
    view()->setFrame({ 0, 0, screen.width, screen.height - 64 });

    m_tableView = std::make_shared<TableView>(Rect { 0, 0, screen.width, screen.height - 64 });
    m_tableView->setSeparatorStyle(TableViewCellSeparatorStyle::None);
    m_tableView->setTableHeaderView(m_giftHeader);
    m_tableView->setDataSource(std::static_pointer_cast<TableViewDataSource>(self));
    m_tableView->setDelegate(std::static_pointer_cast<TableViewDelegate>(self));
    view()->addSubview(m_tableView);
    m_tableView->addHeader([weak] {
        if (auto mall = std::static_pointer_cast<ScoreMallViewController>(weak.lock()))
            mall->headerRefreshing();
    });
    m_tableView->addFooter([weak] {
        if (auto mall = std::static_pointer_cast<ScoreMallViewController>(weak.lock()))
            mall->footerRefreshing();
    });
    // Needs the table, which the handler reloads, so it cannot run earlier. At this point both
    // arrays are still empty.
    if (!m_showActivityArea)
        btnAreaClickAction(*m_btnExchangeArea);
    initData();
}

// The screen's layout: the header with the score and the my-gifts button, the area buttons with
// their underline, and the banner's strip, text and icon.
void ScoreMallViewController::loadLayout()
{
    const double w = Screen::main().size().width;
    std::weak_ptr<ViewController> weak = weak_from_this();
    // Turns a method taking a Button into a control handler that holds the screen weakly and does
    // nothing once the screen is gone.
    auto action = [weak](void (ScoreMallViewController::*method)(Button&)) {
        return [weak, method](Control& sender) {
            if (auto mall = std::static_pointer_cast<ScoreMallViewController>(weak.lock()))
                ((*mall).*method)(static_cast<Button&>(sender));
        };
    };

    m_giftHeader = std::make_shared<View>(Rect { 0, 0, w, 110 });
    m_giftHeader->setBackgroundColor(UITool::mainRedColor());
    auto caption = std::make_shared<Label>(Rect { 20, 18, w - 40, 20 });
    caption->setText("我的积分");
    caption->setFont(Font::systemFont(14));
    caption->setTextColor(Color::whiteColor());
    caption->setBackgroundColor(Color::clear());
    auto gold = std::make_shared<ImageView>(Rect { 20, 52, 30, 30 });
    gold->setImage(Image::imageNamed("person_center_gold"));
    m_myScore = std::make_shared<Label>(Rect { 58, 46, w - 180, 40 });
    m_myScore->setFont(Font::boldSystemFont(32));
    m_myScore->setTextColor(Color::whiteColor());
    m_myScore->setBackgroundColor(Color::clear());
    m_myScore->setText("0");
    m_myGiftButton = std::make_shared<Button>(ButtonType::Custom, Rect { w - 110, 50, 95, 32 });
    m_myGiftButton->setTitle("我的礼品", ControlState::Normal);
    m_myGiftButton->setTitleColor(UITool::mainRedColor(), ControlState::Normal);
    m_myGiftButton->titleLabel()->setFont(Font::systemFont(14));
    m_myGiftButton->setBackgroundColor(Color::whiteColor());
    m_myGiftButton->layer()->setCornerRadius(16);
    m_myGiftButton->addTarget(
        [weak](Control&) {
            if (auto mall = std::static_pointer_cast<ScoreMallViewController>(weak.lock()))
                mall->myGiftClickAction();
        },
        ControlEvent::TouchUpInside);
    for (std::shared_ptr<View> part : std::initializer_list<std::shared_ptr<View>> { caption, gold, m_myScore, m_myGiftButton })
        m_giftHeader->addSubview(part);

    m_tagButtonView = std::make_shared<View>(Rect { 0, 0, w, 50 });
    m_tagButtonView->setBackgroundColor(Color::whiteColor());
    // Both buttons are half the width and 47 points high, which leaves the last 3 points of the 50
    // point bar to the underline.
    auto areaButton = [&](const std::string& title, double x, const Color& color) {
        auto button = std::make_shared<Button>(ButtonType::Custom, Rect { x, 0, w / 2, 47 });
        button->setTitle(title, ControlState::Normal);
        button->setTitleColor(color, ControlState::Normal);
        button->titleLabel()->setFont(Font::systemFont(15));
        button->addTarget(action(&ScoreMallViewController::btnAreaClickAction), ControlEvent::TouchUpInside);
        m_tagButtonView->addSubview(button);
        return button;
    };
    m_btnActivityArea = areaButton("活动专区", 0, Color::black());
    m_btnExchangeArea = areaButton("礼品兑换区", w / 2, kAreaGrey);
    m_bottomLine = std::make_shared<View>(Rect { 0, 47, kUnderlineWidth, 3 });
    m_bottomLine->setBackgroundColor(UITool::mainRedColor());
    m_tagButtonView->addSubview(m_bottomLine);

    m_lotteryTip = std::make_shared<View>(Rect { w, 0, w, kBannerHeight });
    m_lotteryTip->setBackgroundColor(Color::black().withAlpha(0.85));
    m_lotteryInfo = std::make_shared<Label>(Rect { 80, 0, w - 90, kBannerHeight });
    m_lotteryInfo->setFont(Font::systemFont(14));
    m_lotteryInfo->setTextColor(Color::whiteColor());
    m_lotteryInfo->setBackgroundColor(Color::clear());
    m_lotteryInfo->setNumberOfLines(2);
    m_lotteryTip->addSubview(m_lotteryInfo);
    m_lotteryIcon = std::make_shared<ImageView>(Rect { w + 12, 11, 60, 40 });
    m_lotteryIcon->setImage(Image::imageNamed("lottery-icon-6"));
}

void ScoreMallViewController::initData()
{
    // -1 means the rush timer has no ticker to drive; startTimer sets 0 when it finds one.
    m_rushTimerHelpCount = -1;
    m_giftArr = Json::array();
    m_activityProductArr = Json::array();
    // Both lists are asked for at once, whichever area shows, so switching areas needs no request
    // of its own.
    askActivityPage(m_activityPager.refresh());
    askExchangePage(m_exchangePager.refresh());
}

void ScoreMallViewController::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    AnalyticsClient::shared().beginLogPageView(kPageName);
    // Asked on each appearance, so a score changed on another screen is fetched on the way back.
    getUserScoreData();
    if (auto navigation = navigationController())
        navigation->setNavigationBarHidden(false, false);
    // A record whose draw or rush buy the product page started meanwhile draws its row busy.
    for (std::size_t i = 0; i < m_activityProductArr.size(); ++i)
        if (isRushBuySending(m_activityProductArr[i]))
            reloadActivityRow(static_cast<std::int64_t>(i), false);
}

void ScoreMallViewController::viewWillDisappear(bool animated)
{
    BaseViewController::viewWillDisappear(animated);
    AnalyticsClient::shared().endLogPageView(kPageName);
}

void ScoreMallViewController::viewDidDisappear(bool animated)
{
    BaseViewController::viewDidDisappear(animated);
    // Covered by a pushed or a presented screen the area stays live. Left for good it ends:
    // popped, or gone with its whole stack (the window shows another root, as after logging out).
    if (isGoneForGood())
        endLiveArea();
}

void ScoreMallViewController::didMoveToParentViewController(ViewController* parent)
{
    // A null parent means the screen has left its container. The area may already have been ended
    // by viewDidDisappear; endLiveArea allows the second call.
    BaseViewController::didMoveToParentViewController(parent);
    if (!parent)
        endLiveArea();
}

void ScoreMallViewController::backClick()
{
    // The timer stops as soon as the user goes back; the banner and the observer are left to
    // endLiveArea.
    stopTimer();
    BaseViewController::backClick();
}

void ScoreMallViewController::rightButtonClickAction() { openScreen("ExchangeRuleViewController"); }

void ScoreMallViewController::myGiftClickAction() { openScreen("MyOrderViewController"); }

void ScoreMallViewController::openScreen(const std::string& className, const Json& values)
{
    // Screens are opened by class name with their values as JSON, so this file needs no include
    // for them.
    AppSeams::shared().screens.push(*this, className, ScreenArgs(values), true);
}

// --- Score ---

void ScoreMallViewController::getUserScoreData()
{
    if (m_rankService)
        m_rankService->userRankOfSignedInUser();
}

void ScoreMallViewController::dataComplete(const Json& result, int tag)
{
    if (tag != RankService::kUserRankTag)
        return;
    if (ResponseEnvelope::hasSuccessResult(result)) {
        // A success without resultInfo leaves the last score standing.
        const Json& info = json::member(result, "resultInfo");
        if (json::isNull(info))
            return;
        m_userCurScore = json::intValue(info, "scoreNum");
        // Stored even if the screen has been left, because the shared amount is what
        // rushButtonClickAction compares with a draw's price. Only the label depends on the screen
        // still being in use.
        UserInfo::sharedUserInfo()->userScoreAmount = m_userCurScore;
        if (!hasBeenLeft())
            m_myScore->setText(format("%d", m_userCurScore));
    } else if (json::integerValue(result, "result") == 5 && !hasBeenLeft()) {
        ToastChannel::show("此账号已在其他手机登录，请退出重新登录！");
    }
}

void ScoreMallViewController::dataFailed(const Json&, int tag)
{
    if (tag != RankService::kUserRankTag || hasBeenLeft())
        return;
    endRefreshing();
    ToastChannel::show(kNetworkFailure);
}

// --- Lists ---

void ScoreMallViewController::endRefreshing()
{
    m_tableView->headerEndRefreshing();
    m_tableView->footerEndRefreshing();
}

void ScoreMallViewController::askActivityPage(const ListPager::Ask& ask)
{
    askPage(kActivityListPath, ask, &ScoreMallViewController::activityAnswered);
}

void ScoreMallViewController::askExchangePage(const ListPager::Ask& ask)
{
    askPage(kExchangeListPath, ask, &ScoreMallViewController::exchangeAnswered);
}

// Both lists load through here. The ask is captured by value and handed back with the answer, so
// pageAnswerUsable can tell a current answer from an outdated one. A null answer stands for a
// failed request.
void ScoreMallViewController::askPage(const char* path, const ListPager::Ask& ask, PageAnswered answered)
{
    HttpRequestData request;
    request.data["pageIndex"] = ask.page;
    std::weak_ptr<ViewController> weak = weak_from_this();
    VLBaseRequest::requestDictionaryWithPostURL(path, request.data,
        [weak, ask, answered](const Json& answer) {
            if (auto self = std::static_pointer_cast<ScoreMallViewController>(weak.lock()))
                (self.get()->*answered)(ask, &answer);
        },
        [weak, ask, answered] {
            if (auto self = std::static_pointer_cast<ScoreMallViewController>(weak.lock()))
                (self.get()->*answered)(ask, nullptr);
        });
}

void ScoreMallViewController::takeActivityRows(const Json& rows, bool replace)
{
    // Replacing the array makes the live area's stored positions stale. activityAnswered runs
    // timerDecision afterwards, which rebuilds them.
    if (replace)
        m_activityProductArr = Json::array();
    Json page = Json::array();
    for (const Json& row : rows) {
        if (!row.is_object())
            continue;
        Json copy = row;
        if (GiftInfo::isLottery(copy)) {
            Json names = GiftInfo::lotteryNames(copy);
            // lotteryNames is stored only when there are names, and the ticker starts at the first
            // one. Rows without the field stay out of the ticker's index list.
            if (!names.empty()) {
                copy["lotteryNames"] = std::move(names);
                copy["currentlotteryNameIndex"] = 0;
            }
        }
        page.push_back(std::move(copy));
    }
    ListPager::appendNew(m_activityProductArr, page, "id");
}

bool ScoreMallViewController::pageAnswerUsable(ListPager& pager, const ListPager::Ask& ask, const Json* answer)
{
    // An outdated answer is dropped without touching the spinners, which by now belong to a newer
    // request.
    if (!pager.isCurrent(ask))
        return false;
    if (hasBeenLeft() || !answer || !ResponseEnvelope::hasSuccessResult(*answer)) {
        // The pager hears of the failure before the check for a left screen, so the page does not
        // stay open in its books. A success that arrives after leaving is also booked as failed.
        pager.failed(ask);
        if (hasBeenLeft())
            return false;
        endRefreshing();
        showLoadingAnimation(false);
        // A failed request brings no answer, and so no failInfo to show.
        if (answer) {
            if (auto failInfo = json::text(*answer, "failInfo"); !failInfo.empty())
                ToastChannel::show(failInfo);
        }
        return false;
    }
    endRefreshing();
    showLoadingAnimation(false);
    const Json& rows = json::member(*answer, "resultInfo");
    // The pager gets the number of rows the service sent, before non-objects are filtered out;
    // anything but an array counts as 0.
    pager.received(ask, rows.is_array() ? rows.size() : 0);
    return true;
}

void ScoreMallViewController::activityAnswered(const ListPager::Ask& ask, const Json* answer)
{
    if (!pageAnswerUsable(m_activityPager, ask, answer))
        return;
    // The answer can be dereferenced here because pageAnswerUsable returns true only for one that
    // is not null.
    const Json& rows = json::member(*answer, "resultInfo");
    // An empty first page empties the area (its empty cell shows): those items are gone.
    if (rows.is_array() && !rows.empty()) {
        takeActivityRows(rows, ask.replaces);
    } else if (ask.replaces) {
        m_activityProductArr = Json::array();
    } else if (!m_activityProductArr.empty()) {
        // An empty further page leaves the list as it is. The text appears only if something is
        // already listed.
        ToastChannel::show(Bundle::localizedString("TOAST_NO_MORE_DATA", ""));
    }
    if (m_currentContentIsActivityArea) {
        // A full reload must not play the ticker's animation; lotteryTask asks for it row by row.
        m_showAnimation = false;
        m_tableView->reloadData();
    }
    // Runs last because it reads the rows just taken. A row with leftTime 30 and canBuy set starts
    // the one-second timer here.
    timerDecision();
}

void ScoreMallViewController::exchangeAnswered(const ListPager::Ask& ask, const Json* answer)
{
    if (!pageAnswerUsable(m_exchangePager, ask, answer))
        return;
    const Json& rows = json::member(*answer, "resultInfo");
    if (rows.is_array() && !rows.empty()) {
        if (ask.replaces)
            m_giftArr = Json::array();
        Json page = Json::array();
        // Rows that are not objects are left out, so clickCellAtIndexPath and the cells find a
        // record at every position.
        for (const Json& row : rows)
            if (row.is_object())
                page.push_back(row);
        ListPager::appendNew(m_giftArr, page, "id");
    } else if (ask.replaces) {
        m_giftArr = Json::array();
    } else if (!m_giftArr.empty()) {
        ToastChannel::show(Bundle::localizedString("TOAST_NO_MORE_DATA", ""));
    }
    // While the activity area shows, the new gifts wait in m_giftArr; btnAreaClickAction reloads
    // the table on the switch.
    if (!m_currentContentIsActivityArea)
        m_tableView->reloadData();
}

void ScoreMallViewController::headerRefreshing()
{
    if (m_currentContentIsActivityArea)
        askActivityPage(m_activityPager.refresh());
    else
        askExchangePage(m_exchangePager.refresh());
}

void ScoreMallViewController::footerRefreshing()
{
    // The pager is picked by the visible area, and so is the request below; mixing them would book
    // one list's page on the other.
    ListPager& pager = m_currentContentIsActivityArea ? m_activityPager : m_exchangePager;
    auto ask = pager.loadMore();
    // Refused while a page loads: only the footer stops, a refresh's header still spins.
    if (!ask)
        m_tableView->footerEndRefreshing();
    else if (m_currentContentIsActivityArea)
        askActivityPage(*ask);
    else
        askExchangePage(*ask);
}

// --- Table ---

int ScoreMallViewController::numberOfRowsInSection(TableView&, int)
{
    // The exchange area is a single row whose cell lays out the whole gift array. An empty
    // activity list also has one row, for the empty cell.
    if (!m_currentContentIsActivityArea)
        return 1;
    return m_activityProductArr.empty() ? 1 : static_cast<int>(m_activityProductArr.size());
}

std::optional<double> ScoreMallViewController::heightForHeaderInSection(TableView&, int) { return 50; }

// The area buttons serve as the section header; its height of 50 matches the bar built in
// loadLayout.
std::shared_ptr<View> ScoreMallViewController::viewForHeaderInSection(TableView&, int) { return m_tagButtonView; }

std::optional<double> ScoreMallViewController::heightForRowAtIndexPath(TableView&, const IndexPath&)
{
    const bool empty = m_currentContentIsActivityArea ? m_activityProductArr.empty() : m_giftArr.empty();
    // The empty cell takes the rest of the screen: on a 667 point screen 667 - 120 - 64 = 483.
    if (empty)
        return Screen::main().size().height - 120 - 64;
    if (m_currentContentIsActivityArea)
        return static_cast<double>(m_originalRowHeight);
    // This cell is kept for measuring and is not handed to the table.
    if (!m_modeCell)
        m_modeCell = VLMallExchangeProductCell::fromNib();
    return m_modeCell->caculateCellHeightWithData(m_giftArr);
}

std::shared_ptr<TableViewCell> ScoreMallViewController::cellForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath)
{
    const bool empty = m_currentContentIsActivityArea ? m_activityProductArr.empty() : m_giftArr.empty();
    if (empty) {
        // One empty cell serves both areas and is kept for the next time a list is empty.
        if (!m_emptyCell) {
            m_emptyCell = ActivityEmptyCell::fromNib();
            m_emptyCell->setSelectionStyle(TableViewCellSelectionStyle::None);
        }
        return m_emptyCell;
    }
    if (!m_currentContentIsActivityArea) {
        auto cell = std::dynamic_pointer_cast<VLMallExchangeProductCell>(tableView.dequeueReusableCellWithIdentifier(VLMallExchangeProductCell::kNibName));
        if (!cell)
            cell = VLMallExchangeProductCell::fromNib();
        cell->setSelectionStyle(TableViewCellSelectionStyle::None);
        cell->setDelegate(std::static_pointer_cast<ScoreMallViewController>(shared_from_this()));
        cell->initWithData(m_giftArr);
        return cell;
    }
    auto cell = std::dynamic_pointer_cast<VLMallActivityProductCell>(tableView.dequeueReusableCellWithIdentifier(VLMallActivityProductCell::kReuseIdentifier));
    if (!cell)
        cell = VLMallActivityProductCell::initWithReuseIndentifier(VLMallActivityProductCell::kReuseIdentifier);
    std::weak_ptr<ViewController> weak = weak_from_this();
    auto action = [weak](void (ScoreMallViewController::*method)(Button&)) {
        return [weak, method](Control& sender) {
            if (auto mall = std::static_pointer_cast<ScoreMallViewController>(weak.lock()))
                ((*mall).*method)(static_cast<Button&>(sender));
        };
    };
    // The tag carries the row to the tap handlers. A reused cell still has the handlers of its
    // earlier use, so they are removed first; otherwise one tap would run the action several
    // times.
    cell->rushButton->setTag(indexPath.row);
    cell->rushButton->removeTarget(nullptr);
    cell->rushButton->addTarget(action(&ScoreMallViewController::rushButtonClickAction), ControlEvent::TouchUpInside);
    cell->rightTagButton->setTag(indexPath.row);
    cell->rightTagButton->removeTarget(nullptr);
    cell->rightTagButton->addTarget(action(&ScoreMallViewController::showTagTips), ControlEvent::TouchUpInside);
    if (const Json* row = activityRow(indexPath.row)) {
        cell->setData(*row, indexPath, m_showAnimation);
        // A draw or rush buy under way keeps its button off, however often the row is drawn again.
        if (isRushBuySending(*row))
            cell->rushButton->setEnabled(false);
    }
    return cell;
}

void ScoreMallViewController::didSelectRowAtIndexPath(TableView&, const IndexPath& indexPath)
{
    if (!m_currentContentIsActivityArea)
        return;
    const Json* row = activityRow(indexPath.row);
    if (!row)
        return;
    // giftType tells the product page where the record comes from: 1 for a draw, 2 for a rush buy
    // and, from clickCellAtIndexPath, 0 for an exchange gift.
    ScreenArgs args(Json { { "giftInfo", *row }, { "giftType", GiftInfo::isLottery(*row) ? 1 : 2 } });
    AppSeams::shared().screens.push(*this, "GiftDetailViewController", args, true);
}

void ScoreMallViewController::clickCellAtIndexPath(const IndexPath& indexPath)
{
    const auto index = static_cast<std::size_t>(indexPath.row);
    if (index >= m_giftArr.size())
        return;
    openScreen("GiftDetailViewController", Json { { "giftInfo", m_giftArr[index] }, { "giftType", 0 } });
}

std::string ScoreMallViewController::sendKeyOf(const Json& row)
{
    // The kind of send is part of the key. Starting a send and finding its row in sendEnded both
    // use this key, so they have to build it the same way.
    return GiftInfo::sendKey(GiftInfo::isLottery(row) ? "lotteryDraw" : "rushBuy", row);
}

std::string ScoreMallViewController::recordKey(const Json& row) { return GiftInfo::recordId(row); }

std::int64_t ScoreMallViewController::activityIndexOf(const std::string& key) const
{
    for (std::size_t i = 0; i < m_activityProductArr.size(); ++i)
        if (recordKey(m_activityProductArr[i]) == key)
            return static_cast<std::int64_t>(i);
    // -1 for a record no longer listed; activityRow turns it into null, so callers can pass the
    // result straight on.
    return -1;
}

// Returns a pointer into the array, good only until the array is replaced or grows. Code that
// waits for an answer copies the record instead.
Json* ScoreMallViewController::activityRow(std::int64_t index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= m_activityProductArr.size())
        return nullptr;
    return &m_activityProductArr[static_cast<std::size_t>(index)];
}

void ScoreMallViewController::reloadActivityRow(std::int64_t index, bool animateTicker)
{
    // While the exchange area shows there is no such row to reload. The changed record stays in
    // the array and is drawn when the table next reloads.
    if (!m_currentContentIsActivityArea || !activityRow(index))
        return;
    // cellForRowAtIndexPath reads this flag when it fills the cell, so it has to be set before the
    // reload.
    m_showAnimation = animateTicker;
    m_tableView->reloadRowsAtIndexPaths({ IndexPath::forRow(static_cast<int>(index), 0) }, TableViewRowAnimation::None);
}

// --- Area switch and tips ---

void ScoreMallViewController::btnAreaClickAction(Button& sender)
{
    // The area is told by which button was pressed, so initUiView can call this handler itself to
    // open the exchange area.
    m_currentContentIsActivityArea = &sender == m_btnActivityArea.get();
    const double w = Screen::main().size().width;
    const bool activity = m_currentContentIsActivityArea;
    std::weak_ptr<ViewController> weak = weak_from_this();
    ViewAnimation::animate(0.3, 0, 0, [weak, activity, w] {
        auto self = std::static_pointer_cast<ScoreMallViewController>(weak.lock());
        if (!self)
            return;
        self->m_btnActivityArea->setTitleColor(activity ? Color::black() : kAreaGrey, ControlState::Normal);
        self->m_btnExchangeArea->setTitleColor(activity ? kAreaGrey : Color::black(), ControlState::Normal);
        Rect line = self->m_bottomLine->frame();
        // The right half is w / 2 further on: on a 375 point screen the line goes from 53 to 53 +
        // 187.5 = 240.5.
        line.origin.x = static_cast<double>(self->m_bottomLineX) + (activity ? 0 : w / 2);
        self->m_bottomLine->setFrame(line);
    });
    m_showAnimation = false;
    m_tableView->reloadData();
}

void ScoreMallViewController::showTagTips(Button& sender)
{
    // The open tip is remembered in the record, not the cell, so it survives reloads and cell
    // reuse. The value flips between 0 and 1.
    Json* row = activityRow(sender.tag());
    if (!row)
        return;
    (*row)["showTip"] = json::boolValue(*row, "showTip") ? 0 : 1;
    reloadActivityRow(sender.tag(), false);
}

void ScoreMallViewController::showAlert(const std::string& message)
{
    auto alert = std::make_shared<AlertView>("提示", message, std::weak_ptr<AlertViewDelegate>(), "知道了");
    alert->show();
}

// --- Draw and rush buy ---

void ScoreMallViewController::rushButtonClickAction(Button& sender)
{
    const std::int64_t index = sender.tag();
    const Json* row = activityRow(index);
    if (!row)
        return;
    if (!UITool::checkIfUserBindAccount("请先绑定手机号码！", shared_from_this()))
        return;
    // One draw or rush buy per record until its answer, from this list or the product page,
    // whatever reloads or reuses its row meanwhile; and one draw of the list at a time, until a
    // second after its answer.
    if (GiftInfo::isLottery(*row)) {
        if (isRushBuySending(*row) || isLotteryThreadRunning())
            return;
        // Compared with the shared score, not the label: with 100 points and a pscore of 200 the
        // draw stops here, before a ticket is taken.
        if (UserInfo::sharedUserInfo()->userScoreAmount < json::integerValue(*row, "pscore")) {
            showAlert("您的账户可使用的积分不足！");
            return;
        }
        // The ticket comes after the checks, because one taken without a request would leave the
        // record busy. No ticket means that nothing is sent.
        if (auto ticket = SendLedger::shared().start(sendKeyOf(*row))) {
            // Turns the button off at once. Later redraws get the same state from
            // isRushBuySending.
            sender.setEnabled(false);
            m_isLotteryThreadRunning = true;
            lotteryDraw(index, *ticket);
        }
        return;
    }
    // A positive leftTime on a row that can be bought means the rush has not begun. Once the
    // countdown has reached -1 or 0 the tap goes through.
    if (json::boolValue(*row, "canBuy") && json::integerValue(*row, "leftTime") > 0) {
        showAlert("亲，活动还没开始哦！");
        return;
    }
    auto ticket = SendLedger::shared().start(sendKeyOf(*row));
    if (!ticket)
        return;
    sender.setEnabled(false);
    rushBuy(index, *ticket);
}

void ScoreMallViewController::lotteryDraw(std::int64_t index, const SendLedger::Ticket& ticket)
{
    // A copy, since the array may be replaced before the answer comes. The caller has just checked
    // that the index has a row.
    const Json row = *activityRow(index);
    HttpRequestData request;
    request.data["productId"] = json::member(row, "productId");
    request.data["id"] = json::member(row, "id");
    // The count reaches this product's row, wherever it is by then, and the product page.
    std::weak_ptr<ViewController> weak = weak_from_this();
    SendLedger::post(ticket, kLotteryDrawPath, request.data, [weak, row](const Json* answer) {
        // Told before the screen is looked up, so the product page hears of the draw even if this
        // screen is gone.
        GiftInfo::tellDrawn(row, answer);
        if (auto self = std::static_pointer_cast<ScoreMallViewController>(weak.lock()))
            self->lotteryAnswered(answer);
    });
}

void ScoreMallViewController::lotteryAnswered(const Json* answer)
{
    if (!answer) {
        // No answer means no cool-down, so the flag is cleared here; otherwise the list would take
        // no further draw.
        m_isLotteryThreadRunning = false;
        ToastChannel::show(kNetworkFailure);
        return;
    }
    // Asked even if the screen has been left, because the answer also updates the shared score.
    getUserScoreData();
    // The list takes no draw for a second after an answer.
    m_drawCoolDown.start(seconds(1.0), std::weak_ptr<ScoreMallViewController>(std::static_pointer_cast<ScoreMallViewController>(shared_from_this())),
        &ScoreMallViewController::endDrawCoolDown);
    if (hasBeenLeft())
        return;
    // The row's count and won order came through the road of record changes (giftChanged).
    const bool won = answer->is_object() && ResponseEnvelope::hasSuccessResult(*answer);
    if (won) {
        const Json orderId = json::member(json::member(*answer, "resultInfo"), "orderId");
        // A number of its own ties each winning tip to its order, so with several tips open
        // lotterySuccess still finds the right one.
        const std::int64_t win = ++m_lastWin;
        m_wonOrders[win] = orderId;
        auto tip = VLLotteryTipView::initWithLotteryResult(true, win);
        tip->setDelegate(std::static_pointer_cast<ScoreMallViewController>(shared_from_this()));
        tip->show();
    } else {
        // A lost draw has no order to open, so its tip gets no delegate.
        VLLotteryTipView::initWithLotteryResult(false)->show();
    }
}

void ScoreMallViewController::giftChanged(const RecordChanges::Change& change)
{
    if (change.what != RecordChanges::What::Counted)
        return;
    // The record is looked up by id because its position may have changed since the draw. If it is
    // no longer listed, the change is ignored.
    const std::int64_t index = activityIndexOf(change.id);
    Json* row = activityRow(index);
    if (!row)
        return;
    (*row)["pnum"] = json::member(change.values, "pnum");
    // Only a change that carries an orderId writes it, so a later draw without a win does not wipe
    // an earlier order.
    if (change.values.contains("orderId"))
        (*row)["orderId"] = change.values["orderId"];
    reloadActivityRow(index, false);
}

void ScoreMallViewController::endDrawCoolDown()
{
    m_drawCoolDown.stop();
    // Lets the next draw through, a second after the answer that started the cool-down.
    m_isLotteryThreadRunning = false;
}

void ScoreMallViewController::lotterySuccess(std::int64_t tag)
{
    auto won = m_wonOrders.find(tag);
    if (won == m_wonOrders.end())
        return;
    // Copied before the erase, which destroys the stored value. Once the entry is gone, a second
    // call with the same tag opens nothing.
    const Json orderId = won->second;
    m_wonOrders.erase(won);
    openScreen("CheckOrderViewController", Json { { "orderId", orderId }, { "orderType", 1 } });
}

void ScoreMallViewController::rushBuy(std::int64_t index, const SendLedger::Ticket& ticket)
{
    // The copy serves twice: for the request's ids, and as the giftInfo that the order screen
    // gets, in the state it had at the tap.
    const Json row = *activityRow(index);
    HttpRequestData request;
    request.data["productId"] = json::member(row, "productId");
    request.data["id"] = json::member(row, "id");
    std::weak_ptr<ViewController> weak = weak_from_this();
    SendLedger::post(ticket, kRushBuyPath, request.data, [weak, row](const Json* answer) {
        if (auto self = std::static_pointer_cast<ScoreMallViewController>(weak.lock()))
            self->rushBuyAnswered(row, answer);
    });
}

void ScoreMallViewController::sendEnded(const std::string& key)
{
    // The record's row, wherever it is now, draws its button from the ledger again.
    for (std::size_t i = 0; i < m_activityProductArr.size(); ++i)
        if (sendKeyOf(m_activityProductArr[i]) == key)
            reloadActivityRow(static_cast<std::int64_t>(i), false);
}

// Leaves the button alone, since sendEnded redraws it from the ledger. A success opens the order
// screen, a refusal shows its failInfo, and an answer that is not an object gives an alert with an
// empty message.
void ScoreMallViewController::rushBuyAnswered(const Json& row, const Json* answer)
{
    if (hasBeenLeft())
        return;
    if (!answer)
        ToastChannel::show(kNetworkFailure);
    else if (answer->is_object() && ResponseEnvelope::hasSuccessResult(*answer))
        openScreen("CheckOrderViewController", Json { { "giftInfo", row }, { "productType", 2 }, { "needMoney", false } });
    else
        showAlert(answer->is_object() ? json::text(*answer, "failInfo") : std::string());
}

void ScoreMallViewController::refreshLotteryData(std::int64_t productId, const Json& joinNumber)
{
    for (std::size_t i = 0; i < m_activityProductArr.size(); ++i) {
        // Matches on productId, not on the record's id that the other lookups use, and stops at
        // the first row that fits.
        if (json::integerValue(m_activityProductArr[i], "productId") != productId)
            continue;
        m_activityProductArr[i]["pnum"] = joinNumber;
        reloadActivityRow(static_cast<std::int64_t>(i), false);
        return;
    }
}

}
