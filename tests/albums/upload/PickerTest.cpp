/*
 * Drives photo picking from the pop through the grid, the camera and the croppers to the delegate,
 * using photos written to a sandbox folder and scripted camera outcomes. The fixture wires a
 * recorder in as the delegate, and the tests compare its ordered log, the toasts and the top
 * screen. Two static systems run through it: the pop, reached by static calls, and the camera
 * script, which has to be queued before the pop opens the camera. Deliveries and closing
 * animations take time on the environment's clock, so a step that triggers one is followed by a
 * wait before the next check. The last tests cover the upload pop's layout and taps, and the way
 * from the publish form to the picker and back.
 */
#include "albums/AlbumsInstall.h"
#include "albums/upload/SelectPhotoPop.h"
#include "albums/upload/VLAssetsViewController.h"
#include "albums/upload/VorloAlbumUploadPopView.h"

#include "core/media/ImageUtilsScreen.h"
#include "tests/support/ImageTools.h"
#include "tests/widgets/PublishFormTestSupport.h"
#include "widgets/forms/VLPublishViewController.h"

#include "platform/media/AssetsLibrary.h"
#include "platform/media/MediaAuthorization.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ViewRenderer.h"
#include "tests/support/Drawings.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace vorlo {
namespace {

namespace fs = std::filesystem;

// Records what the pop reports, in order.
struct PopRecorder : SelectPhotoPopDelegrate {
    void selectComplete(const std::optional<std::vector<PickedPhoto>>& list, int resultType) override
    {
        // The number tells the source apart in the log: the library flows below expect "complete
        // 1", the camera flows "complete 0".
        calls.push_back("complete " + std::to_string(resultType));
        // An absent list is stored as an empty one, so entries of an earlier call do not survive
        // this one.
        picked = list.value_or(std::vector<PickedPhoto> {});
    }
    void selectOk(const std::vector<std::shared_ptr<Image>>& list) override
    {
        // The log takes the count alone; the pictures go to `images`, where the size test reads
        // them.
        calls.push_back("ok " + std::to_string(list.size()));
        images = list;
    }
    void selectCancel() override { calls.push_back("cancel"); }
    // Read from a field so that one recorder can stand for both kinds of delegate, switched
    // between rounds.
    bool takesSelectComplete() const override { return takesComplete; }
    bool wantsOriginalImages() const override { return originals; }
    // Leaves `images` alone, so a test that waits for `images` to fill still depends on selectOk
    // having run.
    void selectWithOriginalImages(const std::vector<std::shared_ptr<Image>>& list) override { calls.push_back("originals " + std::to_string(list.size())); }
    std::vector<std::string> calls;
    std::vector<PickedPhoto> picked;
    std::vector<std::shared_ptr<Image>> images;
    bool originals { false };
    bool takesComplete { true };
};

// The saved-photos album in the sandbox: each photo a JPEG, the later ones newer.
class Library {
public:
    // Creates the album folder at once, so a picker can be opened on an album that has no photo
    // yet.
    explicit Library(const fs::path& root)
        : m_roll(root / "PhotoLibrary" / AssetsLibrary::savedPhotosName)
    {
        fs::create_directories(m_roll);
    }
    // A w by h photo, padded to `bytes` when given; returns its URL.
    std::string add(int width, int height, long long bytes = 0)
    {
        // The count goes up before it is used, so the first photo is p1.jpg. That number is what
        // remove() takes.
        const std::string name = "p" + std::to_string(++m_count) + ".jpg";
        const auto path = m_roll / name;
        test::writeBytes(path, imgtest::testPicture(width, height)->jpegData(0.8));
        // Growing a file this way appends zero bytes after the JPEG data, which gives an exact
        // file size without changing the picture. A value below the encoded size would cut the
        // picture instead.
        if (bytes > 0)
            fs::resize_file(path, static_cast<std::uintmax_t>(bytes));
        // Gives the photos distinct times one hour apart, because files written in quick
        // succession could tie: photo 1 is 99 hours old, photo 4 is 96. The order holds without
        // future times up to 100 photos.
        fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::hours(100 - m_count));
        return AssetsLibrary::urlFor(fs::path(AssetsLibrary::savedPhotosName) / name);
    }
    // Takes the 1-based number in order of add(). The file can go while an open picker still lists
    // it, which is how a vanished asset is staged.
    void remove(int number) { fs::remove(m_roll / ("p" + std::to_string(number) + ".jpg")); }

private:
    fs::path m_roll;
    int m_count { 0 };
};

