/*
 * Checks the screen that cuts a picture to a fixed band, over which the picture can be panned and
 * zoomed. A test hands the screen either a picture, through clipsWith, or a path to download,
 * through clipsFor; the view is loaded last because it is built from what was set before. Results
 * come back through ClipsRecorder, toasts and alerts, and cut pixels are compared with a reference
 * crop. Expected sizes depend on the main screen, so a MainScreenScope must stand before the clips
 * screen wherever numbers are checked.
 */
#include "widgets/pictures/ImageClips.h"

#include "core/shell/ToastChannel.h"
#include "core/stores/UserInfo.h"
#include "platform/ui/AlertView.h"
#include "tests/support/FakeSchoolServer.h"
#include "tests/support/TestEnvironment.h"
#include "tests/widgets/CropScreensTestSupport.h"

#include <gtest/gtest.h>

using namespace vorlo;
using vorlo::croptest::codedPicture;
using vorlo::croptest::MainScreenScope;

namespace {

struct ClipsRecorder : VLImageClipsDelegate {
    std::vector<std::shared_ptr<Image>> finished;
    int cancels { 0 };
    // A null picture is recorded as well, so tests check the count first and then the pointer.
    void imageCropper(ImageClips&, std::shared_ptr<Image> image) override { finished.push_back(std::move(image)); }
    void imageCropperDidCancel(ImageClips&) override { ++cancels; }
};

// Toasts and alerts are reached through static functions, so the fixture installs its handler
// before each test and clears both afterwards.
class ImageClipsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ToastChannel::setHandler([this](const std::string& text) { toasts.push_back(text); });
    }
    void TearDown() override
    {
        // The handler captures this fixture, so it must go before the fixture is destroyed.
        ToastChannel::setHandler({});
        AlertView::dismissAll();
    }

    std::shared_ptr<ImageClips> clipsWith(std::shared_ptr<Image> picture, ImageClips::ReturnBlock block = {}, float control = 0.5f)
    {
        auto clips = std::make_shared<ImageClips>();
        clips->setReturnBlock(std::move(block), std::move(picture), control);
        // The fixture keeps its own reference to the recorder, so results can still be read
        // whatever becomes of the screen.
        clips->setDelegate(recorder);
        clips->view();
        return clips;
    }

    // The scale is relative to the current zoom: at zoom 3, a pinch to 1/3 leads back to 1.
    static void pinch(ImageClips& clips, double scale)
    {
        auto& gesture = *clips.scroll()->pinchGestureRecognizer();
        gesture.beginPinch({ 0, 0 });
        gesture.pinchTo(scale);
        gesture.endPinch();
    }

    test::TestEnvironment env;
    std::shared_ptr<ClipsRecorder> recorder { std::make_shared<ClipsRecorder>() };
    std::vector<std::string> toasts;
};

void expectClipFrame(const Rect& actual, const Rect& expected)
{
    EXPECT_NEAR(actual.x(), expected.x(), 1e-3);
    EXPECT_NEAR(actual.y(), expected.y(), 1e-3);
    EXPECT_NEAR(actual.width(), expected.width(), 1e-3);
    EXPECT_NEAR(actual.height(), expected.height(), 1e-3);
}

// For a screen W by H: B is 0.7 * W, A is W * 800 / 1000, and M is half of what the band leaves
// free, (H - 60 - B) / 2. For 375 by 667 that gives 262.5, 300 and (607 - 262.5) / 2 = 172.25.
struct ClipsLayoutCase {
    double width, height;
    double band;    // B
    double filled;  // A for a 1000 by 800 picture
    double shade;   // M
};

}

