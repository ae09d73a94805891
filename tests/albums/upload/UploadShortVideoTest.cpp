// The short-video upload screen against the fake school server: opened from the tab bar's centre
// menu and from an album's photo list, a recorder double whose MP4 the media layer's camera makes,
// the album choice, the description with emotions, and Submit's four steps with their failures.
#include "albums/AlbumsInstall.h"
#include "albums/photos/PhotoHeadView.h"
#include "albums/upload/SelectAlbumViewController.h"
#include "albums/upload/UploadShortVideoViewController.h"
#include "core/StringUtil.h"
#include "core/protocols/TabPopMenu.h"
#include "tests/albums/SchoolPhotoListFixture.h"
#include "tests/support/MultipartParts.h"
#include "widgets/popups/ActivityView.h"
#include "widgets/text/EmotionWindow.h"

#include "platform/foundation/JsonReaders.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/Text.h"
#include "platform/media/CaptureSession.h"
#include "platform/media/Image.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextView.h"
#include "platform/ui/ViewRenderer.h"

#include <cstdlib>
#include <fstream>

namespace vorlo::test {
namespace {

using Answer = FakeSchoolServer::Answer;

// 3.5 * 1048576 bytes, which the screen shows as 3.50M.
constexpr std::uintmax_t kRecordedBytes = 3670016;
// The fraction is there on purpose: the screen cuts it and shows 14 seconds, where rounding would
// give 15.
constexpr double kRecordedSeconds = 14.7;

// Keeps the block it is given and draws nothing, so a test picks a menu item by calling the block
// with the item's number.
class FakeMenu : public TabPopMenu {
public:
    void setClickBlock(std::function<void(int)> b) override { block = std::move(b); }
    void show() override { }
    std::function<void(int)> block;
};

// Notes the end of a recording for a waiting loop. The loop polls done, so failed is set first and
// can be read as soon as done is true.
struct Recording : CaptureRecordingDelegate {
    bool done { false };
    bool failed { false };
    void didFinishRecording(CaptureSession&, const std::filesystem::path&, const MediaError* error) override
    {
        failed = error != nullptr;
        done = true;
    }
};

// A file that cannot be read gives an empty string, not an error, so compare the size too where
// that matters.
std::string readBytes(const std::filesystem::path& path) { return Sandbox::readFile(path).value_or(std::string()); }

// The bytes of one short recording of the media layer's camera, made once for the whole binary.
const std::string& cameraMp4(TestEnvironment& env)
{
    // Kept for the life of the process, so the returned reference stays valid. Bytes that came out
    // empty count as not made yet, and the next call records again.
    static std::string bytes;
    if (!bytes.empty())
        return bytes;
    auto session = CaptureSession::create();
    session->startRunning();
    auto events = std::make_shared<Recording>();
    auto path = env.root() / "camera.mp4";
    session->startRecording(path, events);
    // Gives the recording half a second of content before it is stopped.
    env.advanceBy(milliseconds(500));
    session->stopRecording();
    // The file is ready when the delegate is called, not when stopRecording returns. EXPECT is
    // used because ASSERT needs a function that returns void.
    EXPECT_TRUE(env.runUntil([&] { return events->done; }, seconds(120)));
    session->stopRunning();
    EXPECT_FALSE(events->failed);
    bytes = readBytes(path);
    return bytes;
}

// The camera's MP4 grown to `size` bytes by a trailing "free" box, so it stays a playable file.
void writePaddedMp4(const std::filesystem::path& path, const std::string& mp4, std::uintmax_t size)
{
    // The padding must have room for the 8-byte box header, 4 bytes of length and 4 of type. A
    // failure here leaves this helper alone; the calling test goes on.
    ASSERT_GT(size, mp4.size() + 8);
    // A box length includes its own header, so the camera's bytes plus box come to exactly size.
    // With 1000000 camera bytes and a size of 3670016 the box is 2670016 long.
    const std::uint32_t box = static_cast<std::uint32_t>(size - mp4.size());
    std::string padding(box, '\0');
    // Box lengths are stored with the highest byte first. 2670016 is 0x0028BDC0, so i = 0 to 3
    // write 00, 28, BD and C0.
    for (int i = 0; i < 4; ++i)
        padding[i] = static_cast<char>((box >> (8 * (3 - i))) & 0xFF);
    padding.replace(4, 4, "free");
    std::filesystem::create_directories(path.parent_path());
    // The temporary stream closes at the end of this statement, so the whole file is on disk when
    // the helper returns.
    std::ofstream(path, std::ios::binary) << mp4 << padding;
}

// Drives the screen from both of its openers. The recorder, the centre menu and the upload pop are
// replaced through AppSeams, and the server starts with answers under which every step of Submit
// succeeds. A test then changes the one answer it is about.
class UploadShortVideoTest : public SchoolPhotoListFixture {
protected:
    void SetUp() override
    {
        // Runs first, so the seams and answers set below are the ones in force when the test
        // starts.
        SchoolPhotoListFixture::SetUp();
        // The recorder is a bare view controller. The fixture keeps it and its delegate weakly, so
        // the navigation stack alone decides how long it lives, and lock() tells whether it is
        // still there.
        AppSeams::shared().makeCaptureScreen = [this](std::weak_ptr<RecordeVideoDelegate> delegate, double seconds) {
            recorderLimits.push_back(seconds);
            recorderDelegate = std::move(delegate);
            auto screen = std::make_shared<ViewController>();
            recorder = screen;
            return screen;
        };
        AppSeams::shared().makeTabPopView = [this] {
            menu = std::make_shared<FakeMenu>();
            return menu;
        };
        // Nothing is shown. The block is kept so that openFromPhotoList can choose an item.
        AppSeams::shared().showAlbumUploadPop = [this](int, std::function<void(int)> block) { uploadPopBlock = std::move(block); };
        // By default the teacher has no last album, so the screen opens with none chosen.
        answerLastAlbum(nullptr);
        // The video is the first requested key and the cover the second. The different paths let a
        // test tell the two PUTs apart and script them separately.
        signWith([](const Json& keys) { return Json { { json::text(keys[0], "name"), "oss/video?signature=v" }, { json::text(keys[1], "name"), "oss/cover?signature=c" } }; });
        server.answer("PUT", "oss/video", Answer::text("", "text/plain", 200));
        server.answer("PUT", "oss/cover", Answer::text("", "text/plain", 200));
        server.answer("POST", "album.do?newSavePhoto", Answer::envelope({ { "result", 0 }, { "resultInfo", "" } }));
        server.answer("POST", "app/album/canUploadAlbum",
            Answer::envelope({ { "result", 0 }, { "resultInfo", Json::array({ { { "id", 44 }, { "name", "大一班相册" }, { "photoNumber", 3 } } }) } }));
    }
    void TearDown() override
    {
        // The emotion panel and the keyboard are shared by the whole process, so they are put away
        // here and do not leak into the next test.
        EmotionWindow::dismiss();
        EmotionWindow::discardSharedPanel();
        Keyboard::shared().reset();
        // Lets go of the screen while the environment it was made in still stands.
        screen.reset();
        SchoolPhotoListFixture::TearDown();
    }

