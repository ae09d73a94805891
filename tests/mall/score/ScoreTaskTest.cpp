// The score-task screen against the fake server: its sections, the rows' targets, the activity
// cards, the double-score card, the avatar change and the failures.
#include "tests/mall/score/ScoreScreenFixture.h"

#include "mall/tasks/ScoreTaskViewController.h"
#include "mall/tasks/TaskActivityCell.h"
#include "mall/tasks/TaskCell.h"

#include "core/protocols/SelectPhotoPopDelegrate.h"
#include "core/shell/AppDelegate.h"
#include "core/stores/SavedAccountEntry.h"
#include "core/stores/SavedUserList.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/JsonReaders.h"
#include "platform/media/Image.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"

using namespace vorlo;
using namespace vorlo::test;

namespace {

// Runs the score-task screen against scripted server answers: a test sets the answers, opens the
// screen, waits for a request or text that shows an answer has arrived, then checks rows, cards
// and toasts. The fixture's constructor sets working answers for tasks, score and activities,
// which a test replaces before opening the screen or before making it appear again. Pushing an
// empty controller and popping it makes the screen ask again. The signed-in user, the app flags
// and the request log outlive a single screen, so the table-driven tests set or clear what they
// depend on for each case.
constexpr const char* tasksPath = "app/scoreShop/myScoreInfo";
constexpr const char* scorePath = "member.do?currentScore";
constexpr const char* activitiesPath = "app/action/getActivityList";
constexpr const char* logoPath = "member.do?updateLogo";

Json task(int id, const char* name, int score, int isc = 0) { return { { "id", id }, { "behavior_name", name }, { "obtain_score", score }, { "isc", isc } }; }

// Builds a successful task answer. The extra keys are merged last and replace the defaults, so {
// "todaySocreNum", 30 } wins over 12, and a null value is sent as null instead of removing the
// key. The defaults 4 and 3 give the row "连续登录第4天 +3".
Json tasks(Json novice, Json daily, Json extra = Json::object())
{
    Json info = { { "todaySocreNum", 12 }, { "isScoreTwo", 0 }, { "fisherTaskList", std::move(novice) }, { "dailyTaskList", std::move(daily) },
        { "continueLoginTime", 4 }, { "continueScore", 3 } };
    info.update(extra);
    return couponOk(info);
}

// The title and the number of participants follow from the id, so a card's text tells which
// activity it shows: id 7 gives "活动7" and 27 people.
Json activity(int id, int type) { return { { "activityId", id }, { "activityTitle", "活动" + std::to_string(id) }, { "activityType", type }, { "activityLabel", "亲子" }, { "activityPnumber", 20 + id } }; }

// Gives each test a screen with one novice task and two daily tasks, and the helpers to open it,
// wait for it and read its rows. Answers set here are only defaults; a later answer for the same
// path takes their place.
class ScoreTaskTest : public ScoreScreenFixture {
protected:
    ScoreTaskTest()
    {
        Application::shared().setDelegate(std::make_shared<AppDelegate>());
        answerGet(scorePath, couponOk({ { "scoreNum", 420 }, { "currentRank", 9 } }));
        answer(activitiesPath, couponOk(Json::array({ activity(1, 0), activity(2, 1), activity(3, 0) })));
        // With the continue-login row that the screen adds to the daily tasks, this makes four
        // rows in two sections.
        answer(tasksPath, tasks(Json::array({ task(2, "上传头像", 10) }), { task(11, "查看通知", 2, 1), task(13, "查看作业", 2) }));
    }
    ~ScoreTaskTest() override
    {
        // Stalled answers are let go and handled while the app delegate is still installed;
        // clearing the delegate first would let late handlers run without it.
        server.releaseStalls();
        env.runUntilIdle();
        Application::shared().setDelegate(nullptr);
    }

