/*
 * Checks the shared screen base class and its navigation controller by running them in a simulated
 * window. TabbedNavigation builds the usual stack of window, tab bar, navigation controller and
 * root; tests push small screen subclasses onto it and move the environment's clock so that
 * transitions finish before anything is inspected. The screen tests cover the bar views, their
 * comings and goings, and the loading animation. The navigation tests cover the bar's paint, the
 * swipe back gesture and rotation, where the answer depends on the screen on top.
 */
#include "widgets/UITool.h"
#include "widgets/popups/VLLoadingAnimationView.h"
#include "widgets/screens/BaseUINavigationController.h"
#include "widgets/screens/BaseViewController.h"
#include "widgets/screens/NoSwipeBackScreen.h"

#include "tests/widgets/ScreenTestSupport.h"

#include "platform/media/Image.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/ViewRenderer.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace vorlo;
using vorlo::test::ScreenEnvironment;

namespace {

// Counts right button actions, which lets a test tell one call from two.
class CountingScreen : public BaseViewController {
public:
    void rightButtonClickAction() override { ++rightClicks; }
    int rightClicks { 0 };
};

// Asks for the animation on each appearance, as a screen that reloads its data would. The base
// class goes first, so its own appearance work is done before the animation is added.
class LoadingOnAppearScreen : public BaseViewController {
public:
    void viewWillAppear(bool animated) override
    {
        BaseViewController::viewWillAppear(animated);
        showLoadingAnimation(true);
    }
};

// NoSwipeBackScreen is a pure mark here: nothing is overridden, and the base type alone has to
// stop the gesture.
class LiveVideoScreen : public BaseViewController, public NoSwipeBackScreen { };
class LiveVideoSubscreen : public LiveVideoScreen { };

class LandscapeScreen : public BaseViewController {
public:
    bool shouldAutorotate() const override { return true; }
    unsigned supportedInterfaceOrientations() const override { return InterfaceOrientationMask::AllButUpsideDown; }
};

// Looks for the same object among the direct children only; a view nested deeper counts as absent.
bool contains(const std::shared_ptr<View>& parent, const std::shared_ptr<View>& child)
{
    auto& subviews = parent->subviews();
    return std::find(subviews.begin(), subviews.end(), child) != subviews.end();
}

// A tab bar with one navigation controller over a plain root screen, in a window.
struct TabbedNavigation {
    explicit TabbedNavigation(ScreenEnvironment& env)
    {
        tabs->setViewControllers({ navigation });
        window = env.showWindow(tabs);
    }

    // The push is animated, so a second of simulated time passes before returning. Without it the
    // tests would look at a bar in the middle of its transition.
    void push(std::shared_ptr<ViewController> screen, ScreenEnvironment& env)
    {
        navigation->pushViewController(std::move(screen), true);
        env.advanceBy(seconds(1));
    }

    // The order of these members matters: the initializer of navigation uses root, and members are
    // initialized in the order they are declared.
    std::shared_ptr<ViewController> root { std::make_shared<ViewController>() };
    std::shared_ptr<BaseUINavigationController> navigation { std::make_shared<BaseUINavigationController>(root) };
    std::shared_ptr<TabBarController> tabs { std::make_shared<TabBarController>() };
    std::shared_ptr<Window> window;
};

}

TEST(BaseScreen, BarViewsSitWhereTheScreenWidthPutsThem)
{
    // Every size gets its own environment and stack, so no layout from a previous width is left
    // over.
    for (Size size : test::usualScreens()) {
        SCOPED_TRACE(size.width);
        ScreenEnvironment env(size);
        TabbedNavigation app(env);
        auto screen = std::make_shared<CountingScreen>();
        app.push(screen, env);
        const double w = size.width;

        EXPECT_EQ(screen->backBtn()->frame(), Rect(-5, 8, 60, 30));
        // The title is 200 wide and centred: on a 320 point screen it starts at (320 - 200) / 2 =
        // 60.
        EXPECT_EQ(screen->titleLabel()->frame(), Rect((w - 200) / 2, 0, 200, 44));
        EXPECT_EQ(screen->rightBtn()->frame(), Rect(w - 44, 0, 44, 44));
        EXPECT_EQ(screen->rightProgress()->frame(), Rect(w - 40, 12, 20, 20));
        screen->addRightButtonWithSourceImage("album-manage");
        // Adding the image moves and widens the existing button. At a width of 375 it goes from
        // 331..375 to 310..365, which leaves 10 points free at the right edge.
        EXPECT_EQ(screen->rightBtn()->frame(), Rect(w - 65, 8, 55, 30));

        EXPECT_EQ(app.navigation->navigationBar()->titleItemView(), screen->titleLabel());
        EXPECT_EQ(screen->titleLabel()->font(), Font::boldSystemFont(20));
        EXPECT_EQ(screen->titleLabel()->textColor(), Color::whiteColor());
        EXPECT_EQ(screen->rightProgress()->style(), ActivityIndicatorViewStyle::White);
        EXPECT_TRUE(screen->rightProgress()->isHidden());
    }
}