    void answerLastAlbum(const Json& album)
    {
        server.answer("POST", "app/album/getLastUploadAlbum", Answer::envelope({ { "result", 0 }, { "resultInfo", album } }));
    }
    // The signing answer's "resultInfo" made from the requested keys; each URL is on the fake server.
    void signWith(std::function<Json(const Json& keys)> sign)
    {
        // The handler runs long after this function has returned, so it holds its own copies of
        // the address and of sign.
        const std::string host = server.baseUrl();
        server.respond("POST", "member.do?ossUrl", [host, sign](const FakeSchoolServer::Request& request) {
            Json urls = Json::object();
            const Json keys = json::member(request.json(), "keys");
            const Json signedNames = sign(keys);
            // A key that sign leaves out gets no URL at all, which is how the failure cases drop
            // one address.
            for (auto& [name, url] : signedNames.items())
                urls[name] = host + url.get<std::string>();
            return Answer::envelope({ { "result", 0 }, { "resultInfo", urls } });
        });
    }

    // The teacher's centre menu item 1 on the home tab; the screen then opens the recorder.
    void openFromTabBar()
    {
        // Set before the login, so the tabs that follow it are plain controllers and send no
        // requests of their own.
        for (auto tab : { AppSeams::TabRoot::Home, AppSeams::TabRoot::VideoList, AppSeams::TabRoot::Activities, AppSeams::TabRoot::PersonCenter })
            AppSeams::shared().tabRoots[tab] = [](const std::string&) { return std::make_shared<ViewController>(); };
        app->loginDone("");
        window = env.showWindow(app->tabBarController());
        app->centerTabButtonClickAction();
        // A failed ASSERT in this helper returns from the helper only. The test goes on, and the
        // later lines may then find screen empty.
        ASSERT_TRUE(menu && menu->block);
        menu->block(1);
        // The upload screen is pushed on the current tab's stack, which is kept because the tests
        // look there for the album choice and the photo list.
        home = app->getCurrentNavController();
        screen = std::dynamic_pointer_cast<UploadShortVideoViewController>(home->topViewController());
        ASSERT_TRUE(screen);
        ASSERT_TRUE(waitForRecorder(home));
    }
    // The record-video item of the album photo list's upload pop.
    void openFromPhotoList()
    {
        open();
        ASSERT_TRUE(list->photoHeadView() && list->photoHeadView()->btnUpload());
        list->photoHeadView()->btnUpload()->sendActions(ControlEvent::TouchUpInside);
        ASSERT_TRUE(uploadPopBlock);
        // Item 0 of the pop records a video.
        uploadPopBlock(0);
        screen = std::dynamic_pointer_cast<UploadShortVideoViewController>(navigation->topViewController());
        ASSERT_TRUE(screen);
        ASSERT_TRUE(waitForRecorder(navigation));
    }
    // Needs both that a recorder was made and that it is on top. An expired recorder counts as not
    // there, so one that was popped earlier cannot satisfy the wait.
    bool waitForRecorder(const std::shared_ptr<NavigationController>& stack)
    {
        return env.runUntil([&] { return recorder.lock() && stack->topViewController() == recorder.lock(); }, seconds(20));
    }