// Puts a navigation controller with one plain screen in a window, so a test can tell by the top
// view controller whether the picker is open, stayed open or has closed.
class PickerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The reset comes before the install, so the feature is registered afresh for this test.
        AppSeams::reset();
        installAlbumsFeature(AppSeams::shared());
        screen = std::make_shared<ViewController>();
        navigation = std::make_shared<BaseUINavigationController>(screen);
        window = env.showWindow(navigation);
    }
    void TearDown() override
    {
        // Closing is animated and can still report a cancel about 0.3 seconds later, so the clock
        // runs on for a second before the seams are reset.
        SelectPhotoPop::dismissPop();
        env.advanceBy(seconds(1));
        AppSeams::reset();
        // Authorization, camera script and screen metrics are static and outlive the fixture.
        // Without these resets a denied camera or a 414-wide screen from one test would carry over
        // into the next.
        MediaAuthorization::reset();
        CameraPicker::resetScript();
        ImageUtilsScreen::set({ 375, 667 }, 2);
    }
    // Opens the library directly, without the panel: the fourth argument 1 picks the library,
    // where the camera tests pass 0. Note that showPop takes the URLs before ignorePixel, the
    // reverse of this helper. The result is null when the top screen is not a picker.
    std::shared_ptr<VLAssetsViewController> openPicker(long long max, bool ignorePixel, std::vector<std::string> urls = {})
    {
        SelectPhotoPop::showPop(screen, recorder, max, 1, urls, ignorePixel);
        env.runUntilIdle();
        return std::dynamic_pointer_cast<VLAssetsViewController>(navigation->topViewController());
    }
    // The grid index of the photo with `url`.
    std::size_t indexOf(const VLAssetsViewController& picker, const std::string& url)
    {
        for (std::size_t i = 0; i < picker.assets().size(); ++i)
            if (picker.assets()[i]->url() == url)
                return i;
        // An unknown URL marks the test as failed but does not stop it; the caller goes on with
        // photo 0, so failures after this one may be mere consequences.
        ADD_FAILURE() << url;
        return 0;
    }

    // Must stay declared before `library`, which takes its root folder from it during
    // construction.
    test::ScreenEnvironment env;
    Library library { env.root() };
    std::shared_ptr<PopRecorder> recorder = std::make_shared<PopRecorder>();
    std::shared_ptr<ViewController> screen;
    std::shared_ptr<BaseUINavigationController> navigation;
    std::shared_ptr<Window> window;
};

// Opens a new picker for each case, taps the case's photo and expects either a selection without a
// toast or one toast without a selection.
TEST_F(PickerTest, EachTappedPhotoPassesTheSizeAndPixelChecks)
{
    struct Case {
        int width;
        int height;
        long long bytes;
        bool ignorePixel;
        std::string toast; // empty: selected
    };
    // 10 * 1024 * 1024 is 10485760: one byte less passes, exactly that size is refused. Both sides
    // must reach 960 on their own, so 959 by 1200 fails although its area, 1150800, is larger than
    // the 921600 of 960 by 960. With ignorePixel the 959 by 959 photo passes.
    const std::vector<Case> cases {
        { 1000, 1000, 10485759, false, "" },
        { 1000, 1000, 10485760, false, "图片大小不成超过10M" },
        { 960, 960, 0, false, "" },
        { 959, 1200, 0, false, "像素不够" },
        { 1200, 959, 0, false, "像素不够" },
        { 959, 959, 0, true, "" },
    };
    for (const auto& c : cases) {
        const std::string url = library.add(c.width, c.height, c.bytes);
        // Opened after the photo is added, so that the list contains it. Photos of earlier cases
        // stay in the album, hence the lookup by URL.
        auto picker = openPicker(9, c.ignorePixel);
        ASSERT_TRUE(picker);
        env.toasts.clear();
        picker->selectItem(indexOf(*picker, url));
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " " + std::to_string(c.bytes));
        EXPECT_EQ(picker->isSelected(url), c.toast.empty());
        EXPECT_EQ(env.toasts, c.toast.empty() ? std::vector<std::string> {} : std::vector<std::string> { c.toast });
        // Returns to the plain screen, so the next case's pop starts from the same place.
        picker->backClick();
        env.runUntilIdle();
    }
    EXPECT_TRUE(recorder->calls.empty()) << "leaving by the back button reports nothing";
}

