/*
 * Drives a picture cropping screen with simulated pans, pinches and button presses, and checks the
 * frame, its limits and the cut image. A simulated main screen must exist before the controller is
 * created, because the picture is fitted to it. Drags move the frame lines, visibleRect() gives
 * the area between their centres in fitted points, and cropImage() turns that area into picture
 * pixels. A second fixture presents the screen in a window to test how Done and Cancel hand over
 * the cut and close. Animations and delays run on the test environment's clock, so tests advance
 * it by hand.
 */
#include "widgets/pictures/CropFrameController.h"

#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "tests/support/TestEnvironment.h"
#include "tests/widgets/CropScreensTestSupport.h"

#include <gtest/gtest.h>

using namespace vorlo;
using vorlo::croptest::codedPicture;
using vorlo::croptest::MainScreenScope;

namespace {

// Stores whatever it is handed, a null image too, so a test checks the number of cuts and the
// image itself separately.
struct CropRecorder : CropFrameViewDelegate {
    std::vector<std::shared_ptr<Image>> cuts;
    void cropImageViewControllerDidFinished(std::shared_ptr<Image> image) override { cuts.push_back(std::move(image)); }
};

// Overrides nothing, so the interface's default has to cope with a finished cut.
struct SilentDelegate : CropFrameViewDelegate { };

void expectRect(const Rect& actual, const Rect& expected)
{
    // The fitted sizes come from divisions, so a tiny rounding difference is allowed.
    EXPECT_NEAR(actual.x(), expected.x(), 1e-9);
    EXPECT_NEAR(actual.y(), expected.y(), 1e-9);
    EXPECT_NEAR(actual.width(), expected.width(), 1e-9);
    EXPECT_NEAR(actual.height(), expected.height(), 1e-9);
}

// The cast is unchecked: the view's first gesture recognizer must be its pan recognizer, as it is
// for the lines and arrows used here.
PanGestureRecognizer& panOf(View& view) { return static_cast<PanGestureRecognizer&>(*view.gestureRecognizers().front()); }

// A drag with a single step, whose translation is measured from the starting point.
void drag(View& view, Point translation) { panOf(view).pan({ 0, 0 }, { translation }); }

// Every frame view follows the four lines' centres.
void expectFrameLaidOut(const CropFrameController& crop)
{
    Rect r = crop.visibleRect();
    Size size = crop.imageView()->frame().size;
    expectRect(crop.cropView()->frame(), r);
    // Arrows are numbered row by row: 1 top left, 2 top right, 3 bottom left, 4 bottom right.
    EXPECT_EQ(crop.arrow(1)->center(), (Point { r.minX(), r.minY() }));
    EXPECT_EQ(crop.arrow(2)->center(), (Point { r.maxX(), r.minY() }));
    EXPECT_EQ(crop.arrow(3)->center(), (Point { r.minX(), r.maxY() }));
    EXPECT_EQ(crop.arrow(4)->center(), (Point { r.maxX(), r.maxY() }));
    EXPECT_EQ(crop.pointLeft()->center(), crop.lineLeft()->center());
    EXPECT_EQ(crop.pointTop()->center(), crop.lineTop()->center());
    EXPECT_EQ(crop.lineTop()->frame().width(), r.width());
    EXPECT_EQ(crop.lineLeft()->frame().height(), r.height());
    // The side panels take the full height and the top and bottom ones only the frame's width, so
    // they surround the frame without overlapping. For the frame (15, 15, 345, 157.5) in 375 by
    // 187.5, all four are 15 points thick.
    expectRect(crop.bgLeft()->frame(), { 0, 0, r.minX(), size.height });
    expectRect(crop.bgRight()->frame(), { r.maxX(), 0, size.width - r.maxX(), size.height });
    expectRect(crop.bgTop()->frame(), { r.minX(), 0, r.width(), r.minY() });
    expectRect(crop.bgBottom()->frame(), { r.minX(), r.maxY(), r.width(), size.height - r.maxY() });
}

struct FitCase {
    double width, height;
    int pictureWidth, pictureHeight;
    Rect area;   // the scroll area after fitting
};

}

