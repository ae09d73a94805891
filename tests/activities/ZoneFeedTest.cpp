// The zone feed and its rows: empty first and later pages, deleting a day's only post and the last
// post, praise (refused for a praised post, kept in the flat list and found by id across a list
// answer), the busy flag, sharing by kind, row layouts and heights, head heights by width, praise
// button bands, a reused cell, and the kind filter.
#include "tests/activities/ZoneFixture.h"
#include "tests/widgets/PublishFormTestSupport.h"

#include "activities/zone/ZonePost.h"
#include "activities/zone/ZoneTypeSelectView.h"

#include "widgets/text/EmojiTextLabel.h"

#include "platform/media/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/sdk/analytics/AnalyticsClient.h"
#include "platform/ui/BasicAnimation.h"
#include "platform/ui/Layer.h"
#include "platform/ui/Screen.h"

#include <numbers>

namespace vorlo::test {
namespace {

// Replaces the confirm dialog with a recorder that answers on the spot, so a delete tap goes
// straight on to its request, or stops at the dialog, without a second tap. Tests read `dialogs`
// to learn whether a dialog was asked for at all, and set `confirm` before the tap to pick the
// answer.
class ZoneFeedTest : public ZoneFixture {
protected:
    ZoneFeedTest()
    {
        AppSeams::shared().showPopDialog = [this](const AppSeams::ConfirmDialog& dialog) {
            // Message, left and right title are joined with "|", so one string comparison checks
            // all three, as in "确认删除？|取消|确定".
            dialogs.push_back(dialog.message + "|" + dialog.leftTitle + "|" + dialog.rightTitle);
            if (confirm)
                dialog.rightAction();
        };
    }
    std::vector<std::string> dialogs;
    // True runs the dialog's right action at once; false leaves the dialog unanswered after it is
    // recorded.
    bool confirm { true };
};

TEST_F(ZoneFeedTest, EmptyPagesShowTheEmptyViewOrSayNoMore)
{
    // The answer has to be in place before openZone, which pushes the screen and waits for its
    // first list request to finish.
    server.answer("POST", kZoneList, zonePage(Json::array(), 0));
    auto zone = openZone();
    EXPECT_EQ(zone->allRecord()->text(), "全部记录(0)");
    EXPECT_TRUE(zone->noDataBackView()->superview());
    EXPECT_EQ(zone->table()->numberOfSections(), 0);
    // An empty first page does not move the pager on, so the next refresh asks for page 1 again.
    EXPECT_EQ(zone->listPager().nextPage(), 1);
    draw("zone-empty");

    server.answer("POST", kZoneList, zonePage(Json::array({ zonePost(1, 0, "2026-06-12 10:00:00") }), 1));
    zone->table()->headerBeginRefreshing();
    // Waiting for both the page number and the end of loading keeps the footer refresh below from
    // starting while the header's request still runs.
    ASSERT_TRUE(waitFor([&] { return zone->listPager().nextPage() == 2 && !zone->listPager().isLoading(); }));
    EXPECT_FALSE(zone->noDataBackView()->superview());
    server.answer("POST", kZoneList, zonePage(Json::array(), 1));
    zone->table()->footerBeginRefreshing();
    // The list has been asked for three times by now: on opening, by the header and by the footer.
    // Index 2 below is therefore the footer's request.
    ASSERT_TRUE(waitFor([&] { return posts(kZoneList).size() == 3 && !zone->listPager().isLoading(); }));
    EXPECT_EQ(posts(kZoneList)[2].json()["currentPage"], 2);
    EXPECT_EQ(env.toasts.back(), "没有更多数据啦");
    // An empty later page leaves the pager at 2 and keeps the post already listed, so another pull
    // asks for page 2 again.
    EXPECT_EQ(zone->listPager().nextPage(), 2);
    EXPECT_EQ(zone->zoneContentArr().size(), 1u);
}

TEST_F(ZoneFeedTest, DeletingADaysOnlyPostRemovesItsSectionAndTheLastShowsTheEmptyView)
{
    // Two days make two sections: section 0 holds post 1 alone, section 1 holds posts 2 and 3 in
    // that order.
    server.answer("POST", kZoneList, zonePage(Json::array({ zonePost(1, 0, "2026-06-12 10:00:00"), zonePost(2, 0, "2026-06-11 10:00:00"),
        zonePost(3, 0, "2026-06-11 09:00:00") }), 3));
    server.answer("POST", kZoneDelete, ok());
    auto zone = openZone();
    ASSERT_EQ(zone->zoneContentArr().size(), 2u);
    // "取消" sends nothing.
    confirm = false;
    tap(*row(*zone, 0, 0)->btnDel);
    EXPECT_EQ(dialogs, std::vector<std::string> { "确认删除？|取消|确定" });
    confirm = true;
    // Each step relies on the one before. Deleting post 1 empties its day, so the day of posts 2
    // and 3 moves up to section 0. Row 1 there is post 3; once that is gone row 0 is post 2, and
    // deleting it leaves no section.
    const struct {
        int section;
        int row;
        long long id;
        std::size_t sections;
        const char* count;
    } steps[] = { { 0, 0, 1, 1, "全部记录(2)" }, { 0, 1, 3, 1, "全部记录(1)" }, { 0, 0, 2, 0, "全部记录(0)" } };
    for (const auto& step : steps) {
        tap(*row(*zone, step.section, step.row)->btnDel);
        // The busy flag falls once the delete's answer has been handled. The next step's tap would
        // be ignored while it is up.
        ASSERT_TRUE(waitFor([&] { return !zone->isDealThreadRunning(); }));
        drain();
        EXPECT_EQ(posts(kZoneDelete).back().json()["spaceId"], step.id);
        EXPECT_EQ(zone->zoneContentArr().size(), step.sections);
        EXPECT_EQ(zone->allRecord()->text(), step.count);
        EXPECT_EQ(env.toasts.back(), "删除成功");
    }
    // Index 0 is the delete of post 1, since the cancelled dialog sent no request; the total of 3
    // below confirms that.
    const Json sent = posts(kZoneDelete)[0].json();
    EXPECT_EQ(sent["userId"], kParentId);
    EXPECT_EQ(sent["userType"], 0);
    // The exact size pins the body: a field added to or dropped from the delete request fails here
    // even if the named ones still match.
    EXPECT_EQ(sent.size(), 5u);
    EXPECT_EQ(posts(kZoneDelete).size(), 3u);
    EXPECT_TRUE(zone->noDataBackView()->superview());
    // The flat list has to empty along with the day sections, as the two hold the same posts in
    // different shapes.
    EXPECT_TRUE(zone->zoneContentTempArr().empty());
}

TEST_F(ZoneFeedTest, APraiseIsFoundByIdKeptInTheFlatListAndRefusedForAPraisedPost)
{
    // Post 1 arrives already praised and post 2 does not, so the two rows take different paths on
    // the same tap.
    server.answer("POST", kZoneList, zonePage(Json::array({ zonePost(1, 0, "2026-06-12 10:00:00", { { "isPraise", true } }),
        zonePost(2, 0, "2026-06-12 09:00:00") }), 2));
    auto zone = openZone();
    tap(*row(*zone, 0, 0)->btnPraise);
    EXPECT_EQ(env.toasts.back(), "您已经点过赞了");
    // The refusal is decided from the post's own isPraise, with no request sent.
    EXPECT_TRUE(posts(kZonePraise).empty());

    // The praise answers after a list answer that put a new post above: the praised post is found
    // by its id, and the flat list keeps the praise for the pages to come.
    FakeSchoolServer::Answer held = ok();
    // A stalled answer is held by the server until releaseStalls, which fixes the order: praise
    // request, then list answer, then praise answer.
    held.stall = true;
    server.answer("POST", kZonePraise, held);
    tap(*row(*zone, 0, 1)->btnPraise);
    ASSERT_TRUE(waitForPosts(kZonePraise, 1));
    // While it is in flight, praise, delete and share taps do nothing.
    tap(*row(*zone, 0, 0)->btnShare);
    // Dialogs staying empty shows that the delete stops before its confirmation, not after it. The
    // share tap is checked further down by the absence of share requests.
    tap(*row(*zone, 0, 1)->btnDel);
    EXPECT_TRUE(dialogs.empty());
    // Post 5 on top pushes post 2 from row 1 to row 2. This answer still carries post 2 as
    // unpraised with praise_num 2, so the praise must be applied to the new copy of the post and
    // not to the one that was tapped.
    server.answer("POST", kZoneList, zonePage(Json::array({ zonePost(5, 0, "2026-06-12 11:00:00"), zonePost(1, 0, "2026-06-12 10:00:00"),
        zonePost(2, 0, "2026-06-12 09:00:00") }), 3));
    zone->table()->headerBeginRefreshing();
    ASSERT_TRUE(waitFor([&] { return zone->zoneContentTempArr().size() == 3 && !zone->listPager().isLoading(); }));
    server.releaseStalls();
    // The flag was raised by the praise, so its fall means the praise answer has been applied to
    // whatever the list holds now.
    ASSERT_TRUE(waitFor([&] { return !zone->isDealThreadRunning(); }));
    env.runUntilIdle();
    EXPECT_EQ(posts(kZonePraise)[0].json()["spaceId"], 2);
    EXPECT_TRUE(posts(kZoneShare).empty());
    // Post 2 is now at row 2 and its count went from 2 to 3. Marking by the old position, row 1,
    // would have praised post 1.
    EXPECT_TRUE(json::boolValue(shownPost(*zone, 0, 2), "isPraise"));
    EXPECT_EQ(shownPost(*zone, 0, 2)["praise_num"], 3);
    EXPECT_FALSE(json::boolValue(shownPost(*zone, 0, 0), "isPraise"));
    // The flat list is checked on its own because the day sections can be right while it is not; a
    // later page would then bring back the old count.
    EXPECT_EQ(zone->zoneContentTempArr()[2]["praise_num"], 3);
    EXPECT_EQ(row(*zone, 0, 2)->btnPraise->titleForState(ControlState::Normal), "    3人点赞");
    EXPECT_EQ(pictureName(row(*zone, 0, 2)->btnPraise->backgroundImageForState(ControlState::Normal)), "dianZan");
}

// The feed holds praise, delete and share to one at a time, whichever posts they are for: while
// post 1's praise is out, post 2 can be neither praised nor deleted; once it has answered, it can.
TEST_F(ZoneFeedTest, OnePraiseDeleteOrShareOfTheFeedAtATime)
{
    server.answer("POST", kZoneList, zonePage(Json::array({ zonePost(1, 0, "2026-06-12 10:00:00"), zonePost(2, 0, "2026-06-12 09:00:00") }), 2));
    auto zone = openZone();
    FakeSchoolServer::Answer held = ok();
    held.stall = true;
    server.answer("POST", kZonePraise, held);
    tap(*row(*zone, 0, 0)->btnPraise);
    ASSERT_TRUE(waitForPosts(kZonePraise, 1));
    // Both taps are on post 2 while the praise of post 1 is held, so a flag kept for each post
    // would let them through.
    tap(*row(*zone, 0, 1)->btnPraise);
    tap(*row(*zone, 0, 1)->btnDel);
    EXPECT_TRUE(dialogs.empty());
    server.releaseStalls();
    ASSERT_TRUE(waitFor([&] { return !zone->isDealThreadRunning(); }));
    drain();
    // Counted after the release, so the refused taps are shown to be dropped rather than queued
    // until the first praise ended.
    EXPECT_EQ(posts(kZonePraise).size(), 1u);
    EXPECT_TRUE(posts(kZoneDelete).empty());

    // The stalled answer is replaced by a plain one; otherwise the second praise would be held as
    // well and the wait below would time out.
    server.answer("POST", kZonePraise, ok());
    tap(*row(*zone, 0, 1)->btnPraise);
    ASSERT_TRUE(waitForPosts(kZonePraise, 2));
    EXPECT_EQ(posts(kZonePraise)[1].json()["spaceId"], 2);
    ASSERT_TRUE(waitFor([&] { return !zone->isDealThreadRunning(); }));
    drain();
}

TEST_F(ZoneFeedTest, ASharedPostGivesThePanelItsTypeTitleAndLogoByKind)
{
    // One post for each way a panel is filled. Kind 5 appears twice, as a video work with
    // activity_type 1 and as a photo work with activity_type 0.
    const Json kinds[] = {
        zonePost(1, 0, "2026-06-12 10:00:00"),
        zonePost(2, 1, "2026-06-12 10:00:00", { { "info_url", "p/1.jpg" } }),
        zonePost(3, 4, "2026-06-12 10:00:00", { { "info_url", "v/1.mp4" }, { "logo_url", "v/1.jpg" } }),
        zonePost(4, 5, "2026-06-12 10:00:00", { { "activity_type", 1 }, { "activity_productUrl", "" }, { "activity_videoLogoUrl", "w/1.jpg" }, { "info_title", "我的家乡" } }),
        zonePost(5, 5, "2026-06-12 10:00:00", { { "activity_type", 0 }, { "activity_productUrl", "w/2.jpg" }, { "info_title", "春天" } }),
        zonePost(6, 6, "2026-06-12 10:00:00", { { "is_first", 1 }, { "info_title", "防暑" }, { "logo_url", "i/1.jpg" } }),
        zonePost(7, 9, "2026-06-12 10:00:00"),
    };
    // The rows match `kinds` by index. The logo comes from info_url for kind 1, from logo_url for
    // kinds 4 and 6, and from activity_productUrl for kind 5. Post 4 therefore has no logo
    // although it carries activity_videoLogoUrl "w/1.jpg". Kinds 0 and 9 both give type 5 with
    // neither title nor logo.
    const struct {
        int type;
        const char* title;
        const char* logo;
    } expected[] = { { 5, "", "" }, { 2, "", "p/1.jpg" }, { 3, "", "v/1.jpg" }, { 0, "我的家乡", "" }, { 0, "春天", "w/2.jpg" }, { 1, "防暑", "i/1.jpg" },
        { 5, "", "" } };
    server.answer("POST", kZoneList, zonePage(Json(std::vector<Json>(std::begin(kinds), std::end(kinds))), 7));
    server.answer("POST", kZoneShare, ok({ { "htmlUrl", "http://share.example/zone/1" } }));
    auto zone = openZone();
    for (int index = 0; index < 7; ++index) {
        tap(*row(*zone, 0, index)->btnShare);
        // Opened screens pile up over the loop, so the expected number is index + 1; a share that
        // opened two panels would fail the next wait.
        ASSERT_TRUE(waitFor([&] { return openedAs("ShareView").size() == std::size_t(index + 1); })) << index;
        // The panel is closed before the next round, which taps a row of the feed beneath it.
        navigation->dismissViewController(false);
        env.runUntilIdle();
        const Json panel = openedAs("ShareView").back();
        EXPECT_EQ(panel["shareType"], expected[index].type) << index;
        EXPECT_EQ(panel["shareTitle"], expected[index].title) << index;
        EXPECT_EQ(panel["shareLogoUrl"], expected[index].logo) << index;
        EXPECT_EQ(panel["shareData"], "http://share.example/zone/1") << index;
        EXPECT_EQ(panel["shareText"], kinds[index]["content"]) << index;
    }
    // Index 2 is the share of post 3, the video. Its logo_url travels as videoLogoUrl, while
    // imgLogoUrl is still sent but empty.
    const Json sent = posts(kZoneShare)[2].json();
    for (const char* key : { "spaceId", "type", "imgLogoUrl", "infoUrl", "videoLogoUrl", "time", "content", "imei", "account", "schoolId", "classId" })
        EXPECT_TRUE(sent.contains(key)) << key;
    EXPECT_EQ(sent["videoLogoUrl"], "v/1.jpg");
    EXPECT_EQ(sent["imgLogoUrl"], "");
}

TEST_F(ZoneFeedTest, RowsTakeTheLayoutAndHeightOfTheirKindAndOpenWhatTheyShow)
{
    // Kind 6 with is_first 0 and kind 9 share the small layout. The last post's info_url holds two
    // pictures separated by a comma.
    server.answer("POST", kZoneList, zonePage(Json::array({
        zonePost(1, 6, "2026-06-12 10:00:00", { { "is_first", 0 }, { "info_title", "资讯" }, { "type_id", "501" }, { "logo_url", "i/1.jpg" } }),
        zonePost(2, 9, "2026-06-12 10:00:00"),
        zonePost(3, 4, "2026-06-12 10:00:00", { { "info_url", "/zone/v.mp4" }, { "logo_url", "v/1.jpg" } }),
        zonePost(4, 5, "2026-06-12 10:00:00", { { "activity_type", 0 }, { "activity_productUrl", "w/1.jpg" }, { "info_url", "w/1.jpg,w/2.jpg" } }),
    }), 4));
    auto zone = openZone();
    for (int index : { 0, 1 }) {
        EXPECT_EQ(row(*zone, 0, index)->style(), ZoneCellStyle::SmallInfor) << index;
        EXPECT_EQ(zone->table()->rectForRowAtIndexPath(IndexPath::forRow(index, 0)).height(), 200) << index;
    }
    // The label is the kind's name followed by hours and minutes cut from the create time; date
    // and seconds are left out.
    EXPECT_EQ(row(*zone, 0, 1)->time->text(), "定制相册 10:00");
    // A video row plays its video; an article opens its page; a photo work's pictures open the browser.
    zone->table()->tapRowAtIndexPath(IndexPath::forRow(2, 0));
    env.runUntilIdle();
    ASSERT_EQ(openedAs("PlayViewController").size(), 1u);
    EXPECT_EQ(openedAs("PlayViewController")[0]["videoFileName"], "/zone/v.mp4");
    // The player gets the stored name and the full address separately. The address depends on the
    // storage base the fixture puts in the settings, so it is computed here rather than written
    // out.
    EXPECT_EQ(openedAs("PlayViewController")[0]["videoFileURL"], UserInfo::getOssImgUrl("/zone/v.mp4"));
    // The player is presented and so is dismissed, while the article page below is pushed and so
    // is popped.
    navigation->dismissViewController(false);
    env.runUntilIdle();
    zone->table()->tapRowAtIndexPath(IndexPath::forRow(0, 0));
    env.runUntilIdle();
    ASSERT_EQ(openedAs("VorloInfoDetailViewController").size(), 1u);
    // type_id arrives as the string "501" and is handed on as the number 501; comparing the whole
    // object also rules out extra arguments.
    EXPECT_EQ(openedAs("VorloInfoDetailViewController")[0], (Json { { "inforId", 501 }, { "inforLogoUrl", "i/1.jpg" } }));
    navigation->popViewController(false);
    env.runUntilIdle();
    auto work = row(*zone, 0, 3);
    // The icon marks a post with more than one picture, and its image "point2" goes with the two
    // addresses in info_url.
    EXPECT_FALSE(work->moreIcon->isHidden());
    EXPECT_EQ(pictureName(work->moreIcon->image()), "point2");
    ASSERT_TRUE(tapPicture(*work->image));
    ASSERT_EQ(openedAs("PhotoBrowser").size(), 1u);
    // Both pictures go to the browser as full addresses in the order of info_url, though the row
    // itself shows one. Index 0 opens it on the first.
    EXPECT_EQ(openedAs("PhotoBrowser")[0], (Json { { "urls", { "http://img.example/w/1.jpg", "http://img.example/w/2.jpg" } }, { "index", 0 }, { "bars", false } }));
}

// Uses a bare environment instead of the zone fixture: cells and static sizes need neither a
// server nor a signed-in user.
TEST(ZoneCellTest, HeadHeightsPraiseBandsAndAReusedCell)
{
    TestEnvironment env;
    // Three widths have a height of their own; 390 stands for the rest and falls back to the
    // height from the nib.
    const std::pair<double, double> heads[] = { { 320, 196 }, { 375, 223 }, { 414, 241 }, { 390, MyZoneViewController::nibHeadHeight } };
    for (const auto& [width, height] : heads)
        EXPECT_EQ(MyZoneViewController::headHeightForWidth(width), height) << width;

    auto made = std::make_shared<MyZoneTableViewCell>(ZoneCellStyle::Common, "ZoneItemCell");
    MyZoneTableViewCell& cell = *made;
    // Each band is tested at its edges, such as 99 at 88 wide and 100 at 98. A negative count
    // takes the narrowest band, like a single digit, and from 10000 on the width is 114.
    const std::pair<long long, double> bands[] = { { -3, 82 }, { 8, 82 }, { 9, 82 }, { 10, 88 }, { 99, 88 }, { 100, 98 }, { 999, 98 },
        { 1000, 109 }, { 9999, 109 }, { 10000, 114 } };
    for (const auto& [count, width] : bands) {
        cell.updatePraiseButtonFrame(count, false);
        EXPECT_EQ(cell.btnPraise->frame().width(), width) << count;
        // The button keeps its right edge 15 points left of the share button, so a wider band
        // grows to the left and never runs under it.
        EXPECT_EQ(cell.btnPraise->frame().maxX(), cell.btnShare->frame().minX() - 15) << count;
    }
    // With the flag true the same button shows comments and has its own widths: 1000 gives 108
    // here but 109 for praise.
    const std::pair<long long, double> comments[] = { { 9, 80 }, { 10, 90 }, { 100, 98 }, { 1000, 108 }, { 10000, 118 } };
    for (const auto& [count, width] : comments) {
        cell.updateCommentButtonFrame(count, true);
        EXPECT_EQ(cell.btnPraise->frame().width(), width) << count;
    }

    // An article in a cell that showed a photo, then the photo again.
    const Json photo = zonePost(1, 1, "2016-03-08 09:05:33", { { "info_url", "p/1.jpg" }, { "praise_num", 4 } });
    // Binding this after the photo changes the title, the button's text and whether it can be
    // tapped. Those are the properties a reused cell could carry over to the next row.
    const Json article = zonePost(2, 6, "2016-03-08 10:00:00", { { "is_first", 1 }, { "info_title", "防暑" }, { "logo_url", "i/1.jpg" }, { "comment_num", 12 } });
    cell.setCommonStyleData(photo, IndexPath::forRow(0, 0));
    EXPECT_EQ(cell.time->text(), "照片 09:05");
    cell.setCommonStyleData(article, IndexPath::forRow(1, 0));
    EXPECT_FALSE(cell.title->isHidden());
    EXPECT_EQ(cell.title->text(), "防暑");
    // On an article the button shows the number of comments, so it must not act as a praise
    // button.
    EXPECT_FALSE(cell.btnPraise->isUserInteractionEnabled());
    EXPECT_EQ(cell.btnPraise->titleForState(ControlState::Normal), "    12人评论");
    // Binding the first photo again must undo what the article set; the cell is the same object,
    // so nothing resets by itself.
    cell.setCommonStyleData(photo, IndexPath::forRow(0, 0));
    EXPECT_TRUE(cell.title->isHidden());
    EXPECT_TRUE(cell.btnPraise->isUserInteractionEnabled());
    EXPECT_EQ(cell.btnPraise->titleForState(ControlState::Normal), "    4人点赞");
    EXPECT_TRUE(cell.image->isUserInteractionEnabled());

    // Heights: a photo without its picture starts its text at the picture's top.
    const double w = Screen::main().bounds().size.width - 50;
    Json bare = photo;
    bare["info_url"] = "";
    bare["content"] = "";
    // With content and picture both empty just the fixed parts remain, 105 in all. The second gap
    // of 10 belongs to the picture and goes with it.
    EXPECT_EQ(cell.caculateCellHeight(bare), 10 + 80 + 15);
    bare["info_url"] = "p/1.jpg";
    EXPECT_NEAR(cell.caculateCellHeight(bare), 10 + 0.7 * w + 10 + 80 + 15, 1e-9);
    // A null post has no height, so a row without data takes no space.
    EXPECT_EQ(cell.caculateCellHeight(Json()), 0);
    // A short create time is shown whole; a voice row shows its states.
    auto voiceCell = std::make_shared<MyZoneTableViewCell>(ZoneCellStyle::Voice, "ZoneItemVoice");
    MyZoneTableViewCell& voice = *voiceCell;
    // "09:05" is too short to cut a time out of, so it is used as it stands. While loading, the
    // indicator takes the place of the icon.
    voice.setVoiceStyleData(zonePost(3, 3, "09:05", { { "isLoading", true } }), IndexPath::forRow(0, 0));
    EXPECT_EQ(voice.time->text(), "语音 09:05");
    EXPECT_FALSE(voice.indicator->isHidden());
    EXPECT_TRUE(voice.videoIcon->isHidden());
    // playProgress counts in percent, so 40 becomes 0.4 on the progress view.
    voice.setVoiceStyleData(zonePost(3, 3, "09:05", { { "isPlaying", true }, { "playProgress", 40 } }), IndexPath::forRow(0, 0));
    EXPECT_TRUE(voice.indicator->isHidden());
    EXPECT_EQ(pictureName(voice.videoIcon->image()), "voice_stop");
    EXPECT_NEAR(voice.progressView->progress(), 0.4, 1e-9);
}

TEST_F(ZoneFeedTest, TheFilterSendsItsKindClosesBesideTheListAndFitsTheScreen)
{
    server.answer("POST", kZoneList, zonePage(Json::array({ zonePost(1, 0, "2026-06-12 10:00:00") }), 1));
    auto zone = openZone();
    tap(*zone->btnSelectType());
    auto filter = zone->typeView();
    ASSERT_TRUE(filter && filter->isShowing());
    // Taken at the normal screen height, where the list fits whole; the end of this test compares
    // with a cut list.
    EXPECT_EQ(filter->table()->frame().height(), 264);
    EXPECT_EQ(filter->table()->frame().minX(), 375 - 130);
    draw("zone-filter");
    // A tap above the list closes it without a choice.
    window->tapAt({ 20, filter->table()->frame().minY() - 10 });
    env.runUntilIdle();
    EXPECT_FALSE(filter->isShowing());
    // Still the one request from opening: closing without a choice must not reload the feed.
    EXPECT_EQ(posts(kZoneList).size(), 1u);

    // The row is not the code sent: row 6 sends 4, row 4 sends 3, and row 0, which lists all
    // kinds, sends -1.
    const struct {
        int row;
        long long code;
        const char* title;
    } choices[] = { { 6, 4, "短视频" }, { 4, 3, "语音" }, { 0, -1, "全部" } };
    for (const auto& choice : choices) {
        tap(*zone->btnSelectType());
        filter->table()->tapRowAtIndexPath(IndexPath::forRow(choice.row, 0));
        EXPECT_FALSE(filter->isShowing());
        // The old posts go as soon as a kind is chosen, before the answer. This is why the next
        // wait can take a non-empty list as proof that the new answer has arrived.
        EXPECT_TRUE(zone->zoneContentArr().empty());
        ASSERT_TRUE(waitFor([&] { return !zone->listPager().isLoading() && !zone->zoneContentArr().empty(); }));
        EXPECT_EQ(posts(kZoneList).back().json()["queryType"], choice.code);
        EXPECT_EQ(zone->labelType()->text(), choice.title);
    }
    // With the button's bottom at 500 on a screen 568 high the list is cut to end at the bottom.
    const Size screen = Screen::main().size();
    Screen::main().setSize({ screen.width, 568 });
    auto button = zone->btnSelectType();
    // Converted out of the button's own coordinates, since its frame is relative to its parent and
    // cannot be compared with the screen height directly.
    const double bottom = button->convertRect(button->bounds(), nullptr).maxY();
    const Rect f = button->frame();
    // Moves the button by the distance between its present bottom and 500, which puts the bottom
    // at 500 whatever its parent's offset is.
    button->setFrame({ f.minX(), f.minY() + 500 - bottom, f.width(), f.height() });
    button->sendActions(ControlEvent::TouchUpInside);
    // 568 - 500 leaves 68 points, so the list is 68 high instead of 264. The x of the left edge
    // stays the screen width less 130.
    EXPECT_EQ(filter->table()->frame(), (Rect { screen.width - 130, 500, 120, 68 }));
    EXPECT_EQ(filter->footBtn()->frame().height(), 68);
    // The last choice in the loop was row 0, and the list opens again with it selected.
    EXPECT_EQ(filter->table()->indexPathForSelectedRow(), IndexPath::forRow(0, 0));
    // The screen is shared by the whole process, so its size is put back for the tests that
    // follow.
    Screen::main().setSize(screen);
}

TEST_F(ZoneFeedTest, ADeleteOrAShareAnsweredAfterAFilterChangeActsOnThePostItWasFor)
{
    // Posts 1 and 3 are text and post 2 is a voice post, so the text filter used below changes
    // both the rows and the total.
    server.answer("POST", kZoneList, zonePage(Json::array({ zonePost(1, 0, "2026-06-12 10:00:00"), zonePost(2, 3, "2026-06-12 09:00:00"),
        zonePost(3, 0, "2026-06-12 08:00:00") }), 3));
    FakeSchoolServer::Answer heldDelete = ok();
    heldDelete.stall = true;
    server.answer("POST", kZoneDelete, heldDelete);
    auto zone = openZone();
    // Taps the filter through the window at the middle of the row, so the choice passes through
    // hit testing instead of calling the table directly.
    auto choose = [&](int filterRow) {
        tap(*zone->btnSelectType());
        auto list = zone->typeView()->table();
        const Rect shown = list->convertRect(list->rectForRowAtIndexPath(IndexPath::forRow(filterRow, 0)), nullptr);
        window->tapAt({ shown.midX(), shown.midY() });
        env.runUntilIdle();
    };
    tap(*row(*zone, 0, 0)->btnDel);
    // The delete has to have reached the server before the filter changes, or the two requests
    // could go out in the other order.
    ASSERT_TRUE(waitForPosts(kZoneDelete, 1));
    // "文本" while the delete is out: the server has deleted post 1 already and counts one text post.
    server.answer("POST", kZoneList, zonePage(Json::array({ zonePost(3, 0, "2026-06-12 08:00:00") }), 1));
    choose(3);
    ASSERT_TRUE(waitFor([&] { return !zone->listPager().isLoading() && zone->zoneContentTempArr().size() == 1; }));
    EXPECT_EQ(zone->allRecord()->text(), "全部记录(1)");
    server.releaseStalls();
    ASSERT_TRUE(waitFor([&] { return !zone->isDealThreadRunning(); }));
    env.runUntilIdle();
    // The total from the filtered answer already leaves post 1 out. Lowering it once more for the
    // late delete answer would show 0 beside a listed post.
    EXPECT_EQ(zone->allRecord()->text(), "全部记录(1)");
    EXPECT_EQ(zone->zoneContentTempArr().size(), 1u);

    // A share answered after a filter that no longer lists the post: the panel is still the post's.
    FakeSchoolServer::Answer heldShare = ok({ { "htmlUrl", "http://share.example/zone/3" } });
    heldShare.stall = true;
    server.answer("POST", kZoneShare, heldShare);
    // With the text filter on, row 0 is post 3.
    tap(*row(*zone, 0, 0)->btnShare);
    ASSERT_TRUE(waitForPosts(kZoneShare, 1));
    server.answer("POST", kZoneList, zonePage(Json::array(), 0));
    choose(4);
    // The feed is empty before the share is released, so the panel cannot be filled from a row and
    // has to use the post kept from the tap.
    ASSERT_TRUE(waitFor([&] { return !zone->listPager().isLoading() && zone->zoneContentTempArr().empty(); }));
    server.releaseStalls();
    ASSERT_TRUE(waitFor([&] { return !openedAs("ShareView").empty(); }));
    const Json panel = openedAs("ShareView").back();
    // "第3条" is the content zonePost gives id 3, and type 5 is the one for a text post.
    EXPECT_EQ(panel["shareText"], "第3条");
    EXPECT_EQ(panel["shareType"], 5);
    EXPECT_EQ(panel["shareData"], "http://share.example/zone/3");
}

TEST_F(ZoneFeedTest, TheFeedReportsItsPageAndThePublishButtonTurnsAQuarter)
{
    server.answer("POST", kZoneList, zonePage(Json::array({ zonePost(1, 0, "2026-06-12 10:00:00") }), 1));
    auto& analytics = AnalyticsClient::shared();
    // The client is shared by the process and may have been started by an earlier test, so it is
    // started here just when needed.
    if (!analytics.isStarted()) {
        ASSERT_TRUE(analytics.startWithAppKey("zone-feed-test", 1, ""));
    }
    // Counts the open pages with the feed's name. Comparing with `before` instead of 0 keeps pages
    // left open by other tests from mattering.
    auto shows = [&] {
        const auto pages = analytics.openPages();
        return std::count(pages.begin(), pages.end(), std::string(MyZoneViewController::kPageName));
    };
    const auto before = shows();
    auto zone = openZone();
    EXPECT_EQ(shows(), before + 1);
    // Another screen on top ends the feed's page, and popping back to the feed opens it again, so
    // the count must go down and up by one.
    push(std::make_shared<ViewController>());
    EXPECT_EQ(shows(), before);
    navigation->popViewController(false);
    env.runUntilIdle();
    EXPECT_EQ(shows(), before + 1);

    // Gives null when the button has no animation under this key, which is how the checks below
    // tell a finished turn from a running one.
    auto turn = [&] { return std::dynamic_pointer_cast<BasicAnimation>(zone->rightBtn()->layer()->animationForKey("rotation")); };
    EXPECT_FALSE(turn());
    tap(*zone->rightBtn());
    ASSERT_TRUE(zone->popMenu() && zone->popMenu()->isShowing());
    auto rotation = turn();
    ASSERT_TRUE(rotation);
    EXPECT_EQ(rotation->keyPath(), "transform.rotation.z");
    ASSERT_TRUE(rotation->toValue());
    // A quarter turn is π / 2, about 1.571 radians, made once about the z axis.
    EXPECT_EQ(*rotation->toValue(), AnimationValue(std::numbers::pi / 2));
    EXPECT_TRUE(rotation->isCumulative());
    EXPECT_EQ(rotation->repeatCount(), 1);
    // Moves the environment's clock past the end of the animation, which takes it off the layer.
    env.advanceBy(seconds(2));
    EXPECT_FALSE(turn());
    // Closed by a tap beside the menu: it turns again.
    window->tapAt({ 20, 600 });
    env.runUntilIdle();
    EXPECT_FALSE(zone->popMenu()->isShowing());
    // Compares pointers: closing the menu puts the very same animation object back on the layer,
    // not a new one with equal values.
    EXPECT_EQ(turn(), rotation);
    navigation->popViewController(false);
    env.runUntilIdle();
    EXPECT_EQ(shows(), before);
}

}
}
