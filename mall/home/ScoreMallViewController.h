// ScoreMallViewController: the score mall's home. The user's score on top; below two area buttons
// either the activity area (lottery items drawn for score, rush-buy items that open when their
// countdown has run out) or the exchange area (a grid of items for score, or score plus money). Both
// lists load at once, a page at a time. While the screen lives its activity area is kept live by one
// timer on a thread of its own (the 1 s countdown, which also steps the winner ticker every fifth
// tick, or the 5 s ticker alone) and pushed lottery wins slide in as a banner, one after another.
// The timer and the banner go on under pushed and presented screens and end when the screen leaves
// its stack or its stack leaves the window (logging out). A record's draw or rush buy is one send of
// the app's ledger, shared with the product page, its button off whatever reloads the row; a draw's
// answer holds every draw of the list for a second, and a won prize is claimed for the record won.
//
//     auto mall = std::make_shared<ScoreMallViewController>();           // the activity area
//     auto mall = ScoreMallViewController::initWithShowExchangeArea(true);
#pragma once

#include "mall/product/MallDelegates.h"

#include "core/network/BaseServiceDelegate.h"
#include "core/network/ListPager.h"
#include "core/network/RecordChanges.h"
#include "core/network/SendLedger.h"
#include "mall/product/GiftInfo.h"
#include "widgets/screens/BaseViewController.h"
#include "widgets/screens/ScreenRoles.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vorlo {

class ActivityEmptyCell;
class Button;
class ImageView;
class Label;
class RankService;
class RunLoopThread;
class TableView;
class VLMallExchangeProductCell;

