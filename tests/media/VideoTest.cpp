/*
 * Runs the media layer on real files: probing, first frames, cameras, recording, composition,
 * export and playback. Time and pending work move only through the fixture's environment, so a
 * test calls advanceBy to let a recording or a player run, and runUntil or runUntilIdle to let
 * callbacks arrive. recordSegment and exportAndWait wrap these steps for capture and export. The
 * camera hardware is static state, so the fixture resets it around each test.
 */
#include "platform/foundation/Bytes.h"
#include "platform/media/AssetExportSession.h"
#include "platform/media/CaptureSession.h"
#include "platform/media/Composition.h"
#include "platform/media/Image.h"
#include "platform/media/Player.h"
#include "platform/media/PlayerItem.h"
#include "platform/media/VideoAsset.h"
#include "tests/support/ImageTools.h"
#include "tests/support/MediaFixtures.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

using namespace vorlo;
using namespace vorlo::test;

namespace {

// Keeps the calls of a whole test in order. finished and errors grow together, so the same index
// in both means the same recording; a null error is kept as an empty string.
struct SegmentEvents : CaptureRecordingDelegate {
    std::vector<std::filesystem::path> started;
    std::vector<std::filesystem::path> finished;
    std::vector<std::string> errors;
    void didStartRecording(CaptureSession&, const std::filesystem::path& p) override { started.push_back(p); }
    void didFinishRecording(CaptureSession&, const std::filesystem::path& p, const MediaError* e) override
    {
        finished.push_back(p);
        errors.push_back(e ? e->description : "");
    }
};

// Allows some brightness because lossy encoding need not bring black back as exactly 0.
bool isDark(Rgba c) { return c.r < 40 && c.g < 40 && c.b < 40; }

class VideoTest : public ::testing::Test {
protected:
    // Tests may take away the microphone or the cameras. Resetting before and after keeps such a
    // set-up from reaching another test, whichever runs first.
    void SetUp() override { CaptureDevice::setHardware({}); }
    void TearDown() override { CaptureDevice::setHardware({}); }

    // Records one segment of `length` on the session and waits for its file.
    std::filesystem::path recordSegment(CaptureSession& session, const std::string& name, Duration length)
    {
        auto path = env.root() / name;
        // events collects over the whole test, so the wait compares with the count from before
        // this segment. In a second recording the count starts at 1 and the wait ends at 2;
        // waiting for a non-empty list would end at once.
        std::size_t before = events->finished.size();
        session.startRecording(path, events);
        // The clock, not real time, sets the length: 1500 ms between start and stop gives a file
        // of about 1.5 s.
        env.advanceBy(length);
        session.stopRecording();
        // Stopping does not mean the file is complete; that is known only once the delegate hears
        // of the finish.
        EXPECT_TRUE(env.runUntil([&] { return events->finished.size() > before; }, vorlo::seconds(120)));
        return path;
    }

    // Takes the composition by value, so a caller can go on using its own after the export.
    // Returns the exporter whether the export succeeded or failed, since the completion handler
    // runs in both cases; the caller reads status and error from it.
    std::shared_ptr<AssetExportSession> exportAndWait(Composition composition, const std::filesystem::path& out)
    {
        auto exporter = AssetExportSession::create(std::move(composition), ExportPreset::MediumQuality);
        exporter->setOutputPath(out);
        exporter->setShouldOptimizeForNetworkUse(true);
        bool done = false;
        exporter->exportAsynchronously([&] { done = true; });
        EXPECT_TRUE(env.runUntil([&] { return done; }, vorlo::seconds(300)));
        return exporter;
    }

    TestEnvironment env;
    std::shared_ptr<SegmentEvents> events = std::make_shared<SegmentEvents>();
};

}