    // Goes through the screen factory, as the app does. The check on the result is an EXPECT
    // because a fatal assertion cannot be used in a function that returns a value.
    std::shared_ptr<ScoreTaskViewController> open()
    {
        auto screen = std::dynamic_pointer_cast<ScoreTaskViewController>(AppSeams::shared().screens.make("ScoreTaskViewController"));
        EXPECT_TRUE(screen);
        show(screen);
        return screen;
    }
    // Waits until the `count`th task answer has been handled.
    bool tasksIn(const ScoreTaskViewController& screen, std::size_t count)
    {
        // A recorded request only proves that the screen has asked. The filled text proves that an
        // answer was handled, and the idle run then finishes the work that answer queued. The
        // comma expression turns that run into true.
        return waitFor([&] { return sent(tasksPath).size() >= count && !screen.changeScore()->text().empty(); }) && (env.runUntilIdle(), true);
    }
    std::shared_ptr<TaskCell> row(ScoreTaskViewController& screen, int section, int index)
    {
        window->layoutIfNeeded();
        return std::dynamic_pointer_cast<TaskCell>(screen.taskTable()->cellForRowAtIndexPath(IndexPath::forRow(index, section)));
    }
    std::string heading(ScoreTaskViewController& screen, int section)
    {
        auto header = std::dynamic_pointer_cast<Label>(screen.taskTable()->headerViewForSection(section));
        return header ? header->text() : std::string("-");
    }
    AppFlags& flags() { return AppDelegate::shared()->flags(); }
};

}

TEST_F(ScoreTaskTest, SectionsFollowTheListsWithTheContinueLoginRowOnTopOfTheDailyTasks)
{
    struct Case {
        const char* name;
        bool teacher;
        Json answer;
        std::vector<std::string> headings;
        std::vector<std::vector<std::string>> rows;
    };
    // An empty list loses its section, and an empty daily list loses the continue-login row with
    // it. Filtering is different: the teacher whose tasks 1, 2, 6 and 99 are all removed keeps the
    // daily section with just that row. Tasks 5 and 14 stay under the permissions set by
    // signInTeacher(), and 17 stays as well. A null continue score is shown as +0.
    const Case cases[] = {
        { "no novice tasks", false, tasks(Json::array(), Json::array({ task(11, "查看通知", 2, 1) })), { "  日常任务" }, { { "连续登录第4天 +3", "查看通知 +2" } } },
        { "no daily tasks", false, tasks(Json::array({ task(2, "上传头像", 10) }), Json::array()), { "  新手任务" }, { { "上传头像 +10" } } },
        { "both", false, tasks(Json::array({ task(5, "绑定手机", 10) }), Json::array({ task(13, "查看作业", 2) })), { "  新手任务", "  日常任务" },
            { { "绑定手机 +10" }, { "连续登录第4天 +3", "查看作业 +2" } } },
        { "a teacher's tasks without the permission", true,
            tasks(Json::array(), { task(1, "观看直播", 2), task(2, "修改食谱", 3), task(6, "批改作业", 2), task(99, "未知任务", 1) }),
            { "  日常任务" }, { { "连续登录第4天 +3" } } },
        { "a teacher's permitted tasks", true, tasks(Json::array(), { task(5, "布置作业", 5), task(14, "上传照片", 3), task(17, "无需权限", 1) }),
            { "  日常任务" }, { { "连续登录第4天 +3", "布置作业 +5", "上传照片 +3", "无需权限 +1" } } },
        { "no continue score", false, tasks(Json::array(), Json::array({ task(13, "查看作业", 2) }), { { "continueScore", nullptr } }), { "  日常任务" },
            { { "连续登录第4天 +0", "查看作业 +2" } } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.teacher)
            signInTeacher();
        else
            UserInfo::sharedUserInfo()->userType = 0;
        answer(tasksPath, c.answer);
        // Without this, the request of the previous case would already satisfy tasksIn() for the
        // new screen.
        server.clearRequests();
        auto screen = open();
        ASSERT_TRUE(tasksIn(*screen, 1));
        // Must hold before the loop, which indexes taskArr() by the expected sections.
        ASSERT_EQ(screen->taskArr().size(), c.headings.size());
        std::size_t rows = 0;
        for (std::size_t s = 0; s < c.headings.size(); ++s) {
            EXPECT_EQ(heading(*screen, static_cast<int>(s)), c.headings[s]);
            for (std::size_t r = 0; r < c.rows[s].size(); ++r, ++rows) {
                auto cell = row(*screen, static_cast<int>(s), static_cast<int>(r));
                ASSERT_TRUE(cell);
                EXPECT_EQ(cell->taskName->text() + " " + cell->addScore->text(), c.rows[s][r]);
                const bool novice = screen->taskArr()[s].novice;
                // The continue-login row is the first row of the daily section and has neither
                // icon nor arrow. A novice row has the arrow alone; the other daily rows have
                // both.
                const bool continueLogin = !novice && r == 0;
                EXPECT_EQ(cell->completeIcon->isHidden(), novice || continueLogin);
                EXPECT_EQ(cell->arrow->isHidden(), continueLogin);
            }
        }
        // The loop visits the expected rows only, so the height is what catches a surplus row.
        // Rows count 50 and headings 40: the case with both lists has 3 rows and 2 headings, 150 +
        // 80 = 230.
        EXPECT_DOUBLE_EQ(screen->taskTable()->frame().size.height, rows * 50.0 + c.headings.size() * 40.0);
        EXPECT_DOUBLE_EQ(screen->ruleButton()->frame().origin.y, screen->taskTable()->frame().maxY() + 5);
        navigation->popToRootViewController(false);
        env.runUntilIdle();
    }
}