class ScoreMallViewController : public BaseViewController,
                                public ScoreMallScreen,
                                public TableViewDataSource,
                                public TableViewDelegate,
                                public BaseServiceDelegate,
                                public VLMallExchangeProductCellClickDelegate,
                                public VLLotteryTipViewDelegate,
                                public ListPagerOwner {
public:
    static constexpr const char* kPageName = "积分商城首页";
    static constexpr const char* kNetworkFailure = "数据获取失败，请检查网络连接";
    static constexpr const char* kActivityListPath = "app/creditMall/raffleInstantProductList";
    static constexpr const char* kExchangeListPath = "app/creditMall/exchangeProductList";
    static constexpr const char* kLotteryDrawPath = "app/creditMall/lotteryDraw";
    static constexpr const char* kRushBuyPath = "app/creditMall/productRushBuy";
    static constexpr double kBannerHeight = 60;

    ScoreMallViewController();
    static std::shared_ptr<ScoreMallViewController> initWithShowExchangeArea(bool showExchangeArea);
    ~ScoreMallViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void didMoveToParentViewController(ViewController* parent) override;
    void backClick() override;
    void rightButtonClickAction() override;

    // Actions of the layout's buttons and of the rows.
    void btnAreaClickAction(Button& sender);
    void myGiftClickAction();
    void rushButtonClickAction(Button& sender);
    void showTagTips(Button& sender);
    void headerRefreshing();
    void footerRefreshing();

    void clickCellAtIndexPath(const IndexPath& indexPath) override;
    void lotterySuccess(std::int64_t tag) override;
    void refreshLotteryData(std::int64_t productId, const Json& joinNumber);
    // A draw counted from any screen shows its count (and a won order) on the product's row.
    void giftChanged(const RecordChanges::Change& change);
    void dataComplete(const Json& result, int tag) override;
    void dataFailed(const Json& error, int tag) override;

    int numberOfRowsInSection(TableView& tableView, int section) override;
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;
    std::optional<double> heightForHeaderInSection(TableView& tableView, int section) override;
    std::shared_ptr<View> viewForHeaderInSection(TableView& tableView, int section) override;
    void didSelectRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;

    // The live area (timer thread and banner).
    bool checkIfNeedStartRushTimer();
    bool checkIfNeedStartLotteryTimer();
    void startTimer(bool rush);
    void stopTimer();
    void dealPushLotteryInfo(const Notification& notification);
    void showLotteryInfoView();
    void dismissLotteryInfoView();
    // Whether a banner shows or pauses after showing.
    bool isBannerBusy() const { return m_bannerTask.has_value(); }

    // State for tests and the screens the mall opens.
    bool showActivityArea() const { return m_showActivityArea; }
    bool currentContentIsActivityArea() const { return m_currentContentIsActivityArea; }
    std::int32_t userCurScore() const { return m_userCurScore; }
    std::int64_t originalRowHeight() const { return m_originalRowHeight; }
    std::int64_t bottomLineX() const { return m_bottomLineX; }
    // The page each list asks next.
    std::int64_t exchangePage() const { return m_exchangePager.nextPage(); }
    std::int64_t activityPage() const { return m_activityPager.nextPage(); }
    // The pager of the area shown.
    const ListPager& listPager() const override { return m_currentContentIsActivityArea ? m_activityPager : m_exchangePager; }
    const Json& giftArr() const { return m_giftArr; }
    const Json& activityProductArr() const { return m_activityProductArr; }
    const std::vector<std::int64_t>& leftTimeIndexArr() const { return m_leftTimeIndexArr; }
    const std::vector<std::int64_t>& lotteryPlayIndexArr() const { return m_lotteryPlayIndexArr; }
    std::int64_t rushTimerHelpCount() const { return m_rushTimerHelpCount; }
    bool isTimerRunning() const { return m_rushTimer != nullptr; }
    // The interval of the running timer (1 s or 5 s), 0 for none.
    double timerInterval() const { return m_rushTimer ? m_timerInterval : 0; }
    // Whether the draw or rush buy of an activity record is out, from this list or the product page.
    bool isRushBuySending(const Json& row) const { return SendLedger::shared().isBusy(sendKeyOf(row)); }
    // The second after a draw's answer, in which the list takes no draw.
    bool isDrawCoolingDown() const { return m_drawCoolDown.isRunning(); }
    // A draw of this list is out or cooling: every lottery button of the list waits for it.
    bool isLotteryThreadRunning() const { return m_isLotteryThreadRunning; }
    // The ledger's key of what an activity record's button sends: its draw or its rush buy.
    static std::string sendKeyOf(const Json& row);
    // What names an activity record in the mall's requests: its product and entry.
    static std::string recordKey(const Json& row);
    // Whether a list page has been asked and not answered yet.
    bool isListLoading() const { return m_activityPager.isLoading() || m_exchangePager.isLoading(); }
    const std::deque<std::string>& pushLotteryInfoArr() const { return m_pushLotteryInfoArr; }
    const std::shared_ptr<TableView>& tableView() const { return m_tableView; }
    const std::shared_ptr<Label>& myScore() const { return m_myScore; }
    const std::shared_ptr<Button>& btnActivityArea() const { return m_btnActivityArea; }
    const std::shared_ptr<Button>& btnExchangeArea() const { return m_btnExchangeArea; }
    const std::shared_ptr<View>& bottomLine() const { return m_bottomLine; }
    const std::shared_ptr<Button>& myGiftButton() const { return m_myGiftButton; }
    const std::shared_ptr<View>& lotteryTip() const { return m_lotteryTip; }
    const std::shared_ptr<Label>& lotteryInfo() const { return m_lotteryInfo; }
    const std::shared_ptr<ImageView>& lotteryIcon() const { return m_lotteryIcon; }

private:
    void initUiView();
    void loadLayout();
    void initData();
    void getUserScoreData();
    void activityAnswered(const ListPager::Ask& ask, const Json* answer);
    void exchangeAnswered(const ListPager::Ask& ask, const Json* answer);
    // Asks one list's page; its answer or failure goes to `answered` while the ask is current.
    using PageAnswered = void (ScoreMallViewController::*)(const ListPager::Ask&, const Json*);
    void askPage(const char* path, const ListPager::Ask& ask, PageAnswered answered);
    void askActivityPage(const ListPager::Ask& ask);
    void askExchangePage(const ListPager::Ask& ask);
    // A list page's answer, on the screen still shown: refreshing ends, and a failure or a refusal
    // (its text shown) gives nothing to take, leaving the list where it was.
    bool pageAnswerUsable(ListPager& pager, const ListPager::Ask& ask, const Json* answer);
    void endRefreshing();
    void takeActivityRows(const Json& rows, bool replace);
    void timerDecision();
    void reloadActivityRow(std::int64_t index, bool animateTicker);
    void lotteryDraw(std::int64_t row, const SendLedger::Ticket& ticket);
    void lotteryAnswered(const Json* answer);
    void endDrawCoolDown();
    void rushBuy(std::int64_t row, const SendLedger::Ticket& ticket);
    // A draw or rush buy of the ledger has ended, from this list or the product page.
    void sendEnded(const std::string& key);
    void rushBuyAnswered(const Json& row, const Json* answer);
    // The index of the activity record named by `key` now, or -1.
    std::int64_t activityIndexOf(const std::string& key) const;
    void openScreen(const std::string& className, const Json& values = Json::object());
    Json* activityRow(std::int64_t index);
    void showAlert(const std::string& message);
    // The banner's next step `delay` seconds from now, in place of any pending one.
    void scheduleBanner(double delay, void (ScoreMallViewController::*step)());
    // Ends the timer thread and the banner (the screen has been left).
    void endLiveArea();
    // Whether the screen has left its stack, or its stack the window, for good: covered by a
    // pushed or a presented screen it has not.
    bool isGoneForGood() const;
    // Ends the live area when the screen is gone for good; says whether it has ended.
    bool endLiveAreaIfGone();

    // The timer thread's steps, run on the main loop through the thread's hand-off.
    void rushTask();
    void rushTaskHelper();
    void lotteryTask();

    std::int32_t m_userCurScore { 0 };
    ListPager m_exchangePager;
    ListPager m_activityPager;
    std::shared_ptr<ActivityEmptyCell> m_emptyCell;
    std::shared_ptr<VLMallExchangeProductCell> m_modeCell;
    bool m_showActivityArea { true };
    bool m_currentContentIsActivityArea { true };
    std::int64_t m_originalRowHeight { 0 };
    std::int64_t m_bottomLineX { 0 };
    Json m_giftArr;
    Json m_activityProductArr;
    std::vector<std::int64_t> m_leftTimeIndexArr;
    std::vector<std::int64_t> m_lotteryPlayIndexArr;
    std::unique_ptr<RunLoopThread> m_rushTimer;
    double m_timerInterval { 0 };
    std::int64_t m_rushTimerHelpCount { -1 };
    std::deque<std::string> m_pushLotteryInfoArr;
    bool m_showAnimation { false };
    // Runs for the second after a draw's answer.
    ScreenTimer m_drawCoolDown;
    bool m_isLotteryThreadRunning { false };
    // The orders of the wins whose tip is up, by the tip's tag: the claim is for the won record,
    // whatever the list under the tip shows by then.
    std::map<std::int64_t, Json> m_wonOrders;
    std::int64_t m_lastWin { 0 };
    bool m_liveAreaEnded { false };
    // The banner's one pending step: its slide-out, or the end of the pause after it.
    std::optional<RunLoop::TaskId> m_bannerTask;
    ObserverToken m_lotteryObserver;
    ObserverToken m_sendsWatch;
    ObserverToken m_giftChanges;

    std::shared_ptr<Label> m_myScore;
    std::shared_ptr<View> m_giftHeader;
    std::shared_ptr<Button> m_myGiftButton;
    std::shared_ptr<Button> m_btnActivityArea;
    std::shared_ptr<Button> m_btnExchangeArea;
    std::shared_ptr<View> m_bottomLine;
    std::shared_ptr<View> m_tagButtonView;
    std::shared_ptr<TableView> m_tableView;
    std::shared_ptr<RankService> m_rankService;
    std::shared_ptr<View> m_lotteryTip;
    std::shared_ptr<Label> m_lotteryInfo;
    std::shared_ptr<ImageView> m_lotteryIcon;
};

}