// Starts with two of three places taken by preselected photos, runs into the maximum, clears the
// selection and then confirms a new one.
TEST_F(PickerTest, MaximumPreselectedPhotosOkAndClear)
{
    std::vector<std::string> urls;
    for (int i = 0; i < 4; ++i)
        urls.push_back(library.add(1000, 1000));
    // Preselected URLs count towards the maximum, so the label starts at 2/3 and one place is
    // left.
    auto picker = openPicker(3, true, { urls[0], urls[1] });
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->titleLabel()->text(), "相册");
    EXPECT_FALSE(picker->bottomView()->isHidden());
    EXPECT_EQ(picker->numLabel()->text(), "已选择2/3张");
    EXPECT_EQ(picker->assets().front()->url(), urls[3]) << "newest first";
    picker->selectItem(indexOf(*picker, urls[2]));
    // The fourth photo exceeds the maximum of 3: it brings the toast, and the count stays at 3/3.
    picker->selectItem(indexOf(*picker, urls[3]));
    EXPECT_EQ(env.toasts, std::vector<std::string> { "最多选择3张图片" });
    EXPECT_EQ(picker->numLabel()->text(), "已选择3/3张");
    EXPECT_TRUE(std::dynamic_pointer_cast<NoSwipeBackScreen>(navigation->topViewController()));

    // The right button clears the whole selection, the preselected photos included, and with
    // nothing selected OK is disabled.
    picker->rightButtonClickAction();
    EXPECT_EQ(picker->numLabel()->text(), "已选择0/3张");
    EXPECT_FALSE(picker->okButton()->isEnabled());
    // Tapped in the reverse of the order in which they were added and preselected, so that
    // picked[0] being urls[1] shows the old preselection order is gone.
    picker->selectItem(indexOf(*picker, urls[1]));
    picker->selectItem(indexOf(*picker, urls[0]));
    picker->okButtonClickAction();
    // Delivery does not happen inside the OK click, so the test runs the environment for up to 20
    // seconds until the recorder has something.
    ASSERT_TRUE(env.runUntil([&] { return !recorder->calls.empty(); }, seconds(20)));
    EXPECT_EQ(recorder->calls, (std::vector<std::string> { "complete 1", "ok 2" }));
    ASSERT_EQ(recorder->picked.size(), 2u);
    // A picked photo is a variant: library photos hold an Asset, camera shots a file path as a
    // string. std::get throws if the other kind is stored.
    EXPECT_EQ(std::get<std::shared_ptr<Asset>>(recorder->picked[0])->url(), urls[1]);
    env.advanceBy(seconds(1));
    EXPECT_EQ(navigation->topViewController(), screen);
}

// Every crop flow through the library opens the picker with a maximum of 1 and nothing selected
// (from a screen that has shown no photo grid of its own): the grid shows the photos, a finger's tap on a photo enables OK, and OK through the window delivers it, as with a larger
// maximum; a second tap takes the photo back out and OK goes grey again.
TEST_F(PickerTest, AFingerSelectsAndConfirmsUpToEachMaximum)
{
    const std::string url = library.add(1000, 1000);
    for (const long long max : { 1LL, 9LL }) {
        SCOPED_TRACE(max);
        recorder->calls.clear();
        auto picker = openPicker(max, true);
        ASSERT_TRUE(picker);
        // Lets the opening animation finish, since the taps below aim at positions in the window.
        env.advanceBy(seconds(1));
        // Converts the view's centre to window coordinates and taps there, so the touch has to
        // find its target through whatever lies on top. Calling selectItem would bypass that.
        auto tap = [&](const View& view) { window->tapAt(view.convertPoint(view.bounds().center(), window.get())); };
        // The photo's cell as the grid shows it now (a reload hands out cells anew).
        auto photo = [&] { return picker->photoList()->cellForItemAtIndexPath(IndexPath::forItem(static_cast<int>(indexOf(*picker, url)), 0)); };
        ASSERT_TRUE(photo()) << "the grid shows the photo";
        EXPECT_FALSE(picker->okButton()->isEnabled());
        tap(*photo());
        EXPECT_TRUE(picker->isSelected(url));
        EXPECT_TRUE(picker->okButton()->isEnabled());
        tap(*photo());
        EXPECT_FALSE(picker->isSelected(url));
        EXPECT_FALSE(picker->okButton()->isEnabled());
        // The two taps before this one cancelled out, so this third tap selects the photo again
        // for OK.
        tap(*photo());
        tap(*picker->okButton());
        ASSERT_TRUE(env.runUntil([&] { return recorder->calls.size() >= 2; }, seconds(20)));
        EXPECT_EQ(recorder->calls, (std::vector<std::string> { "complete 1", "ok 1" }));
        env.advanceBy(seconds(1));
        EXPECT_EQ(navigation->topViewController(), screen);
    }
}