TEST_F(ScoreTaskTest, EmptyListsKeepTheTableAndTheContinueLoginRowOpensNothing)
{
    recordScreens({ "UserInfoViewController", "HomeworkViewController", "VLNoticeListViewController" });
    auto screen = open();
    ASSERT_TRUE(tasksIn(*screen, 1));
    // One novice row and three daily rows under two headings: 200 + 80 = 280.
    const Rect before = screen->taskTable()->frame();
    EXPECT_DOUBLE_EQ(before.size.height, 4 * 50 + 2 * 40);
    EXPECT_EQ(screen->changeScore()->text(), "今日已增加12积分");
    EXPECT_EQ(screen->userScore()->text(), "总积分420  |  当前排名9");

    // The continue-login row (daily row 0) and a finished novice task mark.
    tapRow(*screen->taskTable(), 0, 1);
    // Lets any queued opening happen first; otherwise the empty record would prove nothing.
    env.runUntilIdle();
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(navigation->topViewController(), screen);

    // The changed number marks this answer, so the wait below cannot be satisfied by the text of
    // the first one.
    answer(tasksPath, tasks(Json::array(), Json::array(), { { "todaySocreNum", 30 } }));
    // Coming back from another controller makes the screen appear again and repeat its requests.
    navigation->pushViewController(std::make_shared<ViewController>(), false);
    navigation->popViewController(false);
    ASSERT_TRUE(waitFor([&] { return screen->changeScore()->text() == "今日已增加30积分"; }));
    env.runUntilIdle();
    EXPECT_TRUE(screen->taskArr().empty());
    // The sections are gone, yet the table keeps the 280 points of height it had for four rows.
    EXPECT_EQ(screen->taskTable()->frame(), before);
}

