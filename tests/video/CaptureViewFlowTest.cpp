/*
 * Drives the capture screen with touches on a window and a clock that the tests advance, from
 * opening it to handing back a video or leaving without one. The fixture puts the screen on a
 * navigation stack in the two ways the app opens it, `hold` records a segment, and `runUntil`
 * waits for the writing and merging that finish in their own time. Results arrive in `Opener`, and
 * the stack's size tells which screens were closed. The progress bar is tested alone at the end,
 * in an environment of its own.
 */
#include "tests/video/ShortVideoSupport.h"
#include "tests/video/VideoScreenFixture.h"

#include "core/media/VideoUtil.h"
#include "video/capture/CameraPreviewView.h"
#include "video/capture/CaptureViewController.h"
#include "video/capture/ProgressBar.h"
#include "video/capture/SBCaptureToolKit.h"
#include "video/capture/SBVideoRecorder.h"
#include "video/VideoInstall.h"

#include "core/protocols/RecordeVideoDelegate.h"
#include "platform/media/MediaAuthorization.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/ViewRenderer.h"
#include "widgets/screens/BaseViewController.h"

#include "platform/foundation/Sandbox.h"
#include "platform/foundation/WorkerPool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <thread>

namespace vorlo::test {
namespace {

// Stands in for the screen that asked for a video. Its list grows by one per finished recording,
// so tests wait for it to fill, or check that it stays empty after a failure or a way back.
struct Opener : RecordeVideoDelegate {
    struct Recorded {
        std::filesystem::path url;
        std::string fileName;
        double duration;
    };
    std::vector<Recorded> recorded;
    void didFinishRecorde(const std::filesystem::path& url, const std::string& fileName, double totalDuration) override
    {
        recorded.push_back({ url, fileName, totalDuration });
    }
};

class CaptureViewFlowTest : public VideoScreenFixture {
protected:
    CaptureViewFlowTest()
    {
        // The feature and the plain tab roots are registered before login, and the navigation
        // controller is fetched last, once there is a tab bar to take it from. Its stack then
        // holds one screen, the base for the sizes expected below.
        installVideoFeature(AppSeams::shared());
        for (auto tab : { AppSeams::TabRoot::Home, AppSeams::TabRoot::VideoList, AppSeams::TabRoot::Activities, AppSeams::TabRoot::PersonCenter })
            AppSeams::shared().tabRoots[tab] = [](const std::string&) { return std::make_shared<BaseViewController>(); };
        m_delegate->loginDone("");
        m_window = env.showWindow(m_delegate->tabBarController());
        m_navigation = m_delegate->getCurrentNavController();
    }
    // The authorization state is shared by the whole process, so a refusal set by one test would
    // otherwise reach the next.
    ~CaptureViewFlowTest() override { MediaAuthorization::reset(); }

    // [list, upload] below the capture screen made by the seam, as the album upload opens it.
    std::shared_ptr<CaptureViewController> pushFromUpload(double crameTime)
    {
        // The stack becomes root, upload, capture: three screens. Finishing a video leaves two,
        // while going back leaves one, because the upload screen goes too.
        m_navigation->pushViewController(std::make_shared<BaseViewController>(), false);
        auto screen = AppSeams::shared().makeCaptureScreen(m_opener, crameTime);
        return push(std::dynamic_pointer_cast<CaptureViewController>(screen));
    }
    // The activity join's form, from the registry.
    std::shared_ptr<CaptureViewController> pushFromActivity(double crameTime)
    {
        // The maximum length travels as JSON, the delegate separately as the opener. Here the
        // capture screen lies directly on whatever was on top, with no upload screen between.
        ScreenArgs args(Json { { "crameTime", crameTime } });
        args.setOpener<RecordeVideoDelegate>(m_opener);
        return push(std::dynamic_pointer_cast<CaptureViewController>(AppSeams::shared().screens.make("CaptureViewController", args)));
    }
    std::shared_ptr<CaptureViewController> push(std::shared_ptr<CaptureViewController> screen)
    {
        EXPECT_TRUE(screen);
        m_navigation->pushViewController(screen, true);
        // Lets the animated push end before a test asks where the buttons are.
        env.advanceBy(seconds(1));
        env.runUntilIdle();
        // There is no recorder when access was refused. The small frame size has to be set before
        // the first touch starts a recording.
        if (screen->recorder())
            screen->recorder()->captureSession()->setPresetSize({ 64, 48 });
        return screen;
    }

