// BaseTabViewController: the main tab bar. While it shows it listens to the messaging client and
// marks the person-centre tab red while chat messages are unread.
#pragma once

#include "platform/sdk/im/ImClientDelegate.h"
#include "platform/sdk/im/ImDelegateToken.h"
#include "platform/ui/TabBarController.h"

namespace vorlo {

class BaseTabViewController : public TabBarController, public ImClientDelegate {
public:
    BaseTabViewController() = default;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // Listens to the messaging client, once: an earlier registration goes first.
    void registerNotifications();
    void unregisterNotifications();
    bool isListening() const { return m_imDelegate.isActive(); }

    void didUnreadMessagesCountChanged() override { getUnreadMessage(); }
    // The person-centre tab red while the conversations hold unread messages.
    void getUnreadMessage();

private:
    ImDelegateToken m_imDelegate;
};

}
