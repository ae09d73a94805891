// The sample school fills the own-works list and a work's detail for the sample parent, as
// scripts/run --window shows them.
#include "tests/activities/ActivityFixture.h"

#include "activities/works/ActivityWorkDetailViewController.h"
#include "activities/works/MyActivityWorkViewController.h"
#include "tests/support/SampleSchool.h"

#include "platform/ui/TableView.h"

namespace vorlo::test {
namespace {

class SampleActivitiesTest : public ActivityFixture {
protected:
    SampleActivitiesTest()
    {
        EXPECT_TRUE(school.load(SampleSchool::defaultFolder()));
        school.install(server);
        auto user = UserInfo::sharedUserInfo();
        user->userId = 2001;
        user->imgBaseUrl = server.baseUrl();
        show(std::make_shared<ViewController>());
    }
    SampleSchool school;
};

TEST_F(SampleActivitiesTest, OwnWorksAndADetailAreFilled)
{
    auto mine = std::dynamic_pointer_cast<MyActivityWorkViewController>(AppSeams::shared().screens.make("MyActivityWorkViewController",
        ScreenArgs(Json { { "userId", 2001 }, { "userType", 0 }, { "isMyWork", true } })));
    ASSERT_TRUE(mine);
    push(mine);
    ASSERT_TRUE(waitFor([&] { return mine->curPage() == 2 && !mine->isThreadRunning(); }));
    EXPECT_EQ(mine->workArr().size(), 3u);
    drain();
    env.advanceBy(seconds(1));
    draw("sample-own-works");

    auto detail = std::dynamic_pointer_cast<ActivityWorkDetailViewController>(AppSeams::shared().screens.make(
        "ActivityWorkDetailViewController", ScreenArgs(Json { { "workInfo", { { "product_id", 8801 } } } })));
    ASSERT_TRUE(detail);
    push(detail);
    ASSERT_TRUE(waitFor([&] { return detail->curPage() == 2 && !detail->isThreadRunning(); }));
    EXPECT_EQ(detail->commentArr().size(), 3u);
    drain();
    env.advanceBy(seconds(1));
    draw("sample-work-detail");
}

}
}
