/*
 * Drives an SBVideoRecorder with simulated cameras and a clock the tests move by hand, then checks
 * what its delegate hears and which files it leaves. The fixture's record() and merge() turn the
 * asynchronous start, stop and merge into blocking steps by waiting for the matching delegate
 * counter to rise. Segments and the counted duration pile up on a recorder, so a test that needs a
 * fresh count creates another one. Two rules come back in several tests: crameTime is the maximum
 * for the sum of the segments, and a merged picture is 5:4.
 */
#include "tests/video/ShortVideoSupport.h"
#include "tests/widgets/ScreenTestSupport.h"

#include "core/media/VideoUtil.h"
#include "video/PlayViewController.h"
#include "video/capture/CameraPreviewView.h"
#include "video/capture/SBCaptureToolKit.h"
#include "video/capture/SBVideoRecorder.h"
#include "video/capture/SBVideoRecorderDelegate.h"

#include "platform/foundation/Sandbox.h"
#include "platform/media/CaptureDevice.h"
#include "platform/media/Image.h"
#include "platform/media/MediaError.h"
#include "platform/media/VideoAsset.h"
#include "platform/ui/View.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace vorlo::test {
namespace {

// The counters tell a waiting test that something new has arrived; the other fields hold the
// latest call and are overwritten by the next. The counters run on across segments and recorders,
// so tests compare them with an earlier value or set them back.
struct Events : SBVideoRecorderDelegate {
    int starts { 0 };
    int ticks { 0 };
    int finishes { 0 };
    double lastDuration { 0 };
    double lastTotal { 0 };
    bool lastFailed { false };
    int merges { 0 };
    std::filesystem::path mergedFile;
    std::string mergedName;
    bool mergeSucceeded { false };

    void videoRecorderDidStartRecording(SBVideoRecorder&, const std::filesystem::path&) override { ++starts; }
    void videoRecorderDidRecording(SBVideoRecorder&, const std::filesystem::path&, double, double) override { ++ticks; }
    void videoRecorderDidFinishRecording(SBVideoRecorder&, const std::filesystem::path&, double duration, double total,
        const MediaError* error) override
    {
        ++finishes;
        lastDuration = duration;
        lastTotal = total;
        lastFailed = error != nullptr;
    }
    void videoRecorderDidFinishMerging(SBVideoRecorder&, const std::filesystem::path& file, const std::string& name, bool succeeded) override
    {
        ++merges;
        mergedFile = file;
        mergedName = name;
        mergeSucceeded = succeeded;
    }
};

// crameTime is not set here, so a test that wants to record must set it before its first start.
class SBVideoRecorderTest : public ::testing::Test {
protected:
    SBVideoRecorderTest()
    {
        // The folder must exist before the first segment: a path in a missing folder ends in a
        // failed recording.
        SBCaptureToolKit::createVideoFolderIfNotExist();
        // Small frames for tests that do not look at the picture; those that check sizes set their
        // own preset first.
        recorder->captureSession()->setPresetSize({ 32, 24 });
        recorder->setDelegate(events);
    }
    // The hardware description is shared by the whole process, so the default is put back after
    // tests that took cameras away.
    ~SBVideoRecorderTest() override { CaptureDevice::setHardware({}); }

    // Holds a segment for `seconds` of the clock (it may stop by itself before), then waits for its end.
    void record(double seconds, const std::filesystem::path& file = {})
    {
        // Read before the start, because a segment that reaches the maximum finishes by itself
        // while the clock advances. A count read later could already include that finish, and the
        // wait below would run out.
        const int finishes = events->finishes;
        recorder->startRecordingToOutputFileURL(file.empty() ? SBCaptureToolKit::getVideoSaveFilePathString() : file);
        // Lets the start go through before the clock moves, so that `seconds` is measured from a
        // running recording.
        env.runUntilIdle();
        env.advanceBy(vorlo::seconds(seconds));
        recorder->stopCurrentVideoRecording();
        // A failed ASSERT here returns from this helper alone; the calling test goes on.
        ASSERT_TRUE(env.runUntil([&] { return events->finishes > finishes; }, vorlo::seconds(180)));
    }