    // The recorder reports a file of `bytes` bytes and `duration` seconds in the zone-video folder,
    // then pops itself.
    std::filesystem::path finishRecording(double duration = kRecordedSeconds, std::uintmax_t bytes = kRecordedBytes)
    {
        // The counter gives each recording its own file, so a check that a recording is kept
        // cannot be met by an older one.
        auto path = env.root() / "Documents" / "zoneVideo" / ("merged" + std::to_string(++recordings) + ".mp4");
        writePaddedMp4(path, cameraMp4(env), bytes);
        // The delegate is held weakly, so this also shows that the upload screen is alive. Without
        // it the path is still returned, as ASSERT cannot be used here.
        auto delegate = recorderDelegate.lock();
        EXPECT_TRUE(delegate);
        if (!delegate)
            return path;
        // The duration is passed on as given and not read from the file. That is why a half-second
        // camera clip can stand for 14.7 seconds.
        delegate->didFinishRecorde(path, StringUtil::createImageOrVideoName("shortVideo", "/zone", 1), duration);
        // A recorder that a test has popped already is skipped. Popping regardless would take the
        // upload screen off the stack.
        if (auto shown = recorder.lock(); shown && shown->navigationController())
            shown->navigationController()->popViewController(true);
        // Lets the animated pop finish before the caller looks at the stack.
        env.advanceBy(seconds(1));
        return path;
    }

    void submit() { screen->rightBtn()->sendActions(ControlEvent::TouchUpInside); }
    // The indicator counts as shown when it exists, is in a view and is not hidden. Any one of
    // these missing means that it is gone.
    bool indicatorShows() const { return screen->progress() && screen->progress()->superview() && !screen->progress()->isHidden(); }
    // Waits until the submission under way has ended.
    bool waitForSubmission() { return env.runUntil([&] { return !screen->isThreadRunning(); }, seconds(30)); }

    // The requests of Submit, in order, as "METHOD path".
    std::vector<std::string> submitRequests() const
    {
        std::vector<std::string> lines;
        for (const auto& request : server.requests()) {
            // A prefix test, since more parameters may follow the name in the query.
            const bool save = request.path == "/album.do" && request.query.rfind("newSavePhoto", 0) == 0;
            // Other traffic, such as album lists, is left out so that the order can be compared
            // exactly. The query is cut at its first &, so "newSavePhoto&a=1" is listed as
            // "newSavePhoto".
            if (request.path == "/member.do" || request.path.rfind("/oss/", 0) == 0 || save)
                lines.push_back(request.method + " " + request.path + (request.query.empty() ? "" : "?" + request.query.substr(0, request.query.find('&'))));
        }
        return lines;
    }

    void shoot(const std::string& name)
    {
        // Pictures are written when the variable names a folder and a window is up. Otherwise the
        // call does nothing, and the tests pass either way.
        if (const char* folder = std::getenv("VORLO_SCREENSHOTS"); folder && window)
            ViewRenderer::writePng(*window, std::filesystem::path(folder) / (name + ".png"), 2);
    }

