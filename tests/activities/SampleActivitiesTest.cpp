// The sample school fills the own-works list, a work's detail, the activity centre, the messages
// and the work choice of a recommend slot for the sample parent, as scripts/run --window shows them.
#include "tests/activities/ActivityFixture.h"

#include "activities/centre/VorloActivityViewController.h"
#include "activities/messages/ActivityMessageView.h"
#include "activities/messages/ActivityMessageViewController.h"
#include "activities/recommend/SelectRecommandWorkViewController.h"
#include "activities/works/ActivityWorkDetailViewController.h"
#include "activities/works/MyActivityWorkViewController.h"
#include "tests/support/SampleSchool.h"

#include "platform/ui/TableView.h"

namespace vorlo::test {
namespace {

// Loads the sample school into the fake server, makes its parent the current user, then opens the
// activity screens with the arguments they need. For a screen, a test waits until its first data
// is in, settles the remaining work, moves the clock on by a second and draws it. Screens opened
// in one test stay on the same navigation stack, the later above the earlier. Ids and expected
// counts belong to the sample data, so the two have to change together.
class SampleActivitiesTest : public ActivityFixture {
protected:
    SampleActivitiesTest()
    {
        // Loading comes before install, which hands the loaded school to the server. The check is
        // an EXPECT because ASSERT cannot be used in a constructor, so a failed load is reported
        // and the set-up still runs on.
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
    // The next page becomes 2 when page 1 has been taken in. Waiting for the loading flag as well
    // means that the count below is read from a finished page.
    ASSERT_TRUE(waitFor([&] { return mine->listPager().nextPage() == 2 && !mine->listPager().isLoading(); }));
    EXPECT_EQ(mine->workArr().size(), 3u);
    drain();
    env.advanceBy(seconds(1));
    draw("sample-own-works");

    auto detail = std::dynamic_pointer_cast<ActivityWorkDetailViewController>(AppSeams::shared().screens.make(
        "ActivityWorkDetailViewController", ScreenArgs(Json { { "workInfo", { { "product_id", 8801 } } } })));
    ASSERT_TRUE(detail);
    push(detail);
    ASSERT_TRUE(waitFor([&] { return detail->listPager().nextPage() == 2 && !detail->listPager().isLoading(); }));
    EXPECT_EQ(detail->commentArr().size(), 3u);
    drain();
    env.advanceBy(seconds(1));
    draw("sample-work-detail");
}

TEST_F(SampleActivitiesTest, TheCentreTheMessagesAndTheWorkChoiceAreFilled)
{
    auto centre = std::dynamic_pointer_cast<VorloActivityViewController>(
        AppSeams::shared().tabRoot(AppSeams::TabRoot::Activities, "VorloActivityViewController"));
    ASSERT_TRUE(centre);
    push(centre);
    // Both conditions are awaited together, since the badge text is read straight afterwards and a
    // full list alone would not show that the unread count has arrived.
    ASSERT_TRUE(waitFor([&] { return centre->activityArr().size() == 4 && !centre->unReadCount()->isHidden(); }));
    EXPECT_EQ(centre->unReadCount()->text(), "3");
    drain();
    env.advanceBy(seconds(1));
    draw("sample-centre");

    auto messages = std::dynamic_pointer_cast<ActivityMessageViewController>(AppSeams::shared().screens.make("ActivityMessageViewController"));
    ASSERT_TRUE(messages);
    push(messages);
    ASSERT_TRUE(waitFor([&] { return messages->replyView()->messageArr().size() == 3 && messages->praiseView()->messageArr().size() == 2; }));
    drain();
    env.advanceBy(seconds(1));
    draw("sample-messages");

    auto choice = std::dynamic_pointer_cast<SelectRecommandWorkViewController>(AppSeams::shared().screens.make(
        "SelectRecommandWorkViewController", ScreenArgs(Json { { "activityId", 301 }, { "needScore", 50 } })));
    ASSERT_TRUE(choice);
    push(choice);
    ASSERT_TRUE(waitFor([&] { return choice->zoneContentArr().size() == 2 && !choice->listPager().isLoading(); }));
    drain();
    env.advanceBy(seconds(1));
    draw("sample-work-choice");
}

}
}