TEST_F(ImageClipsTest, LaysTheBandOutOnTheFourScreens)
{
    const ClipsLayoutCase cases[] = {
        { 320, 480, 224, 256, 98 },
        { 320, 568, 224, 256, 142 },
        { 375, 667, 262.5, 300, 172.25 },
        { 414, 736, 289.8, 331.2, 193.1 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(int(c.width)) + "x" + std::to_string(int(c.height)));
        // Must come before clipsWith, since the screen's layout is worked out from this size.
        MainScreenScope screen(c.width, c.height);
        auto clips = clipsWith(codedPicture(1000, 800));
        double area = c.height - 60;
        EXPECT_NEAR(clips->midsize().width, c.width, 1e-9);
        EXPECT_NEAR(clips->midsize().height, c.band, 1e-3);
        expectClipFrame(clips->scroll()->frame(), { 0, 0, c.width, area });
        expectClipFrame(clips->img()->frame(), { 0, c.shade, c.width, c.filled });
        // The extra height beyond the picture lets its top and bottom edges each reach the band's
        // edge. On the 375 screen the content is 300 + 607 - 262.5 = 644.5 high, so the offset can
        // run from 0 to 37.5, which is A - B.
        EXPECT_NEAR(clips->scroll()->contentSize().height, c.filled + area - c.band, 1e-3);
        // The picture starts centred on the band: (300 - 262.5) / 2 = 18.75 on the 375 screen.
        EXPECT_NEAR(clips->scroll()->contentOffset().y, (c.filled - c.band) / 2, 1e-3);
        expectClipFrame(clips->lbl_topShow()->frame(), { 0, 0, c.width, c.shade });
        expectClipFrame(clips->lbl_midShow()->frame(), { 0, c.shade, c.width, c.band });
        // Area - M is the same as M + B, so the lower shade starts right where the band ends: 607
        // - 172.25 = 434.75 = 172.25 + 262.5.
        expectClipFrame(clips->lbl_bottomShow()->frame(), { 0, area - c.shade, c.width, c.shade });
        EXPECT_EQ(clips->lbl_midShow()->layer()->borderWidth(), 1);
        EXPECT_EQ(clips->lbl_midShow()->layer()->borderColor(), Color::whiteColor().withAlpha(0.6));
        // The overlay shows because no return callback was given; with one it is hidden.
        EXPECT_FALSE(clips->img_clip()->isHidden());
        EXPECT_FALSE(clips->selectButton()->isHidden());
        EXPECT_FALSE(clips->scroll()->clipsToBounds());
        EXPECT_EQ(clips->scroll()->maximumZoomScale(), 3);
        EXPECT_FALSE(clips->shouldAutorotate());
        EXPECT_EQ(clips->supportedInterfaceOrientations(), InterfaceOrientationMask::Portrait);
    }
}

TEST_F(ImageClipsTest, APictureAsHighAsTheBandFillsItAndClipsWhole)
{
    MainScreenScope screen(375, 667);
    auto picture = codedPicture(750, 525, 2);   // 375 by 262.5 points
    auto clips = clipsWith(picture);
    // A equals B here, so there is nothing to centre and no room to pan.
    EXPECT_EQ(clips->scroll()->contentOffset().y, 0);
    clips->selectButton()->sendActions(ControlEvent::TouchUpInside);
    ASSERT_EQ(recorder->finished.size(), 1u);
    auto cut = recorder->finished[0];
    ASSERT_TRUE(cut);
    // The cut has scale 1 although the source has scale 2, so its size in points is its size in
    // pixels.
    EXPECT_EQ(cut->scale(), 1);
    EXPECT_EQ(croptest::differenceFromMagickCrop(*picture, *cut, 0, 0, 750, 525, env.root()), 0);
}

TEST_F(ImageClipsTest, AWidePictureLowerThanTheBandStartsCentredWithANegativeOffset)
{
    MainScreenScope screen(375, 667);
    auto clips = clipsWith(codedPicture(1000, 200));   // A = 75
    // (75 - 262.5) / 2 = -93.75. The negative offset pushes the picture down to the middle of the
    // band.
    EXPECT_NEAR(clips->scroll()->contentOffset().y, (75 - 262.5) / 2, 1e-9);
}

