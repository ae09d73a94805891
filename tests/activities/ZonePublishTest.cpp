// The zone's publish screens: the 140-character text rules, the text post, the photo post (its
// picker, a cancel, text only, a picture uploaded before the save), the video post (the capture
// screen, the duration and size, the video and its cover uploaded in turn), a place post back to the
// feed, the photo post from the centre menu opening a new feed, and signing answers without the
// requested name ending a submission at once.
#include "tests/activities/ZoneFixture.h"

#include "activities/zone/PublishImageViewController.h"
#include "activities/zone/PublishLocationViewController.h"
#include "activities/zone/PublishTextViewController.h"
#include "activities/zone/PublishVideoViewController.h"

#include "core/protocols/CenterMenuScreen.h"
#include "widgets/popups/ActivityView.h"

#include "platform/media/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/PopMenuView.h"

namespace vorlo::test {
namespace {

// Drives the publish screens by taps and typed text, then checks the requests that reached the
// school server, the files in storage and the screens left on the navigation stack. Every test
// starts with a feed of one post and a save that succeeds, and changes an answer before the tap
// that asks for it. A screen pushed directly reports to a counting opener, while one opened from
// the feed's menu reports to the feed, which then reloads. The tests speak for the photo picker
// and the capture screen by calling the delegates those were opened with, so the publish screen
// must be up before a picture or video is handed over.
class ZonePublishTest : public ZoneFixture {
protected:
    ZonePublishTest()
    {
        server.answer("POST", kZoneList, zonePage(Json::array({ zonePost(1, 0, "2026-06-12 10:00:00") }), 1));
        server.answer("POST", kZoneSave, ok());
    }
    template<class Screen>
    std::shared_ptr<Screen> pushed(std::shared_ptr<Screen> screen)
    {
        // Set before the push, so the screen knows its opener by the time it appears. The fixture
        // holds the opener itself, so it outlives the screen.
        screen->setDelegate(opener);
        push(screen);
        return screen;
    }
    // Appends to the text: the cursor is first put behind what is there, at an offset in UTF-16
    // units. The tests use this rather than setText where the cut to 140 characters has to happen.
    void type(TextView& textView, const std::string& text)
    {
        textView.tap();
        textView.setSelectedRange({ utf16Length(textView.text()), 0 });
        textView.insertText(text);
        env.runUntilIdle();
    }
    // An overlay counts as gone whether it was hidden or taken out of its superview.
    bool overlayShown(const ActivityView& overlay) const { return overlay.superview() && !overlay.isHidden(); }
    std::shared_ptr<PublishCount> opener { std::make_shared<PublishCount>() };
};

// The limit works in two steps: shouldChangeTextInRange can refuse a change beforehand, and
// whatever still gets past 140 is cut afterwards. The toasts differ, so each check also shows
// which step acted.
TEST_F(ZonePublishTest, TheTextKeepsToOneHundredFortyCharacters)
{
    auto text = pushed(std::make_shared<PublishTextViewController>());
    auto& editor = *text->textPublish;
    const std::string full(140, 'a');
    editor.setText(full);
    // A letter at 140 is refused; a deletion is not.
    EXPECT_FALSE(text->shouldChangeTextInRange(editor, { 140, 0 }, "b"));
    EXPECT_EQ(env.toasts.back(), "最多输入140字");
    // shouldChangeTextInRange is only a question here; asking it must leave the text as it was.
    EXPECT_EQ(editor.text(), full);
    EXPECT_TRUE(text->shouldChangeTextInRange(editor, { 139, 1 }, ""));
    // A return at 140 goes in, and the text is cut back to its first 140 characters.
    type(editor, "\n");
    EXPECT_EQ(editor.text(), full);
    EXPECT_EQ(env.toasts.back(), "文字描述不超过140个字!");
    // Thirty pasted into 130: in, then cut to 140.
    editor.setText(std::string(130, 'a'));
    type(editor, std::string(30, 'c'));
    // 130 and 30 make 160, so the last 20 pasted letters go and 10 stay: the paste is shortened,
    // not refused as a whole.
    EXPECT_EQ(editor.text(), std::string(130, 'a') + std::string(10, 'c'));
    // An emotion that would pass 140 is refused; one that fits goes in at the cursor.
    editor.setText(std::string(137, 'a'));
    // The name "[微笑]" counts as four characters, so 137 would become 141. It is refused whole,
    // since half a name would stand in the text as broken brackets.
    text->selectEmotionName("[微笑]");
    EXPECT_EQ(env.toasts.back(), "最多输入140个字");
    EXPECT_EQ(editor.text(), std::string(137, 'a'));
    editor.setText("早安");
    // Position 1 lies between the two characters, which tells an insertion at the cursor from one
    // at either end.
    text->cursorLocation = 1;
    text->selectEmotionName("[微笑]");
    EXPECT_EQ(editor.text(), "早[微笑]安");
    // Chinese text counts by characters: 140 of them fit.
    std::string chinese;
    for (int i = 0; i < 140; ++i)
        chinese += "字";
    // The string is 420 bytes of UTF-8 but 140 UTF-16 units, so the range { 140, 0 } below is its
    // very end, as it was for 140 letters.
    editor.setText(chinese);
    EXPECT_FALSE(text->shouldChangeTextInRange(editor, { 140, 0 }, "字"));
}

TEST_F(ZonePublishTest, ATextPostIsSavedOnlyWithText)
{
    auto text = pushed(std::make_shared<PublishTextViewController>());
    tap(*text->rightBtn());
    EXPECT_EQ(env.toasts.back(), "发布内容不能为空");
    EXPECT_TRUE(posts(kZoneSave).empty());
    // Three spaces count as text: only an empty field is refused, and the save carries them
    // untrimmed.
    type(*text->textPublish, "   ");
    draw("zone-publish-text");
    tap(*text->rightBtn());
    ASSERT_TRUE(waitForPosts(kZoneSave, 1));
    // The request reaches the server before its answer reaches the screen, so the opener's count
    // needs a wait of its own.
    ASSERT_TRUE(waitFor([&] { return opener->published == 1; }));
    const Json saved = posts(kZoneSave)[0].json();
    // The whole object is compared, so an additional field fails as well. The "imei" is taken from
    // the request itself, and only its length is checked.
    EXPECT_EQ(saved, (Json { { "imei", saved["imei"] }, { "account", "13900003003" }, { "userId", kParentId }, { "userType", 0 },
                         { "spaceType", 0 }, { "videoLogoUrl", "" }, { "infoUrl", "" }, { "content", "   " } }));
    EXPECT_EQ(json::text(saved, "imei").size(), 32u);
    EXPECT_TRUE(toasted("提交成功"));
    env.advanceBy(seconds(1));
    EXPECT_NE(navigation->topViewController(), text);
}

// Three screens follow each other in one test, and the server's record runs through all of them:
// the text-only save is number 0, the one with the picture number 1.
TEST_F(ZonePublishTest, APhotoPostUploadsItsPictureBeforeTheSave)
{
    // Cancelling the picker that opened with the screen closes it.
    auto first = pushed(std::make_shared<PublishImageViewController>());
    ASSERT_EQ(openedAs("SelectPhotoPop").size(), 1u);
    EXPECT_EQ(openedAs("SelectPhotoPop")[0], (Json { { "actionType", 1 }, { "needCrop", true }, { "cropType", 1 } }));
    photoDelegate.lock()->selectCancel();
    env.runUntilIdle();
    EXPECT_NE(navigation->topViewController(), first);

    // Text only: saved at once, nothing uploaded.
    auto textOnly = pushed(std::make_shared<PublishImageViewController>());
    type(*textOnly->textPublish, "没有照片");
    tap(*textOnly->rightBtn());
    ASSERT_TRUE(waitForPosts(kZoneSave, 1));
    EXPECT_EQ(posts(kZoneSave)[0].json()["spaceType"], 1);
    EXPECT_EQ(posts(kZoneSave)[0].json()["infoUrl"], "");
    EXPECT_TRUE(posts(kSign).empty());
    ASSERT_TRUE(waitFor([&] { return opener->published == 1; }));
    env.advanceBy(seconds(1));
    EXPECT_NE(navigation->topViewController(), textOnly);

    auto photo = std::make_shared<PublishImageViewController>();
    // Type 1 opens the picker with "actionType" 0, whereas the screen left at its default asked
    // for 1.
    photo->setImagePickerType(1);
    pushed(photo);
    EXPECT_EQ(openedAs("SelectPhotoPop").back()["actionType"], 0);
    EXPECT_EQ(photo->paiAgainBt->titleForState(ControlState::Normal), "重拍一次");
    // Refused only because both are missing: text alone was saved above, and a picture alone is
    // saved below.
    tap(*photo->rightBtn());
    EXPECT_EQ(env.toasts.back(), "提交的内容或图片不能为空");
    photoDelegate.lock()->selectOk({ Image::imageWithColor(Color::rgb(200, 80, 60)) });
    EXPECT_TRUE(photo->selectImage());
    // A later cancel keeps the picture and the screen.
    photoDelegate.lock()->selectCancel();
    EXPECT_EQ(navigation->topViewController(), photo);
    draw("zone-publish-photo");
    tap(*photo->rightBtn());
    ASSERT_TRUE(waitForPosts(kZoneSave, 2));
    const Json signing = posts(kSign)[0].json();
    const std::string name = json::text(signing["keys"][0], "name");
    EXPECT_TRUE(name.starts_with("/zone/zone") && name.ends_with(".jpg")) << name;
    EXPECT_EQ(signing["keys"][0]["contentType"], "image/jpg");
    EXPECT_EQ(server.requestsTo("PUT", "storage" + name).size(), 1u);
    // The post stores the object's name, not the address it was uploaded to.
    EXPECT_EQ(posts(kZoneSave)[1].json()["infoUrl"], name);
    EXPECT_EQ(posts(kZoneSave)[1].json()["spaceType"], 1);
    // The leading "/" is dropped because std::filesystem would take the name as an absolute path
    // and discard the storage folder.
    EXPECT_TRUE(std::filesystem::exists(storage / name.substr(1)));
}

TEST_F(ZonePublishTest, AVideoPostFromTheFeedRecordsFifteenSecondsAndUploadsVideoThenCover)
{
    // Seconds are cut, not rounded, so 14.9 shows as 14; 1572864 bytes divided by 1048576 give
    // 1.50.
    EXPECT_EQ(PublishVideoViewController::videoTimeText(14.9, 1572864), "时长:14″ 大小:1.50M");
    auto zone = openZone();
    tap(*zone->rightBtn());
    tap(*zone->popMenu()->itemButtons()[5]);
    ASSERT_EQ(openedAs("CaptureViewController").size(), 1u);
    EXPECT_EQ(openedAs("CaptureViewController")[0]["crameTime"], 15);
    // The capture screen lies over the publish screen, so it is popped to uncover the one under
    // test.
    navigation->popViewController(false);
    env.runUntilIdle();
    auto video = std::dynamic_pointer_cast<PublishVideoViewController>(navigation->topViewController());
    ASSERT_TRUE(video);
    const auto mp4 = env.root() / "shortVideo.mp4";
    // The delegate call passes no size, so the 1.50M in the label has to come from this file. The
    // temporary stream closes at the end of the statement, before the file is used.
    std::ofstream(mp4, std::ios::binary) << std::string(1572864, 'v');
    captureDelegate.lock()->didFinishRecorde(mp4, "/zone/shortVideo20260612.mp4", 14.9);
    EXPECT_EQ(video->videoTime->text(), "时长:14″ 大小:1.50M");
    draw("zone-publish-video");

    // A signing answer without the cover's name ends the submission at once.
    const std::string base = server.baseUrl();
    server.enqueue("POST", kSign, ok({ { "/zone/shortVideo20260612.mp4", base + "storage/zone/shortVideo20260612.mp4" } }));
    tap(*video->rightBtn());
    ASSERT_TRUE(waitFor([&] { return toasted("上传失败"); }));
    EXPECT_FALSE(overlayShown(*video->progress));
    // The video's own name was signed, yet it is not sent either: nothing is uploaded until both
    // names have their answer.
    EXPECT_TRUE(server.requestsTo("PUT", "storage/zone/shortVideo20260612.mp4").empty());

    signEveryName();
    tap(*video->rightBtn());
    ASSERT_TRUE(waitForPosts(kZoneSave, 1));
    // The last signing request is read, because the failed first try left one too.
    const Json keys = posts(kSign).back().json()["keys"];
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[0], (Json { { "name", "/zone/shortVideo20260612.mp4" }, { "contentType", "video/mpeg4" } }));
    const std::string cover = json::text(keys[1], "name");
    EXPECT_TRUE(cover.starts_with("/zone/zoneVideoLogo") && cover.ends_with(".jpg")) << cover;
    std::vector<std::string> puts;
    for (const auto& request : server.requests())
        if (request.method == "PUT")
            puts.push_back(request.path + " " + request.headers.value("Content-Type"));
    // Comparing the full list checks the order and also that the first try added no upload.
    EXPECT_EQ(puts, (std::vector<std::string> { "/storage/zone/shortVideo20260612.mp4 video/mpeg4", "/storage" + cover + " image/jpg" }));
    const Json saved = posts(kZoneSave)[0].json();
    EXPECT_EQ(saved["spaceType"], 4);
    EXPECT_EQ(saved["videoLogoUrl"], cover);
    EXPECT_EQ(saved["infoUrl"], "/zone/shortVideo20260612.mp4");
    // The feed heard of it and reloads from the first page of every kind.
    ASSERT_TRUE(waitFor([&] { return posts(kZoneList).size() == 2 && !zone->listPager().isLoading(); }));
    EXPECT_EQ(posts(kZoneList)[1].json()["queryType"], -1);
}

TEST_F(ZonePublishTest, APlacePostGoesBackToTheFeedPastThePlaceSearch)
{
    auto zone = openZone();
    tap(*zone->rightBtn());
    tap(*zone->popMenu()->itemButtons()[3]);
    ASSERT_EQ(openedAs("LocationSearchViewController").size(), 1u);
    // The feed passes itself on as opener, which is how a post made two screens later still
    // reaches it.
    ASSERT_EQ(placeOpener.lock(), std::static_pointer_cast<ZoneContentPublishDelegate>(zone));
    // The place search pushes the place post with the chosen name, itself as opener; here the zone.
    ScreenArgs args(Json { { "addressSearch", "阳光实验幼儿园" } });
    args.setOpener<ZoneContentPublishDelegate>(placeOpener);
    ASSERT_TRUE(AppSeams::shared().screens.push(*navigation->topViewController(), "PublishLocationViewController", args, false));
    env.runUntilIdle();
    auto place = std::dynamic_pointer_cast<PublishLocationViewController>(navigation->topViewController());
    ASSERT_TRUE(place);
    EXPECT_EQ(place->publishLabel->text(), "阳光实验幼儿园");
    draw("zone-publish-place");
    tap(*place->rightBtn());
    ASSERT_TRUE(waitForPosts(kZoneSave, 1));
    EXPECT_EQ(posts(kZoneSave)[0].json()["spaceType"], 2);
    EXPECT_EQ(posts(kZoneSave)[0].json()["infoUrl"], "阳光实验幼儿园");
    ASSERT_TRUE(waitFor([&] { return navigation->topViewController() == zone; }));
    env.advanceBy(seconds(1));
    // The feed and the screen beneath it remain, so the place search left the stack together with
    // the place post.
    EXPECT_EQ(navigation->viewControllers().size(), 2u);
    ASSERT_TRUE(waitFor([&] { return posts(kZoneList).size() == 2; }));
}

TEST_F(ZonePublishTest, APhotoFromTheCentreMenuOpensANewFeed)
{
    CenterMenuScreen choice;
    choice.kind = CenterMenuScreen::Kind::PublishImage;
    choice.imagePickerType = 0;
    // No feed lies beneath the screen in this case, so a finished post has to open one.
    choice.fromFirstPage = true;
    auto photo = std::dynamic_pointer_cast<PublishImageViewController>(AppSeams::shared().centerMenuScreen(choice));
    ASSERT_TRUE(photo);
    EXPECT_TRUE(photo->isFromFirstPage());
    push(photo);
    photoDelegate.lock()->selectOk({ Image::imageWithColor(Color::rgb(20, 180, 60)) });
    tap(*photo->rightBtn());
    ASSERT_TRUE(waitForPosts(kZoneSave, 1));
    ASSERT_TRUE(waitFor([&] { return std::dynamic_pointer_cast<MyZoneViewController>(navigation->topViewController()) != nullptr; }));
    env.advanceBy(seconds(1));
    // The new feed took the publish screen's place instead of lying on top of it.
    EXPECT_EQ(navigation->viewControllers().size(), 2u);
    CenterMenuScreen videoChoice;
    videoChoice.kind = CenterMenuScreen::Kind::PublishVideo;
    videoChoice.imagePickerType = 2;
    auto video = std::dynamic_pointer_cast<PublishVideoViewController>(AppSeams::shared().centerMenuScreen(videoChoice));
    ASSERT_TRUE(video);
    // The video screen is only built, never pushed; its 15 seconds match the "crameTime" sent when
    // it is opened from the feed.
    EXPECT_EQ(video->recordTime(), 15);
}

}
}
