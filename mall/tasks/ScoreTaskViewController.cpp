/*
 * Builds the score task screen, asks the server for its data and lays out each answer in one
 * scroll view. viewDidLoad creates the services and views, which viewWillAppear and the later
 * answers rely on. Answers return through dataComplete, which picks the handler by tag; the task
 * answer fills m_taskArr, and the table callbacks read their rows from it. The rule button and the
 * activity area are placed from the table's bottom edge, so a new task list moves both. The score,
 * name and avatar shown come from the shared UserInfo record, which is updated before the labels
 * are set.
 */
#include "mall/tasks/ScoreTaskViewController.h"

#include "core/requests/MyTaskService.h"
#include "mall/ranking/RankViewController.h"
#include "mall/RankService.h"
#include "mall/rules/ScoreRuleViewController.h"
#include "mall/tasks/TaskActivityCell.h"
#include "mall/tasks/TaskCell.h"

#include "activities/ActivityService.h"
#include "core/media/ImageUtils.h"
#include "core/network/ResponseEnvelope.h"
#include "core/requests/MemberDetailService.h"
#include "core/shell/AppDelegate.h"
#include "core/shell/AppSeams.h"
#include "core/shell/ToastChannel.h"
#include "core/stores/DeviceIdTool.h"
#include "core/stores/MD5.h"
#include "core/stores/SavedUserList.h"
#include "core/stores/UserInfo.h"
#include "core/stores/UserPermission.h"
#include "widgets/UITool.h"
#include "widgets/popups/ActivityView.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/JsonReaders.h"
#include "platform/media/Image.h"
#include "platform/sdk/analytics/AnalyticsClient.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Layer.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"

#include <nlohmann/json.hpp>

namespace vorlo {

namespace {

// The area is the heading plus one row of cards: 40 + 190 = 230. Change one of the three values
// and the others must follow, or cards are cut off or leave a gap.
constexpr double kActivityAreaHeight = 230;
constexpr double kActivityCardTop = 40;
constexpr double kActivityCardHeight = 190;

// The same digest goes with the activity, task and avatar requests; the rank request takes no
// arguments.
std::string deviceDigest() { return MD5::md5(DeviceIdTool::UDID16()); }

// White text, so these labels belong on the blue upper 96 points of the header, not on the white
// band below.
std::shared_ptr<Label> headerLabel(const Rect& frame, const Font& font)
{
    auto label = std::make_shared<Label>(frame);
    label->setFont(font);
    label->setTextColor(Color::whiteColor());
    return label;
}

// A section heading: a 40-point label across the screen on the group background.
std::shared_ptr<Label> sectionHeading(const std::string& text)
{
    auto label = std::make_shared<Label>(Rect { 0, 0, Screen::main().size().width, 40 });
    label->setBackgroundColor(UITool::mainGrayColor());
    label->setFont(Font::systemFont(13));
    label->setTextColor(Color::white(0.333));
    label->setText(text);
    return label;
}

}

ScoreTaskViewController::ScoreTaskViewController() = default;

ScoreTaskViewController::~ScoreTaskViewController() = default;

// The base class runs first because initUiView already uses view() and titleLabel().
void ScoreTaskViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    initUiView();
}

// The order matters: the services exist before viewWillAppear asks them, buildHeader comes before
// the calls that write to its labels and avatar, and the send watch is set last because its
// callback uses m_taskTable. shared_from_this needs the screen to be held by a shared_ptr already,
// so none of this can move to the constructor.
void ScoreTaskViewController::initUiView()
{
    m_scrollView = std::make_shared<ScrollView>(view()->frame());
    m_scrollView->setBackgroundColor(UITool::mainGrayColor());
    view()->addSubview(m_scrollView);
    titleLabel()->setText(Bundle::localizedString("kVorloTitleStringScoreTask", ""));

    auto self = std::static_pointer_cast<ScoreTaskViewController>(shared_from_this());
    auto delegate = std::static_pointer_cast<BaseServiceDelegate>(self);
    m_rankService = std::make_shared<RankService>(delegate);
    m_activityService = std::make_shared<ActivityService>(delegate);
    m_taskService = std::make_shared<MyTaskService>(delegate);
    m_progress = ActivityView::initWithShow(false);

    buildHeader();
    showAvatar();
    m_userName->setText(UserInfo::sharedUserInfo()->userNickNameForShow);
    m_taskArr.clear();
    updateUserScore();
    addTaskTable();
    // An avatar sent from here or from the profile: its task row is off while it is out, and the
    // header and the tasks show what the server stored.
    std::weak_ptr<ScoreTaskViewController> weak = self;
    // The callback holds only a weak pointer, so the watch does not keep the screen alive. Sends
    // with another key are ignored. The table is reloaded on failure too, since the avatar row
    // must follow the busy state again; the avatar, score and tasks are renewed only after a
    // success and only while the screen has not been left.
    m_sendWatch = SendLedger::shared().observe([weak](const std::string& key, const Json& answer) {
        auto screen = weak.lock();
        if (!screen || key != MemberDetailService::avatarKey())
            return;
        screen->m_taskTable->reloadData();
        if (ResponseEnvelope::hasSuccessResult(answer) && !screen->hasBeenLeft()) {
            screen->showAvatar();
            screen->askScoreAndTasks();
        }
    });
}