class CropFrameControllerTest : public ::testing::Test {
protected:
    // Made anew for each test and, as a member of the base fixture, before any member of a derived
    // one.
    test::TestEnvironment env;
};

TEST_F(CropFrameControllerTest, FitsThePictureAndPlacesTheFrameOnTheFourScreens)
{
    // The layout's scroll area is the screen below the 64-point bars.
    const FitCase cases[] = {
        { 320, 480, 1000, 500, { 0, 64 + (416 - 160) / 2.0, 320, 160 } },
        { 320, 568, 500, 1000, { (320 - 252) / 2.0, 64, 252, 504 } },
        { 375, 667, 1000, 500, { 0, 64 + (603 - 187.5) / 2, 375, 187.5 } },
        { 414, 736, 500, 1000, { (414 - 336) / 2.0, 64, 336, 672 } },
    };
    // The picture keeps its proportions and is centred in the area. On 320 by 480 the area is 416
    // high, so 1000 by 500 becomes 320 by 160 and starts at 64 + 128 = 192. On 320 by 568 the
    // height of 504 is the limit: 500 by 1000 becomes 252 by 504 and starts at x 34.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(int(c.width)) + "x" + std::to_string(int(c.height)));
        // Must come before create(), which fits the picture to the current main screen.
        MainScreenScope screen(c.width, c.height);
        auto crop = CropFrameController::create(codedPicture(c.pictureWidth, c.pictureHeight));
        expectRect(crop->scrollView()->frame(), c.area);
        // The picture fills the scroll area from its origin, so frame coordinates are also
        // coordinates in the fitted picture.
        expectRect(crop->imageView()->frame(), { { 0, 0 }, c.area.size });
        EXPECT_EQ(crop->scrollView()->contentSize(), c.area.size);
        EXPECT_EQ(crop->startInset(), (EdgeInsets { 15, 15, 15, 15 }));
        // 30-point lines with insets of 15: a symmetric frame.
        expectRect(crop->visibleRect(), { 15, 15, c.area.width() - 30, c.area.height() - 30 });
        expectFrameLaidOut(*crop);
        EXPECT_EQ(crop->scrollView()->maximumZoomScale(), 5);
        EXPECT_EQ(crop->scrollView()->minimumZoomScale(), 1);
    }
}

TEST_F(CropFrameControllerTest, ThinnerLinesStartTheRightLineFurtherIn)
{
    MainScreenScope screen(375, 667);
    auto crop = CropFrameController::create(codedPicture(1000, 500));
    // Only the thickness of 10 matters here. The positions are replaced when setImage places the
    // lines again.
    for (auto& line : { crop->lineTop(), crop->lineBottom() })
        line->setFrame({ 0, 0, 100, 10 });
    for (auto& line : { crop->lineLeft(), crop->lineRight() })
        line->setFrame({ 0, 0, 10, 100 });
    // Setting an image runs the fitting and placing once more, now with the thinner lines.
    crop->setImage(codedPicture(1000, 500));
    // Left centre 15 − 5 + 5; right x is W − 15 − 15, centre W − 25.
    EXPECT_EQ(crop->lineLeft()->center().x, 15);
    // With 30-point lines the right centre was at 360; thinner lines move it to 350. The other
    // three lines keep their centres 15 points from the edge.
    EXPECT_EQ(crop->lineRight()->center().x, 375 - 25);
    EXPECT_EQ(crop->lineTop()->center().y, 15);
    EXPECT_EQ(crop->lineBottom()->center().y, 187.5 - 15);
}

