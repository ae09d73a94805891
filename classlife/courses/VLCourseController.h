// VLCourseController: "课程", the courses of one class a page at a time ("app/garden/getCourseList"),
// below the signed-in user's course publications still in the publish queue (sending, or failed
// with retry, modify and delete). Teachers with the course edit right publish from the bar and
// modify and delete their own courses; a tap opens the course detail, which reports back browse
// counts and deletions.
//
//     auto list = std::make_shared<VLCourseController>(Json(30));   // none: the session's class
//     navigation->pushViewController(list, true);
#pragma once

#include "classlife/courses/CourseModel.h"
#include "classlife/courses/DeleteCourseDelegate.h"

#include "core/network/BaseServiceDelegate.h"
#include "core/network/ListPager.h"
#include "core/network/RecordChanges.h"
#include "widgets/cells/PendingThumbnails.h"
#include "widgets/forms/PublishRefreshDelegate.h"
#include "widgets/screens/InteractionBaseViewController.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"

#include <memory>
#include <optional>
#include <vector>

namespace vorlo {

class Button;
class GetCourseListService;
class TableView;
class VLBackgroundTask;
class VLCourseViewCell;

class VLCourseController : public InteractionBaseViewController,
                           public TableViewDataSource,
                           public TableViewDelegate,
                           public PublishRefreshDelegate,
                           public DeleteCourseDelegate,
                           public BaseServiceDelegate,
                           public ListPagerOwner {
public:
    using TaskPtr = std::shared_ptr<VLBackgroundTask>;

    static constexpr const char* kTitle = "课程";
    static constexpr const char* kEmptyText = "亲，暂时木有课程哦";
    static constexpr const char* kNetworkFailure = "数据获取失败，请检查网络连接";
    static constexpr int kPendingSection = 0;
    static constexpr int kCourseSection = 1;

    // The class shown; none (or null) is the session's class.
    explicit VLCourseController(Json classId = Json());
    ~VLCourseController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    void initUiView() override;
    void loadData();
    void loadLocalTask();
    void tableHeaderRefresh();
    void tableFooterLoad();
    void sendBtnClick() override;

    void revampButtonAction(Button& sender);
    void deleteButtonAction(Button& sender);
    void taskRevampButtonAction(Button& sender);
    void taskDeleteButtonAction(Button& sender);
    void retryButtonClickAction(Button& sender);

    void dealbackgroundTaskResultInfo(const Json& object);
    void dealbackgroundTaskRestartInfo();

    // PublishRefreshDelegate
    void publishInBackgroundTassk() override;
    void publishDirectly() override;
    void refreshContentList(const Json& contentDic) override;
    // DeleteCourseDelegate
    void deleteCourse(const Json& courseId) override;
    void passValue(const std::string& browseNum, long index) override;
    // BaseServiceDelegate
    void dataComplete(const Json& result, int tag) override;
    void dataFailed(const Json& error, int tag) override;

    int numberOfSectionsInTableView(TableView& tableView) override;
    int numberOfRowsInSection(TableView& tableView, int section) override;
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;

    const Json& classId() const { return m_classId; }
    const std::vector<CourseModel>& dataSource() const { return m_dataSource; }
    const Json& array() const { return m_array; }
    const std::vector<TaskPtr>& localTaskArr() const { return m_localTaskArr; }
    const std::shared_ptr<TableView>& tableView() const { return m_tableView; }
    const ListPager& listPager() const override { return m_pager; }

private:
    std::weak_ptr<VLCourseController> weakSelf();
    void send(const ListPager::Ask& ask);
    void pageAnswered(const ListPager::Ask& ask, const Json& answer);
    void pageFailed(const ListPager::Ask& ask);
    void endRefreshing();
    // Takes the course out of both lists; its place and object, or none when no row shows it.
    std::optional<Json> removeCourse(const Json& courseId);
    void restoreCourse(const Json& context);
    // A course's delete ended, from this list or elsewhere: a deleted course leaves the rows, and
    // its row's delete, off while it was out, comes back otherwise.
    void deleteEnded(const std::string& key);
    // A course deleted from any screen leaves the list.
    void courseChanged(const RecordChanges::Change& change);
    void openModify(const Json& object, const Json& courseId);
    TaskPtr pendingAt(const Button& sender) const;

    Json m_classId;
    ListPager m_pager;
    std::vector<CourseModel> m_dataSource;
    Json m_array = Json::array();
    std::vector<TaskPtr> m_localTaskArr;
    std::shared_ptr<VLCourseViewCell> m_cellHeight;
    std::shared_ptr<TableView> m_tableView;
    // The course the detail was opened on: its row and id.
    std::optional<std::pair<long, Json>> m_opened;
    PendingThumbnails m_thumbnails;
    ObserverToken m_taskObserver;
    ObserverToken m_restartObserver;
    ObserverToken m_deleteWatch;
    ObserverToken m_courseChanges;
};

}
