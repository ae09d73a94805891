// NavigationController: a stack of screens under a navigation bar. Push, pop, pop to a screen or to
// the root and setting the stack move the screens in and out with the appear and disappear calls
// in the platform's order (the leaving screen's will, the coming one's will, then the leaving
// one's did and the coming one's did); animated steps end after transitionDuration on the run
// loop's clock. The interactive pop gesture pops the top screen when its delegate lets it begin.
#pragma once

#include "platform/ui/NavigationBar.h"
#include "platform/ui/PanGestureRecognizer.h"
#include "platform/ui/ViewController.h"

namespace vorlo {

class NavigationController;

struct NavigationControllerDelegate {
    virtual ~NavigationControllerDelegate() = default;
    virtual void willShowViewController(NavigationController&, ViewController&, bool /*animated*/) { }
    virtual void didShowViewController(NavigationController&, ViewController&, bool /*animated*/) { }
};

class NavigationController : public ViewController {
public:
    static constexpr double transitionDuration = 0.35;

    explicit NavigationController(std::shared_ptr<ViewController> root = nullptr);

    const std::vector<std::shared_ptr<ViewController>>& viewControllers() const { return m_stack; }
    void setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers, bool animated = false);
    std::shared_ptr<ViewController> topViewController() const { return m_stack.empty() ? nullptr : m_stack.back(); }
    // The top screen, or what it presents.
    std::shared_ptr<ViewController> visibleViewController() const;

    void pushViewController(std::shared_ptr<ViewController> controller, bool animated);
    std::shared_ptr<ViewController> popViewController(bool animated);
    std::vector<std::shared_ptr<ViewController>> popToViewController(const std::shared_ptr<ViewController>& controller, bool animated);
    std::vector<std::shared_ptr<ViewController>> popToRootViewController(bool animated);

    const std::shared_ptr<NavigationBar>& navigationBar() const { return m_navigationBar; }
    bool isNavigationBarHidden() const { return m_navigationBar->isHidden(); }
    void setNavigationBarHidden(bool hidden, bool animated = false);

    // The swipe-back gesture on the controller's view; enabled, it pops the top screen when a pan
    // from the left edge ends a third of the way across (or fast to the right).
    const std::shared_ptr<PanGestureRecognizer>& interactivePopGestureRecognizer() const { return m_popGesture; }

    std::shared_ptr<NavigationControllerDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<NavigationControllerDelegate> delegate) { m_delegate = std::move(delegate); }

    // The top screen decides about rotation.
    bool shouldAutorotate() const override;
    unsigned supportedInterfaceOrientations() const override;

    void loadView() override;
    void viewDidLayoutSubviews() override;

protected:
    std::vector<std::shared_ptr<ViewController>> childrenForAppearance() const override;

private:
    void transition(const std::shared_ptr<ViewController>& from, const std::shared_ptr<ViewController>& to, bool animated,
        std::vector<std::shared_ptr<ViewController>> removed);
    void leave(const std::vector<std::shared_ptr<ViewController>>& dropped);
    Rect contentFrame() const;
    void updateBar();
    void updateTabBarVisibility();
    void handlePopGesture(GestureRecognizer& gesture);

    std::vector<std::shared_ptr<ViewController>> m_stack;
    std::shared_ptr<NavigationBar> m_navigationBar;
    std::shared_ptr<PanGestureRecognizer> m_popGesture { std::make_shared<PanGestureRecognizer>() };
    std::weak_ptr<NavigationControllerDelegate> m_delegate;
    bool m_hidingTabBar { false };
};

}