TEST_F(CropFrameControllerTest, LinesMoveAndStopAtTheirLimits)
{
    MainScreenScope screen(375, 667);
    struct Case {
        const char* name;
        // A plain function pointer is enough, as the lambdas capture nothing. It picks the line
        // from the controller that the loop creates for the case.
        std::shared_ptr<View> (*line)(const CropFrameController&);
        Point translation;
        Rect expected;   // visibleRect afterwards, from (15, 15, 345, 157.5)
    };
    const Case cases[] = {
        { "left in", [](const CropFrameController& c) { return c.lineLeft(); }, { 40, 9 }, { 55, 15, 305, 157.5 } },
        { "left past the right line", [](const CropFrameController& c) { return c.lineLeft(); }, { 1000, 0 }, { 330, 15, 30, 157.5 } },
        { "left past the edge", [](const CropFrameController& c) { return c.lineLeft(); }, { -100, 0 }, { 0, 15, 360, 157.5 } },
        { "right past the edge", [](const CropFrameController& c) { return c.lineRight(); }, { 100, 0 }, { 15, 15, 360, 157.5 } },
        { "right past the left line", [](const CropFrameController& c) { return c.lineRight(); }, { -1000, 0 }, { 15, 15, 30, 157.5 } },
        { "top down", [](const CropFrameController& c) { return c.lineTop(); }, { 7, 20 }, { 15, 35, 345, 137.5 } },
        { "top past the bottom line", [](const CropFrameController& c) { return c.lineTop(); }, { 0, 500 }, { 15, 142.5, 345, 30 } },
        { "top past the edge", [](const CropFrameController& c) { return c.lineTop(); }, { 0, -50 }, { 15, 0, 345, 172.5 } },
        { "bottom past the edge", [](const CropFrameController& c) { return c.lineBottom(); }, { 0, 50 }, { 15, 15, 345, 172.5 } },
        { "bottom past the top line", [](const CropFrameController& c) { return c.lineBottom(); }, { 0, -500 }, { 15, 15, 345, 30 } },
    };
    // The frame starts with its edges at 15, 15, 360 and 172.5. A line stops at the picture's edge
    // or 30 points from the opposite line: dragged by 1000, the left one stops at 360 - 30 = 330.
    // A line also ignores movement along its own length, so the 9 in { 40, 9 } has no effect.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh controller for every case, since the expected rectangles count from the starting
        // frame.
        auto crop = CropFrameController::create(codedPicture(1000, 500));
        drag(*c.line(*crop), c.translation);
        expectRect(crop->visibleRect(), c.expected);
        expectFrameLaidOut(*crop);
    }
}

TEST_F(CropFrameControllerTest, ADragMovesFromWhereTheLineWasWhenItBegan)
{
    MainScreenScope screen(375, 667);
    auto crop = CropFrameController::create(codedPicture(1000, 500));
    // Translations count from the start of the drag, so the last one decides: 15 + 20 = 35. Adding
    // up the steps would give 75.
    panOf(*crop->lineLeft()).pan({ 0, 0 }, { { 10, 0 }, { 30, 0 }, { 20, 0 } });
    EXPECT_EQ(crop->lineLeft()->center().x, 35);
    // A new drag starts from where the line is now, 35, and not from its first position.
    drag(*crop->lineLeft(), { 10, 0 });
    EXPECT_EQ(crop->lineLeft()->center().x, 45);
}

TEST_F(CropFrameControllerTest, CornersMoveTheirTwoLinesEachClampedOnItsOwn)
{
    MainScreenScope screen(375, 667);
    struct Case {
        int corner;
        Point translation;
        Rect expected;
    };
    const Case cases[] = {
        { 1, { 20, 30 }, { 35, 45, 325, 127.5 } },
        { 2, { -20, 30 }, { 15, 45, 325, 127.5 } },
        { 3, { 20, -30 }, { 35, 15, 325, 127.5 } },
        { 4, { -20, -30 }, { 15, 15, 325, 127.5 } },
        // The left line stops at the edge, the top line moves on freely.
        { 1, { -100, 40 }, { 0, 55, 360, 117.5 } },
        // The bottom line stops 2t below the top line, the right line moves in.
        { 4, { -45, -1000 }, { 15, 15, 300, 30 } },
    };
    // The two directions are limited separately. For corner 4 dragged by { -45, -1000 }, the right
    // line goes freely from 360 to 315, while the bottom line stops at 15 + 30 = 45. That leaves a
    // frame 300 wide and 30 high.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.corner);
        auto crop = CropFrameController::create(codedPicture(1000, 500));
        drag(*crop->arrow(c.corner), c.translation);
        expectRect(crop->visibleRect(), c.expected);
        expectFrameLaidOut(*crop);
    }
}