TEST(BaseScreen, OnA375PointScreenTheTitleSpans87To287)
{
    ScreenEnvironment env({ 375, 667 });
    TabbedNavigation app(env);
    auto screen = std::make_shared<CountingScreen>();
    app.push(screen, env);
    // Pins the formulas to plain numbers: (375 - 200) / 2 = 87.5 and 87.5 + 200 = 287.5. The half
    // points are kept, not rounded, and the button and the spinner start at 375 - 44 and 375 - 40.
    EXPECT_DOUBLE_EQ(screen->titleLabel()->frame().minX(), 87.5);
    EXPECT_DOUBLE_EQ(screen->titleLabel()->frame().maxX(), 287.5);
    EXPECT_DOUBLE_EQ(screen->rightBtn()->frame().x(), 331);
    EXPECT_DOUBLE_EQ(screen->rightProgress()->frame().x(), 335);
}

// The back button's box is the bar's own colour around a white chevron, and the title is white on
// the bar: no white box behind either.
TEST(BaseScreen, ThePushedScreensBarShowsTheChevronAndTitleOnTheBarsColour)
{
    ScreenEnvironment env;
    TabbedNavigation app(env);
    auto screen = std::make_shared<CountingScreen>();
    app.push(screen, env);
    screen->titleLabel()->setText("通知详情");
    // Two pixels to a point, so the loops below step by 0.5 and start at 0.25, the middle of a
    // pixel: 0.25 * 2 = 0.5 reads pixel 0, and 0.75 * 2 = 1.5 reads pixel 1.
    const double scale = 2;
    auto drawn = Image::withSurface(ViewRenderer::render(*app.window, scale));
    const Rgba bar { 70, 210, 219, 255 }, white { 255, 255, 255, 255 };
    auto pixel = [&](double x, double y) { return drawn->pixelAt(int(x * scale), int(y * scale)); };

    // The part of the button on screen (it starts 5 points left of the bar's edge).
    Rect button = screen->backBtn()->convertRect(screen->backBtn()->bounds(), app.window.get());
    // The frame runs from -5 to 55, and negative x has no pixels to read, so the scan covers 0 to
    // 55.
    Rect shown { 0, button.y(), button.maxX(), button.height() };
    bool chevron = false;
    for (double y = shown.y() + 0.25; y < shown.maxY(); y += 0.5) {
        for (double x = 0.25; x < shown.maxX(); x += 0.5) {
            Rgba p = pixel(x, y);
            // The chevron's edges may blend white with the bar's colour, so the area around it is
            // exempt from the exact match. Everywhere else one differing pixel fails the test,
            // which is how a box behind the button would be caught.
            bool onChevron = x > 5 && x < 18 && y > shown.y() + 5 && y < shown.maxY() - 5;
            if (!onChevron) {
                ASSERT_EQ(p, bar) << x << ", " << y;
            }
            // One pure white pixel is enough to show that the chevron was drawn.
            chevron = chevron || p == white;
        }
    }
    EXPECT_TRUE(chevron);

    // The title: white glyphs, the bar's colour between them.
    Rect title = screen->titleLabel()->convertRect(screen->titleLabel()->bounds(), app.window.get());
    bool glyph = false;
    for (double x = title.x() + 0.25; x < title.maxX(); x += 0.5) {
        glyph = glyph || pixel(x, title.midY()) == white;
        // Four characters at 20 points take about 80 of the label's 200 points, so the first 30
        // should hold no glyph and must show the bar's colour exactly.
        if (x < title.x() + 30) {
            ASSERT_EQ(pixel(x, title.midY()), bar) << x;
        }
    }
    EXPECT_TRUE(glyph);
}

TEST(BaseScreen, TheImageRightButtonCallsItsActionOnceWhateverTheImage)
{
    ScreenEnvironment env;
    TabbedNavigation app(env);
    auto screen = std::make_shared<CountingScreen>();
    app.push(screen, env);
    screen->addRightButtonWithSourceImage("no-such-picture");
    // Added a second time on purpose: if each call hooked up the action again, the single tap
    // below would count two clicks.
    screen->addRightButtonWithSourceImage("no-such-picture");
    // An unknown picture name leaves the background null, yet the button must still answer a tap.
    EXPECT_EQ(screen->rightBtn()->backgroundImageForState(ControlState::Normal), nullptr);
    screen->rightBtn()->tap();
    EXPECT_EQ(screen->rightClicks, 1);
}

