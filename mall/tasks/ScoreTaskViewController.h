// ScoreTaskViewController: "做任务赚积分", how a user earns score: a header with the avatar, name,
// total score and rank and today's gain; the novice and daily tasks, each row leading to the screen
// where it is done; the link to the score rules; and the first two class activities. Score, tasks
// and activities are asked again on every appearance, so a task done on a pushed screen shows as
// done on return, where the list is scrolled as it was left.
//
//     navigation->pushViewController(std::make_shared<ScoreTaskViewController>(), true);
#pragma once

#include "mall/tasks/ActivityClickDelegate.h"

#include "core/network/BaseServiceDelegate.h"
#include "core/network/HeldSend.h"
#include "core/protocols/SelectPhotoPopDelegrate.h"
#include "widgets/screens/BaseViewController.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

namespace vorlo {

class ActivityService;
class ActivityView;
class Button;
class ImageView;
class Label;
class MyTaskService;
class RankService;
class ScrollView;
class TableView;
class TaskActivityCell;

class ScoreTaskViewController : public BaseViewController,
                                public TableViewDataSource,
                                public TableViewDelegate,
                                public BaseServiceDelegate,
                                public SelectPhotoPopDelegrate,
                                public ActivityClickDelegate {
public:
    static constexpr const char* kPageName = "做任务赚积分";
    static constexpr const char* kNetworkFailure = "数据获取失败，请检查网络连接";
    static constexpr const char* kSignedElsewhere = "此账号已在其他手机登录，请退出重新登录！";
    static constexpr double kHeaderHeight = 160;
    static constexpr double kSectionHeaderHeight = 36;
    // The id of the continue-login row, which the screen makes itself.
    static constexpr int kContinueLoginId = 8;
    // The id of the avatar task, whose row is off while an avatar is out, from here or the profile.
    static constexpr int kAvatarTaskId = 2;

    // One section of the table: the novice or the daily tasks.
    struct Section {
        bool novice { false };
        Json tasks = Json::array();
    };

    ScoreTaskViewController();
    ~ScoreTaskViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // The score area of the header: the rankings on their score page.
    void userScoreClickAction();
    // The rule button: the score rules.
    void jumpToScoreRule();
    // Task 2: the photo popup for a new avatar.
    void userHeadClickAction();
    void updateUserScore();

    // ActivityClickDelegate
    void onClick(const Json& activityInfo) override;
    // SelectPhotoPopDelegrate
    void selectOk(const std::vector<std::shared_ptr<Image>>& images) override;
    void selectCancel() override { }
    // BaseServiceDelegate
    void dataComplete(const Json& result, int tag) override;
    void dataFailed(const Json& error, int tag) override;

    int numberOfSectionsInTableView(TableView& tableView) override;
    int numberOfRowsInSection(TableView& tableView, int section) override;
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;
    std::optional<double> heightForHeaderInSection(TableView& tableView, int section) override;
    std::shared_ptr<View> viewForHeaderInSection(TableView& tableView, int section) override;
    void didSelectRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;

    // The continue-login row for these days and score (the number 0 when no score came).
    static Json continueLoginTask(int days, const Json& score);

    const std::shared_ptr<ScrollView>& scrollView() const { return m_scrollView; }
    const std::shared_ptr<ImageView>& userLogo() const { return m_userLogo; }
    const std::shared_ptr<Label>& userName() const { return m_userName; }
    const std::shared_ptr<Label>& userScore() const { return m_userScore; }
    const std::shared_ptr<Button>& userScoreArea() const { return m_userScoreArea; }
    const std::shared_ptr<Label>& changeScore() const { return m_changeScore; }
    const std::shared_ptr<ImageView>& scoreCard() const { return m_scoreCard; }
    const std::shared_ptr<View>& activityView() const { return m_activityView; }
    const std::shared_ptr<TableView>& taskTable() const { return m_taskTable; }
    const std::shared_ptr<Button>& ruleButton() const { return m_ruleButton; }
    const std::vector<Section>& taskArr() const { return m_taskArr; }
    const std::shared_ptr<TaskActivityCell>& cell1() const { return m_cell1; }
    const std::shared_ptr<TaskActivityCell>& cell2() const { return m_cell2; }
    Point oldPoint() const { return m_oldPoint; }

private:
    void initUiView();
    void buildHeader();
    void addTaskTable();
    void askScoreAndTasks();
    void tasksAnswered(const Json& result);
    void updateTaskTableFrame(std::size_t rows);
    void addActivityView(const Json& activities);
    void updateActivityViewFrame();
    // The session record and the saved accounts take the avatar's stored path.
    static void storeUserLogo(const std::string& path);
    void showAvatar();
    void parentsTaskJump(int taskId);
    void teacherTaskJump(int taskId);
    void openScreen(const std::string& className, const Json& values = Json::object());
    std::shared_ptr<TaskActivityCell> makeCard(double x);

    std::shared_ptr<ScrollView> m_scrollView;
    std::shared_ptr<View> m_header;
    std::shared_ptr<ImageView> m_userLogo;
    std::shared_ptr<Label> m_userName;
    std::shared_ptr<Label> m_userScore;
    std::shared_ptr<Button> m_userScoreArea;
    std::shared_ptr<Label> m_changeScore;
    std::shared_ptr<ImageView> m_scoreCard;
    std::shared_ptr<View> m_activityView;
    std::shared_ptr<TableView> m_taskTable;
    std::shared_ptr<Button> m_ruleButton;
    std::vector<Section> m_taskArr;
    Point m_oldPoint {};
    std::shared_ptr<TaskActivityCell> m_cell1;
    std::shared_ptr<TaskActivityCell> m_cell2;
    std::shared_ptr<RankService> m_rankService;
    std::shared_ptr<ActivityService> m_activityService;
    std::shared_ptr<MyTaskService> m_taskService;
    std::shared_ptr<ActivityView> m_progress;
    // The avatar's send, shared with the profile's avatar change.
    HeldSend m_avatarSend;
    ObserverToken m_sendWatch;
};

}
