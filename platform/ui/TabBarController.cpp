#include "platform/ui/TabBarController.h"

#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

#include <utility>

namespace vorlo {

TabBarController::TabBarController()
{
    Size screen = Screen::main().size();
    m_tabBar = std::make_shared<TabBar>(Rect { 0, screen.height - TabBar::height, screen.width, TabBar::height });
    m_tabBar->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleTopMargin);
}

void TabBarController::loadView()
{
    auto view = std::make_shared<View>(Screen::main().bounds());
    setView(view);
    view->addSubview(m_tabBar);
    std::weak_ptr<ViewController> weak = weak_from_this();
    m_tabBar->onSelectItem = [weak](std::size_t index) {
        if (auto tabs = std::static_pointer_cast<TabBarController>(weak.lock()))
            tabs->userSelect(index);
    };
    if (m_selected)
        show(*m_selected);
}

void TabBarController::setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers, bool)
{
    auto previous = selectedViewController();
    bool visible = isVisible();
    if (previous && visible)
        previous->beginAppearanceTransition(false, false);
    if (previous && previous->isViewLoaded())
        previous->view()->removeFromSuperview();
    if (previous && visible)
        previous->endAppearanceTransition();
    for (auto& old : m_controllers)
        old->removeFromParentViewController();
    m_controllers = std::move(controllers);
    for (auto& controller : m_controllers)
        addChildViewController(controller);
    m_selected.reset();
    tabBarItemsDidChange();
    if (!m_controllers.empty())
        setSelectedIndex(0);
}

void TabBarController::tabBarItemsDidChange()
{
    std::vector<std::shared_ptr<TabBarItem>> items;
    for (auto& controller : m_controllers)
        items.push_back(controller->tabBarItem());
    m_tabBar->setItems(std::move(items));
    m_tabBar->setSelectedIndex(m_selected);
}

std::shared_ptr<ViewController> TabBarController::selectedViewController() const
{
    return m_selected ? m_controllers[*m_selected] : nullptr;
}

void TabBarController::setSelectedViewController(const std::shared_ptr<ViewController>& controller)
{
    for (std::size_t i = 0; i < m_controllers.size(); ++i) {
        if (m_controllers[i] == controller)
            setSelectedIndex(i);
    }
}

void TabBarController::setSelectedIndex(std::size_t index)
{
    if (m_switching) {
        m_pendingSelection = index;
        return;
    }
    if (index >= m_controllers.size() || m_selected == index)
        return;
    m_switching = true;
    auto from = selectedViewController();
    auto to = m_controllers[index];
    bool visible = isVisible();
    if (isViewLoaded())
        to->view();
    if (visible)
        to->beginAppearanceTransition(true, false);
    if (from && visible)
        from->beginAppearanceTransition(false, false);
    if (from && from->isViewLoaded())
        from->view()->removeFromSuperview();
    m_selected = index;
    m_tabBar->setSelectedIndex(index);
    if (isViewLoaded())
        show(index);
    if (from && visible)
        from->endAppearanceTransition();
    if (visible)
        to->endAppearanceTransition();
    m_switching = false;
    if (auto pending = std::exchange(m_pendingSelection, std::nullopt))
        setSelectedIndex(*pending);
}

void TabBarController::show(std::size_t index)
{
    auto controller = m_controllers[index];
    auto content = controller->view();
    content->setFrame(view()->bounds());
    content->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    view()->insertSubviewBelow(content, m_tabBar);
}

void TabBarController::userSelect(std::size_t index)
{
    auto controller = m_controllers[index];
    auto keep = shared_from_this();
    if (auto d = delegate(); d && !d->shouldSelectViewController(*this, *controller))
        return;
    if (m_selected == index) {
        if (auto navigation = std::dynamic_pointer_cast<NavigationController>(controller))
            navigation->popToRootViewController(true);
    } else {
        setSelectedIndex(index);
    }
    if (auto d = delegate())
        d->didSelectViewController(*this, *controller);
}

std::vector<std::shared_ptr<ViewController>> TabBarController::childrenForAppearance() const
{
    if (auto selected = selectedViewController())
        return { selected };
    return {};
}

bool TabBarController::shouldAutorotate() const
{
    auto selected = selectedViewController();
    return selected ? selected->shouldAutorotate() : ViewController::shouldAutorotate();
}

unsigned TabBarController::supportedInterfaceOrientations() const
{
    auto selected = selectedViewController();
    return selected ? selected->supportedInterfaceOrientations() : ViewController::supportedInterfaceOrientations();
}

}
