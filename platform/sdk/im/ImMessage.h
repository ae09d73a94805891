// ImMessage: one message of the messaging client: its ids, sender and receiver, conversation,
// timestamp (milliseconds since 1970), read and read-acknowledged flags, delivery state, bodies and
// extension dictionary. Messages are shared: the client's store hands out the object it keeps, so a
// change it makes (a delivery, a download) shows in every holder. Main loop only.
#pragma once

#include "platform/foundation/Json.h"
#include "platform/sdk/im/ImMessageBody.h"
#include "platform/sdk/im/ImTypes.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vorlo {

class ImClient;

class ImMessage {
public:
    std::string messageId;
    std::string from;
    std::string to;
    std::string conversationChatter;
    ImConversationType conversationType { ImConversationType::Chat };
    bool isGroup { false };
    std::string groupSenderName;
    std::int64_t timestamp { 0 };
    bool isRead { false };
    bool isReadAcked { false };
    bool isIncoming { false };
    bool requireEncryption { false };
    ImDeliveryState deliveryState { ImDeliveryState::Pending };
    std::vector<ImMessageBody> bodies;
    Json ext; // an object, or null when the message has none

    // A new outgoing message to `receiver` with one body (sender, id and time are set on sending).
    static std::shared_ptr<ImMessage> make(const std::string& receiver, ImMessageBody body, bool isGroup = false);

    const ImMessageBody* firstBody() const { return bodies.empty() ? nullptr : &bodies.front(); }

    // Saves the extension dictionary to the client's local store; false when the message is not
    // stored there (or the client is gone).
    bool saveExt() const;

    // The message as peers receive it: {"from", "to", "bodies", "ext"} (and its id and time).
    Json toWire() const;
    // A received message; none when it has no sender, no receiver or no known body.
    static std::shared_ptr<ImMessage> fromWire(const Json& wire);

private:
    friend class ImClient;
    std::weak_ptr<ImClient> m_client;
};

}
