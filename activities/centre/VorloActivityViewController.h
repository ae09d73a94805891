// VorloActivityViewController: the root of the activities tab: the school's activities in the
// server's order, page by page with pull-down and pull-up, each row opening its activity's page.
// Its title and two buttons sit on the navigation bar: the user's own works, and the activity
// messages with an unread badge. Each time it shows it also refreshes the user's score and rank,
// clears the tab's red dot, selects its tab and keeps the newest activity time as seen.
//
//     auto centre = std::make_shared<VorloActivityViewController>();
//     tabs.push_back(std::make_shared<BaseUINavigationController>(centre));
#pragma once

#include "activities/ActivityMode.h"

#include "core/network/BaseServiceDelegate.h"
#include "core/network/ListPager.h"

#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "platform/ui/ViewController.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

namespace vorlo {

class ActivityMessageService;
class ActivityService;
class ActivityTableViewCell;
class Button;
class Label;
class RankService;
class TableView;
class VLLoadingAnimationView;

class VorloActivityViewController : public ViewController, public TableViewDataSource, public TableViewDelegate, public BaseServiceDelegate,
                                    public ListPagerOwner {
public:
    static constexpr const char* kNibName = "VorloActivityViewController";
    static constexpr const char* kPageName = "Vorlo活动";
    static constexpr const char* kNetworkFailure = "数据获取失败，请检查网络连接";
    // The activities tab with the centre publish slot before it, and without.
    static constexpr std::size_t tabIndex = 3;
    static constexpr std::size_t tabIndexWithoutCentre = 2;

    // One row: the activity as the page reads it and the dictionary it came from.
    struct ActivityRow {
        ActivityMode mode;
        Json record;
    };

    VorloActivityViewController();
    ~VorloActivityViewController() override;
    // The root view's layout, a plain white view of the screen's size.
    static void registerLayout();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    bool shouldAutorotate() const override { return false; }
    unsigned supportedInterfaceOrientations() const override;

    void rightBtnClick();
    void right2BtnClick();
    void tableHeaderRefresh();
    void tableFooterLoad();

    int numberOfSectionsInTableView(TableView& tableView) override;
    int numberOfRowsInSection(TableView& tableView, int section) override;
    std::optional<double> heightForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;

    void dataComplete(const Json& result, int tag) override;
    void dataFailed(const Json& error, int tag) override;

    const std::vector<ActivityRow>& activityArr() const { return m_activityArr; }
    const ListPager& listPager() const override { return m_pager; }
    const std::shared_ptr<TableView>& tTableView() const { return m_tTableView; }
    const std::shared_ptr<Label>& titleLabel() const { return m_titleLabel; }
    const std::shared_ptr<Button>& rightBtn() const { return m_rightBtn; }
    const std::shared_ptr<Button>& right2Btn() const { return m_right2Btn; }
    const std::shared_ptr<Label>& unReadCount() const { return m_unReadCount; }
    const std::string& messageLastUpdateTime() const { return m_messageLastUpdateTime; }
    const std::shared_ptr<VLLoadingAnimationView>& loadingView() const { return m_loadingView; }

    // The badge's text for an unread count; none when the badge hides.
    static std::optional<std::string> badgeText(long long unread);

private:
    std::shared_ptr<VorloActivityViewController> self();
    std::shared_ptr<BaseServiceDelegate> delegateSelf();
    void buildViews();
    void putOnNavigationBar();
    void setBarViewsHidden(bool hidden);
    void endRefreshing();
    void loadPhotoData(const ListPager::Ask& ask);
    void listAnswered(const ListPager::Ask& ask, const Json& result);
    void unreadAnswered(const Json& result);
    void selectOwnTab();
    void storeSeenActivityTime();

    std::vector<ActivityRow> m_activityArr;
    // An empty later page leaves the page to ask, so the next pull-up asks for it again.
    ListPager m_pager { 1, ListPager::Advance::OnRows };
    std::shared_ptr<ActivityTableViewCell> m_myActivityCell;
    std::shared_ptr<TableView> m_tTableView;
    std::shared_ptr<VLLoadingAnimationView> m_loadingView;
    std::shared_ptr<Label> m_titleLabel;
    std::shared_ptr<Button> m_rightBtn;
    std::shared_ptr<Button> m_right2Btn;
    std::shared_ptr<Label> m_unReadCount;
    std::string m_messageLastUpdateTime;
    std::shared_ptr<ActivityService> m_activityServ;
    std::shared_ptr<ActivityMessageService> m_messageService;
    std::shared_ptr<RankService> m_rankService;
};

}