TEST_F(ScoreTaskTest, RowsOpenTheirScreensByUserTypeAndClass)
{
    struct Case {
        bool teacher;
        int classId;
        int taskId;
        const char* opens;
        Json values;
        bool popFlag;
    };
    // The same id can mean different things to the two user types: 11 opens the notice list for a
    // parent and nothing for a teacher, 10 the reverse with the publishing screen. For tasks 12,
    // 14 and 20 a teacher with class 5 goes straight to the screen, while class 0 leads to the
    // class list, whose type (8, 9 or 0) tells the tasks apart. Tasks 12 and 14 set the pop flag
    // on both routes; 20 does not.
    const Case cases[] = {
        { false, 5, 3, "UserInfoViewController", Json::object(), false },
        { true, 5, 4, "BindAccountViewController", Json::object(), false },
        { false, 5, 5, "BindPhoneViewController", Json::object(), false },
        { false, 5, 11, "VLNoticeListViewController", Json::object(), false },
        { false, 5, 21, "HomeworkViewController", Json::object(), false },
        { false, 5, 15, "VLCourseController", Json::object(), false },
        { false, 5, 17, "VLRecipeViewController", Json::object(), false },
        { false, 5, 19, "AlbumListViewController", Json::object(), false },
        { false, 5, 10, "", Json::object(), false },
        { true, 5, 11, "", Json::object(), false },
        { true, 5, 10, "VLPublishNoticeViewController", Json::object(), false },
        { true, 5, 12, "VLSubmitHomeworkViewController", { { "title", "" }, { "classId", 5 } }, true },
        { true, 0, 12, "ClassListViewController", { { "type", 8 } }, true },
        { true, 5, 14, "VLSubmitCourseViewController", { { "title", nullptr }, { "classId", 5 } }, true },
        { true, 0, 14, "ClassListViewController", { { "type", 9 } }, true },
        { true, 5, 16, "VLPublishRecipeViewController", Json::object(), false },
        { true, 5, 30, "AlbumListViewController", Json::object(), false },
        { true, 5, 20, "HomeworkViewController", Json::object(), false },
        { true, 0, 20, "ClassListViewController", { { "type", 0 } }, false },
        { true, 0, 99, "", Json::object(), false },
    };
    // Covers the targets of all the cases at once, so a tap that leads to another case's screen is
    // recorded and fails the name check.
    recordScreens({ "UserInfoViewController", "BindAccountViewController", "BindPhoneViewController", "VLNoticeListViewController",
        "HomeworkViewController", "VLCourseController", "VLRecipeViewController", "AlbumListViewController", "VLPublishNoticeViewController",
        "VLSubmitHomeworkViewController", "ClassListViewController", "VLSubmitCourseViewController", "VLPublishRecipeViewController" });
    for (const Case& c : cases) {
        SCOPED_TRACE("task " + std::to_string(c.taskId) + (c.teacher ? " teacher" : " parent") + " class " + std::to_string(c.classId));
        if (c.teacher)
            signInTeacher(c.classId);
        else
            UserInfo::sharedUserInfo()->userType = 0;
        // Novice rows are not filtered by permission.
        answer(tasksPath, tasks(Json::array({ task(c.taskId, "任务", 1) }), Json::array()));
        // The record, the flag and the request log survive the previous case. A flag left true by
        // task 12 or 14 would spoil the next case that expects false.
        opened.clear();
        flags().isPopNewViewController = false;
        server.clearRequests();
        auto screen = open();
        ASSERT_TRUE(tasksIn(*screen, 1));
        // The daily list is empty and novice tasks get no continue-login row, so the task is the
        // first row of the first section.
        tapRow(*screen->taskTable(), 0, 0);
        env.runUntilIdle();
        if (*c.opens) {
            // The count is asserted before the first record is read.
            ASSERT_EQ(opened.size(), 1u);
            EXPECT_EQ(opened[0].className, c.opens);
            EXPECT_EQ(opened[0].values, c.values);
        } else {
            EXPECT_TRUE(opened.empty());
        }
        EXPECT_EQ(flags().isPopNewViewController, c.popFlag);
        navigation->popToRootViewController(false);
        env.runUntilIdle();
    }
}