    void merge()
    {
        // Read before the call, so that an earlier merge in the same test cannot satisfy the wait.
        const int merges = events->merges;
        recorder->mergeVideoFiles();
        ASSERT_TRUE(env.runUntil([&] { return events->merges > merges; }, vorlo::seconds(180)));
    }

    // Declared first, so it is built before the recorder and destroyed after it.
    ScreenEnvironment env;
    std::shared_ptr<SBVideoRecorder> recorder { SBVideoRecorder::create() };
    std::shared_ptr<Events> events { std::make_shared<Events>() };
};

// Both cases hold the segment five seconds too long and rely on the recorder to stop itself. A
// tick adds 0.05 s, so 600 ticks make 30. For 60 the sum after 1200 ticks is still a rounding
// error short of the maximum, so it takes tick 1201 and the count ends at 60.05.
TEST_F(SBVideoRecorderTest, TheCountStopsAtTheFirstTickThatReachesTheMaximum)
{
    struct Case {
        double maximum;
        int ticks;
        double counted;
    };
    for (const Case& c : { Case { 30, 600, 30.0 }, Case { 60, 1201, 60.05 } }) {
        SCOPED_TRACE(c.maximum);
        // A new recorder begins with a total of zero and no segments. The delegate is shared by
        // both cases, so its ticks are set back by hand.
        recorder = SBVideoRecorder::create();
        recorder->captureSession()->setPresetSize({ 32, 24 });
        recorder->setDelegate(events);
        events->ticks = 0;
        recorder->crameTime = c.maximum;
        record(c.maximum + 5);
        EXPECT_EQ(events->ticks, c.ticks);
        EXPECT_NEAR(recorder->totalVideoDur(), c.counted, 1e-6);
        EXPECT_GE(recorder->totalVideoDur(), c.maximum);
        EXPECT_EQ(recorder->getVideoCount(), 1);
    }
    // At the maximum every start is refused, with nothing told.
    const int starts = events->starts;
    // This is still the recorder of the 60-second case, with its total at 60.05; the log line is
    // the one trace of the refusal.
    recorder->startRecordingToOutputFileURL(SBCaptureToolKit::getVideoSaveFilePathString());
    env.runUntilIdle();
    EXPECT_EQ(events->starts, starts);
    EXPECT_NE(std::find(env.logLines.begin(), env.logLines.end(), "视频总长达到最大"), env.logLines.end());
}

TEST_F(SBVideoRecorderTest, ASecondSegmentStopsWhenTheSumReachesTheMaximum)
{
    recorder->crameTime = 3;
    record(1.2);
    EXPECT_NEAR(events->lastDuration, 1.2, 1e-9);
    // Ten seconds are asked for, but 1.2 of the 3 are used up, so this segment ends itself after
    // 1.8.
    record(10);
    EXPECT_NEAR(events->lastDuration, 1.8, 1e-9);
    EXPECT_NEAR(recorder->totalVideoDur(), 3.0, 1e-9);
    ASSERT_EQ(recorder->getVideoCount(), 2);
    EXPECT_NE(recorder->videoFileDataArray()[0].fileURL, recorder->videoFileDataArray()[1].fileURL);
}

TEST_F(SBVideoRecorderTest, AMaximumOfZeroRefusesEveryStart)
{
    // crameTime is left as the recorder was created. A total of 0 already reaches a maximum of 0,
    // so even the first start is refused.
    recorder->startRecordingToOutputFileURL(SBCaptureToolKit::getVideoSaveFilePathString());
    env.advanceBy(seconds(1));
    env.runUntilIdle();
    EXPECT_EQ(events->starts, 0);
    EXPECT_FALSE(recorder->captureSession()->isRecording());
}

TEST_F(SBVideoRecorderTest, AFailedSegmentIsCountedButNotKept)
{
    recorder->crameTime = 30;
    // The missing folder keeps the output from writing the file. The second spent still counts
    // towards the total, although no segment joins the list that a merge works from.
    record(1.0, env.root() / "no such folder" / "x.mov");
    EXPECT_TRUE(events->lastFailed);
    EXPECT_EQ(recorder->getVideoCount(), 0);
    EXPECT_NEAR(recorder->totalVideoDur(), 1.0, 1e-9);
    // A start the output refuses at once counts nothing more.
    recorder->captureSession()->stopRunning();
    recorder->startRecordingToOutputFileURL(SBCaptureToolKit::getVideoSaveFilePathString());
    // A start on a stopped session still ends in a finish call with an error, the second in this
    // test, so the finishes are what to wait for.
    ASSERT_TRUE(env.runUntil([&] { return events->finishes == 2; }, seconds(30)));
    EXPECT_TRUE(events->lastFailed);
    EXPECT_NEAR(recorder->totalVideoDur(), 1.0, 1e-9);
}

TEST_F(SBVideoRecorderTest, BackAndFrontSegmentsMergeIntoTheRenderSizeOfTheSmallerSide)
{
    recorder->crameTime = 30;
    recorder->captureSession()->setPresetSize({ 1920, 1080 });
    record(1.0);
    recorder->switchCamera();
    record(0.5);
    merge();
    ASSERT_TRUE(events->mergeSucceeded);
    const Discovered merged = discover(events->mergedFile);
    ASSERT_TRUE(merged.ok);
    // The smaller side of 1920 x 1080 becomes the width, and the height is four fifths of it: 1080
    // x 0.8 = 864.
    EXPECT_EQ(merged.width, 1080);
    EXPECT_EQ(merged.height, 864);
    EXPECT_NEAR(merged.duration, 1.5, 0.15);
    EXPECT_TRUE(merged.hasAudio);
    EXPECT_TRUE(events->mergedName.starts_with("/zone/shortVideo"));
    EXPECT_TRUE(events->mergedName.ends_with(".mp4"));
    // Where the player looks for the post the name is sent as, so the recorded video plays unfetched.
    EXPECT_EQ(events->mergedFile, VideoUtil::zoneVideoFilePath() / PlayViewController::cacheKey(events->mergedName, "http://oss.example/v.mp4"));
}

TEST_F(SBVideoRecorderTest, ASegmentWithoutSoundAddsPictureOnlyAndMergesInOneSecondGetTwoNames)
{
    recorder->crameTime = 30;
    writeVideo(SBCaptureToolKit::videoFolder() / "silent.mov", 0.5, 32, 24, false);
    record(0.5);
    // A silent file recorded elsewhere stands in for a segment the microphone gave nothing to.
    auto silent = SBCaptureToolKit::videoFolder() / "silent.mov";
    // Renaming onto the first segment's path replaces its file while the recorder's list keeps the
    // same path, so the merge reads the silent file in first place.
    std::filesystem::rename(silent, recorder->videoFileDataArray()[0].fileURL);
    record(0.5);
    merge();
    ASSERT_TRUE(events->mergeSucceeded);
    const auto first = events->mergedFile;
    const Discovered merged = discover(first);
    EXPECT_NEAR(merged.duration, 1.0, 0.15);
    EXPECT_TRUE(merged.hasAudio);

    // The segments stay with the recorder after a merge, so the same two can be merged again. The
    // second result needs a name of its own, or it would replace the first file.
    merge();
    ASSERT_TRUE(events->mergeSucceeded);
    EXPECT_NE(events->mergedFile, first);
    EXPECT_TRUE(std::filesystem::exists(first));
    EXPECT_TRUE(std::filesystem::exists(events->mergedFile));
}

TEST_F(SBVideoRecorderTest, AMergeWithoutSegmentsFailsAndLeavesNoFile)
{
    merge();
    EXPECT_FALSE(events->mergeSucceeded);
    EXPECT_FALSE(std::filesystem::exists(events->mergedFile));
}

TEST_F(SBVideoRecorderTest, PointOfInterestForTheAspectFillPicture)
{
    // The camera delivers 640 x 480 here.
    recorder->captureSession()->setPresetSize({ 640, 480 });
    struct Case {
        Size preview;
        Point at;
        Point interest;
    };
    // Wide preview (480/640 < W/H): ((y + (y2 − H)/2) / y2, (W − x) / W) with y2 = aw × W / ah.
    // Tall preview: (y / H, 1 − (x + (x2 − W)/2) / x2) with x2 = ah × H / aw.
    const double y2 = 640.0 * (320.0 / 480.0), x2 = 480.0 * (400.0 / 640.0);
    // Wide case: y2 = 426.67, so (80, 64) maps to ((64 + 85.33) / 426.67, 240 / 320) = (0.35,
    // 0.75). Tall case: x2 = 300, so (30, 100) maps to (100 / 400, 1 - 130 / 300) = (0.25, 0.567).
    // The view's y gives the camera's x and the other way round.
    for (const Case& c : { Case { { 320, 256 }, { 80, 64 }, { (64 + (y2 - 256) / 2) / y2, (320.0 - 80) / 320 } },
             Case { { 100, 400 }, { 30, 100 }, { 100.0 / 400, 1 - (30 + (x2 - 100) / 2) / x2 } } }) {
        recorder->preViewLayer()->setFrame({ 0, 0, c.preview.width, c.preview.height });
        const Point p = recorder->convertToPointOfInterestFromViewCoordinates(c.at);
        EXPECT_NEAR(p.x, c.interest.x, 1e-9);
        EXPECT_NEAR(p.y, c.interest.y, 1e-9);
    }
    // The point goes to the camera from the background queue.
    const auto& camera = *recorder->captureSession()->videoDevice();
    // The camera is set after focusInPoint has returned, so the test waits for the configuration
    // count to rise above this value.
    const int configured = camera.configurationCount();
    recorder->focusInPoint({ 80, 64 });
    ASSERT_TRUE(env.runUntil([&] { return camera.configurationCount() > configured; }, seconds(30)));
    const Point focused = camera.focusPointOfInterest();
    // The loop left the preview at 100 x 400, so the tall formula applies: x = 64 / 400 = 0.16.
    EXPECT_NEAR(focused.x, 64.0 / 400, 1e-9);
    EXPECT_EQ(camera.exposurePointOfInterest(), focused);
    EXPECT_EQ(camera.focusMode(), FocusMode::AutoFocus);
    EXPECT_EQ(camera.exposureMode(), ExposureMode::ContinuousAutoExposure);
    EXPECT_TRUE(camera.isSubjectAreaChangeMonitoringEnabled());

    // Without a camera there is no video port: the centre.
    CaptureDevice::setHardware({ .backCamera = false, .frontCamera = false, .backTorch = false, .microphone = true });
    // Created after the hardware change, so this recorder finds no camera and has no preview layer
    // to convert with.
    auto blind = SBVideoRecorder::create();
    EXPECT_FALSE(blind->isCameraSupported());
    EXPECT_FALSE(blind->preViewLayer());
    const Point centre = blind->convertToPointOfInterestFromViewCoordinates({ 10, 10 });
    EXPECT_DOUBLE_EQ(centre.x, 0.5);
    EXPECT_DOUBLE_EQ(centre.y, 0.5);
}

TEST_F(SBVideoRecorderTest, SwitchingTurnsTheTorchOffAndWithoutAFrontCameraDoesNothing)
{
    auto& session = *recorder->captureSession();
    const auto back = recorder->getCameraDevice(false), front = recorder->getCameraDevice(true);
    ASSERT_TRUE(back && front);
    EXPECT_EQ(back->position(), CaptureDevicePosition::Back);
    EXPECT_EQ(front->position(), CaptureDevicePosition::Front);
    EXPECT_EQ(session.videoDevice(), back);
    ASSERT_TRUE(back->lockForConfiguration());
    ASSERT_TRUE(back->setTorchOn(true));
    // The lock is needed to change the torch and is given back before the switch, leaving the
    // device free for the recorder.
    back->unlockForConfiguration();
    recorder->switchCamera();
    EXPECT_TRUE(recorder->isUsingFrontCamera());
    EXPECT_EQ(session.videoDevice(), front);
    EXPECT_TRUE(session.audioDevice()) << "the microphone stays";
    EXPECT_FALSE(back->isTorchOn());
    EXPECT_TRUE(recorder->preViewLayer()->showsFrontCamera());
    recorder->switchCamera();
    EXPECT_EQ(session.videoDevice(), back);

    CaptureDevice::setHardware({ .backCamera = true, .frontCamera = false, .backTorch = true, .microphone = true });
    auto backOnly = SBVideoRecorder::create();
    EXPECT_FALSE(backOnly->getCameraDevice(true));
    backOnly->switchCamera();
    EXPECT_FALSE(backOnly->isUsingFrontCamera());
    EXPECT_FALSE(backOnly->isFrontCameraSupported());
}

TEST_F(SBVideoRecorderTest, FocusUsesWhatTheCameraOffersAndACameraInUseIsLogged)
{
    recorder->preViewLayer()->setFrame({ 0, 0, 320, 256 });
    // The front camera exposes at the point and keeps its fixed focus.
    recorder->switchCamera();
    const auto front = recorder->captureSession()->videoDevice();
    ASSERT_EQ(front->position(), CaptureDevicePosition::Front);
    const int frontConfigured = front->configurationCount();
    recorder->focusWithMode(FocusMode::AutoFocus, ExposureMode::ContinuousAutoExposure, { 0.3, 0.6 }, true);
    ASSERT_TRUE(env.runUntil([&] { return front->configurationCount() > frontConfigured; }, seconds(30)));
    EXPECT_EQ(front->exposurePointOfInterest(), (Point { 0.3, 0.6 }));
    // AutoFocus was asked for, yet the focus mode and its point stay as they were while the
    // exposure point is taken: the two halves of the request are applied independently.
    EXPECT_EQ(front->focusMode(), FocusMode::Locked);
    EXPECT_EQ(front->focusPointOfInterest(), (Point { 0.5, 0.5 }));
    EXPECT_TRUE(front->isSubjectAreaChangeMonitoringEnabled());

    // Another application holds the camera: the focus changes nothing and says why.
    recorder->switchCamera();
    const auto back = recorder->captureSession()->videoDevice();
    const int configured = back->configurationCount();
    back->setHeldByAnotherClient(true);
    recorder->focusInPoint({ 100, 100 });
    const std::string logged = "对焦错误:the device is in use by another application";
    // The log line is the sign to wait for, because the configuration count does not move when the
    // camera is held elsewhere.
    ASSERT_TRUE(env.runUntil([&] { return std::find(env.logLines.begin(), env.logLines.end(), logged) != env.logLines.end(); }, seconds(30)));
    EXPECT_EQ(back->configurationCount(), configured);
    EXPECT_EQ(back->focusPointOfInterest(), (Point { 0.5, 0.5 }));
}

TEST_F(SBVideoRecorderTest, AQuarterTurnedCameraMergesUpright)
{
    // The camera films 320 x 240 with the bars side by side; shown a quarter turned, they lie one
    // over the other, and so they must in the merged picture (240 x 192).
    recorder->crameTime = 30;
    recorder->captureSession()->setPresetSize({ 320, 240 });
    recorder->captureSession()->setVideoOrientation(CaptureVideoOrientation::Portrait);
    record(0.5);
    merge();
    ASSERT_TRUE(events->mergeSucceeded);
    auto frame = VideoAsset::firstFrame(events->mergedFile);
    ASSERT_TRUE(frame);
    // Turned, 320 x 240 becomes 240 x 320. The smaller side gives the width 240, and 240 x 0.8 =
    // 192 the height, so part of the tall picture is cut away.
    ASSERT_EQ(frame->size(), (Size { 240, 192 }));
    // Adds up the differences of the three channels. The limit of 60 forgives small colour shifts
    // from encoding but still tells two bars apart.
    auto near = [](Rgba a, Rgba b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) < 60; };
    // Along a row one bar; down a column the bars change.
    EXPECT_TRUE(near(frame->pixelAt(100, 20), frame->pixelAt(220, 20)));
    EXPECT_FALSE(near(frame->pixelAt(200, 20), frame->pixelAt(200, 170)));
}

TEST_F(SBVideoRecorderTest, SegmentsAskedForInOneSecondGetFilesOfTheirOwn)
{
    const auto first = SBCaptureToolKit::getVideoSaveFilePathString();
    // Nothing is recorded and the clock is not moved between the two calls, so the second name
    // must step aside by itself, with _1 after the first one's stem.
    const auto second = SBCaptureToolKit::getVideoSaveFilePathString();
    EXPECT_NE(first, second);
    EXPECT_EQ(second.filename().string(), first.stem().string() + "_1.mov");
    EXPECT_EQ(first.parent_path(), Sandbox::documents() / "shortVideos");
}

}
}
