/*
 * Finds the view or window a popup should be placed on. topView and appWindow give null once
 * ScreenScope reports the screen as left, so callers must handle null; appRootViewController and
 * firstWindow skip that check.
 */
#include "widgets/popups/PopupHost.h"

#include "platform/ui/Application.h"
#include "platform/ui/ScreenScope.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

namespace vorlo {

std::shared_ptr<ViewController> PopupHost::appRootViewController()
{
    auto window = Application::shared().keyWindow();
    if (!window)
        return nullptr;
    auto top = window->rootViewController();
    // Follows the chain of presented screens to its end, since a presented screen covers the one
    // below.
    while (top && top->presentedViewController())
        top = top->presentedViewController();
    return top;
}

std::shared_ptr<View> PopupHost::topView()
{
    if (ScreenScope::isLeft())
        return nullptr;
    auto top = appRootViewController();
    return top ? top->view() : nullptr;
}

std::shared_ptr<Window> PopupHost::appWindow()
{
    if (ScreenScope::isLeft())
        return nullptr;
    return Application::shared().keyWindow();
}

std::shared_ptr<Window> PopupHost::firstWindow()
{
    auto windows = Application::shared().windows();
    return windows.empty() ? nullptr : windows.front();
}

}
