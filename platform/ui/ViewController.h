// ViewController: one screen. It loads its view on first use (from its nib's builder or as a plain
// view), gets the appear and disappear calls in the platform's order from the window, the
// navigation and tab bar controllers and from presenting, carries the navigation item and tab bar
// item the bars show, and presents and dismisses other screens.
//
//     class NoticeListViewController : public BaseViewController {
//         void viewDidLoad() override { BaseViewController::viewDidLoad(); ... }
//     };
#pragma once

#include "platform/ui/InterfaceOrientation.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Responder.h"
#include "platform/ui/TabBarItem.h"
#include "platform/ui/View.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vorlo {

class NavigationController;
class TabBarController;

// How a presented screen comes in: sliding up from the bottom, or fading in over the presenter.
enum class ModalTransitionStyle { CoverVertical, CrossDissolve };
// What a presented screen covers: the whole window, its presenter's view removed (full screen), or
// the window with the presenter's view kept beneath it, which neither disappears nor appears again
// (over full screen: a panel with a see-through background).
enum class ModalPresentationStyle { FullScreen, OverFullScreen };

class ViewController : public Responder, public std::enable_shared_from_this<ViewController> {
public:
    // Seconds that an animated present or dismiss takes on the run loop's clock.
    static constexpr double presentationDuration = 0.4;

    explicit ViewController(std::string nibName = {});
    ViewController(const ViewController&) = delete;
    ViewController& operator=(const ViewController&) = delete;
    ~ViewController() override;

    // The view, loaded (loadView, then viewDidLoad) on first use.
    std::shared_ptr<View> view();
    bool isViewLoaded() const { return m_view != nullptr; }
    void setView(std::shared_ptr<View> view);
    const std::string& nibName() const { return m_nibName; }

    const std::string& title() const { return m_title; }
    // Also the navigation item's and the tab bar item's title.
    void setTitle(std::string title);
    NavigationItem& navigationItem();
    std::shared_ptr<TabBarItem> tabBarItem();
    void setTabBarItem(std::shared_ptr<TabBarItem> item);
    bool hidesBottomBarWhenPushed() const { return m_hidesBottomBarWhenPushed; }
    void setHidesBottomBarWhenPushed(bool hides) { m_hidesBottomBarWhenPushed = hides; }

    // Containment.
    std::shared_ptr<ViewController> parentViewController() const { return m_parent.lock(); }
    const std::vector<std::shared_ptr<ViewController>>& childViewControllers() const { return m_children; }
    void addChildViewController(std::shared_ptr<ViewController> child);
    void removeFromParentViewController();
    virtual void willMoveToParentViewController(ViewController* /*parent*/) { }
    virtual void didMoveToParentViewController(ViewController* /*parent*/) { }
    // The nearest navigation or tab bar controller above this screen.
    std::shared_ptr<NavigationController> navigationController() const;
    std::shared_ptr<TabBarController> tabBarController() const;

    // Presenting: the screen covers the window; the completion runs when the transition ends.
    void presentViewController(std::shared_ptr<ViewController> controller, bool animated, std::function<void()> completion = {});
    // Dismisses what this screen (or its container) presented, with everything above it; called on
    // a presented screen, dismisses that screen. A dismiss is refused (its completion never runs)
    // when it comes from a screen that has been left, or when what it would dismiss is already
    // being dismissed.
    void dismissViewController(bool animated, std::function<void()> completion = {});
    std::shared_ptr<ViewController> presentedViewController() const;
    std::shared_ptr<ViewController> presentingViewController() const;
    ModalTransitionStyle modalTransitionStyle() const { return m_modalTransitionStyle; }
    void setModalTransitionStyle(ModalTransitionStyle style) { m_modalTransitionStyle = style; }
    ModalPresentationStyle modalPresentationStyle() const { return m_modalPresentationStyle; }
    void setModalPresentationStyle(ModalPresentationStyle style) { m_modalPresentationStyle = style; }

    virtual bool shouldAutorotate() const { return true; }
    virtual unsigned supportedInterfaceOrientations() const { return InterfaceOrientationMask::AllButUpsideDown; }
    virtual InterfaceOrientation preferredInterfaceOrientationForPresentation() const { return InterfaceOrientation::Portrait; }

    // The life-cycle calls that screens override (the base does nothing).
    virtual void loadView();
    virtual void viewDidLoad() { }
    virtual void viewWillAppear(bool /*animated*/) { }
    virtual void viewDidAppear(bool /*animated*/) { }
    virtual void viewWillDisappear(bool /*animated*/) { }
    virtual void viewDidDisappear(bool /*animated*/) { }
    virtual void viewWillLayoutSubviews() { }
    virtual void viewDidLayoutSubviews() { }
    virtual void didReceiveMemoryWarning() { }

    // Appearance as containers drive it: a begin (will) and its end (did); repeated or unbalanced
    // calls are ignored, and each is passed on to the children that show.
    void beginAppearanceTransition(bool appearing, bool animated);
    void endAppearanceTransition();
    bool isVisible() const { return m_appearance == Appearance::Appeared; }

    // Whether the screen has been left: dropped from its navigation stack (from the moment it was
    // dropped, before any transition ends), taken out of its parent, dismissed (from the moment the
    // dismiss starts), or gone from the window with no parent and no presenter (its window's root
    // replaced, whether or not it presented a screen). A screen inside one that has been left has been left
    // too. Showing it again clears the mark.
    bool hasBeenLeft() const;
    // Takes this screen, a window's root that the window lets go, out of its window: what it
    // presents goes with it at once (its views leave the window, without a transition), and it and
    // they have been left.
    void leaveWindow();

    Responder* nextResponder() const override;

protected:
    // The children whose appearance follows this screen's: by default those whose view is inside
    // this screen's view.
    virtual std::vector<std::shared_ptr<ViewController>> childrenForAppearance() const;
    // Runs `finish` now, or after `duration` on the clock when animated. A transition still pending
    // on this controller finishes first.
    void runTransition(bool animated, double duration, std::function<void()> finish);
    void finishPendingTransition();
    // Marks `controller` left from now (a container that drops it).
    static void markLeft(ViewController& controller) { controller.m_left = true; }

private:
    enum class Appearance { Disappeared, Appearing, Appeared, Disappearing };

    std::shared_ptr<ViewController> rootAncestor();
    std::shared_ptr<ViewController> rootAncestor() const;

    std::string m_nibName;
    std::string m_title;
    std::shared_ptr<View> m_view;
    std::unique_ptr<NavigationItem> m_navigationItem;
    std::shared_ptr<TabBarItem> m_tabBarItem;
    bool m_hidesBottomBarWhenPushed { false };
    ModalTransitionStyle m_modalTransitionStyle { ModalTransitionStyle::CoverVertical };
    ModalPresentationStyle m_modalPresentationStyle { ModalPresentationStyle::FullScreen };
    std::weak_ptr<ViewController> m_parent;
    std::vector<std::shared_ptr<ViewController>> m_children;
    std::shared_ptr<ViewController> m_presented;
    std::weak_ptr<ViewController> m_presenting;
    Appearance m_appearance { Appearance::Disappeared };
    bool m_transitionAnimated { false };
    bool m_left { false };
    // This screen's presented chain is being dismissed (the transition has not ended).
    bool m_dismissing { false };
    std::function<void()> m_pendingFinish;
    RunLoop::TaskId m_pendingTask { 0 };
};

}
