// The score road of a teacher, in the launched app against the sample school: from the person
// centre's score button to the tasks, a task's class chooser and back, the rankings, the rules, and
// a pushed level-up.
#include "tests/mall/score/ScoreScreenFixture.h"

#include "mall/growth/VLLevelUpView.h"
#include "mall/ranking/GrowthRankingController.h"
#include "mall/ranking/RankingViewController.h"
#include "mall/ranking/RankViewController.h"
#include "mall/rules/ScoreRuleViewController.h"
#include "mall/tasks/ScoreTaskViewController.h"
#include "mall/tasks/TaskActivityCell.h"

#include "account/person/VLPersonCenterController.h"
#include "core/network/BaseService.h"
#include "tests/app/LaunchedApp.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SampleSchool.h"

#include "platform/foundation/JsonReaders.h"
#include "platform/sdk/push/PushClient.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/SegmentedControl.h"
#include "widgets/PlistInfoManager.h"

#include <optional>

using namespace vorlo;
using namespace vorlo::test;

namespace {

// Follows one teacher through the score screens in a launched app, each step starting from the
// state the last one left. The sample school answers the requests, except for the task and
// teacher-ranking answers that the test replaces with roadTask records and generated pages.
// Navigation and window are the app's own here, so taps and the pushed level-up travel through its
// real wiring. Requests are counted from just before the first tap, and the later steps rely on
// that count.
Json roadTask(int id, const char* name, int score, int isc) { return { { "id", id }, { "behavior_name", name }, { "obtain_score", score }, { "isc", isc } }; }

class ScoreMainRoadTest : public ScoreScreenFixture {
protected:
    // The school is installed before the app starts, so any request sent at launch already finds
    // its answers. The class id is set to 0 after the login is parsed, since parsing fills in the
    // user; without a class, the homework task leads to the class chooser.
    ScoreMainRoadTest()
    {
        EXPECT_TRUE(m_school.load(SampleSchool::defaultFolder()));
        m_school.install(server);
        app.emplace(env);
        Json login = m_school.loginAnswer({ { "account", "13900000002" }, { "password", "sample-teacher" } }, server.baseUrl());
        UserInfo::sharedUserInfo()->parseUserInfo(login);
        UserInfo::sharedUserInfo()->classId = 0;
        app->delegate->flags().isUserLogin = "yes";
    }
    // Held answers are released and drained while the app still exists. The navigation goes before
    // the app, because as a fixture member it would otherwise outlive it.
    ~ScoreMainRoadTest() override
    {
        server.releaseStalls();
        env.runUntilIdle();
        navigation.reset();
        app.reset();
    }

    // Optional, so that the app can start only after the school is installed and can be ended by
    // hand in the destructor.
    std::optional<LaunchedApp> app;
    SampleSchool m_school;
};

}