TEST(BaseScreen, BarViewsAreInTheBarOnlyWhileTheScreenShows)
{
    ScreenEnvironment env;
    TabbedNavigation app(env);
    auto a = std::make_shared<CountingScreen>();
    auto b = std::make_shared<CountingScreen>();
    auto bar = app.navigation->navigationBar();
    app.push(a, env);
    EXPECT_TRUE(contains(bar, a->backBtn()));
    EXPECT_TRUE(contains(bar, a->rightBtn()));
    EXPECT_TRUE(contains(bar, a->rightProgress()));

    // Covering a screen takes its views out of the bar. Both screens share one bar, so views left
    // behind by a would lie with those of b.
    app.push(b, env);
    EXPECT_FALSE(contains(bar, a->backBtn()));
    EXPECT_FALSE(contains(bar, a->rightProgress()));
    EXPECT_TRUE(contains(bar, b->backBtn()));

    // Goes back through the button itself, so this also covers the path from the tap to the pop.
    // The screen underneath must then put its own views in again.
    b->backBtn()->tap();
    env.advanceBy(seconds(1));
    EXPECT_EQ(app.navigation->topViewController(), a);
    EXPECT_FALSE(contains(bar, b->backBtn()));
    EXPECT_TRUE(contains(bar, a->backBtn()));
    // The platform's back button stays hidden, or it would appear beside the screen's own.
    EXPECT_TRUE(a->navigationItem().hidesBackButton());
}

TEST(BaseScreen, TheTabBarHidesFromABaseScreenAndShowsAgainOnTheRoot)
{
    ScreenEnvironment env;
    TabbedNavigation app(env);
    EXPECT_FALSE(app.tabs->tabBar()->isHidden());
    app.push(std::make_shared<CountingScreen>(), env);
    EXPECT_TRUE(app.tabs->tabBar()->isHidden());
    // A second push must leave the tab bar hidden. It comes back only when the plain root, which
    // is no BaseViewController, is on top again.
    app.push(std::make_shared<CountingScreen>(), env);
    EXPECT_TRUE(app.tabs->tabBar()->isHidden());
    app.navigation->popToRootViewController(true);
    env.advanceBy(seconds(1));
    EXPECT_FALSE(app.tabs->tabBar()->isHidden());
}

TEST(BaseScreen, OutsideANavigationControllerItsBarViewsGoNowhere)
{
    ScreenEnvironment env;
    auto screen = std::make_shared<CountingScreen>();
    auto window = env.showWindow(screen);
    EXPECT_EQ(screen->backBtn()->superview(), nullptr);
    // There is nothing to pop here. No expectation follows: the call passes by returning normally.
    screen->backClick();
}

TEST(BaseScreen, ABackButtonThatOutlivesItsScreenDoesNothing)
{
    ScreenEnvironment env;
    std::shared_ptr<Button> back;
    {
        auto screen = std::make_shared<CountingScreen>();
        // Loads the view before the button is taken from it.
        screen->view();
        back = screen->backBtn();
    }
    // The test's pointer keeps the button alive, but the screen went at the end of the block. The
    // tap must therefore not reach for the screen.
    back->tap();
    EXPECT_EQ(back->superview(), nullptr);
}

TEST(BaseScreen, TheLoadingAnimationShowsOnEveryAppearanceAndOnlyOnce)
{
    ScreenEnvironment env({ 320, 568 });
    TabbedNavigation app(env);
    auto screen = std::make_shared<LoadingOnAppearScreen>();
    screen->showLoadingAnimation(false); // before any show: nothing
    EXPECT_EQ(screen->loadingAnimationView(), nullptr);

    app.push(screen, env);
    auto loading = screen->loadingAnimationView();
    ASSERT_NE(loading, nullptr);
    EXPECT_EQ(loading->superview(), screen->view());
    EXPECT_EQ(screen->view()->subviews().back(), loading);
    // Centred in the view: (320 - 100) / 2 = 110 across, and 202 down is the middle of a height of
    // 504, which is 64 less than the screen's 568.
    EXPECT_EQ(loading->frame(), Rect(110, 202, 100, 100));
    // Asked for while already showing: the view must not be added a second time, so the count
    // below stays at 1.
    screen->showLoadingAnimation(true);
    EXPECT_EQ(std::count(screen->view()->subviews().begin(), screen->view()->subviews().end(), loading), 1);

    screen->showLoadingAnimation(false); // the request ended
    EXPECT_EQ(loading->superview(), nullptr);
    // Covering the screen and coming back makes it appear again, and viewWillAppear asks for the
    // animation anew. The same view object is reused, not a fresh one.
    app.push(std::make_shared<CountingScreen>(), env);
    app.navigation->popViewController(true);
    env.advanceBy(seconds(1));
    EXPECT_EQ(screen->loadingAnimationView(), loading);
    EXPECT_EQ(loading->superview(), screen->view());
}