// Creates the header and also the activity area. The header goes into the scroll view at once; the
// area stays out until addActivityView has something to show.
void ScoreTaskViewController::buildHeader()
{
    const double w = Screen::main().size().width;
    m_header = std::make_shared<View>(Rect { 0, 0, w, kHeaderHeight });
    m_header->setBackgroundColor(UITool::mainBlueColor());
    m_userLogo = std::make_shared<ImageView>(Rect { 15, 22, 50, 50 });
    m_userLogo->layer()->setCornerRadius(25);
    m_userLogo->setClipsToBounds(true);
    m_userLogo->layer()->setBorderWidth(2);
    m_userLogo->layer()->setBorderColor(UITool::colorByLevel(UserInfo::sharedUserInfo()->levelLB));
    m_userLogo->setContentMode(ContentMode::ScaleAspectFill);
    m_userName = headerLabel({ 78, 22, w - 93, 24 }, Font::boldSystemFont(16));
    m_userScore = headerLabel({ 78, 50, w - 93, 20 }, Font::systemFont(13));
    // The button spans y 44 to 76 around the score label at 50 to 70, which gives a tap area 6
    // points larger above and below the text.
    m_userScoreArea = std::make_shared<Button>(ButtonType::Custom, Rect { 78, 44, w - 93, 32 });
    // The button belongs to this screen, so a strong capture in its action would form a cycle and
    // neither would be freed.
    std::weak_ptr<ViewController> weak = weak_from_this();
    m_userScoreArea->addTarget(
        [weak](Control&) {
            if (auto screen = std::static_pointer_cast<ScoreTaskViewController>(weak.lock()))
                screen->userScoreClickAction();
        },
        ControlEvent::TouchUpInside);
    auto band = std::make_shared<View>(Rect { 0, 96, w, kHeaderHeight - 96 });
    band->setBackgroundColor(Color::whiteColor());
    auto gold = std::make_shared<ImageView>(Rect { 15, 96 + 20, 24, 24 });
    gold->setImage(Image::imageNamed("person_task_gold"));
    gold->setContentMode(ContentMode::ScaleAspectFit);
    m_changeScore = std::make_shared<Label>(Rect { 46, 96 + 17, w - 170, 30 });
    m_changeScore->setFont(Font::systemFont(14));
    m_changeScore->setTextColor(UITool::mainYellowColor());
    m_scoreCard = std::make_shared<ImageView>(Rect { w - 115, 96 + 10, 100, 44 });
    m_scoreCard->setImage(Image::imageNamed("task-score-card"));
    m_scoreCard->setContentMode(ContentMode::ScaleAspectFit);
    // Hidden until a task answer carries a nonzero isScoreTwo.
    m_scoreCard->setHidden(true);
    // The order is the stacking order: the score button comes after its label so that it lies on
    // top and gets the taps, and the band comes before the coin, gain label and card so that it
    // does not cover them. The casts give the list one element type.
    for (const std::shared_ptr<View>& part : { std::shared_ptr<View>(m_userLogo), std::shared_ptr<View>(m_userName), std::shared_ptr<View>(m_userScore),
             std::shared_ptr<View>(m_userScoreArea), band, std::shared_ptr<View>(gold), std::shared_ptr<View>(m_changeScore),
             std::shared_ptr<View>(m_scoreCard) })
        m_header->addSubview(part);
    m_scrollView->addSubview(m_header);

    // The activity area; its top 40 points hold the heading.
    m_activityView = std::make_shared<View>(Rect { 0, 0, w, kActivityAreaHeight });
    m_activityView->setBackgroundColor(Color::whiteColor());
    m_activityView->addSubview(sectionHeading("  班级活动"));
}