// The first half loses one of two chosen photos, the second half loses the sole one. Part of a
// selection is still delivered; an empty result is not reported.
TEST_F(PickerTest, AGoneAssetIsLeftOutWithAToastAndNoneFoundKeepsThePicker)
{
    const std::string kept = library.add(1000, 1000);
    const std::string gone = library.add(1000, 1000);
    auto picker = openPicker(9, true);
    picker->selectItem(indexOf(*picker, kept));
    picker->selectItem(indexOf(*picker, gone));
    // Number 2 is `gone`, the second photo added. It is deleted after being selected, so the loss
    // shows up when OK loads the pictures.
    library.remove(2);
    picker->okButtonClickAction();
    ASSERT_TRUE(env.runUntil([&] { return !recorder->calls.empty(); }, seconds(20)));
    EXPECT_EQ(recorder->calls, (std::vector<std::string> { "complete 1", "ok 1" }));
    EXPECT_EQ(env.toasts, std::vector<std::string> { "图片格式可能不支持" });

    recorder->calls.clear();
    env.toasts.clear();
    env.advanceBy(seconds(1));
    picker = openPicker(9, true);
    picker->selectItem(indexOf(*picker, kept));
    // Number 1 is `kept`, now the one selected photo. With nothing left to deliver the toast
    // appears, the delegate hears nothing and the picker stays on top.
    library.remove(1);
    picker->okButtonClickAction();
    ASSERT_TRUE(env.runUntil([&] { return !env.toasts.empty(); }, seconds(20)));
    EXPECT_EQ(env.toasts, std::vector<std::string> { "图片格式可能不支持" });
    EXPECT_TRUE(recorder->calls.empty());
    EXPECT_EQ(navigation->topViewController(), picker);
}

TEST_F(PickerTest, PicturesFitTheUploadBoundOnEachScreen)
{
    library.add(4000, 3000);
    // 413 and 414 sit on either side of the switch between the two bounds; 414 also gets scale 3,
    // the others scale 2.
    for (const double width : { 320.0, 375.0, 413.0, 414.0 }) {
        ImageUtilsScreen::set({ width, 736 }, width >= 414 ? 3 : 2);
        recorder->calls.clear();
        // Asks for the originals in the 414 round alone, where the last report must then be
        // "originals 1" instead of "ok 1".
        recorder->originals = width == 414;
        auto picker = openPicker(9, true);
        ASSERT_TRUE(picker);
        picker->selectItem(0);
        picker->okButtonClickAction();
        ASSERT_TRUE(env.runUntil([&] { return recorder->images.size() == 1 && recorder->calls.size() >= 2; }, seconds(20)));
        // Width is the limiting side for a 4:3 photo: 4000 by 3000 becomes about 360 by 270 in the
        // larger bound and 240 by 180 in the smaller. Times their scales of 2 and 3, both widths
        // come to 720.
        const Size bound = width >= 414 ? Size { 240, 320 } : Size { 360, 480 };
        const Size size = recorder->images[0]->size();
        SCOPED_TRACE(width);
        EXPECT_LE(size.width, bound.width + 1e-6);
        EXPECT_LE(size.height, bound.height + 1e-6);
        EXPECT_NEAR(size.width, bound.width, 1) << "a 4:3 photo fills the bound's width";
        EXPECT_EQ(recorder->calls.back(), width == 414 ? "originals 1" : "ok 1");
        // Left in place, this picture would already meet the image half of the next round's wait.
        recorder->images.clear();
        env.advanceBy(seconds(1));
    }
}

