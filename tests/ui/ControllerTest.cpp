/*
 * Checks navigation stacks, tab bars and presented screens by the appearance calls they make. The
 * test screens write into one shared log, and take() reads and empties it, so an expectation
 * covers the calls since the previous take(). An animated step makes its "will" calls at once and
 * its "did" calls when the environment's clock has been advanced far enough; a step without
 * animation makes both straight away. Other tests look at where the bars and views end up, at the
 * delegates' say in a step, and at what containers pass on from their top screen.
 */
#include "UiTestSupport.h"

#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"

#include <gtest/gtest.h>

namespace vorlo::test {
namespace {

// Screens from make() share one log, so the list shows the order of calls between different
// screens and not just within one.
class ControllerTest : public ::testing::Test {
protected:
    std::shared_ptr<LoggingController> make(const std::string& name) { return std::make_shared<LoggingController>(name, log); }
    // The log since the last call.
    Log take()
    {
        // Copies the entries and empties the log in place. The screens were given this same
        // object, so swapping in a new one would cut them off from it.
        Log out = *log;
        log->clear();
        return out;
    }

    UiEnvironment env;
    std::shared_ptr<Log> log = std::make_shared<Log>();
};

TEST_F(ControllerTest, PushAndPopRunTheCallsInOrderAndAnimatedStepsWaitForTheClock)
{
    auto a = make("A"), b = make("B");
    auto nav = std::make_shared<NavigationController>(a);
    auto window = env.showWindow(nav);
    // The container does not write to the log, so just the calls it passes on to its root appear.
    EXPECT_EQ(take(), (Log { "A.viewDidLoad", "A.viewWillAppear", "A.viewDidAppear" }));
    EXPECT_EQ(a->navigationController(), nav);

    nav->pushViewController(b, true);
    // The new screen's view is loaded before the old screen hears that it is leaving. The "did"
    // calls are still missing because the step is animated.
    EXPECT_EQ(take(), (Log { "B.viewDidLoad", "A.viewWillDisappear", "B.viewWillAppear" }));
    // One millisecond short of the end, then the last one: together they pin the length of the
    // step to 350 ms.
    env.advanceBy(milliseconds(349));
    EXPECT_TRUE(take().empty());
    env.advanceBy(milliseconds(1));
    EXPECT_EQ(take(), (Log { "A.viewDidDisappear", "B.viewDidAppear" }));
    EXPECT_EQ(b->view()->superview(), nav->view());
    // A covered screen's view is taken out of the hierarchy, not merely hidden behind the new one.
    EXPECT_EQ(a->view()->superview(), nullptr);

    // The popped screen is returned at once, although its disappearance is completed later.
    EXPECT_EQ(nav->popViewController(true), b);
    EXPECT_EQ(take(), (Log { "B.viewWillDisappear", "A.viewWillAppear" }));
    env.advanceBy(milliseconds(350));
    EXPECT_EQ(take(), (Log { "B.viewDidDisappear", "A.viewDidAppear" }));
    EXPECT_EQ(b->parentViewController(), nullptr);
    EXPECT_EQ(nav->popViewController(true), nullptr);  // the root stays
}

TEST_F(ControllerTest, ANewStepFinishesThePendingOneFirst)
{
    auto a = make("A"), b = make("B"), c = make("C");
    auto nav = std::make_shared<NavigationController>(a);
    auto window = env.showWindow(nav);
    take();
    nav->pushViewController(b, true);
    // B's push is still waiting. It is completed before C is loaded, so B gets its viewDidAppear
    // before its viewWillDisappear and the calls stay paired.
    nav->pushViewController(c, false);
    EXPECT_EQ(take(), (Log { "B.viewDidLoad", "A.viewWillDisappear", "B.viewWillAppear", "A.viewDidDisappear", "B.viewDidAppear",
                          "C.viewDidLoad", "B.viewWillDisappear", "C.viewWillAppear", "B.viewDidDisappear", "C.viewDidAppear" }));
    // The time B's push was waiting for now passes; a step already completed must not make its
    // "did" calls again.
    env.advanceBy(seconds(1));
    EXPECT_TRUE(take().empty());
}

TEST_F(ControllerTest, PopToRootAndSetTheStackOnlyTouchTheScreensThatShow)
{
    auto a = make("A"), b = make("B"), c = make("C"), d = make("D");
    auto nav = std::make_shared<NavigationController>(a);
    auto window = env.showWindow(nav);
    nav->pushViewController(b, false);
    nav->pushViewController(c, false);
    take();
    auto popped = nav->popToRootViewController(false);
    // The popped screens come back from bottom to top of the stack.
    EXPECT_EQ(popped, (std::vector<std::shared_ptr<ViewController>> { b, c }));
    // B was covered by C and so had already disappeared; it leaves the stack without any call.
    EXPECT_EQ(take(), (Log { "C.viewWillDisappear", "A.viewWillAppear", "C.viewDidDisappear", "A.viewDidAppear" }));
    // A stays at the bottom, and D becomes the top. The calls run as for a push, since what counts
    // is which screen shows before and after.
    nav->setViewControllers({ a, d }, false);
    EXPECT_EQ(take(), (Log { "D.viewDidLoad", "A.viewWillDisappear", "D.viewWillAppear", "A.viewDidDisappear", "D.viewDidAppear" }));
    EXPECT_EQ(nav->topViewController(), d);
    // B left with the pop to the root, so there is nothing to pop to: the result is empty and the
    // stack is unchanged.
    EXPECT_TRUE(nav->popToViewController(b, false).empty());  // not in the stack
}

TEST_F(ControllerTest, PresentAndDismissAChain)
{
    auto a = make("A"), c = make("C"), d = make("D");
    auto nav = std::make_shared<NavigationController>(a);
    auto window = env.showWindow(nav);
    take();
    bool presented = false;
    a->presentViewController(c, true, [&] { presented = true; });
    EXPECT_EQ(take(), (Log { "C.viewDidLoad", "A.viewWillDisappear", "C.viewWillAppear" }));
    // The completion runs at the end of the animation, which for a presented screen has passed
    // after 400 ms.
    env.advanceBy(milliseconds(400));
    EXPECT_TRUE(presented);
    EXPECT_EQ(take(), (Log { "A.viewDidDisappear", "C.viewDidAppear" }));
    EXPECT_EQ(a->presentedViewController(), c);
    EXPECT_EQ(nav->presentedViewController(), c);
    // A asked for the presentation, but its container carries it out. Both A and the navigation
    // controller therefore name C as presented, while C names the container.
    EXPECT_EQ(c->presentingViewController(), nav);
    EXPECT_EQ(nav->visibleViewController(), c);
    // The presented view goes straight into the window, above the navigation controller's view.
    EXPECT_EQ(window->subviews().back(), c->view());

    a->presentViewController(d, false);  // already presenting: ignored
    EXPECT_TRUE(take().empty());
    c->presentViewController(d, false);
    EXPECT_EQ(take(), (Log { "D.viewDidLoad", "C.viewWillDisappear", "D.viewWillAppear", "C.viewDidDisappear", "D.viewDidAppear" }));

    bool dismissed = false;
    // Called on A, at the foot of the chain, so C and D both go. C was covered by D and gets no
    // calls; the calls go to D, which was showing, and to A, which shows again.
    a->dismissViewController(true, [&] { dismissed = true; });
    EXPECT_EQ(take(), (Log { "D.viewWillDisappear", "A.viewWillAppear" }));
    env.advanceBy(milliseconds(400));
    EXPECT_TRUE(dismissed);
    EXPECT_EQ(take(), (Log { "D.viewDidDisappear", "A.viewDidAppear" }));
    EXPECT_EQ(nav->presentedViewController(), nullptr);
    EXPECT_EQ(c->presentingViewController(), nullptr);
    // Neither presented view is left in the window.
    EXPECT_EQ(window->subviews(), (std::vector<std::shared_ptr<View>> { nav->view() }));
}

TEST_F(ControllerTest, APresentedScreenDismissesItself)
{
    auto a = make("A"), c = make("C");
    auto window = env.showWindow(a);
    a->presentViewController(c, false);
    take();
    // C has presented nothing itself, so the call takes away C and not something above it.
    c->dismissViewController(false);
    EXPECT_EQ(take(), (Log { "C.viewWillDisappear", "A.viewWillAppear", "C.viewDidDisappear", "A.viewDidAppear" }));
}

TEST_F(ControllerTest, PresentingFromAScreenOutsideAWindowDoesNothing)
{
    auto a = make("A"), c = make("C");
    // Loads A's view, so that the missing window is what stops the presentation and not a missing
    // view.
    a->view();
    a->presentViewController(c, false);
    EXPECT_EQ(a->presentedViewController(), nullptr);
    // The request is dropped before C's view is even loaded.
    EXPECT_FALSE(c->isViewLoaded());
}

// Refuses one screen, recognised by its address, and notes the titles of those chosen. With
// refused left null, no screen matches and all are allowed.
class SelectionDelegate : public TabBarControllerDelegate {
public:
    std::shared_ptr<ViewController> refused;
    std::vector<std::string> selected;
    bool shouldSelectViewController(TabBarController&, ViewController& c) override { return &c != refused.get(); }
    void didSelectViewController(TabBarController&, ViewController& c) override { selected.push_back(c.title()); }
};

TEST_F(ControllerTest, TabSwitchesAskTheDelegateAndRunTheCalls)
{
    auto x = make("X"), y = make("Y"), z = make("Z");
    auto navX = std::make_shared<NavigationController>(x);
    // The tab's screen is the navigation controller, so the title is set there and not on the root
    // inside it.
    navX->setTitle("x");
    y->setTitle("y");
    z->setTitle("z");
    auto tabs = std::make_shared<TabBarController>();
    tabs->setViewControllers({ navX, y, z });
    auto delegate = std::make_shared<SelectionDelegate>();
    delegate->refused = z;
    tabs->setDelegate(delegate);
    auto window = env.showWindow(tabs);
    // Y and Z are not loaded yet; a tab's view is loaded when the tab is first shown.
    EXPECT_EQ(take(), (Log { "X.viewDidLoad", "X.viewWillAppear", "X.viewDidAppear" }));

    tabs->tabBar()->tapItem(1);
    // In a tab switch the incoming screen's viewWillAppear comes before the outgoing one's
    // viewWillDisappear, the reverse of a push.
    EXPECT_EQ(take(), (Log { "Y.viewDidLoad", "Y.viewWillAppear", "X.viewWillDisappear", "X.viewDidDisappear", "Y.viewDidAppear" }));
    EXPECT_EQ(tabs->selectedIndex(), 1u);
    tabs->tabBar()->tapItem(2);
    // The refused tap changes neither the index nor the log, and the delegate is not told of a
    // selection, as the list below shows.
    EXPECT_EQ(tabs->selectedIndex(), 1u);
    EXPECT_TRUE(take().empty());
    EXPECT_EQ(delegate->selected, (std::vector<std::string> { "y" }));

    tabs->setSelectedIndex(0);  // by code: the delegate is not asked
    take();
    auto deeper = make("X2");
    navX->pushViewController(deeper, false);
    take();
    tabs->tabBar()->tapItem(0);  // the selected navigation tab again: back to its root
    EXPECT_EQ(navX->viewControllers().size(), 1u);
    // The return to the root is animated, so the clock has to pass its end before the full set of
    // calls is in the log.
    env.advanceBy(seconds(1));
    EXPECT_EQ(take(), (Log { "X2.viewWillDisappear", "X.viewWillAppear", "X2.viewDidDisappear", "X.viewDidAppear" }));
}

// A tab whose appearance selects another tab (a tab root that sends the user on).
class ForwardingController : public LoggingController {
public:
    using LoggingController::LoggingController;
    // Weak, so that a tab does not keep its own tab bar controller alive.
    std::weak_ptr<TabBarController> tabs;
    std::size_t forwardTo { 0 };
    void viewWillAppear(bool animated) override
    {
        // The base class logs first, so Y's entry comes before anything the forwarded selection
        // causes.
        LoggingController::viewWillAppear(animated);
        // Does nothing while no tab bar controller is set, or once it is gone.
        if (auto owner = tabs.lock())
            owner->setSelectedIndex(forwardTo);
    }
};

TEST_F(ControllerTest, ASelectionAskedDuringASwitchFollowsIt)
{
    auto x = make("X"), z = make("Z");
    auto y = std::make_shared<ForwardingController>("Y", log);
    auto tabs = std::make_shared<TabBarController>();
    tabs->setViewControllers({ x, y, z });
    y->tabs = tabs;
    y->forwardTo = 2;
    auto window = env.showWindow(tabs);
    take();

    tabs->tabBar()->tapItem(1);
    EXPECT_EQ(tabs->selectedIndex(), 2u);
    // Z is asked for inside Y.viewWillAppear, yet Y's switch runs to its viewDidAppear before Z is
    // loaded. Starting Z's switch right away would mix the two sets of calls.
    EXPECT_EQ(take(), (Log { "Y.viewDidLoad", "Y.viewWillAppear", "X.viewWillDisappear", "X.viewDidDisappear", "Y.viewDidAppear",
                          "Z.viewDidLoad", "Z.viewWillAppear", "Y.viewWillDisappear", "Y.viewDidDisappear", "Z.viewDidAppear" }));
    // Only the selected tab's view is shown, under the tab bar.
    const auto& shown = tabs->view()->subviews();
    // Stops the test on a mismatch, since the next checks index into the list.
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0], z->view());
    EXPECT_EQ(shown[1], tabs->tabBar());
}

