// Joining an activity: the photo tiles and the picker's preselection, landscape first, the 140
// characters of the text, a recorded video with its cover, the empty submits, one submission at a
// time, a failed save retried, the tiles after a failed submission, and a submission ended at once
// when storage cannot take a photo.
#include "tests/activities/ActivityPageTestSupport.h"

#include "core/media/ImageUtils.h"
#include "widgets/forms/PickedPhotos.h"
#include "widgets/popups/ActivityView.h"
#include "widgets/text/EmotionWindow.h"

#include "platform/media/VideoAsset.h"

#include "platform/foundation/Text.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

#include <atomic>
#include <filesystem>

namespace vorlo::test {
namespace {

// Drives the join form from outside. Photos go in through pick(), text through type(), and
// submit() taps the bar button. The results are read from the form's own lists, the toasts and the
// requests the fake server has recorded.
class JoinActivityTest : public ActivityPageFixture {
protected:
    JoinActivityTest()
    {
        // The photo-source pop: the camera or the library, with the library photos held preselected.
        AppSeams::shared().showSelectPhotoPopWithChosen = [this](const std::shared_ptr<ViewController>&, std::weak_ptr<SelectPhotoPopDelegrate>,
                                                               int max, std::vector<std::string> chosen, bool ignorePixel) {
            // Only notes the call and opens nothing, so the form stays on top and a test reads the
            // arguments back from sourcePops.
            sourcePops.push_back({ max, 0, std::move(chosen), ignorePixel });
        };
    }
    // Type 0 takes photos, 1 a video and 2 text alone; the toasts for an empty submit tell the
    // three apart. The form is pushed, so a test that opens several must pop to the root in
    // between.
    std::shared_ptr<JoinActivityViewController> open(int type)
    {
        auto join = std::make_shared<JoinActivityViewController>(Json(77), type);
        push(join);
        return join;
    }
    // Goes in as keyboard input, which is where the length limit and the newline rule are tested.
    // Tests use setText() on the view instead to plant a starting text of a given length.
    void type(JoinActivityViewController& join, const std::string& text)
    {
        // A newline closes the keyboard, so the focus is checked on each call and the view is
        // tapped only when it has lost it.
        if (!join.textViewContent->isFirstResponder())
            tap(*join.textViewContent);
        join.textViewContent->insertText(text);
        env.runUntilIdle();
    }
    void submit(JoinActivityViewController& join)
    {
        tap(*join.rightBtn());
    }
    // Gives "name contentType" for each key of the sign request at that index, in the order
    // signed, such as "/zone/a.mp4 video/mpeg4". at() throws when there was no such request, which
    // fails the test instead of reading past the end.
    std::vector<std::string> signedNames(std::size_t request) const
    {
        std::vector<std::string> names;
        // Kept in a local because the loop walks a member of it; a temporary inside the range
        // expression could be destroyed before the first step.
        const Json body = posts(kSign).at(request).json();
        for (const auto& key : json::member(body, "keys"))
            names.push_back(json::text(key, "name") + " " + json::text(key, "contentType"));
        return names;
    }
    bool busy(const JoinActivityViewController& join) const { return join.isSubmitting(); }
    // Writes a real video file, since a still has to be taken from it. An existing folder is no
    // error and the path is fixed, so one test can call this twice.
    std::filesystem::path recording()
    {
        auto path = env.root() / "zoneVideo" / "clip.mp4";
        std::filesystem::create_directories(path.parent_path());
        writeVideo(path, 2, 160, 120, false);
        return path;
    }
    FormSeams forms;
    // One entry for each opening of the photo-source pop, oldest first.
    std::vector<FormSeams::ActionPop> sourcePops;
};

// Video stills from the media layer, as the app's recorder screens make them.
class JoinVideoTest : public JoinActivityTest {
protected:
    // The still maker is a static hook, shared by whatever runs in the process. The destructor
    // clears it again, so the tests that follow do not inherit it.
    JoinVideoTest() { ImageUtils::setVideoStillMaker([](const std::filesystem::path& file) { return VideoAsset::firstFrame(file); }); }
    ~JoinVideoTest() override { ImageUtils::setVideoStillMaker(nullptr); }
};

TEST_F(JoinActivityTest, PhotoTilesAndThePickersPreselection)
{
    auto join = open(0);
    EXPECT_EQ(join->addType()->text(), "添加照片");
    // Read before the first pick, because the button moves along the row as photos are added. Its
    // starting height is what the tiles are compared with later.
    const Rect add = join->btnAddPicture->frame();
    auto first = libraryPhoto(120, 90);
    auto second = libraryPhoto(90, 120);
    pick(*join, { first, second }, SelectPhotoPopDelegrate::resultLibrary);
    EXPECT_EQ(join->selectedAssetURLs(), (std::vector<std::string> { first->url(), second->url() }));
    // The button takes the next free slot. Slots are 90 apart starting at 10, so with two photos
    // it stands at 190.
    EXPECT_DOUBLE_EQ(join->btnAddPicture->frame().minX(), 10 + 90 * 2);
    // A camera photo after a library pick is appended, and three fill the row.
    const std::string shot = cameraPhoto(200, 100);
    pick(*join, { shot }, SelectPhotoPopDelegrate::resultCamera);
    ASSERT_EQ(join->photoArr().size(), 3u);
    EXPECT_EQ(std::get<std::string>(join->photoArr()[2]), shot);
    EXPECT_TRUE(join->btnAddPicture->isHidden());
    EXPECT_TRUE(join->addType()->isHidden());
    // The tiles stand at 10, 100 and 190, each 80 wide with a gap of 10, on the row where the add
    // button began.
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(join->selectImageViews()[i]->frame(), (Rect { 10 + 90.0 * static_cast<double>(i), add.minY(), 80, 80 }));
    // Deleting the middle one frees a slot where the add button comes back.
    auto badge = std::dynamic_pointer_cast<Button>(join->selectImageViews()[1]->subviews().back());
    ASSERT_TRUE(badge);
    tap(*badge);
    EXPECT_EQ(join->photoArr().size(), 2u);
    // Two photos are held but only one address comes back: a camera photo has no library address
    // and is left out of this list.
    EXPECT_EQ(join->selectedAssetURLs(), std::vector<std::string> { first->url() });
    EXPECT_FALSE(join->btnAddPicture->isHidden());
    EXPECT_DOUBLE_EQ(join->btnAddPicture->frame().minX(), 10 + 90 * 2);
    // The add button opens the photo-source pop (camera or library), the held library photos
    // preselected, three at most, the pixel rule off; not the library at once.
    tap(*join->btnAddPicture);
    ASSERT_EQ(sourcePops.size(), 1u);
    EXPECT_EQ(sourcePops[0].chosen, std::vector<std::string> { first->url() });
    // The limit stays 3 although two photos are held. It is not the number of free slots, since
    // the held library photos are handed over as already chosen.
    EXPECT_EQ(sourcePops[0].maxSelection, 3);
    EXPECT_TRUE(sourcePops[0].ignorePixel);
    EXPECT_TRUE(forms.actionPops.empty());
    // A library pick after a camera photo replaces everything, the camera photo too.
    pick(*join, { second }, SelectPhotoPopDelegrate::resultLibrary);
    ASSERT_EQ(join->photoArr().size(), 1u);
    EXPECT_EQ(join->selectedAssetURLs(), std::vector<std::string> { second->url() });
    // A tile shows its photo full-screen, without bars.
    ASSERT_TRUE(tapPicture(*join->selectImageViews()[0]));
    ASSERT_EQ(forms.browsers.size(), 1u);
    EXPECT_FALSE(forms.browsers[0].isShowBars);
    EXPECT_TRUE(forms.browsers[0].photos.at(0).image);
}

TEST_F(JoinActivityTest, TheLandscapePhotoIsUploadedFirst)
{
    struct Case {
        const char* name;
        std::vector<std::pair<int, int>> sizes;
        bool cameraFirst;
        // Position i of the form's list after the submit must hold photos[order[i]]. With { 2, 0,
        // 1 } the third photo picked comes first and the other two keep their order.
        std::vector<std::size_t> order;
    };
    // Landscape means wider than high, so 120 by 120 does not count. In the second case the 170 by
    // 120 photo stays last, because a landscape photo already leads.
    const Case cases[] = {
        { "portrait, portrait, landscape", { { 90, 120 }, { 100, 120 }, { 160, 120 } }, false, { 2, 0, 1 } },
        { "landscape already first", { { 160, 120 }, { 90, 120 }, { 170, 120 } }, false, { 0, 1, 2 } },
        { "a square is no landscape", { { 120, 120 }, { 90, 120 } }, false, { 0, 1 } },
        { "a camera photo first", { { 90, 120 }, { 150, 100 } }, true, { 1, 0 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The checks below read request 0 and count the uploads, so each case has to start from an
        // empty record.
        server.clearRequests();
        auto join = open(0);
        std::vector<PickedPhoto> photos;
        std::vector<std::string> labels;
        for (std::size_t i = 0; i < c.sizes.size(); ++i) {
            if (i == 0 && c.cameraFirst) {
                photos.emplace_back(cameraPhoto(c.sizes[i].first, c.sizes[i].second));
            } else {
                photos.emplace_back(libraryPhoto(c.sizes[i].first, c.sizes[i].second));
            }
        }
        // Camera results are appended one at a time, while a library result replaces what is held.
        // The second photo here comes from the library but is handed over as a camera result, so
        // that the first one survives.
        if (c.cameraFirst) {
            pick(*join, { photos[0] }, SelectPhotoPopDelegrate::resultCamera);
            pick(*join, { photos[1] }, SelectPhotoPopDelegrate::resultCamera);
        } else {
            pick(*join, photos, SelectPhotoPopDelegrate::resultLibrary);
        }
        submit(*join);
        ASSERT_TRUE(waitForPosts(kSaveWork, 1));
        ASSERT_EQ(join->photoArr().size(), c.order.size());
        // The form's own list is put in the new order, not a copy made for the upload, so the
        // tiles and later deletions have to follow it.
        for (std::size_t i = 0; i < c.order.size(); ++i)
            EXPECT_EQ(join->photoArr()[i], photos[c.order[i]]) << i;
        EXPECT_EQ(server.requestsTo("PUT", "oss").size(), c.order.size());
        const Json saved = posts(kSaveWork)[0].json();
        // The addresses travel as one string joined with commas, so three photos must split into
        // three parts.
        EXPECT_EQ(split(json::text(saved, "activityProductUrl"), ",").size(), c.order.size());
        // Lets the answer to the save come in before the form is popped, so nothing of this case
        // runs on into the next.
        drain();
        navigation->popToRootViewController(false);
        env.runUntilIdle();
    }
}

TEST_F(JoinActivityTest, TheTextKeepsToOneHundredAndFortyCharacters)
{
    auto join = open(2);
    const std::string full(140, 'a');
    type(*join, full);
    EXPECT_EQ(join->textViewContent->text(), full);
    // The 141st character is refused.
    type(*join, "b");
    EXPECT_EQ(join->textViewContent->text(), full);
    EXPECT_EQ(env.toasts.back(), "最多输入140字");
    // Deleting is always allowed; a paste to 150 keeps the first 140.
    join->textViewContent->setText(std::string(130, 'a'));
    type(*join, std::string(20, 'c'));
    EXPECT_EQ(join->textViewContent->text(), std::string(130, 'a') + std::string(10, 'c'));
    // The toast differs from the one above: a character typed into a full text is refused
    // outright, while here 10 of the 20 pasted characters still fit and the rest is cut.
    EXPECT_EQ(env.toasts.back(), "内容最多输入140字");
    // An emotion that would pass 140 is not inserted; one that fits is.
    join->textViewContent->setText(std::string(137, 'a'));
    // "[微笑]" counts as 4 characters, so 137 + 4 = 141 is refused and 136 + 4 = 140 just fits. The
    // test does not set the cursor again for the shorter text, and the emotion still has to land
    // at the end.
    join->cursorLocation = 137;
    join->selectEmotionName("[微笑]");
    EXPECT_EQ(join->textViewContent->text(), std::string(137, 'a'));
    EXPECT_EQ(env.toasts.back(), "内容最多输入140字");
    join->textViewContent->setText(std::string(136, 'a'));
    join->selectEmotionName("[微笑]");
    EXPECT_EQ(join->textViewContent->text(), std::string(136, 'a') + "[微笑]");
    // A surrogate pair across the limit is not split.
    join->textViewContent->setText(std::string(135, 'a'));
    type(*join, "😀😀😀");
    // The limit counts UTF-16 units and each of these emoji takes two. 135 + 2 + 2 = 139; the
    // third would reach 141, and cutting at exactly 140 would leave half a pair.
    EXPECT_EQ(utf16Length(join->textViewContent->text()), 139u);
    EXPECT_EQ(join->textViewContent->text(), std::string(135, 'a') + "😀😀");
    // A newline closes the keyboard and stays in the text.
    join->textViewContent->setText("第一行");
    type(*join, "\n");
    EXPECT_EQ(join->textViewContent->text(), "第一行\n");
    EXPECT_FALSE(join->textViewContent->isFirstResponder());
}

TEST_F(JoinActivityTest, EmptyWorksAndASecondSubmitSendNothing)
{
    for (const auto& [kind, toast] : std::vector<std::pair<int, const char*>> {
             { 0, "提交的内容或图片不能为空" }, { 1, "提交的内容或视频不能为空" }, { 2, "提交的内容不能为空" } }) {
        auto join = open(kind);
        submit(*join);
        EXPECT_EQ(env.toasts.back(), toast);
        // An empty work is turned away before the submission begins, so the form must not be left
        // busy.
        EXPECT_FALSE(busy(*join));
        navigation->popToRootViewController(false);
        env.runUntilIdle();
    }
    // Everything pending is run first; without it a request that was only queued would go unseen
    // by the two checks below.
    drain();
    EXPECT_TRUE(posts(kSign).empty());
    EXPECT_TRUE(posts(kSaveWork).empty());

    // A text in a photo work saves at once, both addresses empty; a second tap while busy sends nothing.
    server.answer("POST", kSaveWork, [] {
        auto answer = ok();
        answer.stall = true;
        return answer;
    }());
    auto join = open(0);
    type(*join, "只有文字");
    submit(*join);
    submit(*join);
    ASSERT_TRUE(waitForPosts(kSaveWork, 1));
    EXPECT_TRUE(busy(*join));
    // Still one after a stall long enough for the overlay to go by itself.
    env.advanceBy(seconds(201));
    // The guard against a second submission has to rest on the submission itself and not on the
    // overlay, so the tap is repeated once the overlay's time is over.
    submit(*join);
    env.runUntilIdle();
    EXPECT_EQ(posts(kSaveWork).size(), 1u);
    server.releaseStalls();
    drain();
    // Counted again after the release: the taps made while busy must be dropped, not kept and sent
    // once the first save is done.
    ASSERT_EQ(posts(kSaveWork).size(), 1u);
    const Json saved = posts(kSaveWork)[0].json();
    EXPECT_EQ(saved["activityType"], 0);
    // Both addresses are sent as empty strings, not as null. With nothing to upload, no names are
    // signed either.
    EXPECT_EQ(saved["activityProductUrl"], Json(""));
    EXPECT_EQ(saved["activityVideoLogoUrl"], Json(""));
    EXPECT_TRUE(posts(kSign).empty());
}

TEST_F(JoinVideoTest, AVideoGoesBeforeItsCoverAndADeletedOneLeavesText)
{
    auto join = open(1);
    EXPECT_EQ(join->tipLabel()->text(), "视频时长在30秒以内，配上情景文字，文字描述不超过140个字。要求光线明亮，无明显晃动。");
    tap(*join->btnAddPicture);
    ASSERT_EQ(openedAs("CaptureViewController").size(), 1u);
    // The recorder gets the same 30 seconds that the tip above promises the user.
    EXPECT_EQ(openedAs("CaptureViewController")[0]["crameTime"], 30);
    // The fixture holds the recorder weakly, so lock() succeeds only while the screen is alive.
    // The local keeps it alive through the pop below.
    auto recorder = this->recorder.lock();
    ASSERT_TRUE(recorder);
    const std::string name = "/zone/shortVideo20260101000000000.mp4";
    // The test plays the camera here: it hands over the finished file, the name to store it under
    // and its length, which the label then shows as 2.0 seconds.
    recorder->didFinishRecorde(recording(), name, 2.0);
    navigation->popViewController(false);
    env.runUntilIdle();
    EXPECT_TRUE(join->btnAddPicture->isHidden());
    ASSERT_TRUE(join->selectImageView);
    EXPECT_TRUE(join->selectImageView->image());
    EXPECT_FALSE(join->againBt()->isHidden());
    // Only the start of the label is compared, because the size after it depends on how the clip
    // was encoded.
    EXPECT_TRUE(hasPrefix(join->videoTime()->text(), "时长:2.0秒 大小:"));
    draw("join-video");
    type(*join, "我的小手工");
    submit(*join);
    ASSERT_TRUE(waitForPosts(kSaveWork, 1));
    drain();
    // One sign request covers both files, the video first and its cover second. The cover's name
    // is made during the submission, so only its beginning and its ending are checked.
    const auto keys = signedNames(0);
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[0], name + " video/mpeg4");
    EXPECT_TRUE(hasPrefix(keys[1], "/activity/activityVideoLogo"));
    EXPECT_TRUE(hasSuffix(keys[1], ".jpg image/jpg"));
    const auto puts = server.requestsTo("PUT", "oss");
    ASSERT_EQ(puts.size(), 2u);
    EXPECT_EQ(puts[0].queryValue("key"), name);
    EXPECT_EQ(puts[0].headers.value("Content-Type"), "video/mpeg4");
    // An entry reads "name contentType", so cutting at the first space gives the name. The cover
    // must be uploaded and saved under exactly the name that was signed.
    EXPECT_EQ(puts[1].queryValue("key"), keys[1].substr(0, keys[1].find(' ')));
    const Json saved = posts(kSaveWork)[0].json();
    EXPECT_EQ(saved["activityProductUrl"], Json(name));
    EXPECT_EQ(saved["activityVideoLogoUrl"], Json(keys[1].substr(0, keys[1].find(' '))));
    EXPECT_EQ(saved["activityType"], 1);

    // Recorded, then the tile deleted: a text-only save of type 1 with no upload.
    server.clearRequests();
    auto again = open(1);
    tap(*again->btnAddPicture);
    auto second = this->recorder.lock();
    ASSERT_TRUE(second);
    second->didFinishRecorde(recording(), name, 2.0);
    navigation->popViewController(false);
    env.runUntilIdle();
    // Deleting the tile must drop the recorded video as well as its still: no name is signed and
    // nothing is uploaded, yet the work stays type 1.
    tap(*again->btnDeleteImage);
    EXPECT_FALSE(again->btnAddPicture->isHidden());
    type(*again, "不要视频了");
    submit(*again);
    ASSERT_TRUE(waitForPosts(kSaveWork, 1));
    drain();
    EXPECT_TRUE(posts(kSign).empty());
    EXPECT_TRUE(server.requestsTo("PUT", "oss").empty());
    EXPECT_EQ(posts(kSaveWork)[0].json()["activityType"], 1);
    EXPECT_EQ(posts(kSaveWork)[0].json()["activityProductUrl"], Json(""));
}

TEST_F(JoinActivityTest, AFailedSaveCanBeSubmittedAgainWithNewNames)
{
    // Shared with the responder by value, so the counter lives as long as the responder does;
    // atomic, so counting from another thread is sound. The first save finds 1 and is refused, the
    // later ones succeed.
    auto saves = std::make_shared<std::atomic<int>>(0);
    server.respond("POST", kSaveWork, [saves](const FakeSchoolServer::Request&) { return ++*saves == 1 ? refused("保存失败") : ok(); });
    auto join = open(0);
    pick(*join, { libraryPhoto(120, 90) }, SelectPhotoPopDelegrate::resultLibrary);
    submit(*join);
    ASSERT_TRUE(waitForToast("保存失败"));
    // A refused save ends the submission but not the form: it is no longer busy, the overlay is
    // gone and the form is still on top with its photo, ready for another tap.
    EXPECT_FALSE(busy(*join));
    EXPECT_FALSE(join->progress()->isshow());
    EXPECT_EQ(navigation->topViewController(), join);
    env.advanceBy(seconds(2));
    submit(*join);
    ASSERT_TRUE(waitForToast("提交成功"));
    ASSERT_EQ(posts(kSign).size(), 2u);
    // The retry signs again with newly made names and does not fall back on those of the failed
    // attempt.
    EXPECT_NE(signedNames(0), signedNames(1));
    EXPECT_TRUE(app->flags().workListNeedRefresh);
}

TEST_F(JoinActivityTest, StorageThatCannotTakeAPhotoEndsTheSubmissionAtOnce)
{
    struct Case {
        const char* name;
        // Chooses the step that fails: the signing of the second name, or the reading of a photo
        // whose file is gone. The trailing underscore keeps the name clear of the keyword.
        bool unsigned_;
    };
    for (const Case& c : { Case { "a name left unsigned", true }, Case { "a photo that gives no picture", false } }) {
        SCOPED_TRACE(c.name);
        server.clearRequests();
        auto join = open(0);
        const std::string shot = cameraPhoto(120, 90);
        // The camera photo is passed along in the library result because a library pick replaces
        // everything held; both photos have to arrive in one call.
        pick(*join, { libraryPhoto(90, 120), shot }, SelectPhotoPopDelegrate::resultLibrary);
        if (c.unsigned_) {
            // The second photo's name is the first's with a counter: leave it out.
            server.respond("POST", kSign, [base = server.baseUrl()](const FakeSchoolServer::Request& request) {
                const Json body = request.json();
                const Json& keys = json::member(body, "keys");
                // The answer maps a signed name to its upload address. Only the first name is in
                // it, so the second photo has nowhere to go.
                return ok({ { json::text(keys[0], "name"), base + "oss?key=first" } });
            });
        } else {
            // Removed after the pick, so the form still holds the path when the submission tries
            // to read the file.
            std::filesystem::remove(shot);
        }
        // The whole toast list is compared below, which proves that the failure is reported once
        // and not once for each photo.
        env.toasts.clear();
        submit(*join);
        ASSERT_TRUE(waitFor([&] { return !busy(*join); }));
        drain();
        EXPECT_EQ(env.toasts, std::vector<std::string> { "上传失败" });
        EXPECT_FALSE(join->progress()->isshow());
        // Even the photo that could have been uploaded is not sent: one that cannot be stored
        // stops the submission before the first upload.
        EXPECT_TRUE(server.requestsTo("PUT", "oss").empty());
        EXPECT_TRUE(posts(kSaveWork).empty());
        // Submitting is possible again.
        signToServer();
        // With its file gone the held camera photo would fail again, so a library pick replaces
        // the lot. In the unsigned case the photos themselves are good and go out as they are.
        if (!c.unsigned_)
            pick(*join, { libraryPhoto(90, 120) }, SelectPhotoPopDelegrate::resultLibrary);
        submit(*join);
        ASSERT_TRUE(waitForPosts(kSaveWork, 1));
        drain();
        navigation->popToRootViewController(false);
        env.runUntilIdle();
    }
}

// The submission changes the order of the photos and then fails, so the form stays open with a
// list that no longer matches the order of the picks. Tiles, badges and previews must all follow
// the new order.
TEST_F(JoinActivityTest, AfterAFailedSubmissionEachTileShowsDeletesAndPreviewsItsOwnPhoto)
{
    server.answer("POST", kSaveWork, refused("保存失败"));
    auto join = open(0);
    // Red, green and blue make the photos recognisable by a single pixel, even after they have
    // been scaled down to a tile.
    auto first = libraryPhoto(90, 120, Color::rgb(220, 30, 30));
    auto second = libraryPhoto(100, 120, Color::rgb(30, 220, 30));
    auto landscape = libraryPhoto(160, 120, Color::rgb(30, 30, 220));
    pick(*join, { first, second, landscape }, SelectPhotoPopDelegrate::resultLibrary);
    submit(*join);
    ASSERT_TRUE(waitForToast("保存失败"));
    // The landscape photo went first for the upload: the tiles show the photos in that order.
    ASSERT_EQ(join->photoArr(), (std::vector<PickedPhoto> { landscape, first, second }));
    ASSERT_EQ(join->selectImageViews().size(), 3u);
    auto centre = [](const std::shared_ptr<Image>& image) { return image->pixelAt(int(image->size().width / 2), int(image->size().height / 2)); };
    for (std::size_t i = 0; i < 3; ++i) {
        auto shown = join->selectImageViews()[i]->image();
        ASSERT_TRUE(shown);
        // Compared with a thumbnail made from the same photo, so any change of colour through
        // scaling affects both sides alike.
        EXPECT_EQ(centre(shown), centre(PickedPhotos::thumbnail(join->photoArr()[i]))) << i;
    }
    // The landscape photo has a blue of 220 and the portraits 30, so a value above 150 can only
    // come from the landscape one.
    EXPECT_GT(centre(join->selectImageViews()[0]->image()).b, 150);
    // The first tile previews the landscape photo it shows, and keeps showing it.
    ASSERT_TRUE(tapPicture(*join->selectImageViews()[0]));
    ASSERT_EQ(forms.browsers.size(), 1u);
    auto previewed = forms.browsers[0].photos.at(0).image;
    ASSERT_TRUE(previewed);
    // Of the three photos only the landscape one is wider than high, so the shape alone tells
    // which one was opened.
    EXPECT_GT(previewed->size().width, previewed->size().height);
    EXPECT_GT(centre(join->selectImageViews()[0]->image()).b, 150);
    // The badge of the second tile, which shows the first portrait, deletes that one.
    auto badge = std::dynamic_pointer_cast<Button>(join->selectImageViews()[1]->subviews().back());
    ASSERT_TRUE(badge);
    tap(*badge);
    EXPECT_EQ(join->photoArr(), (std::vector<PickedPhoto> { landscape, second }));
    // The addresses keep the order of the picks while photoArr keeps the upload order. Slot 1 was
    // the first portrait in photoArr but the second portrait in the address list, so a deletion by
    // the same index in both would remove the wrong address.
    EXPECT_EQ(join->selectedAssetURLs(), (std::vector<std::string> { second->url(), landscape->url() }));
}

}
}
