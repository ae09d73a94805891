/*
 * Reads and changes the stored messages of one conversation through the client, which holds the
 * database. Every operation first locks a weak pointer to that client, so a conversation that
 * outlives it answers null, zero, false or an empty list. Messages read from the store pass
 * through the client's adopt before a caller gets them. Changes go to the store first, then to the
 * live messages, and last to the unread announcement, which is made only when an unread message
 * was affected.
 */
#include "platform/sdk/im/ImConversation.h"

#include "platform/sdk/im/ImClient.h"

namespace vorlo {

ImConversation::ImConversation(std::weak_ptr<ImClient> client, std::string chatter, ImConversationType type)
    : m_client(std::move(client))
    , m_chatter(std::move(chatter))
    , m_type(type)
{
}

std::shared_ptr<ImMessage> ImConversation::latestMessage() const
{
    auto client = m_client.lock();
    if (!client)
        return nullptr;
    auto latest = client->store().latestMessage(client->owner(), { m_chatter, m_type });
    return latest ? client->adopt(latest) : nullptr;
}

int ImConversation::unreadMessagesCount() const
{
    auto client = m_client.lock();
    return client ? client->store().unreadCount(client->owner(), { m_chatter, m_type }) : 0;
}

bool ImConversation::markAllMessagesAsRead(bool read)
{
    auto client = m_client.lock();
    // Messages can only be turned read here: passing false for read changes nothing and returns
    // false.
    if (!client || !read)
        return false;
    // Counted before the store is changed, since afterwards the unread messages could no longer be
    // told; 3 unread give one announcement, 0 give none.
    int before = unreadMessagesCount();
    if (!client->store().markAllRead(client->owner(), { m_chatter, m_type }))
        return false;
    client->markLiveRead(m_chatter, m_type);
    if (before > 0)
        client->unreadChanged();
    return true;
}

bool ImConversation::markMessageWithId(const std::string& messageId, bool read)
{
    auto client = m_client.lock();
    auto message = loadMessageWithId(messageId);
    if (!client || !message || !read)
        return false;
    bool wasUnread = !message->isRead && message->isIncoming;
    client->store().markRead(client->owner(), messageId);
    // The capture keeps the message alive until the change runs; called from another thread, this
    // can return before isRead is set.
    client->onMainLoop([message](ImClient&) { message->isRead = true; });
    if (wasUnread)
        client->unreadChanged();
    return true;
}

std::vector<std::shared_ptr<ImMessage>> ImConversation::loadMessages(int count, std::int64_t beforeMs) const
{
    auto client = m_client.lock();
    if (!client || count < 0)
        return {};
    return client->adopt(client->store().messages(client->owner(), { m_chatter, m_type }, beforeMs, count));
}

std::shared_ptr<ImMessage> ImConversation::loadMessageWithId(const std::string& messageId) const
{
    auto client = m_client.lock();
    if (!client)
        return nullptr;
    auto message = client->store().message(client->owner(), messageId);
    // The store is asked by account and id alone, so this check stops marking or removing by id
    // from reaching another conversation's message.
    if (!message || message->conversationChatter != m_chatter || message->conversationType != m_type)
        return nullptr;
    return client->adopt(message);
}

bool ImConversation::removeMessage(const std::shared_ptr<ImMessage>& message)
{
    return message && removeMessageWithId(message->messageId);
}

bool ImConversation::removeMessageWithId(const std::string& messageId)
{
    auto client = m_client.lock();
    auto message = loadMessageWithId(messageId);
    if (!client || !message)
        return false;
    // Only incoming messages count as unread, so removing an outgoing one announces nothing.
    bool wasUnread = !message->isRead && message->isIncoming;
    client->store().removeMessage(client->owner(), messageId);
    client->forgetLive(messageId);
    if (wasUnread)
        client->unreadChanged();
    return true;
}

bool ImConversation::removeAllMessages()
{
    auto client = m_client.lock();
    if (!client)
        return false;
    int unread = unreadMessagesCount();
    bool removed = client->store().removeMessages(client->owner(), { m_chatter, m_type });
    client->forgetLive(m_chatter, m_type);
    if (unread > 0)
        client->unreadChanged();
    return removed;
}

}