TEST_F(ScoreMainRoadTest, ATeacherGoesFromThePersonCentreThroughTasksRankingsRulesAndALevelUp)
{
    // The teacher's daily tasks: one (9) the teacher's permissions leave out.
    answer("app/scoreShop/myScoreInfo",
        couponOk({ { "todaySocreNum", 16 }, { "isScoreTwo", 1 }, { "continueLoginTime", 6 }, { "continueScore", 5 },
            { "fisherTaskList", Json::array({ roadTask(4, "绑定账号", 10, 0) }) },
            { "dailyTaskList", Json::array({ roadTask(10, "发布通知", 5, 1), roadTask(9, "学生考勤", 2, 0), roadTask(12, "布置作业", 5, 0), roadTask(18, "上传照片", 3, 0) }) } }));
    // Every page has three rows, page 1 being records 10 to 12 with scores 8990 to 8988. No page
    // is ever empty, so only the teacher's page limit can end the paging.
    server.respond("GET", "member.do?teacherScore", [](const FakeSchoolServer::Request& request) {
        Json page = Json::array();
        const int number = std::stoi(request.queryValue("pageNum").value_or("0"));
        for (int n = 0; n < 3; ++n)
            page.push_back({ { "name", "老师" + std::to_string(number * 10 + n) }, { "scoreNum", 9000 - number * 10 - n }, { "rankStatus", n - 1 } });
        return FakeSchoolServer::Answer::envelope(couponOk(page));
    });
    // Openings of this screen are noted in opened, which the homework tap is checked against.
    recordScreens({ "ClassListViewController" });

    auto centre = VLPersonCenterController::create();
    navigation = std::make_shared<BaseUINavigationController>(centre);
    window = app->delegate->window();
    window->setRootViewController(navigation);
    // The person centre's own score requests are done before the tap.
    ASSERT_TRUE(waitFor([] { return BaseService::sharedClient()->inFlightCount() == 0; }));
    env.runUntilIdle();
    // Drops what the person centre sent, so that at(0) and the counts below mean requests made
    // after the tap.
    server.clearRequests();
    window->layoutIfNeeded();
    ASSERT_TRUE(centre->scoreBT);
    // Starts right before the tap, so the order check sees only lines logged from this opening on.
    LogCapture log;
    tap(*centre->scoreBT);
    auto tasks = std::dynamic_pointer_cast<ScoreTaskViewController>(navigation->topViewController());
    ASSERT_TRUE(tasks);
    ASSERT_TRUE(waitFor([&] { return tasks->taskArr().size() == 2 && tasks->cell2() && BaseService::sharedClient()->inFlightCount() == 0; }));
    env.runUntilIdle();

    // Score, tasks and activities were sent in that order (the log keeps no query; each request
    // may be logged by more than one layer).
    std::vector<std::string> order;
    // Repeats in a row collapse into one entry, so three /member.do lines count once. A path that
    // comes back after another one is added again and fails the comparison.
    for (const auto& line : log.lines())
        for (const char* path : { "/member.do", "/app/scoreShop/myScoreInfo", "/app/action/getActivityList" })
            if (line.find(path) != std::string::npos && (order.empty() || order.back() != path))
                order.push_back(path);
    EXPECT_EQ(order, (std::vector<std::string> { "/member.do", "/app/scoreShop/myScoreInfo", "/app/action/getActivityList" }));
    auto form = server.requestsTo("POST", "app/scoreShop/myScoreInfo").at(0);
    EXPECT_EQ(form.queryValue("account"), "13900000002");
    EXPECT_EQ(form.queryValue("userType"), "1");
    // queryValue finds the account too, but only the raw body proves that it was sent as form
    // data.
    EXPECT_NE(form.body.find("account=13900000002"), std::string::npos);
    auto activities = sent("app/action/getActivityList").at(0).json();
    EXPECT_EQ(activities["page"], 1);
    EXPECT_EQ(activities["schoolId"], 101);

    const auto& daily = tasks->taskArr()[1].tasks;
    // The login row plus three of the four daily tasks, 9 being left out. The order is login, 10,
    // 12, 18, so index 2 is task 12.
    ASSERT_EQ(daily.size(), 4u);
    EXPECT_EQ(json::text(daily[0], "behavior_name"), "连续登录第6天");
    EXPECT_EQ(json::intValue(daily[2], "id"), 12);
    EXPECT_EQ(tasks->userScore()->text(), "总积分5820  |  当前排名1") << "the teacher's own score and place";
    EXPECT_FALSE(tasks->scoreCard()->isHidden());
    EXPECT_EQ(tasks->cell1()->name->text(), "我的家乡");
    EXPECT_EQ(tasks->cell2()->type->text(), "晒视频");
    writeScorePng("tasks-teacher.png");

    // Task 12 without a class: the class chooser for homework, with the return flag set.
    tasks->scrollView()->setContentOffset({ 0, 60 });
    // Row 2 of section 1 is task 12, as checked in daily above.
    tapRow(*tasks->taskTable(), 2, 1);
    env.runUntilIdle();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].className, "ClassListViewController");
    EXPECT_EQ(opened[0].values, (Json { { "type", 8 } }));
    EXPECT_TRUE(app->delegate->flags().isPopNewViewController);
    // The scroll position is remembered at the tap and is what the return below restores.
    EXPECT_DOUBLE_EQ(tasks->oldPoint().y, 60);

    // Back: the position comes back with the task answer.
    stall("app/scoreShop/myScoreInfo", couponOk({ { "todaySocreNum", 21 }, { "dailyTaskList", Json::array({ roadTask(12, "布置作业", 5, 1) }) } }));
    navigation->popViewController(false);
    env.runUntilIdle();
    // Moved to the top while the new answer is held, so the 60 seen afterwards can only come from
    // the restoring.
    tasks->scrollView()->setContentOffset({ 0, 0 });
    ASSERT_TRUE(waitFor([&] { return sent("app/scoreShop/myScoreInfo").size() == 2; }));
    server.releaseStalls();
    ASSERT_TRUE(waitFor([&] { return tasks->changeScore()->text() == "今日已增加21积分"; }));
    EXPECT_DOUBLE_EQ(tasks->scrollView()->contentOffset().y, 60);

    // The score area: the rankings on their score page, both lists loading.
    tasks->scrollView()->setContentOffset({ 0, 0 });
    tap(*tasks->userScoreArea());
    auto rankings = std::dynamic_pointer_cast<RankViewController>(navigation->topViewController());
    ASSERT_TRUE(rankings);
    EXPECT_EQ(rankings->segmentControl()->selectedSegmentIndex(), 0);
    auto list = rankings->rankingVC();
    ASSERT_TRUE(waitFor([&] { return list->tableData().size() == 3 && !rankings->growthRankingVC()->tableData().empty(); }))
        << list->tableData().dump() << rankings->growthRankingVC()->tableData().dump() << env.toasts.size();
    // Each pull adds three rows, from 6 at page 2 to 30 at page 10. The footer must still be there
    // before each pull.
    for (int page = 2; page <= 10; ++page) {
        ASSERT_TRUE(list->table()->footer()) << "page " << page;
        list->table()->footerBeginRefreshing();
        ASSERT_TRUE(waitFor([&] { return list->tableData().size() == static_cast<std::size_t>(page) * 3 && !list->listPager().isLoading(); }));
    }
    env.runUntilIdle();
    // Page 10 was full, so the footer goes because of the limit and not because of an empty page.
    EXPECT_FALSE(list->table()->footer());
    EXPECT_EQ(server.requestsTo("GET", "member.do?teacherScore").back().queryValue("pageNum"), "10");
    writeScorePng("rankings-teacher.png");

    // The rule button: the teachers' rules.
    navigation->popViewController(false);
    env.runUntilIdle();
    // Scrolls so that the button lies 300 points below the top of the scroll view, where the tap
    // can reach it.
    tasks->scrollView()->setContentOffset({ 0, tasks->ruleButton()->frame().origin.y - 300 });
    tap(*tasks->ruleButton());
    auto rules = std::dynamic_pointer_cast<ScoreRuleViewController>(navigation->topViewController());
    ASSERT_TRUE(rules);
    EXPECT_EQ(rules->ruleArr(), PlistInfoManager::teacherScoreRule().get());

    // A level-up pushed to the app.
    ASSERT_TRUE(app->delegate->pushClient());
    // Handed to the push client instead of calling showLevelUpView, so the app's own handling of
    // the payload is tested. The 5 after the last # becomes "LV5".
    app->delegate->pushClient()->deliverPayload("11#成长值升级#5", "app");
    env.runUntilIdle();
    std::shared_ptr<VLLevelUpView> popup;
    for (const auto& view : navigation->view()->subviews())
        if (auto found = std::dynamic_pointer_cast<VLLevelUpView>(view))
            popup = found;
    ASSERT_TRUE(popup);
    EXPECT_EQ(popup->levelLabel()->text(), "LV5");
    // Fetched before the tap, so that its removal can still be checked once the popup is closed.
    auto backdrop = popup->backImageView();
    // Longer than the popup's growing and settling together, so the button is in its final place
    // when tapped.
    env.advanceBy(milliseconds(500));
    env.runUntilIdle();
    tap(*popup->button());
    EXPECT_FALSE(popup->superview());
    EXPECT_FALSE(backdrop->superview());
}
