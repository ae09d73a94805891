/*
 * Tests two loading indicators on a clock that the tests move forward themselves. The first is an
 * overlay that places itself on the application's first window, turns on the network indicator and
 * removes itself with a toast if nobody stops it within 200 seconds. The second is a small
 * animated view that its owner must add to a parent before showing it. The environment supplies
 * the screen, the window, the clock and the list of toasts.
 */
#include "widgets/popups/ActivityView.h"
#include "widgets/popups/VLLoadingAnimationView.h"

#include "tests/widgets/ScreenTestSupport.h"

#include "platform/media/Image.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/ViewRenderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>

using namespace vorlo;
using vorlo::test::ScreenEnvironment;

namespace {

// The order of the members matters: the environment must exist before the window is made through
// it, and the window needs the root controller. That window is also the first one, where the
// overlay goes.
struct LoadingBoxTest : ::testing::Test {
    ScreenEnvironment env;
    std::shared_ptr<ViewController> root { std::make_shared<ViewController>() };
    std::shared_ptr<Window> window { env.showWindow(root) };
    Application& app { Application::shared() };
};


// The loading view built with its two frames in the resources: black, then white.
std::shared_ptr<VLLoadingAnimationView> loadingViewWithFrames(ScreenEnvironment& env)
{
    auto folder = env.root() / "resources";
    std::filesystem::create_directories(folder / "images");
    for (auto [name, colour] : { std::pair { "loading-1", Color::black() }, std::pair { "loading-2", Color::whiteColor() } }) {
        auto png = Image::imageWithColor(colour)->pngData();
        // Binary mode keeps the PNG bytes unchanged on platforms that translate line ends in text
        // files.
        std::ofstream(folder / "images" / (std::string(name) + ".png"), std::ios::binary).write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    }
    setenv("VORLO_RESOURCES", folder.c_str(), 1);
    // Without this, a lookup cached earlier could be used in place of the files just written.
    ImageResources::clearCache();
    // The view must be created while the variable is set, since that is when it has to find its
    // frames; the variable is removed straight afterwards so other lookups do not use this folder.
    auto view = VLLoadingAnimationView::create();
    unsetenv("VORLO_RESOURCES");
    return view;
}

}

TEST_F(LoadingBoxTest, HiddenUntilStartedAndNotInAnyView)
{
    // Creating the box without showing it must leave no trace: no parent view and no network
    // indicator.
    auto box = ActivityView::initWithShow(false);
    EXPECT_TRUE(box->isHidden());
    EXPECT_EQ(box->superview(), nullptr);
    EXPECT_EQ(box->title(), "数据加载中..");
    EXPECT_EQ(box->label()->text(), "数据加载中..");
    EXPECT_FALSE(app.isNetworkActivityIndicatorVisible());
}

TEST_F(LoadingBoxTest, ShownAtOnceCoversTheFirstWindow)
{
    auto box = ActivityView::initWithShow(true);
    EXPECT_FALSE(box->isHidden());
    EXPECT_EQ(box->superview(), window);
    EXPECT_EQ(window->subviews().back(), box);
    EXPECT_EQ(box->frame(), Screen::main().bounds());
    // On the 375 by 667 screen this is x 137.5 and y 243.5: centred across, and 40 points above
    // the vertical middle.
    EXPECT_EQ(box->box()->frame(), Rect(375 / 2.0 - 50, 667 / 2.0 - 90, 100, 100));
    EXPECT_EQ(box->activity()->frame(), Rect(35, 25, 30, 30));
    EXPECT_EQ(box->label()->frame(), Rect(0, 70, 100, 20));
    EXPECT_TRUE(box->activity()->isAnimating());
    EXPECT_TRUE(app.isNetworkActivityIndicatorVisible());
    // Touches anywhere in the window land on the overlay, not on the screen below.
    EXPECT_EQ(window->hitTest({ 10, 600 }), box);
    // Ends the wait inside the test, so the overlay and the network indicator are not left on.
    box->stop();
}

TEST_F(LoadingBoxTest, StoppedBeforeTheTimeOutNeverToasts)
{
    auto box = ActivityView::initWithTitle("正在提交", false);
    box->start();
    env.advanceBy(seconds(5));
    box->stop();
    EXPECT_EQ(box->superview(), nullptr);
    EXPECT_FALSE(app.isNetworkActivityIndicatorVisible());
    // Goes well past the 200 second limit, counted from the start, to show that stopping cancelled
    // the time-out.
    env.advanceBy(seconds(300));
    EXPECT_TRUE(env.toasts.empty());
}