TEST_F(CropFrameControllerTest, ALineDragWhileTheAreaPansDoesNothing)
{
    MainScreenScope screen(375, 667);
    auto crop = CropFrameController::create(codedPicture(1000, 500));
    // The scroll area's own pan is begun and left open, so the drags that follow happen while the
    // picture is being moved.
    crop->scrollView()->panGestureRecognizer()->beginPan({ 100, 100 });
    drag(*crop->lineLeft(), { 50, 0 });
    drag(*crop->arrow(4), { -50, -50 });
    expectRect(crop->visibleRect(), { 15, 15, 345, 157.5 });
    crop->scrollView()->panGestureRecognizer()->endPan();
    // The refused drags must leave nothing behind: once the pan has ended, the line moves from 15
    // to exactly 65.
    drag(*crop->lineLeft(), { 50, 0 });
    EXPECT_EQ(crop->visibleRect().x(), 65);
}

TEST_F(CropFrameControllerTest, ATouchTurnsScrollingOffUntilTwoTenthsOfASecondAfterTheLastTouch)
{
    MainScreenScope screen(375, 667);
    auto crop = CropFrameController::create(codedPicture(1000, 500));
    auto& area = *crop->scrollView();
    EXPECT_TRUE(area.isScrollEnabled());
    // Touching a line is enough to turn scrolling off; no movement is needed.
    panOf(*crop->lineTop()).beginPan({ 0, 0 });
    EXPECT_FALSE(area.isScrollEnabled());
    env.advanceBy(milliseconds(150));
    panOf(*crop->arrow(2)).beginPan({ 0, 0 });   // a second touch reschedules
    env.advanceBy(milliseconds(100));
    // 250 milliseconds have passed since the first touch but only 100 since the second. Scrolling
    // would be on by now if the second touch had not restarted the wait.
    EXPECT_FALSE(area.isScrollEnabled());
    env.advanceBy(milliseconds(110));
    // Now 210 milliseconds after the second touch, just past the 200 that the wait takes.
    EXPECT_TRUE(area.isScrollEnabled());
    // A further drag step turns it off again, the end of the drag on.
    panOf(*crop->lineTop()).movePan({ 0, 10 });
    EXPECT_FALSE(area.isScrollEnabled());
    // The end of a drag turns scrolling on at once, as the clock is not advanced before the check.
    panOf(*crop->lineTop()).endPan();
    EXPECT_TRUE(area.isScrollEnabled());
}

TEST_F(CropFrameControllerTest, ThePictureZoomsUpToFiveOnlyWhileNoLineIsDragged)
{
    MainScreenScope screen(375, 667);
    auto picture = codedPicture(1000, 500);
    auto crop = CropFrameController::create(picture);
    auto& pinch = *crop->scrollView()->pinchGestureRecognizer();
    // Cut before any zoom, to be compared with the cut made at five times the size.
    auto before = crop->cropImage();

    // The line's drag stays open during the whole pinch, which must therefore leave the scale at
    // 1.
    panOf(*crop->lineLeft()).beginPan({ 0, 0 });
    pinch.beginPinch({ 100, 100 });
    pinch.pinchTo(2);
    pinch.endPinch();
    EXPECT_EQ(crop->scrollView()->zoomScale(), 1);
    panOf(*crop->lineLeft()).endPan();

    pinch.beginPinch({ 100, 100 });
    // The pinch asks for 8 and is held at the maximum of 5.
    pinch.pinchTo(8);
    pinch.endPinch();
    EXPECT_EQ(crop->scrollView()->zoomScale(), 5);
    EXPECT_NEAR(crop->drawView()->frame().width(), 375 * 5, 1e-9);
    // The frame lives in the picture's space: zooming does not change the cut.
    auto after = crop->cropImage();
    ASSERT_TRUE(before && after);
    // The frame (15, 15, 345, 157.5) times 1000 / 375 gives the region (40, 40, 920, 420). A
    // result of 0 means that no pixel differs from the reference crop.
    EXPECT_EQ(croptest::differenceFromMagickCrop(*picture, *after, 40, 40, 920, 420, env.root()), 0);
    EXPECT_EQ(before->pixelWidth(), after->pixelWidth());
}