// Reads the path from the session record each time, so it can be called again after a new avatar
// was stored. The bundled picture is the placeholder.
void ScoreTaskViewController::showAvatar()
{
    m_userLogo->setImageWithURL(UserInfo::getImgUrl(UserInfo::sharedUserInfo()->logoUrl()), Image::imageNamed("user-logo"));
}

// Half the screen height is only a starting size: updateTaskTableFrame sets the real one once
// tasks have arrived. Until then the rule button sits directly below this provisional table.
void ScoreTaskViewController::addTaskTable()
{
    const Size screen = Screen::main().size();
    m_taskTable = std::make_shared<TableView>(Rect { 0, kHeaderHeight, screen.width, screen.height * 0.5 });
    m_taskTable->setRowHeight(TaskCell::kRowHeight);
    auto self = std::static_pointer_cast<ScoreTaskViewController>(shared_from_this());
    m_taskTable->setDataSource(std::static_pointer_cast<TableViewDataSource>(self));
    m_taskTable->setDelegate(std::static_pointer_cast<TableViewDelegate>(self));
    m_scrollView->addSubview(m_taskTable);

    const double bottom = m_taskTable->frame().maxY();
    m_ruleButton = std::make_shared<Button>(ButtonType::System, Rect { screen.width - 130, bottom, 110, 30 });
    m_ruleButton->setTitle("查看详细积分规则", ControlState::Normal);
    m_ruleButton->titleLabel()->setFont(Font::systemFont(13));
    m_ruleButton->setTitleColor(Color::white(0.333), ControlState::Normal);
    std::weak_ptr<ViewController> weak = weak_from_this();
    m_ruleButton->addTarget(
        [weak](Control&) {
            if (auto screen = std::static_pointer_cast<ScoreTaskViewController>(weak.lock()))
                screen->jumpToScoreRule();
        },
        ControlEvent::TouchUpInside);
    m_scrollView->addSubview(m_ruleButton);
    m_scrollView->setContentSize({ screen.width, bottom + 60 });
}

// Runs on the first showing and on each return. The activity list is asked for here only, while
// the score and tasks are also asked for after an avatar upload.
void ScoreTaskViewController::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    AnalyticsClient::shared().beginLogPageView(kPageName);
    if (auto navigation = navigationController())
        navigation->setNavigationBarHidden(false, false);
    askScoreAndTasks();
    auto user = UserInfo::sharedUserInfo();
    m_activityService->getService(deviceDigest(), user->account, json::integerValue(user->schoolId), json::intValue(user->userType), 1);
}

// The two answers arrive separately and in no fixed order; each updates its own part of the
// screen, so neither waits for the other.
void ScoreTaskViewController::askScoreAndTasks()
{
    auto user = UserInfo::sharedUserInfo();
    m_rankService->userRankOfSignedInUser();
    m_taskService->queryDailyTask(deviceDigest(), user->account, user->userId, user->userType);
}

void ScoreTaskViewController::viewWillDisappear(bool animated)
{
    BaseViewController::viewWillDisappear(animated);
    AnalyticsClient::shared().endLogPageView(kPageName);
    // Kept for tasksAnswered, which scrolls back here once the new list has its size. Before the
    // first departure the point is zero, the top of the list.
    m_oldPoint = m_scrollView->contentOffset();
}

// Shows what the session record holds, so a new rank must go through RankService::storeUserRank
// before this is called, as dataComplete does.
void ScoreTaskViewController::updateUserScore()
{
    auto user = UserInfo::sharedUserInfo();
    m_userScore->setText(format("总积分%d  |  当前排名%d", user->userScoreAmount, user->userScoreRank));
}

// ---- Answers ----