TEST_F(ControllerTest, HidesBottomBarWhenPushedHidesTheTabBarUntilPoppedBack)
{
    auto root = make("R"), detail = make("D");
    detail->setHidesBottomBarWhenPushed(true);
    auto nav = std::make_shared<NavigationController>(root);
    auto tabs = std::make_shared<TabBarController>();
    tabs->setViewControllers({ nav });
    auto window = env.showWindow(tabs);
    // The root finds the tab bar controller through the navigation controller that holds it.
    EXPECT_EQ(root->tabBarController(), tabs);
    nav->pushViewController(detail, true);
    // The bar is hidden as soon as the animated push begins, not when it ends.
    EXPECT_TRUE(tabs->tabBar()->isHidden());
    env.advanceBy(seconds(1));
    nav->popViewController(false);
    EXPECT_FALSE(tabs->tabBar()->isHidden());
}

TEST_F(ControllerTest, TabBarShowsItemsAndTakesExtraViews)
{
    Screen::main().setSize({ 320, 568 });
    auto a = make("A"), b = make("B");
    auto unselected = fakeImage(), selected = fakeImage();
    a->setTabBarItem(std::make_shared<TabBarItem>("", unselected, selected));
    // Top and bottom cancel out: the image keeps its height and sits 6 points lower.
    a->tabBarItem()->setImageInsets({ 6, 0, -6, 0 });
    a->tabBarItem()->setTitlePositionAdjustment({ 0, 0 });
    b->tabBarItem()->setBadgeValue("3");
    auto tabs = std::make_shared<TabBarController>();
    tabs->setViewControllers({ a, b });
    auto window = env.showWindow(tabs);
    auto bar = tabs->tabBar();
    // The bar sits at the bottom of the screen: 568 - 49 = 519.
    EXPECT_EQ(bar->frame(), (Rect { 0, 519, 320, 49 }));
    EXPECT_EQ(bar->itemButton(0)->currentImage(), selected);
    EXPECT_EQ(bar->itemButton(0)->imageEdgeInsets(), (EdgeInsets { 6, 0, -6, 0 }));
    EXPECT_EQ(bar->badgeText(1), "3");
    EXPECT_EQ(bar->badgeText(0), std::nullopt);

    // A centre button on top and a line under everything, as a tab layout adds them.
    auto centre = std::make_shared<Button>(ButtonType::Custom, Rect { 128, -10, 64, 59 });
    int centreTaps = 0;
    centre->addTarget([&](Control&) { ++centreTaps; }, ControlEvent::TouchUpInside);
    bar->addSubview(centre);
    auto line = std::make_shared<View>(Rect { 0, -1.6, 320, 0.6 });
    bar->insertSubview(line, 0);
    EXPECT_EQ(bar->subviews().front(), line);
    EXPECT_EQ(bar->subviews().back(), centre);
    // The centre button covers 509 to 568 down the window and 128 to 192 across, and as the last
    // subview it takes the tap ahead of the item buttons.
    window->tapAt({ 160, 540 });
    EXPECT_EQ(centreTaps, 1);
    window->tapAt({ 300, 540 });
    EXPECT_EQ(tabs->selectedViewController(), b);
    EXPECT_EQ(bar->itemButton(0)->currentImage(), unselected);

    // A white cover put under the buttons stays under them when an item is replaced (a red mark).
    auto cover = std::make_shared<View>(Rect { 0, -1, 320, 50 });
    bar->insertSubviewAbove(cover, line);
    // Gives a view's place in the subview order, where a higher number is further in front.
    auto index = [&](const std::shared_ptr<View>& v) {
        const auto& views = bar->subviews();
        return std::find(views.begin(), views.end(), v) - views.begin();
    };
    // Establishes the order that replacing the item must keep; without it the checks below would
    // prove nothing.
    ASSERT_LT(index(cover), index(bar->itemButton(0)));
    b->setTabBarItem(std::make_shared<TabBarItem>("", fakeImage(), fakeImage()));
    EXPECT_LT(index(cover), index(bar->itemButton(0)));
    EXPECT_LT(index(cover), index(bar->itemButton(1)));
    EXPECT_EQ(bar->subviews().back(), centre);
}