    std::shared_ptr<FakeMenu> menu;
    std::function<void(int)> uploadPopBlock;
    std::vector<double> recorderLimits;
    // Weak, so the fixture does not keep the upload screen alive through it.
    std::weak_ptr<RecordeVideoDelegate> recorderDelegate;
    std::weak_ptr<ViewController> recorder;
    std::shared_ptr<NavigationController> home;
    // A strong reference, so the screen can still be examined after it has been popped. Tests that
    // open a second screen reset it first.
    std::shared_ptr<UploadShortVideoViewController> screen;
    int recordings { 0 };
};

TEST_F(UploadShortVideoTest, ATeacherRecordsFromTheTabBarPicksAnAlbumAndSubmitsAgainAfterTheCoverUploadFailed)
{
    openFromTabBar();
    // One entry shows that the recorder was made once, with a limit of 15 seconds.
    EXPECT_EQ(recorderLimits, std::vector<double>({ 15 }));
    EXPECT_EQ(screen->titleLabel()->text(), "添加短视频");
    EXPECT_TRUE(screen->selectAlbumView()->superview()) << "from the tab bar the album is chosen here";
    ASSERT_TRUE(env.runUntil([&] { return server.requestsTo("POST", "app/album/getLastUploadAlbum").size() == 1; }, seconds(20)));

    const auto video = finishRecording();
    EXPECT_EQ(home->topViewController(), screen) << "the recorder has gone";
    // 14.7 is cut to 14, and 3670016 / 1048576 is 3.50.
    EXPECT_EQ(screen->timeLabel()->text(), "时长:14″ 大小:3.50M");
    ASSERT_TRUE(screen->videoLogo()->image()) << "the first frame is the cover";
    EXPECT_EQ(screen->videoLogo()->image()->pixelWidth(), 640);
    EXPECT_FALSE(screen->videoIcon()->isHidden());
    EXPECT_EQ(screen->videoIcon()->frame(), (Rect { 20, 20, 40, 40 }));
    shoot("upload-short-video-recorded");

    // No last album and none chosen yet.
    submit();
    // The recording is there, so the missing album is what stops this attempt, and it stops before
    // any submission starts.
    EXPECT_EQ(env.toasts.back(), "请选择您要上传的相册");
    EXPECT_FALSE(screen->isThreadRunning());

    // The album row opens the choice with this screen as its delegate.
    const Rect row = screen->selectAlbumView()->convertRect(screen->selectAlbumView()->bounds(), nullptr);
    window->tapAt({ row.midX(), row.midY() });
    auto choice = std::dynamic_pointer_cast<SelectAlbumViewController>(home->topViewController());
    ASSERT_TRUE(choice);
    // One row is not enough: the pager must also have finished loading before the row is tapped.
    ASSERT_TRUE(env.runUntil([&] { return choice->numberOfRowsInSection(*choice->photoTable(), 0) == 1 && !choice->photoPager().isLoading(); }, seconds(20)));
    choice->photoTable()->tapRowAtIndexPath(IndexPath::forRow(0, 0));
    ASSERT_TRUE(env.runUntil([&] { return home->topViewController() == screen; }, seconds(20)));
    EXPECT_EQ(screen->albumName()->text(), "大一班相册");
    // Read through integerValue, so the check holds whether the id was kept as a number or as
    // text.
    EXPECT_EQ(json::integerValue(screen->selectAlbumId()), 44);

    screen->textView()->tap();
    screen->textView()->insertText("春游[微笑]");

    // The cover PUT is refused once.
    server.answer("PUT", "oss/cover", Answer::text("", "text/plain", 403));
    // Queued behind the 403, so the first cover PUT is refused and the one from the second Submit
    // is accepted.
    server.enqueue("PUT", "oss/cover", Answer::text("", "text/plain", 200));
    // Drops the requests made while opening the screen and choosing the album.
    server.clearRequests();
    submit();
    EXPECT_TRUE(indicatorShows());
    ASSERT_TRUE(waitForSubmission());
    EXPECT_EQ(env.toasts.back(), "上传失败");
    EXPECT_FALSE(indicatorShows());
    EXPECT_EQ(home->topViewController(), screen);
    EXPECT_EQ(screen->mp4(), video) << "the recording is kept";
    // The save is the last step, so a refused cover leaves no record on the server.
    EXPECT_TRUE(server.requestsTo("POST", "album.do?newSavePhoto").empty());

    // Cleared again, so the list compared below is the second attempt alone. It has all four
    // steps: the URLs are signed anew and the video is sent again, although its first PUT
    // succeeded.
    server.clearRequests();
    submit();
    ASSERT_TRUE(env.runUntil([&] { return std::dynamic_pointer_cast<SchoolPhotoListViewController>(home->topViewController()) != nullptr; }, seconds(30)));
    EXPECT_FALSE(screen->isThreadRunning());
    EXPECT_FALSE(indicatorShows());
    // The photo list takes the upload screen's place on the stack, so going back from the list
    // does not lead to a finished form.
    EXPECT_EQ(std::count(home->viewControllers().begin(), home->viewControllers().end(), screen), 0) << "the screen popped";
    auto pushed = std::dynamic_pointer_cast<SchoolPhotoListViewController>(home->topViewController());
    EXPECT_EQ(pushed->selectId(), "44");
    EXPECT_EQ(pushed->selectName(), "大一班相册");

    EXPECT_EQ(submitRequests(), (std::vector<std::string> { "POST /member.do?ossUrl", "PUT /oss/video?signature=v", "PUT /oss/cover?signature=c",
                                   "POST /album.do?newSavePhoto" }));
    const Json keys = server.requestsTo("POST", "member.do?ossUrl").at(0).json()["keys"];
    ASSERT_EQ(keys.size(), 2u);
    // The order matters to signWith, which takes key 0 for the video and key 1 for the cover.
    EXPECT_EQ(keys[0], (Json { { "name", screen->videoPathAtOss() }, { "contentType", "video/mpeg4" } }));
    EXPECT_EQ(json::text(keys[1], "contentType"), "image/jpg");
    const std::string cover = json::text(keys[1], "name");
    EXPECT_EQ(cover.rfind("/albumv3/albumVideoLogo", 0), 0u) << cover;
    EXPECT_TRUE(hasSuffix(cover, ".jpg")) << cover;
    // This name came with the recorder's report, whereas the cover's name has the album prefix.
    EXPECT_EQ(screen->videoPathAtOss().rfind("/zone/shortVideo", 0), 0u);

    const auto videoPut = server.requestsTo("PUT", "oss/video").at(0);
    EXPECT_EQ(videoPut.headers.value("Content-Type"), "video/mpeg4");
    // The size is checked before the bytes, which also rules out that two empty strings are
    // compared below.
    EXPECT_EQ(videoPut.body.size(), kRecordedBytes);
    EXPECT_EQ(videoPut.body, readBytes(video));
    const auto coverPut = server.requestsTo("PUT", "oss/cover").at(0);
    EXPECT_EQ(coverPut.headers.value("Content-Type"), "image/jpg");
    // Decoding the body shows that a complete picture was sent; the content type alone would not.
    auto coverImage = Image::fromData(std::vector<std::uint8_t>(coverPut.body.begin(), coverPut.body.end()), 1);
    ASSERT_TRUE(coverImage) << "the cover goes as a JPEG";
    EXPECT_EQ(coverImage->pixelWidth(), 640);

    const auto save = server.requestsTo("POST", "album.do?newSavePhoto").at(0);
    // The save goes as a form with a single part, msg, whose payload is the JSON.
    auto parts = parseMultipart(env.root(), save.headers.value("Content-Type"), save.body);
    ASSERT_EQ(parts.size(), 1u);
    EXPECT_EQ(parts[0].name, "msg");
    const Json msg = Json::parse(parts[0].payload);
    // A video is saved as type 1; the photo queue sends 0.
    EXPECT_EQ(msg["type"], 1);
    EXPECT_EQ(msg["isCover"], 0);
    EXPECT_EQ(json::integerValue(msg, "subjectId"), 44);
    EXPECT_EQ(msg["url"], screen->videoPathAtOss());
    EXPECT_EQ(msg["logoUrl"], cover);
    EXPECT_EQ(msg["description"], "春游[微笑]");
    EXPECT_EQ(json::integerValue(msg, "schoolId"), 3);
    EXPECT_EQ(json::integerValue(msg, "classId"), 5);
    EXPECT_EQ(msg["imei"], deviceDigest());
}

TEST_F(UploadShortVideoTest, FromAnAlbumsPhotoListNoAlbumIsAskedForAndTheListHearsTheSave)
{
    openFromPhotoList();
    // The album comes from the list that opened the screen, so there is nothing to choose.
    EXPECT_FALSE(screen->selectAlbumView()->superview()) << "no album row";
    EXPECT_EQ(screen->tipLabel()->frame().y(), 250) << "the tip takes the row's place";
    finishRecording();
    submit();
    // Read before the event loop runs again, so a reload caused by the save is still to come and
    // makes the count grow.
    const std::size_t pagesBefore = pages();
    ASSERT_TRUE(env.runUntil([&] { return navigation->topViewController() == list; }, seconds(30)));
    // Looks through every toast so far, since the last one alone could hide an earlier question
    // about the album.
    EXPECT_EQ(std::find(env.toasts.begin(), env.toasts.end(), "请选择您要上传的相册"), env.toasts.end());
    EXPECT_TRUE(server.requestsTo("POST", "app/album/getLastUploadAlbum").empty());
    EXPECT_TRUE(server.requestsTo("POST", "app/album/canUploadAlbum").empty());
    EXPECT_EQ(json::text(Json::parse(parseMultipart(env.root(), server.requestsTo("POST", "album.do?newSavePhoto").at(0).headers.value("Content-Type"),
                                          server.requestsTo("POST", "album.do?newSavePhoto").at(0).body).at(0).payload),
                  "subjectId"),
        "44");
    EXPECT_TRUE(env.runUntil([&] { return pages() > pagesBefore; }, seconds(20))) << "publishComplete reloads the list from the top";
    // The root and the list: the upload screen has popped and, unlike the tab bar route, no second
    // list is pushed.
    EXPECT_EQ(navigation->viewControllers().size(), 2u) << "nothing else is pushed";
}

TEST_F(UploadShortVideoTest, SubmitAsksForARecordingFirstAndSendsOnceWhenTappedTwice)
{
    // Set before the screen opens, because the screen asks for the last album on its own.
    server.answer("POST", "app/album/getLastUploadAlbum", Answer::envelope({ { "result", 1 }, { "failInfo", "相册信息获取失败" } }));
    openFromTabBar();
    ASSERT_TRUE(env.runUntil([&] { return !env.toasts.empty() && env.toasts.back() == "相册信息获取失败"; }, seconds(20)));
    EXPECT_TRUE(StringUtil::checkIfNull(screen->selectAlbumId()));
    // Leaves the recorder without a report, as a user does who goes back.
    recorder.lock()->navigationController()->popViewController(false);
    env.runUntilIdle();
    shoot("upload-short-video-waiting");
    submit();
    // The album is missing here as well, so this toast shows that the recording is checked before
    // the album.
    EXPECT_EQ(env.toasts.back(), "您还没有录制视频") << "leaving the recorder without a video";

    answerLastAlbum({ { "id", 45 }, { "name", "大二班相册" } });
    // Drops the fixture's hold, so the old screen can go when the stack is emptied and the next
    // checks see the new one.
    screen.reset();
    home->popToRootViewController(false);
    server.clearRequests();
    app->centerTabButtonClickAction();
    menu->block(1);
    screen = std::dynamic_pointer_cast<UploadShortVideoViewController>(home->topViewController());
    ASSERT_TRUE(screen);
    ASSERT_TRUE(waitForRecorder(home));
    // The album must have arrived before Submit, or the attempt would end with the question for an
    // album.
    ASSERT_TRUE(env.runUntil([&] { return screen->albumName()->text() == "大二班相册"; }, seconds(20))) << "the last upload album";
    finishRecording();
    submit();
    // The second tap comes while the first submission is running and must add nothing: the list
    // below still has four requests.
    submit();
    ASSERT_TRUE(env.runUntil([&] { return std::dynamic_pointer_cast<SchoolPhotoListViewController>(home->topViewController()) != nullptr; }, seconds(30)));
    EXPECT_EQ(submitRequests(), (std::vector<std::string> { "POST /member.do?ossUrl", "PUT /oss/video?signature=v", "PUT /oss/cover?signature=c",
                                   "POST /album.do?newSavePhoto" }));
    EXPECT_EQ(std::dynamic_pointer_cast<SchoolPhotoListViewController>(home->topViewController())->selectId(), "45");
}

TEST_F(UploadShortVideoTest, AStepThatCannotBeSentFailsWithTheRecordingKept)
{
    // One way for Submit to fail. A null sign keeps the normal signing, and requests lists what is
    // still sent before the failure.
    struct Case {
        const char* what;
        std::function<Json(const Json&)> sign;
        bool deleteVideo;
        bool videoWithoutPicture;
        std::vector<std::string> requests;
    };
    // Either missing URL stops Submit before the first PUT, so no video is sent for a cover that
    // could not follow. A deleted video stops at the same place. A missing picture is noticed
    // after the video has gone.
    const Case cases[] = {
        { "no signed URL for the cover", [](const Json& keys) { return Json { { json::text(keys[0], "name"), "oss/video?signature=v" } }; }, false, false,
            { "POST /member.do?ossUrl" } },
        { "no signed URL for the video", [](const Json& keys) { return Json { { json::text(keys[1], "name"), "oss/cover?signature=c" } }; }, false, false,
            { "POST /member.do?ossUrl" } },
        { "the video file is gone", nullptr, true, false, { "POST /member.do?ossUrl" } },
        { "no cover picture", nullptr, false, true, { "POST /member.do?ossUrl", "PUT /oss/video?signature=v" } },
    };
    openFromPhotoList();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.sign)
            signWith(c.sign);
        std::filesystem::path video = finishRecording();
        if (c.videoWithoutPicture) {
            // A recording whose picture cannot be read gives no cover.
            std::ofstream(video, std::ios::binary | std::ios::trunc) << std::string(4096, 'x');
            // A second report to the same screen with the same path. It replaces the cover taken
            // from the good file by none, while the check of mp4() still holds.
            recorderDelegate.lock()->didFinishRecorde(video, "/zone/shortVideo1.mp4", 3);
            EXPECT_FALSE(screen->videoLogo()->image());
        }
        // Deleted after the report, so the screen already has its cover and just the upload misses
        // the file.
        if (c.deleteVideo)
            std::filesystem::remove(video);
        server.clearRequests();
        env.toasts.clear();
        submit();
        ASSERT_TRUE(waitForSubmission());
        // Exactly one toast, so a failure is not reported twice.
        EXPECT_EQ(env.toasts, std::vector<std::string>({ "上传失败" }));
        EXPECT_FALSE(indicatorShows());
        EXPECT_EQ(screen->mp4(), video);
        EXPECT_EQ(navigation->topViewController(), screen);
        EXPECT_EQ(submitRequests(), c.requests);
        // Puts the normal signing back, since the answer set for this case would also hold for the
        // next.
        signWith([](const Json& keys) { return Json { { json::text(keys[0], "name"), "oss/video?signature=v" }, { json::text(keys[1], "name"), "oss/cover?signature=c" } }; });
        // Brings the recorder up again, which the next round's finishRecording reports from and
        // pops.
        screen->retryButton()->sendActions(ControlEvent::TouchUpInside);
        ASSERT_TRUE(waitForRecorder(navigation)) << "record again";
    }
}