TEST_F(VideoTest, ProbeReadsDurationSizeAndSound)
{
    writeVideo(env.root() / "a.mp4", 2.0, 160, 120, true);
    writeVideo(env.root() / "silent.mp4", 1.0, 64, 48, false);
    auto a = VideoAsset::probe(env.root() / "a.mp4");
    ASSERT_TRUE(a);
    EXPECT_NEAR(a->duration.seconds(), 2.0, 0.05);
    EXPECT_EQ(a->width, 160);
    EXPECT_EQ(a->height, 120);
    EXPECT_TRUE(a->hasVideo);
    EXPECT_TRUE(a->hasAudio);
    auto silent = VideoAsset::probe(env.root() / "silent.mp4");
    ASSERT_TRUE(silent);
    EXPECT_FALSE(silent->hasAudio);
    // Bytes that are no media and a path that does not exist must both give an empty result, not
    // an asset with zero values.
    writeBytes(env.root() / "junk.mp4", bytesOf("this is no movie"));
    EXPECT_FALSE(VideoAsset::probe(env.root() / "junk.mp4"));
    EXPECT_FALSE(VideoAsset::probe(env.root() / "missing.mp4"));
}

TEST_F(VideoTest, TheFirstFrameIsAnImageOfTheVideosSize)
{
    writeVideo(env.root() / "bars.mp4", 0.5, 160, 120, false);
    auto frame = VideoAsset::firstFrame(env.root() / "bars.mp4");
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->size(), (Size { 160, 120 }));
    // The pattern's first picture, drawn straight to PNG by the reference tool, is what came back
    // (within the loss of the H.264 encoding).
    auto reference = env.root() / "bars.png";
    bool ok = false;
    // num-buffers=1 ends the pipeline after one picture, so the command returns and the PNG holds
    // just the first frame.
    runCommand("gst-launch-1.0 -q videotestsrc num-buffers=1 ! video/x-raw,width=160,height=120 ! videoconvert"
               " ! pngenc ! filesink location=" + quoted(reference) + " 2>&1", &ok);
    ASSERT_TRUE(ok);
    // Bar edges blur with the encoder's halved colour resolution; the middle of each bar must match.
    auto ref = magickPixels(reference);
    // The index into the reference pixels below uses 160 as the row length, so another width must
    // stop the test here.
    ASSERT_EQ(ref.width, 160);
    for (int bar = 0; bar < 7; ++bar) {
        // Seven bars share 160 pixels, and this is the centre of each: bar 0 gives 160 / 14 = 11
        // and bar 6 gives 2080 / 14 = 148. Row 30 lies in the upper part of the pattern, where
        // these bars are.
        int x = (2 * bar + 1) * 160 / 14, y = 30;
        Rgba ours = frame->pixelAt(x, y);
        // Four bytes a pixel, row after row: for bar 0 the offset is 4 * (30 * 160 + 11) = 19244.
        const std::uint8_t* theirs = &ref.rgba[4 * (y * 160 + x)];
        EXPECT_NEAR(ours.r, theirs[0], 12) << bar;
        EXPECT_NEAR(ours.g, theirs[1], 12) << bar;
        EXPECT_NEAR(ours.b, theirs[2], 12) << bar;
    }
    writeBytes(env.root() / "junk.mp4", bytesOf("junk"));
    EXPECT_EQ(VideoAsset::firstFrame(env.root() / "junk.mp4"), nullptr);
}

TEST_F(VideoTest, CaptureWritesRealMp4SegmentsAsLongAsTheClockRan)
{
    auto session = CaptureSession::create();
    session->setPresetSize({ 320, 240 });
    session->startRunning();
    ASSERT_TRUE(session->isRunning());
    // The name ends in .mov on purpose of the check at the end: the container must be MP4 whatever
    // the extension says.
    auto path = recordSegment(*session, "seg1.mov", milliseconds(1500));
    ASSERT_EQ(events->started, std::vector<std::filesystem::path> { path });
    // One empty string means exactly one recording has finished, and without an error.
    ASSERT_EQ(events->errors, std::vector<std::string> { "" });
    auto d = discover(path);
    ASSERT_TRUE(d.ok);
    EXPECT_NEAR(d.duration, 1.5, 0.1);
    EXPECT_EQ(d.width, 320);
    EXPECT_EQ(d.height, 240);
    EXPECT_TRUE(d.hasVideo);
    EXPECT_TRUE(d.hasAudio);
    EXPECT_NE(d.container.find("MP4"), std::string::npos) << d.container;
}