// Allows the swipe when there is a screen to go back to and the top one is not blocked. It reads
// nav without checking it, so nav has to be set before the first gesture.
class SwipeRule : public GestureRecognizerDelegate {
public:
    std::shared_ptr<NavigationController> nav;
    std::shared_ptr<ViewController> blocked;
    bool gestureRecognizerShouldBegin(GestureRecognizer&) override
    {
        return nav->viewControllers().size() > 1 && nav->topViewController() != blocked;
    }
};

TEST_F(ControllerTest, InteractivePopAsksItsDelegate)
{
    auto a = make("A"), b = make("B"), video = make("Video");
    auto nav = std::make_shared<NavigationController>(a);
    auto rule = std::make_shared<SwipeRule>();
    rule->nav = nav;
    rule->blocked = video;
    nav->interactivePopGestureRecognizer()->setDelegate(rule);
    auto window = env.showWindow(nav);
    auto pop = nav->interactivePopGestureRecognizer();
    // pan() takes the starting point and the movements, and returns whether the gesture began.
    // With one screen on the stack, size() > 1 is false.
    EXPECT_FALSE(pop->pan({ 5, 300 }, { { 200, 0 } }));  // the root: never starts
    nav->pushViewController(b, false);
    EXPECT_TRUE(pop->pan({ 5, 300 }, { { 40, 0 } }));  // too short: stays
    EXPECT_EQ(nav->topViewController(), b);
    // Far enough to pop B. The clock is advanced so that the animated end of the pop is over
    // before the next push.
    EXPECT_TRUE(pop->pan({ 5, 300 }, { { 80, 0 }, { 200, 0 } }));
    env.advanceBy(seconds(1));
    EXPECT_EQ(nav->topViewController(), a);
    nav->pushViewController(video, false);
    // The stack is deep enough here, so it is the blocked top screen that makes the delegate
    // refuse, however long the movement.
    EXPECT_FALSE(pop->pan({ 5, 300 }, { { 300, 0 } }));
    EXPECT_EQ(nav->topViewController(), video);
}