TEST_F(ImageClipsTest, ClipControlZeroBecomesOneAndTheBandDoesNotDependOnIt)
{
    MainScreenScope screen(320, 568);
    // Zero is the one value replaced here; 0.5 and 1 stay as given. All three must give the same
    // band.
    auto zero = clipsWith(codedPicture(640, 480), {}, 0);
    auto half = clipsWith(codedPicture(640, 480), {}, 0.5f);
    auto one = clipsWith(codedPicture(640, 480), {}, 1);
    EXPECT_EQ(zero->clipControl(), 1);
    EXPECT_EQ(half->clipControl(), 0.5f);
    EXPECT_EQ(half->midsize(), one->midsize());
    EXPECT_EQ(half->midsize(), zero->midsize());
}

TEST_F(ImageClipsTest, AReturnCallbackHidesTheOverlayAndIsNeverCalled)
{
    MainScreenScope screen(375, 667);
    int calls = 0;
    auto clips = clipsWith(codedPicture(750, 600), [&calls](std::shared_ptr<Image>) { ++calls; });
    EXPECT_TRUE(clips->img_clip()->isHidden());
    // The result goes to the delegate alone, even though a callback was handed over.
    clips->selectButton()->sendActions(ControlEvent::TouchUpInside);
    EXPECT_EQ(recorder->finished.size(), 1u);
    EXPECT_EQ(calls, 0);
}

TEST_F(ImageClipsTest, TheClipIsTheBandOverThePictureAfterAPan)
{
    MainScreenScope screen(375, 667);
    auto picture = codedPicture(750, 600);   // A = 300, zoom 0.5 point per pixel
    auto clips = clipsWith(picture);
    // The steps are running totals, not increments: the pan ends 10 points up, not 14, so the
    // offset goes from 18.75 to 28.75.
    clips->scroll()->panGestureRecognizer()->pan({ 100, 300 }, { { 0, -4 }, { 0, -10 } });
    EXPECT_NEAR(clips->scroll()->contentOffset().y, 18.75 + 10, 1e-9);
    clips->selectButton()->sendActions(ControlEvent::TouchUpInside);
    ASSERT_EQ(recorder->finished.size(), 1u);
    auto cut = recorder->finished[0];
    // (0, 28.75, 375, 262.5) points / 0.5 = (0, 57.5, 750, 525), widened to whole pixels.
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->pixelWidth(), 750);
    // The rows wanted run from 57.5 to 582.5. Widening takes them to 57 and 583, which makes 526
    // rows instead of 525.
    EXPECT_EQ(cut->pixelHeight(), 526);
    EXPECT_EQ(croptest::differenceFromMagickCrop(*picture, *cut, 0, 57, 750, 526, env.root()), 0);
}

TEST_F(ImageClipsTest, APanSettlesInsideTheContent)
{
    MainScreenScope screen(375, 667);
    auto clips = clipsWith(codedPicture(750, 600));
    // Far more than the content allows, so the offset must stop at its upper limit, 644.5 - 607 =
    // 37.5. The opposite pan below must stop at 0.
    clips->scroll()->panGestureRecognizer()->pan({ 100, 300 }, { { 0, -500 } });
    // Content 300 + 607 - 262.5 high in a 607-point area.
    EXPECT_NEAR(clips->scroll()->contentOffset().y, 300 - 262.5, 1e-9);
    clips->scroll()->panGestureRecognizer()->pan({ 100, 300 }, { { 0, 500 } });
    EXPECT_EQ(clips->scroll()->contentOffset().y, 0);
}