TEST_F(VideoTest, TheFrontCameraShowsAnotherPictureAndNoMicrophoneMeansNoSound)
{
    // Has to come before the session is created, because the session already holds its default
    // devices when create returns.
    CaptureDevice::setHardware({ .microphone = false });
    auto session = CaptureSession::create();
    EXPECT_FALSE(session->audioDevice());
    session->setPresetSize({ 160, 120 });
    session->startRunning();
    auto back = recordSegment(*session, "back.mp4", milliseconds(500));
    // A session takes one camera at a time, so the back camera must go before the front one can be
    // added. The session keeps running through the change.
    session->removeInput(session->videoDevice());
    const auto cameras = CaptureDevice::devicesWithMediaType(CaptureMediaType::Video);
    ASSERT_EQ(cameras.size(), 2u);
    ASSERT_EQ(cameras[1]->position(), CaptureDevicePosition::Front);
    ASSERT_TRUE(session->addInput(cameras[1]));
    EXPECT_TRUE(session->isUsingFrontCamera());
    auto front = recordSegment(*session, "front.mp4", milliseconds(500));
    EXPECT_FALSE(discover(back).hasAudio);
    EXPECT_TRUE(discover(back).hasVideo);
    auto backFrame = VideoAsset::firstFrame(back), frontFrame = VideoAsset::firstFrame(front);
    ASSERT_TRUE(backFrame && frontFrame);
    EXPECT_FALSE(isDark(backFrame->pixelAt(5, 5)));
    EXPECT_TRUE(isDark(frontFrame->pixelAt(5, 5))); // the ball moves over black
}

TEST_F(VideoTest, RecordingWithoutARunningSessionOrACameraReportsAnError)
{
    auto idle = CaptureSession::create();
    idle->startRecording(env.root() / "x.mp4", events);
    env.runUntilIdle();
    // A refused recording still gets its finish call, with an error and without a start call
    // before it. A delegate that waits for the finish is therefore not left hanging.
    ASSERT_EQ(events->finished.size(), 1u);
    EXPECT_FALSE(events->errors[0].empty());
    EXPECT_TRUE(events->started.empty());

    CaptureDevice::setHardware({ .backCamera = false, .frontCamera = false });
    EXPECT_TRUE(CaptureDevice::devicesWithMediaType(CaptureMediaType::Video).empty());
    auto none = CaptureSession::create();
    EXPECT_FALSE(none->videoDevice());
    EXPECT_TRUE(none->cleanAperture().isEmpty());
    none->startRunning();
    none->startRecording(env.root() / "x.mp4", events);
    env.runUntilIdle();
    ASSERT_EQ(events->finished.size(), 2u);
    // Index 1, because the error of the idle session above is still at index 0.
    EXPECT_EQ(events->errors[1], "the session has no camera");
    EXPECT_FALSE(std::filesystem::exists(env.root() / "x.mp4"));
}