TEST_F(PickerTest, CameraAccessRefusedAndANonImage)
{
    MediaAuthorization::setStatus(MediaAccess::Camera, AuthorizationStatus::Denied);
    // The fourth argument 0 asks for the camera. The alert is expected as soon as the call
    // returns, with no time run in between.
    SelectPhotoPop::showPop(screen, recorder, 1, 0, {}, true);
    ASSERT_EQ(AlertView::visibleAlerts().size(), 1u);
    EXPECT_EQ(AlertView::visibleAlerts()[0]->message(), "请在iPhone的\"设置-隐私-相机\"选项中，允许Vorlo网访问你的相机。");
    // Clears the alert off the screen before the second half taps on the window.
    AlertView::dismissAll();

    // A camera result that is no still picture: the toast; a pop with a look shows it again, one
    // opened without a look leaves the screen under the finger.
    MediaAuthorization::setStatus(MediaAccess::Camera, AuthorizationStatus::Authorized);
    const auto fixtures = env.root() / "fixtures";
    fs::create_directories(fixtures);
    // The content is 64 bytes of value 1, no real clip; it is the queued outcome that presents the
    // file as a video.
    test::writeBytes(fixtures / "clip.mp4", std::vector<std::uint8_t>(64, 1));
    CameraPicker::setFixtureFolder(fixtures);
    CameraPicker::setOutputFolder(env.root() / "picked");
    // A probe under the pop: its centre, (160, 222), is tapped after the toast to see whether
    // touches still reach the screen.
    auto button = std::make_shared<Button>(ButtonType::Custom, Rect { 100, 200, 120, 44 });
    int pressed = 0;
    button->addTarget([&](Control&) { ++pressed; }, ControlEvent::TouchUpInside);
    screen->view()->addSubview(button);
    for (const bool withLook : { true, false }) {
        SCOPED_TRACE(withLook);
        env.toasts.clear();
        pressed = 0;
        CameraPicker::enqueue(PickerOutcome::video("clip.mp4"));
        // The call without the last two arguments shows the panel, where the camera opens after a
        // tap on its button. The longer call goes straight to the camera.
        if (withLook) {
            SelectPhotoPop::showPop(screen, recorder, 1, 0);
            env.advanceBy(seconds(1));
            auto panel = SelectPhotoPop::current()->panel();
            ASSERT_TRUE(panel);
            window->tapAt(panel->takePhoto->convertPoint(panel->takePhoto->bounds().center(), window.get()));
        } else {
            SelectPhotoPop::showPop(screen, recorder, 1, 0, {}, true);
        }
        env.runUntilIdle();
        EXPECT_EQ(env.toasts, std::vector<std::string> { "格式不支持" });
        EXPECT_TRUE(recorder->calls.empty());
        EXPECT_EQ(SelectPhotoPop::current()->superview() != nullptr, withLook);
        env.advanceBy(seconds(1));
        window->tapAt(button->convertPoint(button->bounds().center(), window.get()));
        // With a look the pop is back on screen and takes the tap, so the count stays 0; without
        // one the button gets it.
        EXPECT_EQ(pressed, withLook ? 0 : 1);
        SelectPhotoPop::dismissPop();
        env.advanceBy(seconds(1));
        // Dismissing can report a cancel, which would break the next round's check that nothing
        // was reported.
        recorder->calls.clear();
    }
}

// A camera shot becomes a JPEG file only for a delegate that takes selectComplete.
TEST_F(PickerTest, AShotIsWrittenOnlyForADelegateThatTakesItsFile)
{
    const auto fixtures = env.root() / "fixtures";
    fs::create_directories(fixtures);
    CameraPicker::setFixtureFolder(fixtures);
    test::writeBytes(fixtures / "shot.jpg", imgtest::testPicture(64, 48)->jpegData(0.9));
    const auto folder = env.root() / "Documents" / "zoneVideoTemp";
    for (const bool takes : { true, false }) {
        SCOPED_TRACE(takes);
        // Removes the file of the first round, which would otherwise count as written in the
        // second.
        fs::remove_all(folder);
        recorder->calls.clear();
        recorder->takesComplete = takes;
        CameraPicker::enqueue(PickerOutcome::picture("shot.jpg"));
        SelectPhotoPop::showPop(screen, recorder, 1, 0, {}, true);
        env.runUntilIdle();
        // The picture is reported either way; "complete 0" with the file comes before it for a
        // delegate that takes it.
        const std::vector<std::string> told = takes ? std::vector<std::string> { "complete 0", "ok 1" } : std::vector<std::string> { "ok 1" };
        EXPECT_EQ(recorder->calls, told);
        // The existence check must come first, because fs::is_empty throws for a path that does
        // not exist.
        const bool written = fs::exists(folder) && !fs::is_empty(folder);
        EXPECT_EQ(written, takes);
        SelectPhotoPop::dismissPop();
        env.advanceBy(seconds(1));
    }
}

