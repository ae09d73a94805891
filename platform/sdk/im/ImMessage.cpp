/*
 * Builds messages for sending and turns them into and out of the JSON that peers exchange.
 * Outgoing and received messages derive their conversation differently: from the receiver in the
 * first case, from the sender or the group in the second. The client link starts empty in both,
 * and saving the extension dictionary fails until it is set.
 */
#include "platform/sdk/im/ImMessage.h"

#include "platform/foundation/JsonReaders.h"

#include "platform/sdk/im/ImClient.h"

namespace vorlo {

namespace {

// A missing key and a value that is not a string both read as empty, so fromWire() needs one
// emptiness check for either.
std::string textOf(const Json& object, const char* key)
{
    auto found = object.find(key);
    return found != object.end() && found->is_string() ? found->get<std::string>() : std::string {};
}

}

std::shared_ptr<ImMessage> ImMessage::make(const std::string& receiver, ImMessageBody body, bool isGroup)
{
    auto message = std::make_shared<ImMessage>();
    message->to = receiver;
    message->conversationChatter = receiver;
    message->isGroup = isGroup;
    message->conversationType = isGroup ? ImConversationType::GroupChat : ImConversationType::Chat;
    message->bodies.push_back(std::move(body));
    // The user's own message starts as read.
    message->isRead = true;
    return message;
}

bool ImMessage::saveExt() const
{
    auto client = m_client.lock();
    return client && client->updateMessageExt(*this);
}

// Sender, receiver and bodies are written even when empty; the other keys appear only when they
// hold something. A missing "chat_type" means a one-to-one chat, which is how fromWire() reads it.
Json ImMessage::toWire() const
{
    Json wire { { "from", from }, { "to", to }, { "bodies", Json::array() } };
    for (auto& body : bodies)
        wire["bodies"].push_back(body.toWire());
    if (ext.is_object())
        wire["ext"] = ext;
    if (!messageId.empty())
        wire["msg_id"] = messageId;
    if (timestamp)
        wire["timestamp"] = timestamp;
    if (isGroup)
        wire["chat_type"] = "groupchat";
    return wire;
}

std::shared_ptr<ImMessage> ImMessage::fromWire(const Json& wire)
{
    // Depth is checked before anything is copied out of the received value.
    if (!wire.is_object() || json::deeperThan(wire))
        return nullptr;
    auto message = std::make_shared<ImMessage>();
    message->from = textOf(wire, "from");
    message->to = textOf(wire, "to");
    message->messageId = textOf(wire, "msg_id");
    auto time = wire.find("timestamp");
    if (time != wire.end() && time->is_number_integer())
        message->timestamp = time->get<std::int64_t>();
    message->isGroup = textOf(wire, "chat_type") == "groupchat";
    auto bodies = wire.find("bodies");
    if (bodies != wire.end() && bodies->is_array()) {
        for (auto& entry : *bodies) {
            // An unknown body is skipped by itself: one known and one unknown body give a message
            // with one body, and the message is refused only when none remain.
            if (auto body = ImMessageBody::fromWire(entry))
                message->bodies.push_back(std::move(*body));
        }
    }
    auto ext = wire.find("ext");
    if (ext != wire.end() && ext->is_object())
        message->ext = *ext;
    if (message->from.empty() || message->to.empty() || message->bodies.empty())
        return nullptr;
    message->isIncoming = true;
    message->conversationType = message->isGroup ? ImConversationType::GroupChat : ImConversationType::Chat;
    // A reply must go back to the same conversation. From "amy" to group "g1" the chatter is "g1"
    // and "amy" becomes the group sender; in a one-to-one chat the chatter is "amy".
    message->conversationChatter = message->isGroup ? message->to : message->from;
    if (message->isGroup)
        message->groupSenderName = message->from;
    message->deliveryState = ImDeliveryState::Delivered;
    return message;
}

}