TEST_F(VideoTest, CamerasConfigureOnlyWhatTheyOfferAndOnlyWhileLocked)
{
    CaptureDevice::setHardware({ .frontCamera = true, .backTorch = true });
    const auto back = CaptureDevice::defaultDeviceWithMediaType(CaptureMediaType::Video);
    // The list has the back camera first and the front camera second; at throws if the second is
    // missing.
    const auto front = CaptureDevice::devicesWithMediaType(CaptureMediaType::Video).at(1);
    ASSERT_EQ(back->position(), CaptureDevicePosition::Back);
    EXPECT_TRUE(back->hasTorch());
    EXPECT_FALSE(front->hasTorch());
    auto session = CaptureSession::create();
    // The new session already has the back camera, so adding another is refused and leaves its
    // devices as they were.
    EXPECT_FALSE(session->addInput(front)) << "one camera at a time";
    EXPECT_EQ(session->videoDevice(), back);
    EXPECT_EQ(session->audioDevice(), CaptureDevice::defaultDeviceWithMediaType(CaptureMediaType::Audio));

    EXPECT_FALSE(back->setTorchOn(true)) << "not locked";
    ASSERT_TRUE(back->lockForConfiguration());
    EXPECT_TRUE(back->setTorchOn(true));
    // Coordinates are limited to the range 0 to 1: y = 1.5 is accepted but stored as 1.0, as read
    // back below.
    EXPECT_TRUE(back->setFocusPointOfInterest({ 0.25, 1.5 }));
    EXPECT_TRUE(back->setFocusMode(FocusMode::AutoFocus));
    // This camera does not offer the mode, so the call fails even under the lock and the exposure
    // mode keeps its earlier value.
    EXPECT_FALSE(back->setExposureMode(ExposureMode::AutoExpose));
    back->unlockForConfiguration();
    EXPECT_TRUE(back->isTorchOn());
    EXPECT_EQ(back->focusPointOfInterest(), (Point { 0.25, 1.0 }));
    EXPECT_EQ(back->focusMode(), FocusMode::AutoFocus);
    EXPECT_EQ(back->exposureMode(), ExposureMode::ContinuousAutoExposure);
    // Torch, focus point and focus mode changed under a single lock, and that counts as one
    // configuration. The attempt made without the lock adds nothing.
    EXPECT_EQ(back->configurationCount(), 1);

    // The fixed-focus front camera exposes at a point but focuses nowhere.
    ASSERT_TRUE(front->lockForConfiguration());
    EXPECT_FALSE(front->isFocusPointOfInterestSupported());
    EXPECT_FALSE(front->setFocusMode(FocusMode::AutoFocus));
    EXPECT_FALSE(front->setTorchOn(true));
    EXPECT_TRUE(front->setExposurePointOfInterest({ 0.2, 0.3 }));
    front->unlockForConfiguration();
    // The refused call left the mode as it was.
    EXPECT_EQ(front->focusMode(), FocusMode::Locked);
    EXPECT_EQ(front->exposurePointOfInterest(), (Point { 0.2, 0.3 }));

    // Held by another application, the camera cannot be locked and says why.
    back->setHeldByAnotherClient(true);
    MediaError error;
    EXPECT_FALSE(back->lockForConfiguration(&error));
    EXPECT_EQ(error.code, MediaErrorCode::AccessDenied);
    EXPECT_FALSE(error.description.empty());
    back->setHeldByAnotherClient(false);
    // Once the other holder is gone the lock can be taken again, so the refusal leaves no lasting
    // state behind.
    EXPECT_TRUE(back->lockForConfiguration());
    back->unlockForConfiguration();
}

