// ImStore: the messaging client's SQLite database (messages, conversations and a few client values,
// per signed-in account). Every statement is prepared with bound values. Calls may come from any
// thread; they are taken one at a time.
#pragma once

#include "platform/sdk/im/ImMessage.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

struct sqlite3;

namespace vorlo {

class ImStore {
public:
    struct ConversationKey {
        std::string chatter;
        ImConversationType type { ImConversationType::Chat };
    };

    ImStore() = default;
    ImStore(const ImStore&) = delete;
    ImStore& operator=(const ImStore&) = delete;
    ~ImStore();

    // Opens (creating when missing) the database file and its tables.
    bool open(const std::filesystem::path& file);
    void close();
    bool isOpen() const { return m_db != nullptr; }

    bool saveMessage(const std::string& owner, const ImMessage& message);
    std::shared_ptr<ImMessage> message(const std::string& owner, const std::string& messageId);
    // Up to `limit` messages older than `beforeMs` (all when it is 0 or less), oldest first.
    std::vector<std::shared_ptr<ImMessage>> messages(const std::string& owner, const ConversationKey& key,
        std::int64_t beforeMs, int limit);
    std::shared_ptr<ImMessage> latestMessage(const std::string& owner, const ConversationKey& key);
    int unreadCount(const std::string& owner, const ConversationKey& key);
    bool markAllRead(const std::string& owner, const ConversationKey& key);
    bool markRead(const std::string& owner, const std::string& messageId);
    bool markReadAcked(const std::string& owner, const std::string& messageId);
    // Messages still pending or delivering (the account signed out, or the app ended, before they
    // went) become failed, so that they can be sent again. Answers how many.
    int failUndelivered(const std::string& owner);
    bool updateExt(const std::string& owner, const std::string& messageId, const Json& ext);
    bool removeMessage(const std::string& owner, const std::string& messageId);
    bool removeMessages(const std::string& owner, const ConversationKey& key);

    bool saveConversation(const std::string& owner, const ConversationKey& key);
    bool removeConversation(const std::string& owner, const ConversationKey& key);
    std::vector<ConversationKey> conversations(const std::string& owner);

    std::optional<std::string> value(const std::string& key);
    bool setValue(const std::string& key, const std::string& value);
    bool removeValue(const std::string& key);

private:
    bool execute(const char* sql);

    std::recursive_mutex m_mutex;
    sqlite3* m_db { nullptr };
};

}
