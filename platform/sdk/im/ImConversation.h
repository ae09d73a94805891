// ImConversation: the messages exchanged with one chatter (a peer's messaging name, or a group id),
// as the client's store holds them: the latest message, the unread count, read marking, paged loading
// and removal. Made by the client on demand. Main loop only.
#pragma once

#include "platform/sdk/im/ImMessage.h"
#include "platform/sdk/im/ImTypes.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vorlo {

class ImClient;

class ImConversation {
public:
    ImConversation(std::weak_ptr<ImClient> client, std::string chatter, ImConversationType type);
    ImConversation(const ImConversation&) = delete;
    ImConversation& operator=(const ImConversation&) = delete;

    const std::string& chatter() const { return m_chatter; }
    ImConversationType conversationType() const { return m_type; }
    bool isGroup() const { return m_type == ImConversationType::GroupChat; }

    // None for a conversation without messages.
    std::shared_ptr<ImMessage> latestMessage() const;
    int unreadMessagesCount() const;
    // Marks every message read; the client's unread-count callback follows when it changed.
    bool markAllMessagesAsRead(bool read = true);
    bool markMessageWithId(const std::string& messageId, bool read);

    // Up to `count` messages older than `beforeMs` (every message when it is 0), oldest first.
    std::vector<std::shared_ptr<ImMessage>> loadMessages(int count, std::int64_t beforeMs) const;
    std::shared_ptr<ImMessage> loadMessageWithId(const std::string& messageId) const;

    bool removeMessage(const std::shared_ptr<ImMessage>& message);
    bool removeMessageWithId(const std::string& messageId);
    bool removeAllMessages();

private:
    std::weak_ptr<ImClient> m_client;
    std::string m_chatter;
    ImConversationType m_type;
};

}