// Gives the opposite answers to PortraitOnly, so a container's reply shows which screen it asked.
class Landscape : public ViewController {
public:
    bool shouldAutorotate() const override { return true; }
    unsigned supportedInterfaceOrientations() const override { return InterfaceOrientationMask::Landscape; }
};

class PortraitOnly : public ViewController {
public:
    bool shouldAutorotate() const override { return false; }
    unsigned supportedInterfaceOrientations() const override { return InterfaceOrientationMask::Portrait; }
};

TEST_F(ControllerTest, ContainersAskTheTopScreenAboutRotation)
{
    auto nav = std::make_shared<NavigationController>(std::make_shared<PortraitOnly>());
    auto tabs = std::make_shared<TabBarController>();
    tabs->setViewControllers({ nav });
    // The question passes from the tabs to the navigation controller and on to its top screen;
    // none of them is in a window.
    EXPECT_FALSE(tabs->shouldAutorotate());
    nav->pushViewController(std::make_shared<Landscape>(), false);
    EXPECT_TRUE(tabs->shouldAutorotate());
    EXPECT_EQ(tabs->supportedInterfaceOrientations(), InterfaceOrientationMask::Landscape);
}

TEST_F(ControllerTest, NavigationBarShowsTheTopItem)
{
    // Set before the navigation controller exists, because its bar picks the colour up from here.
    NavigationBar::appearance().barTintColor = Color::rgb(70, 210, 219);
    auto a = make("A"), b = make("B");
    a->setTitle("首页");
    auto nav = std::make_shared<NavigationController>(a);
    auto bar = nav->navigationBar();
    EXPECT_EQ(bar->barTintColor(), Color::rgb(70, 210, 219));
    bar->setTranslucent(false);
    bar->setShadowImage(fakeImage());
    bar->setBackgroundImage(fakeImage());
    TextAttributes titleAttributes = TextAttributes::withFont(Font::boldSystemFont(20));
    titleAttributes.foregroundColor = Color::whiteColor();
    bar->setTitleTextAttributes(titleAttributes);
    auto window = env.showWindow(nav);
    // With an opaque bar the screen starts below it: 64 + 603 makes up the full height of 667.
    EXPECT_EQ(a->view()->frame(), (Rect { 0, 64, 375, 603 }));
    EXPECT_EQ(bar->titleItemView()->debugText(), "首页");
    EXPECT_EQ(bar->backButton(), nullptr);

    auto title = std::make_shared<Label>(Rect { 0, 0, 200, 44 });
    b->navigationItem().setTitleView(title);
    int rightPresses = 0;
    b->navigationItem().setRightBarButtonItem(BarButtonItem::withTitle("发布", BarButtonItemStyle::Plain, [&](BarButtonItem&) { ++rightPresses; }));
    nav->pushViewController(b, false);
    EXPECT_EQ(bar->titleItemView(), title);
    // Centred in the width of 375: (375 - 200) / 2 = 87.5.
    EXPECT_EQ(title->frame(), (Rect { 87.5, 0, 200, 44 }));
    ASSERT_NE(bar->backButton(), nullptr);
    // The button carries the title of the screen it leads to, not of the one showing.
    EXPECT_EQ(bar->backButton()->currentTitle(), "首页");
    // A change to the showing screen's item reaches the bar at once, in both directions.
    b->navigationItem().setHidesBackButton(true);
    EXPECT_EQ(bar->backButton(), nullptr);
    b->navigationItem().setHidesBackButton(false);
    // Both points are worked out before any tap. Tapping back removes B, and with it the buttons
    // the points are taken from.
    Point back = bar->backButton()->convertPoint(bar->backButton()->bounds().center(), window.get());
    Point right = bar->subviews().back()->convertPoint({ 2, 2 }, window.get());
    // The right button goes first, while B is still showing; the back tap would take it away.
    window->tapAt(right);
    EXPECT_EQ(rightPresses, 1);
    window->tapAt(back);
    EXPECT_EQ(nav->topViewController(), a);
}

}
}

