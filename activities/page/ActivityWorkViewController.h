// ActivityWorkViewController: the page of one class activity: its card and counters in the header,
// then three tabs: the description (HTML in a web view), all works page by page in the chosen order
// with a page button and a page jumper, and the award works (activity over) or the hot works. A
// join bar while the activity runs and the user may take part; praise, comment, collect, share and
// the author's works on each work; the user's own works and the activity messages (with the unread
// badge) from the navigation bar.
//
//     auto page = std::make_shared<ActivityWorkViewController>(activityDictionary);
//     navigation->pushViewController(page, true);
#pragma once

#include "activities/ActivityMode.h"
#include "activities/works/ActivityWorkBaseViewController.h"

#include "core/network/BaseServiceDelegate.h"
#include "widgets/popups/ActivityFloorSelectDelegate.h"
#include "widgets/screens/ScreenTimer.h"

#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "platform/ui/WebView.h"
#include "platform/ui/WebViewDelegate.h"
#include "widgets/screens/ScreenRoles.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vorlo {

class ActivityDealService;
class ActivityDetailService;
class ActivityEmptyCell;
class ActivityFloorView;
class ActivityIndicatorView;
class ActivityMessageService;
class ActivityService;
class ActivityWorkCell;
class ActivityWorkHeadView;
class ActivityWorkServoce;
class Button;
class Label;
class RecommandPositionCell;
class TableView;