// Runs one shot through the eight EXIF orientations and checks the name, the folder, the size and
// the stored orientation of the resulting file with outside tools.
TEST_F(PickerTest, AShotIsWrittenUprightUnderTheTimeOfItsTaking)
{
    const auto fixtures = env.root() / "fixtures";
    fs::create_directories(fixtures);
    CameraPicker::setFixtureFolder(fixtures);
    const auto plain = imgtest::testPicture(64, 48)->jpegData(0.9);
    for (int orientation = 1; orientation <= 8; ++orientation) {
        test::writeBytes(fixtures / "shot.jpg", test::withExif(plain, orientation));
        const std::string now = test::runCommand("date +%s");
        // Sets the environment's clock to the second just read, so the file name can be predicted
        // exactly.
        env.clock().setWallTime(std::stod(now));
        // The output of date ends in a newline, which is cut off before the seconds go into the
        // second command. The stamp comes from the system tool in local time, independent of the
        // code being tested.
        const std::string stamp = test::runCommand("date -d @" + now.substr(0, now.find('\n')) + " +%Y%m%d%H%M%S");
        recorder->calls.clear();
        CameraPicker::enqueue(PickerOutcome::picture("shot.jpg"));
        SelectPhotoPop::showPop(screen, recorder, 1, 0, {}, true);
        env.runUntilIdle();
        SCOPED_TRACE(orientation);
        ASSERT_EQ(recorder->calls, (std::vector<std::string> { "complete 0", "ok 1" }));
        const std::string path = std::get<std::string>(recorder->picked.at(0));
        const std::string name = fs::path(path).filename().string();
        EXPECT_EQ(fs::path(path).parent_path(), env.root() / "Documents" / "zoneVideoTemp");
        // rfind with position 0 tests for a prefix, so characters after the stamp are free. The
        // format yields 4 + 2 + 2 + 2 + 2 + 2 = 14 digits, and substr drops the trailing newline.
        EXPECT_EQ(name.rfind("camera_image" + stamp.substr(0, 14), 0), 0u) << name;
        // Orientations 5 to 8 include a quarter turn, so the 64 by 48 shot is stored as 48 by 64;
        // 1 to 4 keep the sides.
        const bool turned = orientation >= 5;
        EXPECT_EQ(test::identify(path, "%w %h"), turned ? "48 64" : "64 48");
        const std::string stored = test::identify(path, "%[orientation]");
        // The pixels are already upright, so the tag must be absent or neutral; otherwise a viewer
        // would turn the picture a second time.
        EXPECT_TRUE(stored == "Undefined" || stored == "TopLeft") << stored;
        SelectPhotoPop::dismissPop();
        env.advanceBy(seconds(1));
    }
}

TEST_F(PickerTest, AShotWhoseFileCannotBeWrittenGivesNoPath)
{
    const auto fixtures = env.root() / "fixtures";
    fs::create_directories(fixtures);
    CameraPicker::setFixtureFolder(fixtures);
    test::writeBytes(fixtures / "shot.jpg", imgtest::testPicture(64, 48)->jpegData(0.9));
    // A file where the folder should be.
    fs::create_directories(env.root() / "Documents");
    // A plain file with the folder's name makes it impossible to create the folder, so the write
    // fails.
    test::writeBytes(env.root() / "Documents" / "zoneVideoTemp", { 1 });
    CameraPicker::enqueue(PickerOutcome::picture("shot.jpg"));
    SelectPhotoPop::showPop(screen, recorder, 1, 0, {}, true);
    env.runUntilIdle();
    // The recorder does take selectComplete here, so its absence comes from the failed write. The
    // picture itself is still delivered.
    EXPECT_EQ(recorder->calls, (std::vector<std::string> { "ok 1" }));
    EXPECT_EQ(env.toasts, std::vector<std::string> { "照片保存失败" });
}

TEST_F(PickerTest, CropPathsAndWhichReportACancel)
{
    const auto fixtures = env.root() / "fixtures";
    fs::create_directories(fixtures);
    CameraPicker::setFixtureFolder(fixtures);
    test::writeBytes(fixtures / "shot.jpg", imgtest::testPicture(800, 600)->jpegData(0.9));

    // The free cropper: cancel reports nothing, done reports the cut.
    CameraPicker::enqueue(PickerOutcome::picture("shot.jpg"));
    // The last argument chooses the cropper: 0 gives the CropFrameController inside a presented
    // navigation controller, 1 the ImageClips screen presented directly.
    SelectPhotoPop::showPopForActionWithCrop(screen, recorder, 0, true, 0);
    env.runUntilIdle();
    auto wrapped = std::dynamic_pointer_cast<NavigationController>(navigation->presentedViewController());
    ASSERT_TRUE(wrapped);
    auto crop = std::dynamic_pointer_cast<CropFrameController>(wrapped->topViewController());
    ASSERT_TRUE(crop);
    crop->cancelTapped();
    env.advanceBy(seconds(1));
    EXPECT_TRUE(recorder->calls.empty());

    // The fixed window: cancel reports selectCancel, done the cut after the cropper closed.
    for (const bool done : { false, true }) {
        CameraPicker::enqueue(PickerOutcome::picture("shot.jpg"));
        SelectPhotoPop::showPopForActionWithCrop(screen, recorder, 0, true, 1);
        env.runUntilIdle();
        auto clips = std::dynamic_pointer_cast<ImageClips>(navigation->presentedViewController());
        ASSERT_TRUE(clips);
        if (done)
            clips->clipImage();
        else
            clips->closeView();
        env.advanceBy(seconds(1));
        EXPECT_FALSE(navigation->presentedViewController());
    }
    // The log is not cleared between the croppers, so this also shows that neither flow added a
    // "complete" report.
    EXPECT_EQ(recorder->calls, (std::vector<std::string> { "cancel", "ok 1" }));
}