    // Holds a finger at `at` for `seconds` of the clock, then lifts it.
    void hold(Point at, double seconds)
    {
        m_window->touchDown(at);
        env.runUntilIdle();
        // Qualified because the parameter `seconds` hides the function of that name.
        env.advanceBy(vorlo::seconds(seconds));
        m_window->touchUp(at);
    }
    // Returns false if the limit runs out first. Durations are sums of small ticks, so a total may
    // fall a hair short of the round number; the 1e-6 allows for that. Needs a screen whose
    // recorder was built.
    bool waitForSegments(CaptureViewController& screen, double total)
    {
        return env.runUntil([&] { return !screen.isRecording() && screen.recorder()->totalVideoDur() >= total - 1e-6; }, vorlo::seconds(120));
    }
    std::size_t stackSize() const { return m_navigation->viewControllers().size(); }

    std::shared_ptr<Window> m_window;
    std::shared_ptr<NavigationController> m_navigation;
    std::shared_ptr<Opener> m_opener { std::make_shared<Opener>() };
};

TEST_F(CaptureViewFlowTest, RefusedCameraOrMicrophoneShowsTheAlertAndBuildsNothing)
{
    struct Case {
        MediaAccess access;
        const char* message;
    };
    for (const Case& c : { Case { MediaAccess::Camera, "请在iPhone的\"设置-隐私-相机\"选项中，允许Vorlo网访问你的相机。" },
             Case { MediaAccess::Microphone, "请在iPhone的\"设置-隐私-麦克风\"选项中，允许Vorlo网访问你的麦克风。" } }) {
        // Clears the refusal and alert of the previous round; otherwise the microphone case would
        // still have the camera denied.
        MediaAuthorization::reset();
        AlertView::dismissAll();
        MediaAuthorization::setStatus(c.access, AuthorizationStatus::Denied);
        auto screen = pushFromUpload(30);
        ASSERT_EQ(AlertView::visibleAlerts().size(), 1u);
        EXPECT_EQ(AlertView::visibleAlerts()[0]->message(), c.message);
        EXPECT_FALSE(screen->initalized());
        EXPECT_FALSE(screen->recorder());
        AlertView::dismissAll();
        // The back button works even though the rest was not built, and takes the upload screen
        // with it: three screens down to one.
        screen->backBtn()->sendActions(ControlEvent::TouchUpInside);
        env.advanceBy(seconds(1));
        env.runUntilIdle();
        EXPECT_EQ(stackSize(), 1u);
    }
}

TEST_F(CaptureViewFlowTest, TooShortThenLongerHandsOneMergedFileBackAndCloses)
{
    auto screen = pushFromUpload(30);
    ASSERT_TRUE(screen->initalized());
    EXPECT_EQ(screen->titleLabel()->text(), "录制短视频");
    EXPECT_TRUE(Application::shared().isStatusBarHidden());
    EXPECT_FALSE(screen->shouldAutorotate());
    ViewRenderer::writePng(*m_window, env.root() / "capture.png");
    const Point button = middleOf(*screen->recordButton());

    // One second is below the minimum length, so the segment is kept and the screen waits for more
    // instead of merging.
    hold(button, 1.0);
    ASSERT_TRUE(waitForSegments(*screen, 1.0));
    EXPECT_EQ(env.toasts, std::vector<std::string> { "视频时间太短！" });
    EXPECT_FALSE(screen->isProcessingData());
    EXPECT_TRUE(screen->progressBar()->isShining());

    // Adds to the first segment: 1.0 + 1.5 = 2.5 seconds, enough to start the merge on lifting.
    hold(button, 1.5);
    ASSERT_TRUE(env.runUntil([&] { return screen->isProcessingData(); }, seconds(120)));
    ASSERT_TRUE(screen->hud());
    EXPECT_EQ(screen->hud()->labelText(), "处理中");
    EXPECT_TRUE(screen->hud()->superview());
    ViewRenderer::writePng(*m_window, env.root() / "capture-merging.png");
    // Touches during the merge do nothing.
    hold(button, 1.0);
    // A touch that got through would have added a third segment.
    EXPECT_EQ(screen->recorder()->getVideoCount(), 2);

    ASSERT_TRUE(env.runUntil([&] { return !m_opener->recorded.empty(); }, seconds(180)));
    env.advanceBy(seconds(1));
    env.runUntilIdle();
    ASSERT_EQ(m_opener->recorded.size(), 1u);
    const auto& done = m_opener->recorded[0];
    EXPECT_EQ(done.url.parent_path(), VideoUtil::zoneVideoFilePath());
    EXPECT_TRUE(done.fileName.starts_with("/zone/shortVideo"));
    EXPECT_TRUE(done.fileName.ends_with(".mp4"));
    // The reported duration is the sum of the recorded ticks and is compared tightly; the length
    // found in the file itself gets a wider margin.
    EXPECT_NEAR(done.duration, 2.5, 1e-6);
    EXPECT_NEAR(discover(done.url).duration, 2.5, 0.2);
    // Only the capture screen closed; the upload screen that receives the video stays.
    EXPECT_EQ(stackSize(), 2u);
    EXPECT_FALSE(screen->switchButton()->superview());
}

TEST_F(CaptureViewFlowTest, PastTheMaximumItFinishesAtOnceAndTheLiftChangesNothing)
{
    auto screen = pushFromActivity(3);
    ASSERT_TRUE(screen->isFromActivity());
    const Point button = middleOf(*screen->recordButton());
    // The finger stays down well past the 3 second maximum, so the merge has to start without a
    // lift. The lift comes during processing and must not add a segment or a second result.
    m_window->touchDown(button);
    env.runUntilIdle();
    env.advanceBy(seconds(5));
    ASSERT_TRUE(env.runUntil([&] { return screen->isProcessingData(); }, seconds(120)));
    m_window->touchUp(button);
    ASSERT_TRUE(env.runUntil([&] { return !m_opener->recorded.empty(); }, seconds(180)));
    env.advanceBy(seconds(1));
    env.runUntilIdle();
    ASSERT_EQ(m_opener->recorded.size(), 1u);
    // The first tick that reaches the maximum: 60 sums of 0.05 stay just below 3, the 61st passes it.
    EXPECT_NEAR(m_opener->recorded[0].duration, 3.05, 1e-6);
    EXPECT_EQ(screen->recorder()->getVideoCount(), 1);
    EXPECT_EQ(stackSize(), 1u);
}

TEST_F(CaptureViewFlowTest, TouchesOnThePictureOnlyFocusAndBelowItNothing)
{
    auto screen = pushFromUpload(30);
    const auto& layer = screen->recorder()->preViewLayer();
    // Converts from the preview layer to window coordinates, which the touch needs. The focus
    // square is then expected at the same (40, 50) within the picture.
    const Point onPicture = layer->convertPoint({ 40, 50 }, nullptr);
    hold(onPicture, 0.5);
    env.runUntilIdle();
    EXPECT_EQ(screen->recorder()->captureSession()->isRecording(), false);
    EXPECT_EQ(screen->progressBar()->progressViewArray().size(), 0u);
    EXPECT_DOUBLE_EQ(screen->focusRectView()->alpha(), 1);
    EXPECT_EQ(screen->focusRectView()->center(), (Point { 40, 50 }));
    const Point interest = screen->recorder()->convertToPointOfInterestFromViewCoordinates({ 40, 50 });
    const auto& camera = *screen->recorder()->captureSession()->videoDevice();
    // The camera may take up the focus point later than the touch, so this waits instead of
    // checking once.
    EXPECT_TRUE(env.runUntil([&] { return camera.focusPointOfInterest() == interest; }, seconds(30)));
    // Gives the focus square time to fade, so that its alpha of 0 at the end shows that the second
    // touch did not bring it back.
    env.advanceBy(seconds(2));

    const Rect buttonFrame = screen->recordButton()->frame();
    const Point below = screen->view()->convertPoint({ 10, buttonFrame.maxY() + 5 }, nullptr);
    hold(below, 0.5);
    env.runUntilIdle();
    EXPECT_EQ(screen->progressBar()->progressViewArray().size(), 0u);
    EXPECT_DOUBLE_EQ(screen->focusRectView()->alpha(), 0);
}

TEST_F(CaptureViewFlowTest, BackWhileRecordingRemovesTheSegmentFilesAndReturnsToTheList)
{
    auto screen = pushFromUpload(30);
    const Point button = middleOf(*screen->recordButton());
    // Too short to merge, so one finished segment file exists before the second recording begins.
    hold(button, 1.0);
    ASSERT_TRUE(waitForSegments(*screen, 1.0));
    const auto kept = screen->recorder()->videoFileDataArray()[0].fileURL;
    ASSERT_TRUE(std::filesystem::exists(kept));
    // No lift follows, so back is tapped in the middle of a recording.
    m_window->touchDown(button);
    env.runUntilIdle();
    env.advanceBy(seconds(0.5));
    ASSERT_TRUE(screen->isRecording());
    m_window->tapAt(middleOf(*screen->backBtn()));
    env.advanceBy(seconds(1));
    env.runUntilIdle();
    EXPECT_EQ(stackSize(), 1u);
    EXPECT_FALSE(m_delegate->tabBarController()->tabBar()->isHidden());
    std::weak_ptr<CaptureViewController> gone = screen;
    // The recorder outlives the screen until the segment that was recording is written and removed.
    std::weak_ptr<SBVideoRecorder> recorder = screen->recorder();
    // Drops the test's own reference; the screen must die at once, which fails if the recorder or
    // a pending callback still owns it.
    screen.reset();
    EXPECT_FALSE(gone.lock());
    // With the error code form, a folder that can't be opened gives an end iterator, so a missing
    // folder counts as empty here as well.
    ASSERT_TRUE(env.runUntil([&] {
        std::error_code error;
        auto entries = std::filesystem::directory_iterator(SBCaptureToolKit::videoFolder(), error);
        return recorder.expired() && std::filesystem::begin(entries) == std::filesystem::end(entries);
    }, seconds(120)));
    EXPECT_TRUE(m_opener->recorded.empty());
}

// Holds both threads of the shared worker pool from the jobs queued before it until released, so
// that a job queued meanwhile waits for its turn.
class HeldWorkers {
public:
    HeldWorkers()
    {
        // One blocking job per thread, so no thread is left to take later work. The jobs share
        // ownership of the flag and can read it even after this object is gone.
        for (std::size_t i = 0; i < WorkerPool::shared().threadCount(); ++i)
            WorkerPool::shared().submit([released = m_released] {
                while (!released->load())
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
            });
    }
    // Also frees the threads when a failed assertion leaves the test early; releasing twice does
    // no harm.
    ~HeldWorkers() { release(); }
    void release() { m_released->store(true); }

private:
    std::shared_ptr<std::atomic<bool>> m_released { std::make_shared<std::atomic<bool>>(false) };
};

bool folderIsEmpty(const std::filesystem::path& folder)
{
    std::error_code error;
    auto entries = std::filesystem::directory_iterator(folder, error);
    return error || std::filesystem::begin(entries) == std::filesystem::end(entries);
}

TEST_F(CaptureViewFlowTest, BackDuringTheMergeLeavesAndKeepsNothingOfTheVideo)
{
    auto screen = pushFromUpload(30);
    // Long enough to pass the minimum, so lifting leads to a merge.
    hold(middleOf(*screen->recordButton()), 2.2);
    // The segment is being written; the merge that follows must wait for a thread.
    HeldWorkers held;
    ASSERT_TRUE(env.runUntil([&] { return screen->isProcessingData(); }, seconds(120)));
    const auto segment = screen->recorder()->videoFileDataArray().at(0).fileURL;
    ASSERT_TRUE(screen->hud()->superview());
    // The overlay covers the view, not the navigation bar: back still answers.
    m_window->tapAt(middleOf(*screen->backBtn()));
    env.advanceBy(seconds(1));
    EXPECT_EQ(stackSize(), 1u);
    EXPECT_TRUE(std::filesystem::exists(segment)) << "kept while the merge may read it";
    std::weak_ptr<SBVideoRecorder> recorder = screen->recorder();
    screen.reset();
    EXPECT_FALSE(recorder.expired()) << "the recorder waits for its merge";

    held.release();
    // Waits for the event loop to empty too, so that a late callback would have run before the
    // checks for results and toasts.
    ASSERT_TRUE(env.runUntil([&] { return recorder.expired() && env.loop().pendingWorkCount() == 0; }, seconds(180)));
    EXPECT_TRUE(folderIsEmpty(SBCaptureToolKit::videoFolder()));
    EXPECT_TRUE(folderIsEmpty(VideoUtil::zoneVideoFilePath())) << "no merged file is left behind";
    EXPECT_TRUE(m_opener->recorded.empty());
    EXPECT_TRUE(env.toasts.empty());
}

TEST_F(CaptureViewFlowTest, BackFromTheActivityJoinLeavesOneScreen)
{
    m_navigation->pushViewController(std::make_shared<BaseViewController>(), false);
    m_navigation->pushViewController(std::make_shared<BaseViewController>(), false);
    auto screen = pushFromActivity(30);
    // The root, two plain screens and the capture screen. Back removes one here, unlike the upload
    // path, where it removes two.
    ASSERT_EQ(stackSize(), 4u);
    m_window->tapAt(middleOf(*screen->backBtn()));
    env.advanceBy(seconds(1));
    env.runUntilIdle();
    EXPECT_EQ(stackSize(), 3u);
}

TEST_F(CaptureViewFlowTest, AFailedMergeHidesTheOverlayToastsAndKeepsTheSegments)
{
    auto screen = pushFromUpload(30);
    // The zone-video folder cannot be made: a file stands in its place.
    std::filesystem::remove_all(VideoUtil::zoneVideoFilePath());
    // The temporary stream closes at the end of the statement, so the file is on disk before
    // recording starts.
    std::ofstream(Sandbox::documents() / "zoneVideo") << "x";
    hold(middleOf(*screen->recordButton()), 2.2);
    ASSERT_TRUE(env.runUntil([&] { return !env.toasts.empty(); }, seconds(180)));
    env.advanceBy(seconds(1));
    env.runUntilIdle();
    EXPECT_EQ(env.toasts, std::vector<std::string> { "视频处理失败，请重试" });
    EXPECT_FALSE(screen->isProcessingData());
    EXPECT_FALSE(screen->hud()->superview());
    EXPECT_TRUE(m_opener->recorded.empty());
    // The segment and its file survive a failed merge, and the screen stays on top, so the
    // recording isn't lost.
    EXPECT_EQ(screen->recorder()->getVideoCount(), 1);
    EXPECT_TRUE(std::filesystem::exists(screen->recorder()->videoFileDataArray()[0].fileURL));
    EXPECT_EQ(m_navigation->topViewController(), screen);
}

TEST(ProgressBarTest, SegmentsAreOnePointApartAndTheCursorStaysOnTheBar)
{
    // Must exist before the bar is made, whose expected width of 320 is that of this screen.
    ScreenEnvironment env({ 320, 568 });
    auto bar = ProgressBar::getInstance();
    EXPECT_EQ(bar->frame(), (Rect { 0, 0, 320, 10 }));
    EXPECT_EQ(bar->progressIndicator()->center(), (Point { 0, 5 }));
    bar->addProgressView();
    bar->setLastProgressToWidth(40);
    EXPECT_EQ(bar->progressIndicator()->center(), (Point { 40, 5 }));
    bar->addProgressView();
    // Adding a segment trims the one before it from 40 to 39, which leaves the gap; the new one
    // starts at 40 with a width of 1.
    EXPECT_EQ(bar->progressViewArray()[0]->frame(), (Rect { 0, 0, 39, 10 }));
    EXPECT_EQ(bar->progressViewArray()[1]->frame(), (Rect { 40, 0, 1, 10 }));
    // 40 + 400 runs past the 320 wide bar, so the cursor stops at 320 - 6 + 2 = 316.
    bar->setLastProgressToWidth(400);
    // Clamped at the bar's width less half the cursor, plus 2.
    EXPECT_EQ(bar->progressIndicator()->center(), (Point { 320 - 6 + 2, 5 }));

    bar->startShining();
    env.advanceBy(seconds(1.25));
    EXPECT_LT(bar->progressIndicator()->alpha(), 1);
    // Stopping must restore full opacity, even from partway through a blink.
    bar->stopShining();
    EXPECT_DOUBLE_EQ(bar->progressIndicator()->alpha(), 1);
    EXPECT_FALSE(bar->isShining());
}

}
}