TEST_F(LoadingBoxTest, NeverStoppedGoesAfter200SecondsWithTheToast)
{
    auto box = ActivityView::initWithShow(false);
    box->start();
    // One millisecond short of the limit, so the next step lands exactly on 200 seconds and pins
    // the boundary.
    env.advanceBy(seconds(199.999));
    EXPECT_FALSE(box->isHidden());
    EXPECT_TRUE(env.toasts.empty());
    env.advanceBy(seconds(0.001));
    EXPECT_EQ(env.toasts, std::vector<std::string> { "网络连接超时!" });
    EXPECT_TRUE(box->isHidden());
    EXPECT_EQ(box->superview(), nullptr);
    EXPECT_FALSE(box->activity()->isAnimating());
    EXPECT_FALSE(app.isNetworkActivityIndicatorVisible());
    box->stop(); // the request's late end: nothing more
    EXPECT_EQ(env.toasts.size(), 1u);
}

TEST_F(LoadingBoxTest, ANewTextWhileShownDoesNotRestartTheCount)
{
    auto box = ActivityView::initWithShow(true);
    env.advanceBy(seconds(150));
    box->start("正在上传");
    EXPECT_EQ(box->label()->text(), "正在上传");
    // The text passed to start changes the label only; the title keeps the text from creation.
    EXPECT_EQ(box->title(), "数据加载中..");
    // 150 + 50 = 200 seconds since the first start. Had the second start begun a new count, only
    // 50 would have passed and no toast would be there.
    env.advanceBy(seconds(50));
    EXPECT_EQ(env.toasts.size(), 1u);
}

TEST_F(LoadingBoxTest, TheLastTextStaysForALaterPlainStart)
{
    auto box = ActivityView::initWithShow(false);
    box->start("正在发布……");
    box->stop();
    // Starting without a text leaves the label as the last start set it, and does not go back to
    // the title.
    box->start();
    EXPECT_EQ(box->label()->text(), "正在发布……");
    box->stop();
}

TEST_F(LoadingBoxTest, ARestartArmsAFreshTimeOut)
{
    auto box = ActivityView::initWithShow(true);
    env.advanceBy(seconds(100));
    box->stop();
    box->start();
    // Now 250 seconds after the first start but only 150 after the second, so a toast here would
    // come from the time-out that stop should have cancelled.
    env.advanceBy(seconds(150));
    EXPECT_TRUE(env.toasts.empty());
    env.advanceBy(seconds(50));
    EXPECT_EQ(env.toasts.size(), 1u);
}

TEST_F(LoadingBoxTest, ABoxLetGoByItsScreenStillTakesItselfDown)
{
    std::weak_ptr<ActivityView> weak;
    {
        auto box = ActivityView::initWithShow(true);
        weak = box;
    }
    // The local pointer is gone, but the window still holds the overlay as a subview, so it lives
    // on until it is removed.
    ASSERT_FALSE(weak.expired());
    env.advanceBy(seconds(200));
    // Once the time-out has taken the view off the window nothing may keep it alive, a pending
    // timer included.
    EXPECT_TRUE(weak.expired());
    EXPECT_TRUE(std::none_of(window->subviews().begin(), window->subviews().end(),
        [](auto& v) { return std::dynamic_pointer_cast<ActivityView>(v) != nullptr; }));
    EXPECT_EQ(env.toasts.size(), 1u);
}

TEST_F(LoadingBoxTest, TheBoxKeepsItsPlaceInAMovedOverlay)
{
    auto box = ActivityView::initWithShow(false);
    Rect before = box->box()->frame();
    box->setFrame({ 0, 64, 375, 667 - 64 });
    box->start();
    // The box keeps its position relative to the overlay and is not centred again, so moving the
    // overlay down by 64 moves the box down by 64 in the window.
    EXPECT_EQ(box->box()->frame(), before);
    EXPECT_EQ(box->box()->convertRect(box->box()->bounds(), window.get()).y(), before.y() + 64);
    box->stop();
}

TEST_F(LoadingBoxTest, ABackgroundPictureLiesUnderTheBox)
{
    auto picture = Image::imageWithColor(Color::black());
    auto box = ActivityView::initWithTitle(std::nullopt, false, picture);
    ASSERT_EQ(box->subviews().size(), 2u);
    // Subviews are drawn in order, so the first one lies beneath the box.
    auto background = std::dynamic_pointer_cast<ImageView>(box->subviews().front());
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(background->image(), picture);
    EXPECT_EQ(background->frame(), box->frame());
}