TEST_F(PickerTest, DismissFromSelectOkCancelsOnceAfterTheAnimation)
{
    // A delegate that closes the pop from inside its own callback, twice in a row. It logs first,
    // so "ok 1" stands before the cancel.
    struct Dismissing : PopRecorder {
        void selectOk(const std::vector<std::shared_ptr<Image>>& list) override
        {
            PopRecorder::selectOk(list);
            SelectPhotoPop::dismissPop();
            SelectPhotoPop::dismissPop();
        }
    };
    auto dismissing = std::make_shared<Dismissing>();
    library.add(1000, 1000);
    SelectPhotoPop::showPop(screen, dismissing, 9, 1, {}, true);
    env.runUntilIdle();
    auto picker = std::dynamic_pointer_cast<VLAssetsViewController>(navigation->topViewController());
    ASSERT_TRUE(picker);
    picker->selectItem(0);
    picker->okButtonClickAction();
    env.runUntilIdle();
    EXPECT_EQ(dismissing->calls, (std::vector<std::string> { "complete 1", "ok 1" }));
    // Brackets the closing animation: no cancel after 250 ms, the cancel by 350 ms. The extra
    // second then shows that the second dismissPop added no other.
    env.advanceBy(milliseconds(250));
    EXPECT_EQ(dismissing->calls.size(), 2u);
    env.advanceBy(milliseconds(100));
    EXPECT_EQ(dismissing->calls.back(), "cancel");
    env.advanceBy(seconds(1));
    EXPECT_EQ(dismissing->calls.size(), 3u);
}

TEST(AlbumUploadPop, GeometryOfBothLooks)
{
    struct Case {
        double width;
        double popHeight;
        double firstItem;
        double secondItem;
        double secondMargin;
    };
    // The height is five sixths of the pop's width, which is the screen width less 80: 320 gives
    // 240 * 5 / 6 = 200, and 375 and 414 start from 295 and 334.
    for (const auto& c : { Case { 320, 200, 40, 45, 25 }, Case { 375, 295.0 * 5 / 6, 50, 55, 25 }, Case { 414, 334.0 * 5 / 6, 50, 60, 30 } }) {
        test::ScreenEnvironment env(Size { c.width, 667 });
        SCOPED_TRACE(c.width);
        auto first = VorloAlbumUploadPopView::init();
        EXPECT_EQ(first->kPopWidth(), c.width - 80);
        EXPECT_DOUBLE_EQ(first->kPopHeight(), c.popHeight);
        ASSERT_EQ(first->items().size(), 3u);
        // The three items are stacked up from the bottom edge. At width 320 their tops are 200 - 3
        // * 40 = 80, then 120 and 160.
        for (int i = 0; i < 3; ++i)
            EXPECT_DOUBLE_EQ(first->items()[std::size_t(i)]->frame().origin.y, c.popHeight - (3 - i) * c.firstItem);
        auto second = VorloAlbumUploadPopView::initWithStyle(1);
        ASSERT_EQ(second->items().size(), 2u);
        EXPECT_EQ(second->kPopItemHeight(), c.secondItem);
        // The second look leaves a margin below its two items: at width 320 the lower one starts
        // at 200 - 25 - 45 = 130, the upper at 85.
        EXPECT_DOUBLE_EQ(second->items()[1]->frame().origin.y, c.popHeight - c.secondMargin - c.secondItem);
        EXPECT_DOUBLE_EQ(second->items()[0]->frame().origin.y, c.popHeight - c.secondMargin - 2 * c.secondItem);
    }
}

