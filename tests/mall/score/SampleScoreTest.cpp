// The sample school answers the score screens with its sample tasks, activities and rankings.
#include "tests/mall/score/ScoreScreenFixture.h"
#include "tests/support/SampleSchool.h"

#include "mall/ranking/GrowthRankingController.h"
#include "mall/ranking/RankViewController.h"
#include "mall/ranking/RankingViewController.h"
#include "mall/tasks/ScoreTaskViewController.h"

#include "platform/foundation/JsonReaders.h"
#include "platform/ui/Label.h"

#include <set>

using namespace vorlo;
using namespace vorlo::test;

namespace {

// Shows the task screen and then the ranking screen with the sample school's own answers in place
// of hand-written ones. The constructor loads the sample data and installs it on the server before
// signing in, because the user comes from the school's login answer. The expected ids, counts and
// scores therefore depend on the sample folder and change with it.
class SampleScoreTest : public ScoreScreenFixture {
protected:
    SampleScoreTest()
    {
        EXPECT_TRUE(school.load(SampleSchool::defaultFolder()));
        school.install(server);
        UserInfo::sharedUserInfo()->parseUserInfo(school.loginAnswer({ { "account", "13800000001" }, { "password", "sample-parent" } }, server.baseUrl()));
    }
    SampleSchool school;
};

}

TEST_F(SampleScoreTest, TheTasksAndBothRankingsAreFilled)
{
    auto tasks = std::make_shared<ScoreTaskViewController>();
    show(tasks);
    // Tasks, activities and own score fill in separately, so each is awaited.
    ASSERT_TRUE(waitFor([&] { return tasks->taskArr().size() == 2 && tasks->cell2() && tasks->userScore()->text() == "总积分1280  |  当前排名36"; }));
    env.runUntilIdle();
    // The login row, then the parent's own daily tasks: none of the teachers'.
    const auto& daily = tasks->taskArr()[1].tasks;
    ASSERT_EQ(daily.size(), 4u);
    // Starts at 1 to pass over the login row, which is not one of the listed tasks. On failure the
    // task's name is printed.
    for (std::size_t row = 1; row < daily.size(); ++row)
        EXPECT_NE(std::set<long long>({ 11, 13, 19 }).count(json::integerValue(daily[row], "id")), 0u) << json::text(daily[row], "behavior_name");
    writeScorePng("sample-tasks.png");

    auto rankings = RankViewController::initWithShowScoreRank(false);
    show(rankings);
    ASSERT_TRUE(waitFor([&] {
        return rankings->rankingVC()->tableData().size() == 5 && rankings->growthRankingVC()->tableData().size() == 4
            && rankings->growthRankingVC()->userCurGrowth() == 1425 && rankings->rankingVC()->userCurScore() == 1280;
    }));
    env.runUntilIdle();
    writeScorePng("sample-growth.png");
    rankings->scrollView()->setContentOffset({ 0, 0 });
    env.runUntilIdle();
    writeScorePng("sample-score.png");
    rankings->rankingVC()->footerRefreshing();
    // The first page brought 5 rows and the second adds 2, making 7.
    ASSERT_TRUE(waitFor([&] { return rankings->rankingVC()->tableData().size() == 7 && !rankings->rankingVC()->listPager().isLoading(); }));
    // No toast means that no request failed and that neither list met an empty page.
    EXPECT_TRUE(env.toasts.empty());
}