TEST_F(ImageClipsTest, ZoomingToThreeClipsAThirdAsWide)
{
    MainScreenScope screen(375, 667);
    auto clips = clipsWith(codedPicture(750, 600));
    pinch(*clips, 4);   // held at the maximum of 3
    EXPECT_EQ(clips->scroll()->zoomScale(), 3);
    // 375 * 3 = 1125.
    EXPECT_NEAR(clips->img()->frame().width(), 1125, 1e-9);
    // After the zoom: (w, w / W × A + (H − 60 − B)).
    EXPECT_NEAR(clips->scroll()->contentSize().width, 1125, 1e-9);
    // The picture grows to 1125 / 375 * 300 = 900, while the extra 344.5 that lets its edges reach
    // the band is not scaled.
    EXPECT_NEAR(clips->scroll()->contentSize().height, 900 + 607 - 262.5, 1e-6);
    clips->selectButton()->sendActions(ControlEvent::TouchUpInside);
    ASSERT_EQ(recorder->finished.size(), 1u);
    ASSERT_TRUE(recorder->finished[0]);
    // At zoom 3 one picture pixel takes 0.5 * 3 = 1.5 points, so the band covers 375 / 1.5 = 250
    // by 262.5 / 1.5 = 175 pixels.
    EXPECT_EQ(recorder->finished[0]->pixelWidth(), 250);
    EXPECT_EQ(recorder->finished[0]->pixelHeight(), 175);

    // Zooming back must bring the first content height back too, so the size cannot be built up
    // from the previous one.
    pinch(*clips, 1.0 / 3);
    EXPECT_EQ(clips->scroll()->zoomScale(), 1);
    EXPECT_NEAR(clips->scroll()->contentSize().height, 300 + 607 - 262.5, 1e-6);
}

TEST_F(ImageClipsTest, AnUprightCopyIsClippedForARotatedPicture)
{
    MainScreenScope screen(375, 667);
    // Stored 600 by 750, shown turned a quarter: 750 by 600 points upright.
    auto stored = codedPicture(600, 750);
    auto rotated = stored->withOrientation(ImageOrientation::Right);
    auto clips = clipsWith(rotated);
    clips->selectButton()->sendActions(ControlEvent::TouchUpInside);
    ASSERT_EQ(recorder->finished.size(), 1u);
    // The reference is cut from the upright pixels, so a clip taken from the stored, unturned
    // pixels would differ.
    auto upright = Image::withSurface(rotated->uprightSurface(), 1);
    ASSERT_TRUE(recorder->finished[0]);
    // The centred offset is 18.75 / 0.5 = 37.5 pixels. Rows 37.5 to 562.5 widen to 37 to 563,
    // again 526.
    EXPECT_EQ(croptest::differenceFromMagickCrop(*upright, *recorder->finished[0], 0, 37, 750, 526, env.root()), 0);
}

TEST_F(ImageClipsTest, ClippingWithoutAPictureAlerts)
{
    // setReturnBlock is left out on purpose, so the screen has neither a picture nor a download to
    // wait for.
    auto clips = std::make_shared<ImageClips>();
    clips->setDelegate(recorder);
    clips->view();
    EXPECT_TRUE(clips->loadingView()->superview() == nullptr);
    clips->selectButton()->sendActions(ControlEvent::TouchUpInside);
    auto alerts = AlertView::visibleAlerts();
    // Fatal, because the lines below index the first alert.
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0]->title(), "提示");
    EXPECT_EQ(alerts[0]->message(), "原图不存在");
    EXPECT_EQ(alerts[0]->buttonTitleAtIndex(0), "确定");
    EXPECT_TRUE(recorder->finished.empty());
}

TEST_F(ImageClipsTest, NeitherPictureNorPathShowsNothing)
{
    auto clips = std::make_shared<ImageClips>();
    // The std::string argument picks the form of setReturnBlock that takes a path instead of a
    // picture.
    clips->setReturnBlock({}, std::string(), 0.5f);
    clips->view();
    EXPECT_TRUE(toasts.empty());
    EXPECT_EQ(clips->loadingView()->superview(), nullptr);
    EXPECT_EQ(clips->img()->frame(), Rect {});
    EXPECT_EQ(clips->clipControl(), 0.5f);
}

TEST_F(ImageClipsTest, CancelTellsTheDelegate)
{
    auto clips = clipsWith(codedPicture(100, 100));
    clips->cancelButton()->sendActions(ControlEvent::TouchUpInside);
    EXPECT_EQ(recorder->cancels, 1);
    // Cancelling must not hand over a picture as well.
    EXPECT_TRUE(recorder->finished.empty());
}

