/*
 * Drives the scripted camera picker, which plays back queued outcomes from a folder of fixtures
 * instead of using a real camera. A test enqueues outcomes, presents the picker and runs the loop,
 * and the delegate then holds what was delivered. The script and the folders are static and shared
 * by all pickers, so the fixture resets them before and after a test.
 */
#include "platform/foundation/Bytes.h"
#include "platform/media/CameraPicker.h"
#include "platform/media/Image.h"
#include "tests/support/ImageTools.h"
#include "tests/support/MediaFixtures.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

using namespace vorlo;
using namespace vorlo::test;

namespace {

struct RecordingDelegate : CameraPickerDelegate {
    std::vector<PickerMediaInfo> picks;
    int cancels { 0 };
    void didFinishPicking(CameraPicker&, const PickerMediaInfo& info) override { picks.push_back(info); }
    void didCancel(CameraPicker&) override { ++cancels; }
};

class CameraPickerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Clears static state first, since the folders set below belong to the class and not to
        // one picker.
        CameraPicker::resetScript();
        fixtures = env.root() / "fixtures";
        writePhoto(fixtures / "shot.jpg", 64, 48, Color::rgb(200, 10, 10), 0);
        writeBytes(fixtures / "clip.mp4", bytesOf("movie bytes"));
        CameraPicker::setFixtureFolder(fixtures);
        CameraPicker::setOutputFolder(env.root() / "tmp");
        picker = std::make_shared<CameraPicker>();
        picker->setSourceType(PickerSourceType::Camera);
        picker->setDelegate(delegate);
    }
    void TearDown() override { CameraPicker::resetScript(); }

    TestEnvironment env;
    std::filesystem::path fixtures;
    // The fixture holds the owning reference. The picker does not keep its delegate alive, so
    // without this member nothing would be delivered.
    std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>();
    std::shared_ptr<CameraPicker> picker;
};

}

TEST_F(CameraPickerTest, APictureArrivesOnTheLoopAfterPresenting)
{
    CameraPicker::enqueue(PickerOutcome::picture("shot.jpg"));
    picker->present();
    // Presenting does not call the delegate directly; the outcome waits for the loop.
    EXPECT_TRUE(delegate->picks.empty());
    env.runUntilIdle();
    ASSERT_EQ(delegate->picks.size(), 1u);
    auto& info = delegate->picks[0];
    EXPECT_EQ(info.mediaType, kMediaTypeImage);
    EXPECT_EQ(info.sourceType, PickerSourceType::Camera);
    ASSERT_TRUE(info.originalImage);
    EXPECT_EQ(info.originalImage->size(), (Size { 64, 48 }));
    // JPEG is lossy, so the red value may stray a little from the 200 that was written.
    EXPECT_NEAR(info.originalImage->pixelAt(10, 10).r, 200, 8);
}

TEST_F(CameraPickerTest, AVideoArrivesAsACopyThatTheReceiverOwns)
{
    CameraPicker::enqueue(PickerOutcome::video("clip.mp4"));
    picker->setMediaTypes({ kMediaTypeMovie });
    picker->present();
    env.runUntilIdle();
    ASSERT_EQ(delegate->picks.size(), 1u);
    auto& info = delegate->picks[0];
    EXPECT_EQ(info.mediaType, kMediaTypeMovie);
    EXPECT_EQ(info.originalImage, nullptr);
    EXPECT_EQ(info.mediaURL.parent_path(), env.root() / "tmp");
    EXPECT_EQ(textOf(readBytes(info.mediaURL)), "movie bytes");
    // The receiver may delete its file: it is a copy in the output folder, and the fixture must
    // survive.
    std::filesystem::remove(info.mediaURL);
    EXPECT_TRUE(std::filesystem::exists(fixtures / "clip.mp4"));
}

TEST_F(CameraPickerTest, OutcomesFollowTheScriptOnePerPresentation)
{
    CameraPicker::enqueue(PickerOutcome::cancel());
    CameraPicker::enqueue(PickerOutcome::picture("shot.jpg"));
    picker->present();
    env.runUntilIdle();
    EXPECT_EQ(delegate->cancels, 1);
    EXPECT_TRUE(delegate->picks.empty());
    picker->present();
    env.runUntilIdle();
    EXPECT_EQ(delegate->picks.size(), 1u);
    // Nothing more scripted: the picker waits.
    picker->present();
    env.runUntilIdle();
    EXPECT_EQ(delegate->cancels, 1);
    EXPECT_EQ(delegate->picks.size(), 1u);
    // An empty script is not a cancel. The picker stays on screen and the counts do not change.
    EXPECT_TRUE(picker->isPresented());
}

TEST_F(CameraPickerTest, AMissingOrOutsideFixtureEndsAsACancel)
{
    // The second name leads back to a file that exists, so it is refused for leaving the folder
    // and not for being absent. The others are a missing file, an absolute path and an empty name.
    for (std::string name : { "missing.jpg", "../fixtures/shot.jpg", "/etc/hostname", "" }) {
        CameraPicker::enqueue(PickerOutcome::picture(name));
        picker->present();
        env.runUntilIdle();
    }
    // One cancel for each of the four names, and the same picker could be presented again after
    // each.
    EXPECT_EQ(delegate->cancels, 4);
    EXPECT_TRUE(delegate->picks.empty());
}

TEST_F(CameraPickerTest, ADismissedPickerOrAGoneDelegateHearsNothing)
{
    CameraPicker::enqueue(PickerOutcome::picture("shot.jpg"));
    picker->present();
    // Dismissed before the loop runs, so the outcome already due must be dropped.
    picker->dismiss();
    env.runUntilIdle();
    EXPECT_TRUE(delegate->picks.empty());

    CameraPicker::enqueue(PickerOutcome::picture("shot.jpg"));
    picker->present();
    // A weak pointer watches the delegate without keeping it alive, so the reset below destroys it
    // if the picker holds no owning reference.
    std::weak_ptr<RecordingDelegate> gone = delegate;
    delegate.reset();
    EXPECT_TRUE(gone.expired()); // the picker does not keep its delegate ...
    env.runUntilIdle();          // ... and delivers to nobody
    EXPECT_TRUE(picker->isPresented());
}

TEST_F(CameraPickerTest, CameraAvailabilityIsASetting)
{
    EXPECT_TRUE(CameraPicker::isSourceTypeAvailable(PickerSourceType::Camera));
    // The setting covers the camera alone; the photo library stays available.
    CameraPicker::setCameraAvailable(false);
    EXPECT_FALSE(CameraPicker::isSourceTypeAvailable(PickerSourceType::Camera));
    EXPECT_TRUE(CameraPicker::isSourceTypeAvailable(PickerSourceType::PhotoLibrary));
}
