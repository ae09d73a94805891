// TabBarController: screens side by side behind a tab bar; one is selected and shows. A tap on a
// tab asks the delegate first; switching runs the appear and disappear calls (the coming screen's
// will, the leaving one's will, the leaving one's did, the coming one's did). Tapping the selected
// tab of a navigation controller pops it to its root.
#pragma once

#include "platform/ui/TabBar.h"
#include "platform/ui/ViewController.h"

#include <optional>

namespace vorlo {

class TabBarController;

struct TabBarControllerDelegate {
    virtual ~TabBarControllerDelegate() = default;
    virtual bool shouldSelectViewController(TabBarController&, ViewController&) { return true; }
    virtual void didSelectViewController(TabBarController&, ViewController&) { }
};

class TabBarController : public ViewController {
public:
    TabBarController();

    const std::vector<std::shared_ptr<ViewController>>& viewControllers() const { return m_controllers; }
    void setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers, bool animated = false);
    std::optional<std::size_t> selectedIndex() const { return m_selected; }
    // Set by code: no delegate question.
    void setSelectedIndex(std::size_t index);
    std::shared_ptr<ViewController> selectedViewController() const;
    void setSelectedViewController(const std::shared_ptr<ViewController>& controller);

    const std::shared_ptr<TabBar>& tabBar() const { return m_tabBar; }
    std::shared_ptr<TabBarControllerDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<TabBarControllerDelegate> delegate) { m_delegate = std::move(delegate); }

    // The tab items changed (a screen was given a new item): the bar shows them again.
    void tabBarItemsDidChange();

    bool shouldAutorotate() const override;
    unsigned supportedInterfaceOrientations() const override;
    void loadView() override;

protected:
    std::vector<std::shared_ptr<ViewController>> childrenForAppearance() const override;

private:
    void userSelect(std::size_t index);
    void show(std::size_t index);

    std::vector<std::shared_ptr<ViewController>> m_controllers;
    std::optional<std::size_t> m_selected;
    // A selection asked for while a switch is running (by an appearance call) waits for its end.
    bool m_switching { false };
    std::optional<std::size_t> m_pendingSelection;
    std::shared_ptr<TabBar> m_tabBar;
    std::weak_ptr<TabBarControllerDelegate> m_delegate;
};

}