void ScoreTaskViewController::dataComplete(const Json& result, int tag)
{
    // Comes before every check, so the loading box is taken down for a failed answer or a left
    // screen as well.
    m_progress->stop();
    const bool success = ResponseEnvelope::hasSuccessResult(result);
    const Json& info = json::member(result, "resultInfo");
    // What the server has done is kept even when the screen has been left.
    if (tag == RankService::kUserRankTag && success && !info.is_null())
        RankService::storeUserRank(info);
    // From here on only the screen itself changes, which is pointless once it has been left. The
    // rank above is stored first because it belongs to the session, not to this screen.
    if (hasBeenLeft())
        return;
    switch (tag) {
    case RankService::kUserRankTag:
    case ActivityService::activityListTag:
        if (!success) {
            // Result 5 is the one failure of the rank and activity requests that is reported here;
            // with other results the score and the cards stay as they were, without a message.
            if (json::integerValue(result, "result") == 5)
                ToastChannel::show(kSignedElsewhere);
        } else if (tag == RankService::kUserRankTag) {
            if (!info.is_null())
                updateUserScore();
        } else if (info.is_array() && !info.empty()) {
            // Reached only with at least one activity; an empty list leaves the area as it is,
            // which on a first visit means not shown.
            addActivityView(info);
        }
        break;
    case MyTaskService::queryDailyTaskTag:
        tasksAnswered(result);
        break;
    case MemberDetailService::postLogoTag:
        if (success)
            ToastChannel::show("头像上传成功");
        else
            ToastChannel::show(json::text(result, "failInfo"));
        break;
    default:
        break;
    }
}

// Failures of all requests end here with the same message, whatever the tag.
void ScoreTaskViewController::dataFailed(const Json&, int)
{
    m_progress->stop();
    if (!hasBeenLeft())
        ToastChannel::show(kNetworkFailure);
}

// Uses the keys of a server task, so the cell code needs no separate path for this row. For 3 days
// and score 5 the record is id 8, name "连续登录第3天", obtain_score 5. Id 8 appears in none of the jump
// switches, so a tap on the row opens nothing.
Json ScoreTaskViewController::continueLoginTask(int days, const Json& score)
{
    return { { "id", kContinueLoginId }, { "behavior_name", format("连续登录第%d天", days) }, { "obtain_score", score.is_null() ? Json(0) : score } };
}

// Turns the answer into sections, then sizes the table, reloads it and moves what lies below. A
// failed answer or one without an object returns before m_taskArr is touched, so the earlier list
// stays.
void ScoreTaskViewController::tasksAnswered(const Json& result)
{
    if (!ResponseEnvelope::hasSuccessResult(result)) {
        ToastChannel::show(json::text(result, "failInfo"));
        return;
    }
    const Json& info = json::member(result, "resultInfo");
    if (!info.is_object())
        return;
    m_changeScore->setText(format("今日已增加%d积分", json::intValue(info, "todaySocreNum")));
    m_scoreCard->setHidden(json::integerValue(info, "isScoreTwo") == 0);

    // Keeps only the objects of a list, since the cells read tasks by key. A missing or wrongly
    // typed list becomes an empty array, and its section is then left out.
    auto records = [](const Json& list) {
        Json kept = Json::array();
        if (list.is_array())
            for (const Json& task : list)
                if (task.is_object())
                    kept.push_back(task);
        return kept;
    };
    m_taskArr.clear();
    if (Json novice = records(json::member(info, "fisherTaskList")); !novice.empty())
        m_taskArr.push_back({ true, std::move(novice) });
    // The login row is added only if the server sent at least one daily task, but it does not
    // depend on the permission filter. With three daily tasks of which a teacher may do two, the
    // section has three rows: the login row and the two permitted tasks. If none is permitted, the
    // login row stands alone.
    if (Json daily = records(json::member(info, "dailyTaskList")); !daily.empty()) {
        Json shown = Json::array();
        shown.push_back(continueLoginTask(json::intValue(info, "continueLoginTime"), json::member(info, "continueScore")));
        // User type 1 is the teacher; for other types the daily tasks are shown unfiltered.
        const bool teacher = json::integerValue(UserInfo::sharedUserInfo()->userType) == 1;
        for (const Json& task : daily)
            if (!teacher || UserPermission::hasPermissionById(json::member(task, "id")))
                shown.push_back(task);
        m_taskArr.push_back({ false, std::move(shown) });
    }
    if (!m_taskArr.empty()) {
        // Counted from the finished sections, so the login row is included and filtered tasks are
        // not. Two novice rows and three daily rows give 5.
        std::size_t rows = 0;
        for (const Section& section : m_taskArr)
            rows += section.tasks.size();
        updateTaskTableFrame(rows);
        m_taskTable->reloadData();
        // Must follow updateTaskTableFrame, because it reads the table's new bottom edge and
        // replaces the content height set there when the activity area is shown.
        updateActivityViewFrame();
    }
    // Done last, when the content has its new height; an offset set earlier would refer to the
    // old, perhaps shorter, content.
    m_scrollView->setContentOffset(m_oldPoint);
}