TEST_F(ScoreTaskTest, ActivityCardsShowTheFirstTwoAndACardOpensItsActivity)
{
    recordScreens({ "ActivityWorkViewController" });
    answer(activitiesPath, couponOk(Json::array({ activity(7, 0) })));
    auto screen = open();
    // The cards do not exist until the activities have arrived, so the pointer itself is the
    // signal.
    ASSERT_TRUE(waitFor([&] { return screen->cell1() != nullptr; }));
    env.runUntilIdle();
    // One activity fills one card; the second is not created.
    EXPECT_FALSE(screen->cell2());
    EXPECT_EQ(screen->cell1()->name->text(), "活动7");
    EXPECT_EQ(screen->cell1()->type->text(), "晒图片");
    // 20 + 7, from the id.
    EXPECT_EQ(screen->cell1()->joinNum->text(), "27人参加");
    EXPECT_DOUBLE_EQ(screen->activityView()->frame().origin.y, screen->taskTable()->frame().maxY() + 40);
    EXPECT_DOUBLE_EQ(screen->scrollView()->contentSize().height, screen->activityView()->frame().maxY());

    // An empty list after it leaves the area as it was; two or more fill both cards.
    answer(activitiesPath, couponOk(Json::array()));
    navigation->pushViewController(std::make_shared<ViewController>(), false);
    navigation->popViewController(false);
    // An empty list changes nothing on the screen that could be waited for, so the second request
    // is counted instead and the idle run lets its answer be handled.
    ASSERT_TRUE(waitFor([&] { return sent(activitiesPath).size() == 2; }));
    env.runUntilIdle();
    EXPECT_EQ(screen->cell1()->name->text(), "活动7");
    // Three activities for two cards. The second has no type or label and a null number of
    // participants, which must read as 0. The first changes the type from 0 to 1, so the existing
    // card has to be filled again.
    answer(activitiesPath, couponOk(Json::array({ activity(8, 1), { { "activityTitle", "无人数" }, { "activityPnumber", nullptr } }, activity(9, 0) })));
    navigation->pushViewController(std::make_shared<ViewController>(), false);
    navigation->popViewController(false);
    ASSERT_TRUE(waitFor([&] { return screen->cell2() != nullptr; }));
    env.runUntilIdle();
    EXPECT_EQ(screen->cell1()->type->text(), "晒视频");
    EXPECT_EQ(screen->cell2()->joinNum->text(), "0人参加");

    // The tap goes through the window, so the card has to be in view first.
    screen->scrollView()->setContentOffset({ 0, screen->activityView()->frame().maxY() - 667 + 64 });
    tap(*screen->cell1());
    env.runUntilIdle();
    ASSERT_EQ(opened.size(), 1u);
    // Id 8 shows that the card hands over the activity of the latest answer, not the 7 it was
    // created with.
    EXPECT_EQ(json::intValue(json::member(opened[0].values, "activityInfo"), "activityId"), 8);
}

TEST_F(ScoreTaskTest, TheDoubleScoreCardFollowsEachAnswer)
{
    // The card must be visible first, so that its hiding below can be credited to the second
    // answer.
    answer(tasksPath, tasks(Json::array({ task(2, "上传头像", 10) }), Json::array(), { { "isScoreTwo", 1 } }));
    auto screen = open();
    ASSERT_TRUE(tasksIn(*screen, 1));
    EXPECT_FALSE(screen->scoreCard()->isHidden());
    // The 13 marks the second answer, because the hidden card is the result under test and should
    // not be what the test waits for.
    answer(tasksPath, tasks(Json::array({ task(2, "上传头像", 10) }), Json::array(), { { "isScoreTwo", 0 }, { "todaySocreNum", 13 } }));
    navigation->pushViewController(std::make_shared<ViewController>(), false);
    navigation->popViewController(false);
    ASSERT_TRUE(waitFor([&] { return screen->changeScore()->text() == "今日已增加13积分"; }));
    EXPECT_TRUE(screen->scoreCard()->isHidden());
}

namespace {

// Keeps what the screen passed to the photo popup. The delegate is weak, so the record does not
// keep the screen alive, and the -1 values differ from the 1 and 0 expected later, which shows
// that the popup was really asked for.
struct PhotoPop {
    std::weak_ptr<SelectPhotoPopDelegrate> delegate;
    int maxSelection { -1 };
    int style { -1 };
    int dismissed { 0 };
};

}