class ImageClipsDownloadTest : public ImageClipsTest {
protected:
    void SetUp() override
    {
        // Runs first, so the toast handler is in place before any download can fail.
        ImageClipsTest::SetUp();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs without
        // its server.
        ASSERT_TRUE(server.start());
        // Paths given to the screen are relative to this address. It is held in shared user data,
        // so TearDown clears it for later tests.
        UserInfo::sharedUserInfo()->imgBaseUrl = server.baseUrl();
    }
    void TearDown() override
    {
        UserInfo::sharedUserInfo()->imgBaseUrl.clear();
        ImageClipsTest::TearDown();
    }

    std::shared_ptr<ImageClips> clipsFor(const std::string& path)
    {
        auto clips = std::make_shared<ImageClips>();
        clips->setReturnBlock({}, path, 0.5f);
        clips->setDelegate(recorder);
        clips->view();
        return clips;
    }

    test::FakeSchoolServer server;
};

TEST_F(ImageClipsDownloadTest, ShowsTheWaitingViewThenTheDownloadedPicture)
{
    MainScreenScope screen(375, 667);
    auto png = codedPicture(750, 600)->pngData();
    server.answer("GET", "album/cover.png", test::FakeSchoolServer::Answer::text(std::string(png.begin(), png.end()), "image/png"));
    auto clips = clipsFor("album/cover.png");
    // Selecting is not possible until there is a picture to cut.
    EXPECT_TRUE(clips->selectButton()->isHidden());
    EXPECT_EQ(clips->loadingView()->superview(), clips->view());
    // 120 by 50 in the middle of the full screen: 187.5 - 60 = 127.5 and 333.5 - 25 = 308.5.
    expectClipFrame(clips->loadingView()->frame(), { 375.0 / 2 - 60, 667.0 / 2 - 25, 120, 50 });

    // Waiting for either outcome ends the wait at once on a failed download, and the toast check
    // below then tells which one it was.
    ASSERT_TRUE(env.runUntil([&] { return clips->img_in() != nullptr || !toasts.empty(); }));
    EXPECT_TRUE(toasts.empty());
    EXPECT_EQ(clips->loadingView()->superview(), nullptr);
    EXPECT_FALSE(clips->selectButton()->isHidden());
    EXPECT_EQ(clips->img()->image(), clips->img_in());
    expectClipFrame(clips->img()->frame(), { 0, 172.25, 375, 300 });
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0].path, "/album/cover.png");
}

TEST_F(ImageClipsDownloadTest, AFailedDownloadToastsAndKeepsTheSelectButtonHidden)
{
    // The server was given no answer for this path, so the download fails.
    auto clips = clipsFor("album/missing.png");
    ASSERT_TRUE(env.runUntil([&] { return !toasts.empty(); }));
    EXPECT_EQ(toasts, std::vector<std::string> { "图片加载失败" });
    EXPECT_EQ(clips->loadingView()->superview(), nullptr);
    EXPECT_TRUE(clips->selectButton()->isHidden());
    EXPECT_EQ(clips->img()->frame(), Rect {});
}

TEST_F(ImageClipsDownloadTest, AScreenClosedDuringTheDownloadIsNotBuilt)
{
    auto png = codedPicture(40, 40)->pngData();
    auto answer = test::FakeSchoolServer::Answer::text(std::string(png.begin(), png.end()), "image/png");
    // Holds the answer back until releaseStalls, so the screen is sure to be gone before the
    // picture arrives.
    answer.stall = true;
    server.answer("GET", "album/slow.png", answer);
    std::weak_ptr<ImageClips> gone;
    {
        auto clips = clipsFor("album/slow.png");
        gone = clips;
    }
    // The late answer now finds no screen: it must neither bring one back nor show a toast, and an
    // expired pointer shows that the download did not keep the screen alive.
    server.releaseStalls();
    env.runUntilIdle();
    EXPECT_TRUE(gone.expired());
    EXPECT_TRUE(toasts.empty());
}