TEST_F(VideoTest, ARecordingCarriesItsOrientationAsThePreferredTransform)
{
    auto session = CaptureSession::create();
    session->setPresetSize({ 160, 120 });
    session->startRunning();
    // turns is the number of quarter turns the probe must report, and transform the matrix that
    // the file and the composition must both carry.
    struct Case {
        CaptureVideoOrientation orientation;
        int turns;
        AffineTransform transform;
    };
    // The six numbers a, b, c, d, tx, ty map (x, y) to (a*x + c*y + tx, b*x + d*y + ty). Portrait
    // thus sends (x, y) to (120 - y, x): the corner (0, 120) lands on (0, 0) and (160, 0) on (120,
    // 160). The shifts belong to the 160 x 120 preset and must change with it.
    const Case cases[] {
        { CaptureVideoOrientation::LandscapeRight, 0, AffineTransform::identity() },
        { CaptureVideoOrientation::Portrait, 1, { 0, 1, -1, 0, 120, 0 } },
        { CaptureVideoOrientation::LandscapeLeft, 2, { -1, 0, 0, -1, 160, 120 } },
        { CaptureVideoOrientation::PortraitUpsideDown, 3, { 0, -1, 1, 0, 0, 160 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.turns);
        // The orientation is set before each recording starts, on the same running session, so
        // every file has to carry its own value and not the one of the case before.
        session->setVideoOrientation(c.orientation);
        auto file = recordSegment(*session, "turn" + std::to_string(c.turns) + ".mp4", milliseconds(300));
        auto info = VideoAsset::probe(file);
        ASSERT_TRUE(info);
        EXPECT_EQ(info->width, 160) << "stored as the sensor films";
        EXPECT_EQ(info->quarterTurns, c.turns);
        EXPECT_EQ(info->preferredTransform, c.transform);
        Composition composition;
        ASSERT_TRUE(composition.appendSegment(file));
        EXPECT_EQ(composition.segments()[0].preferredTransform, c.transform);
        // The turn brings the whole picture onto the positive quadrant.
        const Rect shown = c.transform.apply(Rect { 0, 0, 160, 120 });
        // An odd number of quarter turns swaps the sides, so 160 x 120 is shown as 120 x 160.
        EXPECT_EQ(shown, (Rect { 0, 0, c.turns % 2 ? 120.0 : 160.0, c.turns % 2 ? 160.0 : 120.0 }));
    }
}

TEST_F(VideoTest, SegmentsExportAsOneMp4OfTheRenderSizeAndTheirSummedLength)
{
    // Two sources of different shapes, one without sound: R = min(max width, max height).
    writeVideo(env.root() / "wide.mp4", 1.2, 320, 180, true);
    writeVideo(env.root() / "tall.mp4", 0.8, 180, 240, false);
    Composition composition;
    ASSERT_TRUE(composition.appendSegment(env.root() / "wide.mp4"));
    ASSERT_TRUE(composition.appendSegment(env.root() / "tall.mp4"));
    // Segments follow each other without a gap: the second starts where the first, 1.2 s long,
    // ends.
    EXPECT_NEAR(composition.segments()[1].start.seconds(), 1.2, 0.02);
    // The larger sides are 320 for the wide source and 240 for the tall one, so r = 240 and the
    // frame is 240 x 0.8 * 240 = 192, the size checked in the finished file.
    double r = std::min(320, 240);
    composition.setRenderSize({ r, 0.8 * r });
    auto out = env.root() / "merged.mp4";
    auto exporter = exportAndWait(composition, out);
    ASSERT_EQ(exporter->status(), ExportStatus::Completed) << (exporter->error() ? exporter->error()->description : "");
    EXPECT_FLOAT_EQ(exporter->progress(), 1);
    auto d = discover(out);
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.width, 240);
    EXPECT_EQ(d.height, 192);
    EXPECT_NEAR(d.duration, 2.0, 0.1);
    // One segment with sound is enough for the merged file to have an audio track.
    EXPECT_TRUE(d.hasAudio);
}

TEST_F(VideoTest, ALayerTransformPlacesThePictureInTheRenderFrame)
{
    writeVideo(env.root() / "bars.mp4", 0.5, 160, 120, false);
    Composition composition;
    ASSERT_TRUE(composition.appendSegment(env.root() / "bars.mp4"));
    composition.setRenderSize({ 160, 120 });
    // Half size, moved to the right half.
    composition.setTransform(0, AffineTransform::scale(0.5, 0.5).concat(AffineTransform::translation(80, 0)));
    auto out = env.root() / "placed.mp4";
    auto exporter = exportAndWait(composition, out);
    ASSERT_EQ(exporter->status(), ExportStatus::Completed);
    // With no sound in the source, the export adds no audio track of its own.
    EXPECT_FALSE(discover(out).hasAudio);
    auto frame = VideoAsset::firstFrame(out);
    ASSERT_TRUE(frame);
    // Scaling comes first and the shift second, so the picture covers x from 80 to 160 and y from
    // 0 to 60; the other order would halve the shift and start it at x = 40. The point (84, 4)
    // therefore shows the source's (8, 8), while (20, 20) and (100, 100) lie outside the picture.
    EXPECT_TRUE(isDark(frame->pixelAt(20, 20)));      // left half: nothing drawn
    EXPECT_FALSE(isDark(frame->pixelAt(84, 4)));      // the grey bar, now at the right half's corner
    EXPECT_TRUE(isDark(frame->pixelAt(100, 100)));    // below the half-size picture
}