namespace vorlo::test {
namespace {

TEST_F(ControllerTest, ReplacingTheWindowRootSwapsWhatShows)
{
    auto login = make("Login"), home = make("Home");
    auto window = env.showWindow(std::make_shared<NavigationController>(login));
    auto tabs = std::make_shared<TabBarController>();
    tabs->setViewControllers({ std::make_shared<NavigationController>(home) });
    take();
    window->setRootViewController(tabs);
    // The old root has disappeared completely before the new one is loaded. The order is thus
    // unlike a push, which loads the new screen first.
    EXPECT_EQ(take(), (Log { "Login.viewWillDisappear", "Login.viewDidDisappear", "Home.viewDidLoad", "Home.viewWillAppear", "Home.viewDidAppear" }));
    EXPECT_EQ(window->subviews(), (std::vector<std::shared_ptr<View>> { tabs->view() }));
    EXPECT_EQ(tabs->view()->frame(), window->bounds());
}

// Notes the two layout calls in order, so a missing, repeated or reversed call changes the list.
class LayoutCounting : public ViewController {
public:
    std::vector<std::string> calls;
    void viewWillLayoutSubviews() override { calls.push_back("will"); }
    void viewDidLayoutSubviews() override { calls.push_back("did"); }
};

TEST_F(ControllerTest, ViewLayoutReachesItsController)
{
    auto screen = std::make_shared<LayoutCounting>();
    auto window = env.showWindow(screen);
    // Lets the layout from first showing the window finish; its calls are then cleared, so that
    // what follows comes from setNeedsLayout alone.
    env.runUntilIdle();
    screen->calls.clear();
    screen->view()->setNeedsLayout();
    // setNeedsLayout just marks the view. The layout happens when the environment runs its pending
    // work.
    env.runUntilIdle();
    EXPECT_EQ(screen->calls, (std::vector<std::string> { "will", "did" }));
}

// Marks the animated steps in the "will" entries alone; the "did" entries leave the flag out.
class ShowLog : public NavigationControllerDelegate {
public:
    std::vector<std::string> calls;
    void willShowViewController(NavigationController&, ViewController& c, bool animated) override
    {
        calls.push_back("will " + c.title() + (animated ? " animated" : ""));
    }
    void didShowViewController(NavigationController&, ViewController& c, bool) override { calls.push_back("did " + c.title()); }
};

TEST_F(ControllerTest, NavigationDelegateHearsEachShownScreen)
{
    auto a = make("A"), b = make("B");
    a->setTitle("a");
    b->setTitle("b");
    auto nav = std::make_shared<NavigationController>(a);
    auto delegate = std::make_shared<ShowLog>();
    nav->setDelegate(delegate);
    auto window = env.showWindow(nav);
    nav->pushViewController(b, true);
    // The first showing of A is not reported, although the delegate was set before the window
    // appeared. "did b" waits for the end of the animation.
    EXPECT_EQ(delegate->calls, (std::vector<std::string> { "will b animated" }));
    env.advanceBy(seconds(1));
    nav->popViewController(false);
    EXPECT_EQ(delegate->calls, (std::vector<std::string> { "will b animated", "did b", "will a", "did a" }));
}

TEST_F(ControllerTest, HiddenBarGivesTheScreenTheWholeHeight)
{
    auto a = make("A");
    auto nav = std::make_shared<NavigationController>(a);
    nav->navigationBar()->setTranslucent(false);
    auto window = env.showWindow(nav);
    EXPECT_EQ(a->view()->frame().y(), 64);
    nav->setNavigationBarHidden(true);
    // Hiding the bar lays the showing screen out again at once, from the top edge of the window.
    EXPECT_EQ(a->view()->frame(), window->bounds());
    auto custom = std::make_shared<View>(Rect { 0, 0, 44, 44 });
    a->navigationItem().setLeftBarButtonItem(BarButtonItem::withCustomView(custom));
    // The hidden bar still takes in the item's view, and places it 8 points from the left at its
    // own size.
    EXPECT_EQ(custom->superview(), nav->navigationBar());
    EXPECT_EQ(custom->frame(), (Rect { 8, 0, 44, 44 }));
}

}
}