TEST_F(UploadShortVideoTest, TheDescriptionHoldsSixtyCharactersWithEmotionsAtTheCaret)
{
    // Set before the screen opens, so that it is laid out for 320 x 568 from the start.
    Screen::main().setSize({ 320, 568 });
    openFromTabBar();
    finishRecording();
    auto& text = *screen->textView();
    EXPECT_EQ(screen->editHintLabel()->text(), "添加描述");

    // The keyboard brings the emotion bar above it.
    text.tap();
    ASSERT_TRUE(Keyboard::shared().isVisible());
    env.advanceBy(seconds(1));
    auto bar = screen->emotionHead;
    EXPECT_FALSE(bar->isHidden());
    // The last 40 taken off is the bar's own height, so its lower edge meets the top of the
    // keyboard.
    EXPECT_EQ(bar->frame(), (Rect { 0, Keyboard::shared().frame().y() - 20 - 44 - 40, 320, 40 }));
    shoot("upload-short-video-keyboard-320");

    const std::string fifty9 = std::string(59, 'a');
    // 59 + 2 makes 61 characters, so b is kept as the 60th and c is dropped. Text that is too long
    // is cut, not refused.
    text.insertText(fifty9 + "bc");
    EXPECT_EQ(text.text(), fifty9 + "b") << "the 61st character is cut";
    EXPECT_EQ(env.toasts.back(), "照片描述最多60个字");
    EXPECT_EQ(screen->editHintLabel()->text(), "");

    // The emotion panel in place of the keyboard.
    screen->emotionSwitchBtn->sendActions(ControlEvent::TouchUpInside);
    env.advanceBy(seconds(1));
    EXPECT_EQ(screen->emotionSwitchBtn->tag(), 1);
    // 568 - 20 - 44 - 180 - 40 puts the bar at 284.
    EXPECT_EQ(bar->frame().y(), 568 - 20 - 44 - 180 - 40);
    auto panel = EmotionWindow::sharedPanel();
    ASSERT_TRUE(panel && panel->delegate());
    shoot("upload-short-video-emotions-320");

    env.toasts.clear();
    // The text is at 60 already. An emotion is refused whole, because a cut one would leave broken
    // brackets.
    panel->delegate()->selectEmotionName("[微笑]");
    EXPECT_EQ(text.text(), fifty9 + "b") << "an emotion past 60 is refused";
    EXPECT_EQ(env.toasts, std::vector<std::string>({ "照片描述最多60个字" }));

    panel->delegate()->deleteEmotion();
    EXPECT_EQ(text.text(), fifty9) << "one backspace takes the last character";
    EXPECT_EQ(screen->editHintLabel()->text(), "");
    // The emotion is four characters long, and a single delete takes all of them.
    text.setText("ab[微笑]");
    panel->delegate()->deleteEmotion();
    EXPECT_EQ(text.text(), "ab") << "a trailing emotion goes whole";
    // The caret stands after the a with nothing selected, so the emotion goes between a and b, not
    // at the end.
    text.setSelectedRange({ 1, 0 });
    panel->delegate()->selectEmotionName("[哭]");
    EXPECT_EQ(text.text(), "a[哭]b") << "at the remembered caret";
    text.setText("");
    // Deleting in an empty text is allowed and brings the hint back, here with the dots that the
    // first hint did not have.
    panel->delegate()->deleteEmotion();
    EXPECT_EQ(screen->editHintLabel()->text(), "添加描述……");

    // A touch outside ends editing.
    const Rect outside = screen->timeLabel()->convertRect(screen->timeLabel()->bounds(), nullptr);
    window->tapAt({ outside.midX(), outside.midY() });
    env.advanceBy(seconds(1));
    EXPECT_TRUE(bar->isHidden());
    EXPECT_FALSE(Keyboard::shared().isVisible());
    // The panel may be gone or just out of every view; both count as closed.
    EXPECT_FALSE(EmotionWindow::sharedPanel() && EmotionWindow::sharedPanel()->superview());
}