TEST(AlbumUploadPop, ItemTapReportsAfterClosingAndTheBackdropReportsNothing)
{
    test::ScreenEnvironment env(Size { 320, 568 });
    auto root = std::make_shared<ViewController>();
    auto window = env.showWindow(root);
    // Declared before the pop, whose block refers to it, so that it is destroyed after it.
    std::vector<int> taps;
    auto pop = VorloAlbumUploadPopView::init();
    pop->setClickBlock([&](int index) { taps.push_back(index); });
    pop->show();
    env.advanceBy(seconds(1));
    // Centred on the 320 by 568 screen: (320 - 240) / 2 = 40 and (568 - 200) / 2 = 184.
    EXPECT_EQ(pop->frame(), (Rect { 40, 184, 240, 200 }));
    ASSERT_TRUE(pop->backImageView());
    EXPECT_TRUE(ViewRenderer::writePng(*window, test::drawingPath("albums/upload-pop.png"), 2));
    auto backdrop = pop->backImageView();
    std::dynamic_pointer_cast<TapGestureRecognizer>(backdrop->gestureRecognizers().front())->tap(backdrop->bounds().center());
    env.advanceBy(seconds(1));
    EXPECT_FALSE(pop->superview());
    EXPECT_TRUE(taps.empty());

    // The same object is shown a second time, so closing must leave it fit for reuse.
    pop->show();
    env.advanceBy(seconds(1));
    pop->items()[2]->sendActions(ControlEvent::TouchUpInside);
    // The index has arrived by the time sendActions returns; the pop is checked to be off the
    // screen a second later.
    EXPECT_EQ(taps, std::vector<int> { 2 });
    env.advanceBy(seconds(1));
    EXPECT_FALSE(pop->superview());
}

// Picks two photos from an empty form, then reopens the picker from the form and finds them still
// selected.
TEST(AlbumPicking, ThePublishFormReachesThePickerThroughTheUploadPop)
{
    test::FormEnvironment env;
    AppSeams::reset();
    installAlbumsFeature(AppSeams::shared());
    Library library(env.root());
    // Braced lists are evaluated from left to right, so urls[0] is the oldest photo.
    std::vector<std::string> urls { library.add(1000, 1000), library.add(1000, 1000), library.add(1000, 1000) };
    auto form = std::make_shared<VLPublishViewController>();
    form->strTitle = "发通知";
    env.push(form);
    // Looks among the direct subviews of the top screen first, then of the navigation controller's
    // view, and returns null when no pop is shown.
    auto topPop = [&]() -> std::shared_ptr<VorloAlbumUploadPopView> {
        for (const auto& view : env.navigation->topViewController()->view()->subviews())
            if (auto pop = std::dynamic_pointer_cast<VorloAlbumUploadPopView>(view))
                return pop;
        for (const auto& view : env.navigation->view()->subviews())
            if (auto pop = std::dynamic_pointer_cast<VorloAlbumUploadPopView>(view))
                return pop;
        return nullptr;
    };

    // Cell 0 opens the pop while the form has no photos. Later, with two photos, it is cell 2, the
    // one after them.
    test::tapGridCell(*form->photoList.lock(), 0);
    auto pop = topPop();
    ASSERT_TRUE(pop);
    EXPECT_TRUE(pop->isFirstLook());
    env.advanceBy(seconds(1));
    // The last item leads to the library in both looks: index 2 of three here, index 1 of two in
    // the second look.
    pop->items()[2]->sendActions(ControlEvent::TouchUpInside);
    env.advanceBy(seconds(1));
    auto picker = std::dynamic_pointer_cast<VLAssetsViewController>(env.navigation->topViewController());
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->numLabel()->text(), "已选择0/9张");
    // The grid shows the newest first, so of three photos index 2 is urls[0] and index 1 is
    // urls[1].
    picker->selectItem(2);
    picker->selectItem(1);
    picker->okButtonClickAction();
    ASSERT_TRUE(env.runUntil([&] { return form->photoArr.size() == 2; }, seconds(20)));
    env.advanceBy(seconds(1));
    EXPECT_EQ(env.navigation->topViewController(), form);

    test::tapGridCell(*form->photoList.lock(), 2);
    pop = topPop();
    ASSERT_TRUE(pop);
    EXPECT_FALSE(pop->isFirstLook());
    env.advanceBy(seconds(1));
    pop->items()[1]->sendActions(ControlEvent::TouchUpInside);
    env.advanceBy(seconds(1));
    picker = std::dynamic_pointer_cast<VLAssetsViewController>(env.navigation->topViewController());
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->numLabel()->text(), "已选择2/9张");
    EXPECT_TRUE(picker->isSelected(urls[0]));
    EXPECT_TRUE(picker->isSelected(urls[1]));
    EXPECT_TRUE(ViewRenderer::writePng(*env.window, test::drawingPath("albums/picker.png"), 2));
    // Leaving by the back button must not touch the form's two photos.
    picker->backClick();
    env.advanceBy(seconds(1));
    EXPECT_EQ(env.navigation->topViewController(), form);
    EXPECT_EQ(form->photoArr.size(), 2u);
}

}
}