TEST(LoadingAnimation, CentredInTheContentOnEachScreen)
{
    for (Size size : test::usualScreens()) {
        // Made anew for each size, because the view works out its frame from the screen present
        // when it is created.
        ScreenEnvironment env(size);
        auto view = VLLoadingAnimationView::create();
        EXPECT_EQ(view->frame(), Rect((size.width - 100) / 2, (size.height - 164) / 2, 100, 100));
        EXPECT_EQ(view->loadingImageView()->frame(), Rect(25, 5, 50, 50));
        EXPECT_EQ(view->loadingText()->frame(), Rect(0, 60, 100, 21));
        EXPECT_EQ(view->loadingText()->text(), " 努力加载中...");
    }
    ScreenEnvironment env({ 320, 568 });
    // The same formula with its numbers written out: (320 - 100) / 2 = 110 and (568 - 164) / 2 =
    // 202.
    EXPECT_EQ(VLLoadingAnimationView::create()->frame(), Rect(110, 202, 100, 100));
}

TEST(LoadingAnimation, PlaysItsTwoFramesEveryHalfSecondAndLeavesOnDismiss)
{
    ScreenEnvironment env;
    auto view = loadingViewWithFrames(env);
    auto& picture = *view->loadingImageView();
    ASSERT_EQ(picture.animationImages().size(), 2u);
    // Zero means the animation repeats without end.
    EXPECT_EQ(picture.animationRepeatCount(), 0);
    EXPECT_DOUBLE_EQ(picture.animationDuration(), 0.5);

    auto parent = std::make_shared<View>(Screen::main().bounds());
    parent->addSubview(view);
    view->show();
    EXPECT_EQ(picture.currentAnimationFrame(), 0u);
    // Two frames share the half second, so each one lasts 0.25 seconds; after the second step the
    // animation is back at the first.
    env.advanceBy(seconds(0.25));
    EXPECT_EQ(picture.currentAnimationFrame(), 1u);
    env.advanceBy(seconds(0.25));
    EXPECT_EQ(picture.currentAnimationFrame(), 0u);
    // Dismissing both stops the animation and takes the view out of its parent.
    view->dismiss();
    EXPECT_FALSE(picture.isAnimating());
    EXPECT_EQ(view->superview(), nullptr);
    view->show(); // shows nowhere until its owner adds it again
    EXPECT_EQ(view->superview(), nullptr);
}

TEST(LoadingAnimation, ItsPictureAndTextAreInItsTreeAndDrawn)
{
    ScreenEnvironment env;
    auto view = loadingViewWithFrames(env);
    auto root = std::make_shared<ViewController>();
    auto window = env.showWindow(root);
    root->view()->addSubview(view);
    view->show();

    for (std::shared_ptr<View> part : { std::shared_ptr<View>(view->loadingImageView()), std::shared_ptr<View>(view->loadingText()) }) {
        EXPECT_EQ(part->superview(), view);
        EXPECT_EQ(part->window(), window);
    }

    // No time has passed since show, so the first frame is the one drawn.
    auto picture = Image::withSurface(ViewRenderer::render(*view, 1));
    EXPECT_EQ(picture->pixelAt(50, 30), (Rgba { 0, 0, 0, 255 })); // the middle of the first (black) frame
    bool textDrawn = false;
    // Looks for any pixel that is not fully transparent in the label's area, x 0 to 99 and y 60 to
    // 80, so the test does not depend on the exact shape or place of the glyphs.
    for (int x = 0; x < 100 && !textDrawn; ++x)
        for (int y = 60; y < 81 && !textDrawn; ++y)
            textDrawn = picture->pixelAt(x, y).a > 0;
    EXPECT_TRUE(textDrawn);
}

TEST_F(LoadingBoxTest, GoesOnTheFirstWindowEvenWhenAnotherIsKey)
{
    auto second = std::make_shared<Window>(Screen::main().bounds());
    second->makeKeyAndVisible();
    // Confirms that the first window is no longer the key one, without which the test would prove
    // nothing.
    ASSERT_EQ(app.keyWindow(), second);
    auto box = ActivityView::initWithShow(true);
    EXPECT_EQ(box->superview(), window);
    box->stop();
}