TEST_F(CropFrameControllerTest, TheCutIsTheFrameInPicturePixels)
{
    MainScreenScope screen(375, 667);
    auto picture = codedPicture(600, 300);   // fitted 375 by 187.5: 1.6 pixels per point
    auto crop = CropFrameController::create(picture);
    drag(*crop->lineLeft(), { 10, 0 });      // left centre 25
    drag(*crop->arrow(4), { -40.5, -20 });   // right centre 319.5, bottom 152.5
    // (25, 15, 294.5, 137.5) × 1.6 = (40, 24, 471.2, 220), widened to whole pixels.
    auto cut = crop->cropImage();
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->scale(), 1);
    // The right edge lies at 40 + 471.2 = 511.2 and moves out to 512, hence the width of 472. The
    // lower edge, 24 + 220 = 244, is already whole.
    EXPECT_EQ(croptest::differenceFromMagickCrop(*picture, *cut, 40, 24, 472, 220, env.root()), 0);
}

TEST_F(CropFrameControllerTest, AScaleTwoPictureGivesTheSameRegionWithTwiceThePixels)
{
    MainScreenScope screen(375, 667);
    // Both pictures measure 300 by 150 points, so they are fitted alike and get the same frame.
    // Only their number of pixels differs.
    auto single = CropFrameController::create(codedPicture(300, 150, 1));
    auto doubled = CropFrameController::create(codedPicture(600, 300, 2));
    auto one = single->cropImage(), two = doubled->cropImage();
    ASSERT_TRUE(one && two);
    // (15, 15, 345, 157.5) × 0.8 = (12, 12, 276, 126) points.
    EXPECT_EQ(one->pixelWidth(), 276);
    EXPECT_EQ(one->pixelHeight(), 126);
    EXPECT_EQ(two->pixelWidth(), 552);
    EXPECT_EQ(two->pixelHeight(), 252);
    // In pixels the region is twice the one in points: 12 becomes 24, 276 becomes 552. The
    // reference picture is made again here, which works because codedPicture gives the same pixels
    // for the same arguments.
    EXPECT_EQ(croptest::differenceFromMagickCrop(*codedPicture(600, 300, 2), *two, 24, 24, 552, 252, env.root()), 0);
}

TEST_F(CropFrameControllerTest, DisabledGesturesDoNotMoveTheLines)
{
    MainScreenScope screen(375, 667);
    auto crop = CropFrameController::create(codedPicture(1000, 500));
    crop->setLineGesturesEnabled(false);
    crop->setCornerGesturesEnabled(false);
    // A disabled recognizer refuses to begin, so the touch does not reach the code that turns
    // scrolling off either.
    EXPECT_FALSE(panOf(*crop->lineLeft()).beginPan({ 0, 0 }));
    EXPECT_FALSE(panOf(*crop->arrow(1)).beginPan({ 0, 0 }));
    EXPECT_TRUE(crop->scrollView()->isScrollEnabled());
    // Lines and corners are switched separately; the corners stay disabled here.
    crop->setLineGesturesEnabled(true);
    drag(*crop->lineLeft(), { 20, 0 });
    EXPECT_EQ(crop->visibleRect().x(), 35);
}

class CropFramePresentedTest : public CropFrameControllerTest {
protected:
    // The crop screen is wrapped in a navigation controller, which gives it the bar that holds
    // Done and Cancel. The second on the clock lets the animated presentation finish, so tests
    // start with the screen fully shown.
    void SetUp() override
    {
        window->setRootViewController(root);
        window->makeKeyAndVisible();
        crop->setDelegate(recorder);
        root->presentViewController(std::make_shared<NavigationController>(crop), true);
        env.advanceBy(seconds(1));
    }
    // Members are built in the order of declaration, so this one must stay first: the window and
    // the crop controller below are created for the screen size it sets.
    MainScreenScope screen { 375, 667 };
    std::shared_ptr<Window> window { std::make_shared<Window>() };
    std::shared_ptr<ViewController> root { std::make_shared<ViewController>() };
    std::shared_ptr<CropFrameController> crop { CropFrameController::create(codedPicture(1000, 500)) };
    std::shared_ptr<CropRecorder> recorder { std::make_shared<CropRecorder>() };
};

