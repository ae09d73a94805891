/*
 * Ties the messaging-client registration to the time the tab bar shows: loading and appearing take
 * a token, disappearing drops it, and a changed count ends in a yes or no for the application
 * delegate.
 */
#include "home/BaseTabViewController.h"

#include "core/shell/AppDelegate.h"
#include "platform/sdk/im/ImClient.h"

namespace vorlo {

void BaseTabViewController::viewDidLoad()
{
    TabBarController::viewDidLoad();
    registerNotifications();
}

// Also after a screen presented over the whole tab bar has gone, so that the mark keeps following
// the unread count.
void BaseTabViewController::viewWillAppear(bool animated)
{
    TabBarController::viewWillAppear(animated);
    registerNotifications();
}

void BaseTabViewController::viewWillDisappear(bool animated)
{
    TabBarController::viewWillDisappear(animated);
    unregisterNotifications();
}

void BaseTabViewController::registerNotifications()
{
    m_imDelegate.reset();
    // shared_from_this works only once a shared_ptr owns the controller, so this must not be
    // called from a constructor.
    auto self = std::dynamic_pointer_cast<BaseTabViewController>(shared_from_this());
    m_imDelegate = ImClient::shared()->addDelegate(std::static_pointer_cast<ImClientDelegate>(self));
}

void BaseTabViewController::unregisterNotifications()
{
    m_imDelegate.reset();
}

void BaseTabViewController::getUnreadMessage()
{
    int unread = ImClient::shared()->unreadMessagesCount();
    if (auto app = AppDelegate::shared())
        app->updateTabBarItem4BackgroundImage(unread > 0);
}

}