TEST_F(UploadShortVideoTest, TheScreenDrawsOnNarrowAndWideScreens)
{
    for (double width : { 320.0, 375.0 }) {
        SCOPED_TRACE(width);
        // 320 goes with a height of 568 and 375 with 667.
        Screen::main().setSize({ width, width == 320 ? 568.0 : 667.0 });
        // Each width gets its own stack and window, made after the size is set, so nothing keeps
        // the layout of the width before.
        navigation = std::make_shared<BaseUINavigationController>(std::make_shared<ViewController>());
        window = env.showWindow(navigation);
        openFromPhotoList();
        // Takes the recorder away to show the screen as it waits for a video. finishRecording then
        // has no recorder to pop and just reports.
        navigation->popViewController(false);
        env.runUntilIdle();
        ASSERT_EQ(navigation->topViewController(), screen);
        const std::string size = std::to_string(static_cast<int>(width));
        shoot("upload-short-video-waiting-album-" + size);
        EXPECT_EQ(screen->timeLabel()->text(), "");
        // 1048576 + 10486 bytes is just over 1.01 of the screen's megabytes, and 5.2 seconds is
        // shown as 5.
        finishRecording(5.2, 1048576 + 10486);
        EXPECT_EQ(screen->timeLabel()->text(), "时长:5″ 大小:1.01M");
        EXPECT_EQ(screen->retryButton()->layer()->cornerRadius(), 15);
        EXPECT_LE(screen->timeLabel()->frame().maxX(), width);
        shoot("upload-short-video-recorded-" + size);
        screen->textView()->tap();
        screen->textView()->insertText("宝宝们在草地上做游戏[微笑]");
        env.advanceBy(seconds(1));
        EXPECT_EQ(screen->emotionHead->frame().width(), width);
        EXPECT_FALSE(screen->emotionHead->isHidden());
        shoot("upload-short-video-keyboard-" + size);
        screen->emotionSwitchBtn->sendActions(ControlEvent::TouchUpInside);
        env.advanceBy(seconds(1));
        shoot("upload-short-video-emotions-" + size);
        screen->tapBegin();
        env.advanceBy(seconds(1));
        // The shared panel is laid out for the screen it was first made on.
        EmotionWindow::discardSharedPanel();
        // Clears the stack, and the lines after it drop the fixture's references, so the next
        // width starts with new screens. With the block emptied, openFromPhotoList can tell that
        // the pop was asked for again.
        navigation->popToRootViewController(false);
        env.runUntilIdle();
        screen.reset();
        list.reset();
        uploadPopBlock = nullptr;
    }
}
TEST_F(UploadShortVideoTest, WhatATestRegisteredBeforeTheAlbumsInstallStays)
{
    auto& seams = AppSeams::shared();
    auto mine = std::make_shared<ViewController>();
    // Both ways to the screen are registered before the install: by name for the photo list and by
    // kind for the centre menu.
    seams.screens.registerScreen("UploadShortVideoViewController", [mine](const ScreenArgs&) { return mine; });
    seams.centerMenuScreens[CenterMenuScreen::Kind::UploadShortVideo] = [mine](const CenterMenuScreen&) { return mine; };
    installAlbumsFeature(seams);
    // Compares the pointers, so a new screen of the right type would not pass. The install must
    // leave an entry that is already there.
    EXPECT_EQ(seams.screens.make("UploadShortVideoViewController", ScreenArgs(Json { { "albumId", "44" } })), mine);
    EXPECT_EQ(seams.centerMenuScreen({ .kind = CenterMenuScreen::Kind::UploadShortVideo, .tag = 1 }), mine);

    // With the test's entries gone, the same install now supplies the real screen for both ways.
    // The reference taken before the reset is used on.
    AppSeams::reset();
    installAlbumsFeature(seams);
    auto fromMenu = std::dynamic_pointer_cast<UploadShortVideoViewController>(
        seams.centerMenuScreen({ .kind = CenterMenuScreen::Kind::UploadShortVideo, .tag = 1 }));
    ASSERT_TRUE(fromMenu);
    // The menu gives no album, so the screen takes itself for opened from the first page and
    // offers the choice.
    EXPECT_TRUE(fromMenu->isFromFirstPage());
    auto fromList = std::dynamic_pointer_cast<UploadShortVideoViewController>(seams.screens.make("UploadShortVideoViewController",
        ScreenArgs(Json { { "albumId", "44" } })));
    ASSERT_TRUE(fromList);
    // An albumId in the arguments has the opposite effect: the album is fixed and kept as the text
    // it was given as.
    EXPECT_FALSE(fromList->isFromFirstPage());
    EXPECT_EQ(fromList->selectAlbumId(), "44");
    EXPECT_FALSE(fromList->delegate()) << "an opener that is no publish delegate is not called";
}

}
}