TEST_F(CropFramePresentedTest, ShowsItsTitleAndBarButtons)
{
    EXPECT_EQ(crop->navigationItem().title(), "裁剪");
    ASSERT_TRUE(crop->navigationItem().rightBarButtonItem());
    ASSERT_TRUE(crop->navigationItem().leftBarButtonItem());
    EXPECT_EQ(crop->navigationItem().rightBarButtonItem()->systemItem(), BarButtonSystemItem::Done);
    EXPECT_EQ(crop->navigationItem().leftBarButtonItem()->systemItem(), BarButtonSystemItem::Cancel);
}

TEST_F(CropFramePresentedTest, DoneHandsTheCutOverAndCloses)
{
    drag(*crop->lineTop(), { 0, 25 });
    crop->navigationItem().rightBarButtonItem()->press();
    // The cut is expected directly after the press, before the clock moves, so it is handed over
    // before the closing animation has run.
    ASSERT_EQ(recorder->cuts.size(), 1u);
    ASSERT_TRUE(recorder->cuts[0]);
    // (15, 40, 345, 132.5) × 1000 / 375.
    EXPECT_EQ(recorder->cuts[0]->pixelWidth(), 920);
    // The top edge is 40 × 8 / 3 = 106.67, which moves out to 106, and the bottom edge is 172.5 ×
    // 8 / 3 = 460. That makes 354 rows.
    EXPECT_EQ(recorder->cuts[0]->pixelHeight(), 354);
    env.advanceBy(seconds(1));
    EXPECT_EQ(root->presentedViewController(), nullptr);
}

TEST_F(CropFramePresentedTest, CancelClosesWithoutAResult)
{
    crop->navigationItem().leftBarButtonItem()->press();
    env.advanceBy(seconds(1));
    EXPECT_TRUE(recorder->cuts.empty());
    EXPECT_EQ(root->presentedViewController(), nullptr);
}

TEST_F(CropFramePresentedTest, DoneWithADelegateWithoutTheOperationStillCloses)
{
    auto silent = std::make_shared<SilentDelegate>();
    // This replaces the recorder set in SetUp, which is why its list stays empty although Done was
    // pressed.
    crop->setDelegate(silent);
    crop->navigationItem().rightBarButtonItem()->press();
    env.advanceBy(seconds(1));
    EXPECT_TRUE(recorder->cuts.empty());
    EXPECT_EQ(root->presentedViewController(), nullptr);
}

// A second press on the bar while the screen closes (取消 twice, or 保存 then 取消, within the
// transition) closes nothing more: the screen beneath shows and the cut is handed over once.
TEST_F(CropFramePresentedTest, ASecondTapWhileItClosesIsRefused)
{
    struct Case {
        const char* taps;
        bool firstSaves;
        std::size_t cuts;
    };
    const Case cases[] = { { "取消 twice", false, 0 }, { "保存 then 取消", true, 1 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.taps);
        // The recorder serves both cases, so the count has to start from zero.
        recorder->cuts.clear();
        // The first case uses the screen presented by SetUp. That one has closed by the second
        // case, which presents a new one.
        if (!root->presentedViewController()) {
            crop = CropFrameController::create(codedPicture(1000, 500));
            crop->setDelegate(recorder);
            root->presentViewController(std::make_shared<NavigationController>(crop), true);
            env.advanceBy(seconds(1));
        }
        // Kept in a variable so that the navigation controller can still be examined after it has
        // been dismissed.
        auto navigation = crop->navigationController();
        ASSERT_EQ(root->presentedViewController(), navigation);
        // The bar draws its system items without a word, so they are pressed as the bar's buttons
        // would press them.
        (c.firstSaves ? crop->navigationItem().rightBarButtonItem() : crop->navigationItem().leftBarButtonItem())->press();
        // Long enough for the closing to be under way and too short for it to be over, so the next
        // press falls into the transition.
        env.advanceBy(milliseconds(200));
        crop->navigationItem().leftBarButtonItem()->press();
        env.advanceBy(seconds(1));
        EXPECT_EQ(recorder->cuts.size(), c.cuts);
        EXPECT_FALSE(root->presentedViewController());
        EXPECT_FALSE(navigation->view()->window());
        // A second dismissal must not reach the screen beneath: its view still belongs to the
        // window, while the crop screen's view has left it.
        EXPECT_EQ(root->view()->window(), window);
    }
}