TEST_F(VideoTest, ExportFailsForAnEmptyCompositionOrAnExistingFileAndCanBeCancelled)
{
    auto empty = exportAndWait(Composition {}, env.root() / "none.mp4");
    EXPECT_EQ(empty->status(), ExportStatus::Failed);
    EXPECT_FALSE(std::filesystem::exists(env.root() / "none.mp4"));

    writeVideo(env.root() / "a.mp4", 0.5, 64, 48, true);
    Composition composition;
    ASSERT_TRUE(composition.appendSegment(env.root() / "a.mp4"));
    // The export must neither replace nor shorten a file that is already there, so its content is
    // compared afterwards and not just its existence.
    writeBytes(env.root() / "taken.mp4", bytesOf("keep me"));
    auto taken = exportAndWait(composition, env.root() / "taken.mp4");
    EXPECT_EQ(taken->status(), ExportStatus::Failed);
    EXPECT_EQ(textOf(readBytes(env.root() / "taken.mp4")), "keep me");

    auto exporter = AssetExportSession::create(composition, ExportPreset::LowQuality);
    exporter->setOutputPath(env.root() / "cancelled.mp4");
    bool done = false;
    exporter->exportAsynchronously([&] { done = true; });
    // Cancelling does not drop the completion handler. The wait below ends only when it has run,
    // and the status, the error and the absent file are checked after that.
    exporter->cancelExport();
    ASSERT_TRUE(env.runUntil([&] { return done; }, vorlo::seconds(60)));
    EXPECT_EQ(exporter->status(), ExportStatus::Cancelled);
    ASSERT_TRUE(exporter->error());
    EXPECT_EQ(exporter->error()->code, MediaErrorCode::Cancelled);
    EXPECT_FALSE(std::filesystem::exists(env.root() / "cancelled.mp4"));

    writeBytes(env.root() / "junk.mp4", bytesOf("junk"));
    MediaError error;
    // A failed append leaves the composition unchanged: it still has the one segment added
    // earlier.
    EXPECT_FALSE(composition.appendSegment(env.root() / "junk.mp4", &error));
    EXPECT_EQ(error.code, MediaErrorCode::InvalidFormat);
    EXPECT_EQ(composition.segments().size(), 1u);
}

TEST_F(VideoTest, ThePlayerItemBecomesReadyWithItsDurationAndLoadedRange)
{
    writeVideo(env.root() / "clip.mp4", 3.0, 64, 48, false);
    auto item = PlayerItem::create(env.root() / "clip.mp4");
    std::vector<std::string> heard;
    // Loading reports through the environment's pending work, so handlers attached after create
    // still hear everything; the status is Unknown until that work runs.
    item->onStatusChanged = [&](PlayerItem& i) { heard.push_back(i.status() == PlayerItemStatus::ReadyToPlay ? "ready" : "other"); };
    item->onLoadedTimeRangesChanged = [&](PlayerItem&) { heard.push_back("loaded"); };
    EXPECT_EQ(item->status(), PlayerItemStatus::Unknown);
    ASSERT_TRUE(env.runUntil([&] { return heard.size() == 2; }, vorlo::seconds(60)));
    // The order matters as well as the count: the item is ready before its loaded range is
    // announced.
    EXPECT_EQ(heard, (std::vector<std::string> { "ready", "loaded" }));
    EXPECT_NEAR(item->duration().seconds(), 3.0, 0.05);
    // Durations count in 1/600 s, so 3 s is about 1800 units.
    EXPECT_EQ(item->duration().timescale, 600);
    ASSERT_EQ(item->loadedTimeRanges().size(), 1u);
    EXPECT_NEAR(item->loadedTimeRanges()[0].endSeconds(), 3.0, 0.05);

    writeBytes(env.root() / "junk.mp4", bytesOf("junk"));
    auto bad = PlayerItem::create(env.root() / "junk.mp4");
    // An unreadable file also leaves the Unknown state, so code waiting for a change of status
    // ends for bad files too.
    ASSERT_TRUE(env.runUntil([&] { return bad->status() != PlayerItemStatus::Unknown; }, vorlo::seconds(60)));
    EXPECT_EQ(bad->status(), PlayerItemStatus::Failed);
    EXPECT_TRUE(bad->error());
}