TEST_F(ScoreTaskTest, TheAvatarTaskUploadsTheChosenPictureAndAsksAgain)
{
    PhotoPop pop;
    // Replaces the popup by a record; the test then plays the user by calling the delegate itself.
    AppSeams::shared().showSelectPhotoPop = [&pop](const std::shared_ptr<ViewController>&, std::weak_ptr<SelectPhotoPopDelegrate> delegate, int maxSelection,
                                                int style) {
        pop.delegate = delegate;
        pop.maxSelection = maxSelection;
        pop.style = style;
    };
    AppSeams::shared().dismissSelectPhotoPop = [&pop] { ++pop.dismissed; };
    // Puts the signed-in account on the saved list, so that the upload finds an entry whose
    // picture address it can change. The end of the test reads that entry back.
    Json saved = SavedAccountEntry::fromSession(*UserInfo::sharedUserInfo(), 0, 1);
    ASSERT_TRUE(SavedAccountEntry::writeList(Json::array({ saved })));
    SavedUserList::sharedUserList().reset();
    answer(logoPath, couponOk("logo/new-face.jpg"));

    auto screen = open();
    ASSERT_TRUE(tasksIn(*screen, 1));
    // The default novice task, id 2, is the avatar task.
    tapRow(*screen->taskTable(), 0, 0);
    auto delegate = pop.delegate.lock();
    ASSERT_TRUE(delegate);
    EXPECT_EQ(pop.maxSelection, 1);
    EXPECT_EQ(pop.style, 0);

    // No picture: the toast, nothing sent.
    delegate->selectOk({});
    // The popup closes even when no picture was chosen.
    EXPECT_EQ(pop.dismissed, 1);
    EXPECT_TRUE(toasted(Bundle::localizedString("kVorloToastStringInvalidePicture", "")));
    EXPECT_TRUE(sent(logoPath).empty());

    delegate->selectOk({ Image::imageWithColor(Color::rgb(200, 30, 30)) });
    ASSERT_TRUE(waitFor([&] { return toasted("头像上传成功"); }));
    // The second request on each path is the screen asking for tasks and score again after the
    // upload.
    ASSERT_TRUE(waitFor([&] { return sent(tasksPath).size() == 2 && gets(scorePath).size() == 2; }));
    env.runUntilIdle();
    ASSERT_EQ(sent(logoPath).size(), 1u);
    EXPECT_NE(sent(logoPath)[0].headers.value("Content-Type").find("multipart/form-data"), std::string::npos);
    // The new address must reach both the session and, below, the saved account.
    EXPECT_EQ(UserInfo::sharedUserInfo()->logoUrl(), "logo/new-face.jpg");
    EXPECT_TRUE(flags().isUserInfoNeedRefresh);
    auto list = SavedAccountEntry::readList();
    ASSERT_TRUE(list && !list->empty());
    EXPECT_EQ(json::text((*list)[0], "userLogoUrl"), "logo/new-face.jpg");
    // The upload does not ask for the activities again, unlike a return to the screen.
    EXPECT_EQ(sent(activitiesPath).size(), 1u);
}

TEST_F(ScoreTaskTest, FailuresToastAndLeaveTheListsAsTheyWere)
{
    auto screen = open();
    ASSERT_TRUE(tasksIn(*screen, 1));
    ASSERT_EQ(screen->taskArr().size(), 2u);
    // Index 1, because the continue-login row is stored in the same list at index 0.
    EXPECT_EQ(json::text(screen->taskArr()[1].tasks[1], "behavior_name"), "查看通知");

    // All three requests now fail with a result code; this one brings its own message, which must
    // be shown as it is.
    answer(tasksPath, { { "result", 1 }, { "failInfo", "任务暂停" } });
    answerGet(scorePath, { { "result", 5 } });
    answer(activitiesPath, { { "result", 2 } });
    navigation->pushViewController(std::make_shared<ViewController>(), false);
    navigation->popViewController(false);
    // Waits for both messages, as the answers may be handled in either order.
    ASSERT_TRUE(waitFor([&] { return toasted("任务暂停") && toasted("此账号已在其他手机登录，请退出重新登录！"); }));
    ASSERT_TRUE(waitFor([&] { return sent(activitiesPath).size() == 2; }));
    env.runUntilIdle();
    EXPECT_EQ(screen->taskArr().size(), 2u);
    // The values of the first answer stay on the screen.
    EXPECT_EQ(screen->userScore()->text(), "总积分420  |  当前排名9");
    // The score and the activities fail in the same round, but the message about the other phone
    // appears once.
    EXPECT_EQ(toastCount("此账号已在其他手机登录，请退出重新登录！"), 1u);

    // Now there is no answer at all instead of a refusal. It has a message of its own and must
    // leave the lists alone too.
    drop(tasksPath);
    navigation->pushViewController(std::make_shared<ViewController>(), false);
    navigation->popViewController(false);
    ASSERT_TRUE(waitFor([&] { return toasted("数据获取失败，请检查网络连接"); }));
    EXPECT_EQ(screen->taskArr().size(), 2u);
}
