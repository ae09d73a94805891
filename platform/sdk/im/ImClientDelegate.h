// ImClientDelegate: what the messaging client tells the screens that registered with it, always on
// the main loop. Every call is optional.
#pragma once

#include "platform/foundation/Json.h"
#include "platform/sdk/im/ImMessage.h"
#include "platform/sdk/im/ImTypes.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vorlo {

struct ImClientDelegate {
    virtual ~ImClientDelegate() = default;

    // Chat events.
    virtual void didSendMessage(const std::shared_ptr<ImMessage>& /*message*/, const std::optional<ImError>& /*error*/) { }
    virtual void didReceiveServerAnswer(const std::string& /*messageId*/, const std::string& /*chatter*/,
        const std::optional<ImError>& /*error*/) { }
    virtual void didReceiveMessage(const std::shared_ptr<ImMessage>& /*message*/) { }
    virtual void didReceiveCmdMessage(const std::shared_ptr<ImMessage>& /*message*/) { }
    virtual void didReceiveReadReceipt(const ImReadReceipt& /*receipt*/) { }
    virtual void didChangeAttachmentStatus(const std::shared_ptr<ImMessage>& /*message*/,
        const std::optional<ImError>& /*error*/) { }
    virtual void didFetchAttachmentProgress(const std::shared_ptr<ImMessage>& /*message*/, double /*progress*/) { }
    virtual void didReceiveOfflineMessages(const std::vector<std::shared_ptr<ImMessage>>& /*messages*/) { }
    virtual void didFinishReceivingOfflineMessages() { }
    virtual void didUnreadMessagesCountChanged() { }
    virtual void didUpdateConversationList() { }

    // Device and account events.
    virtual void didAutoLogin(const Json& /*loginInfo*/, const std::optional<ImError>& /*error*/) { }
    virtual void didLoginFromOtherDevice() { }
    virtual void didRemoveFromServer() { }
    virtual void didInterruptRecording() { }
    virtual void didProximitySensorChanged(bool /*isCloseToUser*/) { }
};

}
