// The sample school fills the zone feed for the sample parent as scripts/run --window shows it: its
// posts of every kind, its voice post played from the AMR file it serves, and a text post saved
// showing at the top of the reloaded feed.
#include "tests/activities/ZoneFixture.h"

#include "activities/zone/PublishTextViewController.h"
#include "tests/support/SampleSchool.h"

#include "platform/ui/PopMenuView.h"

namespace vorlo::test {
namespace {

class SampleZoneTest : public ZoneFixture {
protected:
    SampleZoneTest()
    {
        EXPECT_TRUE(school.load(SampleSchool::defaultFolder()));
        school.install(server);
        auto user = UserInfo::sharedUserInfo();
        user->userId = 2001;
        user->imgBaseUrl = server.baseUrl();
        user->userNickNameForShow = "林小雨妈妈";
        user->schoolName = "阳光实验幼儿园";
    }
    SampleSchool school;
};

TEST_F(SampleZoneTest, TheFeedIsFilledPlaysItsVoiceAndShowsANewPost)
{
    auto zone = std::dynamic_pointer_cast<MyZoneViewController>(AppSeams::shared().screens.make("MyZoneViewController"));
    ASSERT_TRUE(zone);
    push(zone);
    ASSERT_TRUE(waitFor([&] { return zone->listPager().nextPage() == 2 && !zone->listPager().isLoading(); }));
    EXPECT_EQ(zone->zoneContentTempArr().size(), 7u);
    EXPECT_EQ(zone->allRecord()->text(), "全部记录(7)");
    EXPECT_FALSE(zone->noDataBackView()->superview());
    drain();
    env.advanceBy(seconds(1));
    draw("sample-zone");
    tap(*row(*zone, 0, 1)->locationControl);
    ASSERT_TRUE(waitFor([&] { return zone->isAudioPlaying(); }));
    EXPECT_EQ(gets("zone/zonesample.amr").size(), 1u);
    EXPECT_NEAR(zone->player()->duration(), 2.0, 1e-9);

    tap(*zone->rightBtn());
    tap(*zone->popMenu()->itemButtons()[0]);
    env.advanceBy(seconds(1));
    auto text = std::dynamic_pointer_cast<PublishTextViewController>(navigation->topViewController());
    ASSERT_TRUE(text);
    text->textPublish->tap();
    text->textPublish->insertText("今天去了动物园");
    tap(*text->rightBtn());
    ASSERT_TRUE(waitFor([&] { return navigation->topViewController() == zone && zone->zoneContentTempArr().size() == 8 && !zone->listPager().isLoading(); }));
    EXPECT_EQ(shownPost(*zone, 0, 0)["content"], "今天去了动物园");
    for (const auto& target : server.unscriptedTargets())
        ADD_FAILURE() << "unanswered: " << target;
}

}
}
