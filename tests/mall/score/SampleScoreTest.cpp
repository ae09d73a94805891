// The sample school answers the score screens with its sample tasks, activities and rankings.
#include "tests/mall/score/ScoreScreenFixture.h"
#include "tests/support/SampleSchool.h"

#include "mall/ranking/GrowthRankingController.h"
#include "mall/ranking/RankViewController.h"
#include "mall/ranking/RankingViewController.h"
#include "mall/tasks/ScoreTaskViewController.h"

#include "platform/ui/Label.h"

using namespace vorlo;
using namespace vorlo::test;

namespace {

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
    ASSERT_TRUE(waitFor([&] { return tasks->taskArr().size() == 2 && tasks->cell2() && tasks->userScore()->text() == "总积分1280  |  当前排名36"; }));
    env.runUntilIdle();
    EXPECT_EQ(tasks->taskArr()[1].tasks.size(), 7u);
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
    ASSERT_TRUE(waitFor([&] { return rankings->rankingVC()->tableData().size() == 7 && !rankings->rankingVC()->listPager().isLoading(); }));
    EXPECT_TRUE(env.toasts.empty());
}