TEST(BaseNavigation, PaintsTheBarBlueWithoutAHairline)
{
    ScreenEnvironment env;
    TabbedNavigation app(env);
    auto bar = app.navigation->navigationBar();
    EXPECT_EQ(bar->tintColor(), Color::clear());
    EXPECT_FALSE(bar->isTranslucent());
    EXPECT_FALSE(bar->layer()->masksToBounds());
    auto background = bar->backgroundImage(BarMetrics::Default);
    ASSERT_NE(background, nullptr);
    // A single pixel is enough, as the bar fills its area with one flat colour.
    EXPECT_EQ(background->size(), Size(1, 1));
    Rgba pixel = background->pixelAt(0, 0);
    EXPECT_EQ(pixel.r, 70);
    EXPECT_EQ(pixel.g, 210);
    EXPECT_EQ(pixel.b, 219);
    // The line under the bar is painted in the bar's own blue, so it can't be seen. A null shadow
    // image would bring back the platform's default line.
    ASSERT_NE(bar->shadowImage(), nullptr);
    EXPECT_EQ(bar->shadowImage()->pixelAt(0, 0).b, 219);
}

TEST(BaseNavigation, SwipeBackPopsAnOrdinaryBaseScreen)
{
    ScreenEnvironment env;
    TabbedNavigation app(env);
    app.push(std::make_shared<CountingScreen>(), env);
    auto& swipe = app.navigation->interactivePopGestureRecognizer();
    EXPECT_TRUE(swipe->isEnabled());
    // The pan starts 5 points from the left edge, where a swipe back begins, and pan() tells
    // whether the gesture got going.
    EXPECT_TRUE(swipe->pan({ 5, 300 }, { { 80, 0 }, { 200, 0 } }));
    env.advanceBy(seconds(1));
    EXPECT_EQ(app.navigation->topViewController(), app.root);
}

TEST(BaseNavigation, SwipeBackNeverStartsOnMarkedScreensOrTheirSubclasses)
{
    // The subclass is here because the mark must be inherited: a check against the exact class
    // would let LiveVideoSubscreen be swiped away.
    std::vector<std::shared_ptr<ViewController>> screens { std::make_shared<LiveVideoScreen>(), std::make_shared<LiveVideoSubscreen>() };
    for (auto& screen : screens) {
        ScreenEnvironment env;
        TabbedNavigation app(env);
        app.push(screen, env);
        EXPECT_FALSE(app.navigation->interactivePopGestureRecognizer()->pan({ 5, 300 }, { { 200, 0 } }));
        // Leaves time for a pop to finish, so that one started by mistake would be seen in the
        // next check.
        env.advanceBy(seconds(1));
        EXPECT_EQ(app.navigation->topViewController(), screen);
    }
}

TEST(BaseNavigation, SwipeBackOnTheRootLogsAndDoesNotStart)
{
    ScreenEnvironment env;
    TabbedNavigation app(env);
    EXPECT_FALSE(app.navigation->interactivePopGestureRecognizer()->pan({ 5, 300 }, { { 200, 0 } }));
    // The search compares whole log lines, so the message must match to the letter.
    EXPECT_NE(std::find(env.logLines.begin(), env.logLines.end(), "navigationController reach top level"), env.logLines.end());
}

TEST(BaseNavigation, OlderSystemsHaveNoSwipeBack)
{
    ScreenEnvironment env;
    // Set before TabbedNavigation creates the navigation controller, so the older version already
    // holds whenever the controller reads it.
    Device::current().setSystemVersion("6.1");
    TabbedNavigation app(env);
    app.push(std::make_shared<CountingScreen>(), env);
    EXPECT_FALSE(app.navigation->interactivePopGestureRecognizer()->isEnabled());
}

TEST(BaseNavigation, TheTopScreenDecidesAboutRotation)
{
    ScreenEnvironment env;
    TabbedNavigation app(env);
    app.push(std::make_shared<CountingScreen>(), env);
    EXPECT_FALSE(app.navigation->shouldAutorotate());
    EXPECT_EQ(app.navigation->supportedInterfaceOrientations(), InterfaceOrientationMask::Portrait);
    // Same navigation controller, new top screen: its answers must change with the stack and not
    // be fixed at creation.
    app.push(std::make_shared<LandscapeScreen>(), env);
    EXPECT_TRUE(app.navigation->shouldAutorotate());
    EXPECT_EQ(app.navigation->supportedInterfaceOrientations(), InterfaceOrientationMask::AllButUpsideDown);
}