TEST_F(VideoTest, ThePlayerTicksEverySecondSeeksAndTellsTheEnd)
{
    writeVideo(env.root() / "clip.mp4", 3.0, 64, 48, false);
    auto item = PlayerItem::create(env.root() / "clip.mp4");
    auto player = Player::create(item);
    std::vector<double> ticks;
    // The interval { 1, 1 } is one second. The returned observer keeps the ticks coming and must
    // be held as long as they are wanted.
    auto observer = player->addPeriodicTimeObserver({ 1, 1 }, [&](MediaTime t) { ticks.push_back(t.seconds()); });
    int ends = 0;
    item->onPlayedToEnd = [&](PlayerItem&) { ++ends; };
    std::vector<bool> seeks;
    player->seekTo(MediaTime::zero(), [&](bool finished) { seeks.push_back(finished); });
    player->play(); // before the item is ready: playing starts once it is
    env.runUntilIdle();
    // A seek made before the item is ready is not carried out, yet its handler is called, with
    // false.
    EXPECT_EQ(seeks, std::vector<bool> { false });
    ASSERT_TRUE(env.runUntil([&] { return item->status() == PlayerItemStatus::ReadyToPlay; }, vorlo::seconds(60)));
    double duration = item->duration().seconds();
    EXPECT_EQ(player->rate(), 1);
    // Drops anything heard while the item was loading, so that only the next 2.5 s count: they
    // pass 1 and 2 but not 3.
    ticks.clear();
    env.advanceBy(milliseconds(2500));
    EXPECT_EQ(ticks, (std::vector<double> { 1, 2 }));
    EXPECT_NEAR(player->currentTime().seconds(), 2.5, 1e-3);

    // Both seeks are issued before pending work runs, so the second overtakes the first. The
    // leading false in the list checked below comes from the early seek above.
    player->seekTo(MediaTime { 1, 1 }, [&](bool finished) { seeks.push_back(finished); });
    player->seekTo(MediaTime { 0, 1 }, [&](bool finished) { seeks.push_back(finished); });
    env.runUntilIdle();
    EXPECT_EQ(seeks, (std::vector<bool> { false, false, true })); // the first gave way to the second
    EXPECT_NEAR(player->currentTime().seconds(), 0, 1e-3);

    player->pause();
    // Ten seconds is far more than the clip's length, so an end reported here would mean that the
    // paused player still moved.
    env.advanceBy(vorlo::seconds(10));
    EXPECT_EQ(ends, 0);
    player->play();
    // The position is 0, so advancing by exactly the item's duration brings the player to its end,
    // where it stops by itself.
    env.advanceBy(vorlo::seconds(duration));
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(player->rate(), 0);
    EXPECT_NEAR(player->currentTime().seconds(), duration, 1e-3);
    player->play(); // at the end: stays
    EXPECT_EQ(player->rate(), 0);

    // Letting go of the observer ends the ticks. The seek to zero is needed because play at the
    // end does nothing; the 2 s that follow would otherwise have given ticks.
    observer.reset();
    ticks.clear();
    player->seekTo(MediaTime::zero());
    player->play();
    env.advanceBy(vorlo::seconds(2));
    EXPECT_TRUE(ticks.empty());
}
