// HomeworkViewController: the homework of one class as a time line of days, newest first; each day
// opens to show its homework (3000, a page per paging time). The user's unfinished homework publish
// tasks show on top as pending rows until the queue reports them done; a teacher with the edit
// right publishes from the bar's button; a tap on a homework opens its detail.
//
//     auto list = std::make_shared<HomeworkViewController>(Json(classId));   // null: the user's class
//     navigation->pushViewController(list, true);
#pragma once

#include "core/background/PendingTaskReports.h"
#include "notices/homework/HomeworkCell.h"
#include "notices/homework/HomeworkDelegate.h"

#include "core/background/VLBackgroundTask.h"
#include "core/network/BaseServiceDelegate.h"
#include "core/network/ListPager.h"
#include "widgets/forms/PublishRefreshDelegate.h"
#include "widgets/screens/InteractionBaseViewController.h"

#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vorlo {

class Button;
class GetHomeworkListService;
class TableView;

class HomeworkViewController : public InteractionBaseViewController,
                               public TableViewDataSource,
                               public TableViewDelegate,
                               public HomeworkDelegate,
                               public PublishRefreshDelegate,
                               public BaseServiceDelegate,
                               public ListPagerOwner {
public:
    static constexpr const char* kPageName = "作业列表";
    static constexpr const char* kEmptyText = "老师还没布置作业哦";
    static constexpr const char* kNetworkFailure = "数据获取失败，请检查网络连接";
    static constexpr const char* kSignedInElsewhere = "此账号已在其他手机登录，请退出重新登录！";
    static constexpr double kEndRowHeight = 50;

    // The list of a class; null (or 0) for the signed-in user's class.
    explicit HomeworkViewController(Json classId = Json());
    ~HomeworkViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void initUiView() override;
    void sendBtnClick() override;

    // Asks the first page (superseding a page under way) with the flag, else the next one unless a
    // page is under way.
    void getData(bool firstPage);
    void footerRefreshing();
    void sortHomeworkData(const Json& records);
    void loadLocalTask();
    void dealbackgroundTaskResultInfo(const Json& object);
    void dealbackgroundTaskRestartInfo();
    void btnOpenAction(Button& sender);

    // HomeworkDelegate
    void homeworkItemClick(int group, int row) override;
    void retryButtonClickAction(int group, int row) override;
    void homeworkLayoutChanged(int group, int state) override;
    // PublishRefreshDelegate
    void publishDirectly() override;
    void publishInBackgroundTassk() override;
    void refreshContentList(const Json& contentDic) override;
    // BaseServiceDelegate
    void dataComplete(const Json& result, int tag) override;
    void dataFailed(const Json& error, int tag) override;

    int numberOfRowsInSection(TableView& tableView, int section) override;
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;

    const std::shared_ptr<TableView>& homeworkTable() const { return m_homeworkTable; }
    const std::shared_ptr<View>& timeLine() const { return m_timeLine; }
    const std::vector<HomeworkDayGroup>& homeworkData() const { return m_homeworkData; }
    const std::vector<std::shared_ptr<VLBackgroundTask>>& localTaskArr() const { return m_localTaskArr; }
    const std::vector<HomeworkDayGroup>& taskItem() const { return m_taskItem; }
    bool isFinishLoad() const { return m_isFinishLoad; }
    // The paging time of the last request sent.
    const std::string& lastPagingTime() const { return m_lastPagingTime; }
    const ListPager& listPager() const override { return m_pager; }

private:
    // Sends the page of `ask`: the first page is asked from now, a later one from the day before
    // the last homework shown.
    void send(const ListPager::Ask& ask);
    std::weak_ptr<HomeworkViewController> weakSelf();
    // Takes every pending row out of the groups (and the groups left with none).
    void removePendingRows();
    void removeTaskRows(long taskId);
    void showEmptyView();
    std::optional<std::string> lastRecordTime() const;

    std::shared_ptr<TableView> m_homeworkTable;
    std::shared_ptr<View> m_timeLine;
    std::shared_ptr<GetHomeworkListService> m_homeworkService;
    std::vector<HomeworkDayGroup> m_homeworkData;
    std::vector<std::shared_ptr<VLBackgroundTask>> m_localTaskArr;
    std::vector<HomeworkDayGroup> m_taskItem;
    Json m_givenClassId;
    bool m_isFinishLoad { false };
    bool m_isDelegate { false };
    long m_reportedTaskId { 0 };
    ListPager m_pager;
    std::string m_lastPagingTime;
    PendingTaskReports::Observers m_observers;
};

}