// Makes the table tall enough for all its rows, so the outer scroll view does the scrolling. Five
// rows in two sections give 5 * TaskCell::kRowHeight + 80. The extra 60 points of content leave
// room for the rule button, which ends 35 points below the table.
void ScoreTaskViewController::updateTaskTableFrame(std::size_t rows)
{
    const double w = Screen::main().size().width;
    m_taskTable->setFrame({ 0, kHeaderHeight, w, static_cast<double>(rows) * TaskCell::kRowHeight + static_cast<double>(m_taskArr.size()) * 40 });
    const double bottom = m_taskTable->frame().maxY();
    m_ruleButton->setFrame({ w - 130, bottom + 5, 120, 30 });
    m_scrollView->setContentSize({ w, bottom + 60 });
}

// A card takes half the screen width, so x is 0 for the left one and w / 2 for the right one. It
// reports taps to this screen through onClick and is added to the activity area here, so it must
// be made only once per place.
std::shared_ptr<TaskActivityCell> ScoreTaskViewController::makeCard(double x)
{
    const double w = Screen::main().size().width;
    auto card = TaskActivityCell::fromNib();
    card->setFrame({ x, kActivityCardTop, w / 2, kActivityCardHeight });
    card->delegate = std::static_pointer_cast<ActivityClickDelegate>(std::static_pointer_cast<ScoreTaskViewController>(shared_from_this()));
    m_activityView->addSubview(card);
    return card;
}

// Shows the first two activities and ignores the rest. The cards are created on first need and
// refilled on later appearances, so returning to the screen does not pile up new ones.
void ScoreTaskViewController::addActivityView(const Json& activities)
{
    if (!activities.is_array() || activities.empty())
        return;
    const double w = Screen::main().size().width;
    m_activityView->removeFromSuperview();
    // The 40-point gap below the table holds the rule button. With the table ending at 700, the
    // area runs from 740 to 970, and 970 becomes the content height.
    m_activityView->setFrame({ 0, m_taskTable->frame().maxY() + 40, w, kActivityAreaHeight });
    if (!m_cell1)
        m_cell1 = makeCard(0);
    m_cell1->initData(activities[0]);
    if (activities.size() >= 2) {
        if (!m_cell2)
            m_cell2 = makeCard(w / 2);
        m_cell2->initData(activities[1]);
    }
    m_scrollView->addSubview(m_activityView);
    m_scrollView->setContentSize({ w, m_activityView->frame().maxY() });
}

// Moves the area after the table changed its height. The frame is set even while the area is not
// in the scroll view, but only a visible area may set the content height; otherwise the scroll
// view would end in 230 empty points.
void ScoreTaskViewController::updateActivityViewFrame()
{
    const double w = Screen::main().size().width;
    m_activityView->setFrame({ 0, m_taskTable->frame().maxY() + 40, w, kActivityAreaHeight });
    if (m_activityView->superview())
        m_scrollView->setContentSize({ w, m_activityView->frame().maxY() });
}

// ---- Table ----

int ScoreTaskViewController::numberOfSectionsInTableView(TableView&) { return static_cast<int>(m_taskArr.size()); }

// A section outside m_taskArr has no rows.
int ScoreTaskViewController::numberOfRowsInSection(TableView&, int section)
{
    return section >= 0 && static_cast<std::size_t>(section) < m_taskArr.size() ? static_cast<int>(m_taskArr[static_cast<std::size_t>(section)].tasks.size())
                                                                                  : 0;
}

std::optional<double> ScoreTaskViewController::heightForRowAtIndexPath(TableView&, const IndexPath&) { return TaskCell::kRowHeight; }

std::optional<double> ScoreTaskViewController::heightForHeaderInSection(TableView&, int) { return kSectionHeaderHeight; }

// A section outside m_taskArr gets the daily heading, since only a stored novice section counts as
// novice.
std::shared_ptr<View> ScoreTaskViewController::viewForHeaderInSection(TableView&, int section)
{
    const bool novice = section >= 0 && static_cast<std::size_t>(section) < m_taskArr.size() && m_taskArr[static_cast<std::size_t>(section)].novice;
    return sectionHeading(novice ? "  新手任务" : "  日常任务");
}

