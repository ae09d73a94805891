// VLNoticeListViewController: "通知公告", the notices the server lists for the signed-in user, a page
// at a time ("app/garden/getNoticeList"), with pull-to-refresh and load-more, the user's unfinished
// notice publish tasks as pending rows on top, a publish button for teachers with the edit right and
// a delete button on their own notices.
#pragma once

#include "core/background/PendingTaskReports.h"
#include "core/network/RecordChanges.h"

#include "core/background/VLBackgroundTask.h"
#include "core/network/BaseServiceDelegate.h"
#include "core/network/ListPager.h"
#include "widgets/forms/PublishRefreshDelegate.h"
#include "widgets/screens/BaseViewController.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"

#include <memory>
#include <optional>
#include <vector>

namespace vorlo {

class Button;
class GetNoticeListService;
class TableView;
class VLNoticeCell;

class VLNoticeListViewController : public BaseViewController,
                                   public TableViewDataSource,
                                   public TableViewDelegate,
                                   public PublishRefreshDelegate,
                                   public BaseServiceDelegate,
                                   public ListPagerOwner {
public:
    static constexpr const char* kPageName = "通知列表";
    static constexpr const char* kTitle = "通知公告";
    static constexpr const char* kNoMore = "没有更多数据啦";
    static constexpr const char* kNetworkFailure = "数据获取失败，请检查网络连接";

    VLNoticeListViewController();
    ~VLNoticeListViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    void initUiView();
    void rightButtonClickAction() override;
    void headerRefreshing();
    void footerRefreshing();
    // Sends the page request of `ask`.
    void getNoticeList(const ListPager::Ask& ask);

    void deleteButtonClickAction(Button& sender);
    void taskDeleteButtonClickAction(Button& sender);
    void retryButtonClickAction(Button& sender);
    void loadLocalTask();
    void dealbackgroundTaskResultInfo(const Json& object);
    void dealbackgroundTaskRestartInfo();

    // A notice deleted from any screen leaves the list.
    void noticeChanged(const RecordChanges::Change& change);
    // PublishRefreshDelegate
    void publishInBackgroundTassk() override;
    void publishDirectly() override;
    // BaseServiceDelegate
    void dataComplete(const Json& result, int tag) override;
    void dataFailed(const Json& error, int tag) override;

    int numberOfSectionsInTableView(TableView& tableView) override;
    int numberOfRowsInSection(TableView& tableView, int section) override;
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;

    const std::shared_ptr<TableView>& table() const { return m_table; }
    const Json& noticeArr() const { return m_noticeArr; }
    const std::vector<std::shared_ptr<VLBackgroundTask>>& localTaskArr() const { return m_localTaskArr; }
    const ListPager& listPager() const override { return m_pager; }

private:
    std::weak_ptr<VLNoticeListViewController> weakSelf();
    bool hasPendingRows() const { return !m_localTaskArr.empty(); }
    bool isNoticeSection(int section) const { return !hasPendingRows() || section == 1; }
    void pageAnswered(const ListPager::Ask& ask, const Json& answer);
    void pageFailed(const ListPager::Ask& ask);
    void endRefreshing();
    const std::shared_ptr<GetNoticeListService>& service();
    // Asks with the app's card: title "提示", the delete text, the two buttons; `confirmOnLeft`
    // puts the confirming action on the left button.
    void confirmDeletion(std::function<void()> confirmed, bool confirmOnLeft);

    std::shared_ptr<TableView> m_table;
    Json m_noticeArr = Json::array();
    std::vector<std::shared_ptr<VLBackgroundTask>> m_localTaskArr;
    std::shared_ptr<VLNoticeCell> m_modeCell;
    std::shared_ptr<GetNoticeListService> m_getNoticeListService;
    ListPager m_pager;
    PendingTaskReports::Observers m_observers;
    ObserverToken m_noticeChanges;
};

}