class ActivityWorkViewController : public ActivityWorkBaseViewController,
                                   public ActivityPageScreen,
                                   public TableViewDataSource,
                                   public TableViewDelegate,
                                   public WebViewDelegate,
                                   public ActivityFloorSelectDelegate,
                                   public BaseServiceDelegate {
public:
    static constexpr const char* kNetworkFailure = "数据获取失败，请检查网络连接";
    static constexpr const char* kPageName = "Vorlo活动";
    static constexpr int detailsTab = 0;
    static constexpr int allWorksTab = 1;
    static constexpr int thirdTab = 2;
    static constexpr double emptyRowHeight = 300;

    // An activity or work dictionary; anything else opens the page without an activity.
    explicit ActivityWorkViewController(const Json& activityInfo);
    ~ActivityWorkViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void backClick() override;

    void tabButtonClickAction(Button& sender);
    void typeButtonClickAction(Button& sender);
    void tableHeaderRefresh() override;
    void tableFooterLoad() override;

    // Cell buttons; the sender's tag is the row.
    void praiseAction(Button& sender);
    void commentAction(Button& sender);
    void collectAction(Button& sender);
    void shareAction(Button& sender);
    void userAction(Button& sender);
    // The recommend slot's buttons and its one-second countdown.
    void catchAction();
    void ruleAction();
    void countdownTick();

    void selectPageId(int page) override;
    void webViewDidFinishLoad(WebView& webView) override;
    void scrollViewDidEndDecelerating(ScrollView& scrollView) override;

    int numberOfRowsInSection(TableView& tableView, int section) override;
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;

    void dataComplete(const Json& result, int tag) override;
    void dataFailed(const Json& error, int tag) override;

    // What each description web view answers to scripts; without one the page estimates the height
    // of the description's text.
    void setDescriptionScriptResponder(WebView::ScriptResponder responder) { m_scriptResponder = std::move(responder); }

    const std::optional<ActivityMode>& activityMode() const { return m_activityMode; }
    const std::shared_ptr<TableView>& table() const { return m_table; }
    const std::shared_ptr<ActivityWorkHeadView>& workHeadView() const { return m_workHeadView; }
    const std::shared_ptr<Button>& pageButton() const { return m_pageButton; }
    const std::shared_ptr<ActivityFloorView>& floorView() const { return m_floorView; }
    const std::shared_ptr<View>& joinBgView() const { return m_joinBgView; }
    const std::shared_ptr<Button>& joinButton() const { return m_joinButton; }
    const std::shared_ptr<Button>& right2Btn() const { return m_right2Btn; }
    const std::shared_ptr<Label>& unReadCount() const { return m_unReadCount; }
    const std::shared_ptr<WebView>& preWebView() const { return m_preWebView; }
    int tabButtonIndex() const { return m_tabButtonIndex; }
    long long sortType() const { return m_sortType; }
    long long totalPageNum() const { return m_totalPageNum; }
    bool noData() const { return m_noData; }
    double detailHeight() const { return m_detailHeight; }
    bool isDetailInfoFinishLoad() const { return m_isDetailInfoFinishLoad; }
    const std::string& messageLastUpdateTime() const { return m_messageLastUpdateTime; }
    long long recommendLeftTime() const { return m_recommendLeftTime; }
    const std::shared_ptr<RecommandPositionCell>& recommandCell() const { return m_recommandCell; }
    bool isCountingDown() const { return m_timer.isRunning(); }

    // The hot list's slot record.
    static bool isSlot(const Json& record);

private:
    std::shared_ptr<ActivityWorkViewController> self();
    std::shared_ptr<BaseServiceDelegate> carrier(Json sent);
    Json* rowWork(int row);
    bool isWorkTab() const { return m_tabButtonIndex != detailsTab; }
    bool isOver() const { return m_activityMode && m_activityMode->isOver == 1; }
    bool showsJoinBar() const { return m_activityMode && m_activityMode->isOver == 0 && m_activityMode->mayJoin(); }
    bool isMine(const Json& work) const;
    void wireHeader();
    void buildTable();
    void addNavigationButtons();
    // The description from the record's HTML; without it the detail is asked when `askDetail` and
    // no detail request is under way.
    void preloadWebview(bool askDetail = true);
    void addJoinButton();
    void placePageButton();
    void titlePageButton(long long page);
    void resetList();
    void endRefreshing();
    // The list of the tab and sort shown now, from its first page, moving on by its tab's rule.
    void refreshTab();
    Json listQuery() const;
    void loadPhotoData(const ListPager::Ask& ask);
    void askUnreadCount();
    void openJoin();
    void openMessages();
    void openMyWorks();
    void showFloorView();

    void detailAnswered(const Json& result);
    void listAnswered(const Json& result, int tag);
    void workListAnswered(const ListPager::Ask& ask, const Json& result);
    void awardListAnswered(const ListPager::Ask& ask, const Json& result);
    void hotListAnswered(const ListPager::Ask& ask, const Json& result);
    void unreadAnswered(const Json& result);
    void markAnswered(const Json& result, bool collect);
    void placeSlot(Json slot);
    std::shared_ptr<TableViewCell> slotCell(const Json& slot);
    void slotCheckAnswered(const Json& result);
    void showSlotTime();

    std::optional<ActivityMode> m_activityMode;
    std::shared_ptr<ActivityWorkHeadView> m_workHeadView;
    std::shared_ptr<TableView> m_table;
    std::shared_ptr<Button> m_pageButton;
    std::shared_ptr<ActivityFloorView> m_floorView;
    std::shared_ptr<View> m_joinBgView;
    std::shared_ptr<Button> m_joinButton;
    std::shared_ptr<ActivityEmptyCell> m_emptyCell;
    std::shared_ptr<ActivityWorkCell> m_cellMode;
    std::shared_ptr<ActivityIndicatorView> m_activityView;
    std::shared_ptr<WebView> m_preWebView;
    std::shared_ptr<Button> m_right2Btn;
    std::shared_ptr<Label> m_unReadCount;
    std::shared_ptr<ActivityDetailService> m_detailService;
    std::shared_ptr<ActivityMessageService> m_messageService;
    WebView::ScriptResponder m_scriptResponder;

    int m_tabButtonIndex { allWorksTab };
    int m_typeButtonIndex { 0 };
    long long m_sortType { 3 };
    long long m_totalPageNum { 0 };
    bool m_noData { false };
    double m_detailHeight { 0 };
    bool m_isDetailInfoFinishLoad { false };
    bool m_isGetDetailInfoSucessed { false };
    bool m_isDetailThreadRunning { false };
    std::string m_messageLastUpdateTime;
    long long m_recommendLeftTime { 0 };
    std::shared_ptr<RecommandPositionCell> m_recommandCell;
    ScreenTimer m_timer;
};

}