// Cells are reused, so each property that differs between rows is set in both directions; setting
// only the hidden state, for instance, would leave it on the next task shown in that cell.
std::shared_ptr<TableViewCell> ScoreTaskViewController::cellForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath)
{
    auto cell = std::dynamic_pointer_cast<TaskCell>(tableView.dequeueReusableCellWithIdentifier(TaskCell::kNibName));
    if (!cell)
        cell = TaskCell::fromNib();
    cell->setSelectionStyle(TableViewCellSelectionStyle::None);
    const auto section = static_cast<std::size_t>(indexPath.section);
    const auto row = static_cast<std::size_t>(indexPath.row);
    // A negative index becomes a very large size_t in the casts above, so these upper bounds catch
    // it too. The section must be tested first, because the second test indexes with it.
    if (section >= m_taskArr.size() || row >= m_taskArr[section].tasks.size())
        return cell;
    const Section& owner = m_taskArr[section];
    const Json& task = owner.tasks[row];
    // The daily section starts with the continue-login row.
    const bool continueLogin = !owner.novice && row == 0;
    cell->taskName->setText(json::text(task, "behavior_name"));
    cell->addScore->setText("+" + json::text(task, "obtain_score"));
    // Novice tasks show no completion mark but keep the arrow; the login row shows neither, as it
    // leads nowhere.
    cell->completeIcon->setHidden(owner.novice || continueLogin);
    cell->completeIcon->setImage(Image::imageNamed(json::integerValue(task, "isc") == 0 ? "task-not-complete" : "task-complete"));
    cell->arrow->setHidden(continueLogin);
    // The avatar row takes no taps while an avatar is being sent. The state is read when the cell
    // is built, so the table has to be reloaded whenever a send starts or ends.
    cell->setUserInteractionEnabled(json::intValue(task, "id") != kAvatarTaskId || !SendLedger::shared().isBusy(MemberDetailService::avatarKey()));
    return cell;
}

// Tasks 2 to 5 lead to the same place for both roles and are settled first; other ids go to the
// table of the user's role. An id known to neither does nothing.
void ScoreTaskViewController::didSelectRowAtIndexPath(TableView&, const IndexPath& indexPath)
{
    const auto section = static_cast<std::size_t>(indexPath.section);
    const auto row = static_cast<std::size_t>(indexPath.row);
    if (section >= m_taskArr.size() || row >= m_taskArr[section].tasks.size())
        return;
    const int taskId = json::intValue(m_taskArr[section].tasks[row], "id");
    switch (taskId) {
    case kAvatarTaskId:
        userHeadClickAction();
        return;
    case 3:
        openScreen("UserInfoViewController");
        return;
    case 4:
        openScreen("BindAccountViewController");
        return;
    case 5:
        openScreen("BindPhoneViewController");
        return;
    default:
        break;
    }
    if (json::integerValue(UserInfo::sharedUserInfo()->userType) == 1)
        teacherTaskJump(taskId);
    else
        parentsTaskJump(taskId);
}

// Serves every user type but 1. Tasks 13 and 21 share the homework screen.
void ScoreTaskViewController::parentsTaskJump(int taskId)
{
    switch (taskId) {
    case 11:
        openScreen("VLNoticeListViewController");
        break;
    case 13:
    case 21:
        openScreen("HomeworkViewController");
        break;
    case 15:
        openScreen("VLCourseController");
        break;
    case 17:
        openScreen("VLRecipeViewController");
        break;
    case 19:
        openScreen("AlbumListViewController");
        break;
    default:
        break;
    }
}

// Tasks 12, 14 and 20 need a class. With a nonzero class id the target opens directly; with 0 the
// class list opens instead, and its type value, 8, 9 or 0, tells it which of the three tasks it
// was opened for.
void ScoreTaskViewController::teacherTaskJump(int taskId)
{
    const Json classId = UserInfo::sharedUserInfo()->classId;
    const bool withClass = json::integerValue(classId) != 0;
    // Set before the homework and course screens are opened, on both the direct way and the one
    // through the class list. Without an app delegate the flag is skipped and the screen still
    // opens.
    auto markPopNew = [] {
        if (auto app = AppDelegate::shared())
            app->flags().isPopNewViewController = true;
    };
    switch (taskId) {
    case 10:
        openScreen("VLPublishNoticeViewController");
        break;
    case 12:
        markPopNew();
        if (withClass)
            openScreen("VLSubmitHomeworkViewController", { { "title", "" }, { "classId", classId } });
        else
            openScreen("ClassListViewController", { { "type", 8 } });
        break;
    case 14:
        markPopNew();
        if (withClass)
            openScreen("VLSubmitCourseViewController", { { "title", nullptr }, { "classId", classId } });
        else
            openScreen("ClassListViewController", { { "type", 9 } });
        break;
    case 16:
        openScreen("VLPublishRecipeViewController");
        break;
    case 18:
    case 30:
        openScreen("AlbumListViewController");
        break;
    case 20:
        if (withClass)
            openScreen("HomeworkViewController");
        else
            openScreen("ClassListViewController", { { "type", 0 } });
        break;
    default:
        break;
    }
}

// Screens are opened by class name, so this code does not depend on their headers. The values
// travel as the screen's arguments, and the default is an empty object.
void ScoreTaskViewController::openScreen(const std::string& className, const Json& values)
{
    AppSeams::shared().screens.push(*this, className, ScreenArgs(values));
}

// ---- Screens of this folder ----

void ScoreTaskViewController::onClick(const Json& activityInfo) { openScreen("ActivityWorkViewController", { { "activityInfo", activityInfo } }); }

void ScoreTaskViewController::userScoreClickAction()
{
    if (auto navigation = navigationController())
        navigation->pushViewController(std::make_shared<RankViewController>(), true);
}

void ScoreTaskViewController::jumpToScoreRule()
{
    if (auto navigation = navigationController())
        navigation->pushViewController(std::make_shared<ScoreRuleViewController>(), true);
}

// ---- Avatar ----

void ScoreTaskViewController::userHeadClickAction()
{
    // The method is public, so it checks the busy state itself and does not rely on the disabled
    // row.
    if (SendLedger::shared().isBusy(MemberDetailService::avatarKey()))
        return;
    if (auto& show = AppSeams::shared().showSelectPhotoPop) {
        auto self = std::static_pointer_cast<ScoreTaskViewController>(shared_from_this());
        show(self, std::static_pointer_cast<SelectPhotoPopDelegrate>(self), 1, 0);
    }
}

// The popup is dismissed first, so it also closes when the pick turns out to be unusable. An empty
// list or a null first image ends with a message and leaves the avatar free for another try.
void ScoreTaskViewController::selectOk(const std::vector<std::shared_ptr<Image>>& images)
{
    if (auto& dismiss = AppSeams::shared().dismissSelectPhotoPop)
        dismiss();
    if (images.empty() || !images.front()) {
        ToastChannel::show(Bundle::localizedString("kVorloToastStringInvalidePicture", ""));
        return;
    }
    // The avatar is out from the pick on, here as on the profile: a second pick uploads nothing.
    if (!m_avatarSend.start(MemberDetailService::avatarKey()))
        return;
    auto avatar = ImageUtils::scaleImageToLogo(images.front());
    auto user = UserInfo::sharedUserInfo();
    // The upload stores the avatar: the session record takes the stored path and the loading box
    // comes down whether or not this screen is still there.
    auto delegate = m_avatarSend.delegateFor(
        std::static_pointer_cast<BaseServiceDelegate>(std::static_pointer_cast<ScoreTaskViewController>(shared_from_this())),
        [progress = m_progress](const Json* answer) {
            progress->stop();
            if (answer && ResponseEnvelope::hasSuccessResult(*answer))
                storeUserLogo(json::text(*answer, "resultInfo"));
        });
    m_progress->start("上传中，请稍后");
    // Must come after the send has started, since the reload is what turns the avatar row off.
    m_taskTable->reloadData();
    std::make_shared<MemberDetailService>(delegate)->postLogo(avatar, deviceDigest(), user->userId, user->userType, user->schoolId, user->classId);
}

// Static, because it may run after the screen is gone. The path goes to the session record and to
// the saved entry of the same account, and the flag marks the user info as needing a refresh
// elsewhere.
void ScoreTaskViewController::storeUserLogo(const std::string& path)
{
    auto user = UserInfo::sharedUserInfo();
    user->setLogoUrl(path);
    SavedUserList::sharedUserList().resetAccountLogo(user->account, path);
    if (auto app = AppDelegate::shared())
        app->flags().isUserInfoNeedRefresh = true;
}

}
