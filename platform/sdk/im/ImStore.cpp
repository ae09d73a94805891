/*
 * Keeps messages, conversations and client values in one SQLite database. Each public call takes
 * the mutex, prepares a statement, binds its values in the order of the question marks and steps
 * it. Message and conversation rows belong to an owner, so several accounts can share the file.
 * The mutex must allow the same thread to lock it again, because open() calls close() and
 * latestMessage() calls messages() while holding it. Without an open database writes return false
 * and reads find nothing.
 */
#include "platform/sdk/im/ImStore.h"

#include "platform/foundation/JsonReaders.h"
#include "platform/foundation/Log.h"

#include <sqlite3.h>

namespace vorlo {

namespace {

// One prepared statement, finalised when it goes out of scope. Values are only ever bound.
class Statement {
public:
    // A null database or a failed prepare leaves the statement null; binding then does nothing and
    // row() and run() return false, so callers need no check of their own.
    Statement(sqlite3* db, const char* sql)
    {
        if (db && sqlite3_prepare_v2(db, sql, -1, &m_statement, nullptr) != SQLITE_OK) {
            Log::error("ImStore", std::string("prepare failed: ") + sqlite3_errmsg(db));
            m_statement = nullptr;
        }
    }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    ~Statement() { sqlite3_finalize(m_statement); }

    bool ok() const { return m_statement != nullptr; }
    Statement& bind(const std::string& text)
    {
        // Parameters count from 1, hence the increment first. SQLITE_TRANSIENT makes SQLite copy
        // the text, which is needed because callers bind temporaries that are gone before the
        // statement is stepped.
        if (m_statement)
            sqlite3_bind_text(m_statement, ++m_index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Statement& bind(std::int64_t number)
    {
        if (m_statement)
            sqlite3_bind_int64(m_statement, ++m_index, number);
        return *this;
    }
    // Fills two question marks, the chatter and then the type, so the SQL must name them side by
    // side in that order.
    Statement& bind(const ImStore::ConversationKey& key) { return bind(key.chatter).bind(static_cast<std::int64_t>(key.type)); }

    // Each call moves to the next row. An error also gives false, so a reading loop ends there
    // with the rows it has.
    bool row() { return m_statement && sqlite3_step(m_statement) == SQLITE_ROW; }
    // For statements that return no rows. Success means the statement ran, even if it matched
    // nothing.
    bool run() { return m_statement && sqlite3_step(m_statement) == SQLITE_DONE; }
    std::string text(int column) const
    {
        // The text is fetched before its byte count so that the count is for the UTF-8 form. It is
        // copied because the pointer is valid only until the next step; SQL NULL becomes an empty
        // string.
        auto* value = reinterpret_cast<const char*>(sqlite3_column_text(m_statement, column));
        return value ? std::string(value, static_cast<std::size_t>(sqlite3_column_bytes(m_statement, column))) : std::string {};
    }
    std::int64_t integer(int column) const { return sqlite3_column_int64(m_statement, column); }

private:
    sqlite3_stmt* m_statement { nullptr };
    int m_index { 0 };
};

// Runs on every open, and IF NOT EXISTS keeps existing data. It does not alter a table that is
// already there, so a new column needs a step of its own. The index follows the filter and order
// used by messages().
constexpr const char* kSchema = R"(
CREATE TABLE IF NOT EXISTS messages (
  owner TEXT NOT NULL, id TEXT NOT NULL, chatter TEXT NOT NULL, type INTEGER NOT NULL,
  from_name TEXT, to_name TEXT, group_sender TEXT, timestamp INTEGER NOT NULL,
  incoming INTEGER NOT NULL, is_read INTEGER NOT NULL, is_read_acked INTEGER NOT NULL,
  state INTEGER NOT NULL, encrypted INTEGER NOT NULL, bodies TEXT NOT NULL, ext TEXT,
  PRIMARY KEY (owner, id));
CREATE INDEX IF NOT EXISTS messages_by_conversation ON messages (owner, chatter, type, timestamp);
CREATE TABLE IF NOT EXISTS conversations (
  owner TEXT NOT NULL, chatter TEXT NOT NULL, type INTEGER NOT NULL, PRIMARY KEY (owner, chatter, type));
CREATE TABLE IF NOT EXISTS client_values (key TEXT PRIMARY KEY, value TEXT NOT NULL);
)";

// messageFromRow() reads these by position, from id at 0 to ext at 13, so both must change
// together.
constexpr const char* kMessageColumns = "id, chatter, type, from_name, to_name, group_sender, timestamp, incoming, is_read, "
                                        "is_read_acked, state, encrypted, bodies, ext";

std::shared_ptr<ImMessage> messageFromRow(const Statement& row)
{
    auto message = std::make_shared<ImMessage>();
    message->messageId = row.text(0);
    message->conversationChatter = row.text(1);
    message->conversationType = row.integer(2) == 1 ? ImConversationType::GroupChat : ImConversationType::Chat;
    message->isGroup = message->conversationType == ImConversationType::GroupChat;
    message->from = row.text(3);
    message->to = row.text(4);
    message->groupSenderName = row.text(5);
    message->timestamp = row.integer(6);
    message->isIncoming = row.integer(7) != 0;
    message->isRead = row.integer(8) != 0;
    message->isReadAcked = row.integer(9) != 0;
    auto state = row.integer(10);
    // A number outside 0 to 3 gives Failed, so the cast cannot make a state without a name.
    message->deliveryState = state >= 0 && state <= 3 ? static_cast<ImDeliveryState>(state) : ImDeliveryState::Failed;
    message->requireEncryption = row.integer(11) != 0;
    Json bodies = json::parse(row.text(12));
    if (bodies.is_array()) {
        for (auto& entry : bodies) {
            // A body that cannot be read is skipped and the message keeps the others.
            if (auto body = ImMessageBody::fromStore(entry))
                message->bodies.push_back(std::move(*body));
        }
    }
    Json ext = json::parse(row.text(13));
    message->ext = ext.is_object() ? ext : Json(nullptr);
    return message;
}

// The stored text of a value; one nested deeper than the readers take is stored as nothing.
std::string dump(const Json& value)
{
    if (json::deeperThan(value))
        return {};
    // Invalid UTF-8 is written with replacement characters; the library's default would throw an
    // exception here.
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}

ImStore::~ImStore()
{
    close();
}

bool ImStore::open(const std::filesystem::path& file)
{
    std::lock_guard lock(m_mutex);
    // Lets the store be reopened on another file without leaking the first handle.
    close();
    std::error_code ignored;
    // A failure here is not reported by itself; opening the file then fails instead.
    std::filesystem::create_directories(file.parent_path(), ignored);
    if (sqlite3_open(file.string().c_str(), &m_db) != SQLITE_OK) {
        Log::error("ImStore", "cannot open the message database");
        // SQLite usually hands out a handle even when opening fails, and it has to be closed as
        // well.
        close();
        return false;
    }
    // SQLite reads the file late, so one that is not a database may open without complaint and be
    // refused at this step.
    if (!execute("PRAGMA journal_mode=WAL;") || !execute(kSchema)) {
        close();
        return false;
    }
    return true;
}

void ImStore::close()
{
    std::lock_guard lock(m_mutex);
    // Statements live inside calls that hold the mutex, so none is still open here to make the
    // close fail. A second close does nothing.
    if (m_db)
        sqlite3_close(m_db);
    m_db = nullptr;
}

// Takes no lock itself; open() already holds it.
bool ImStore::execute(const char* sql)
{
    char* error = nullptr;
    if (!m_db || sqlite3_exec(m_db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        Log::error("ImStore", std::string("schema step failed: ") + (error ? error : "no database"));
        sqlite3_free(error);
        return false;
    }
    return true;
}

bool ImStore::saveMessage(const std::string& owner, const ImMessage& message)
{
    // Declared before the statement so that the statement is finalised while the lock is still
    // held.
    std::lock_guard lock(m_mutex);
    Json bodies = Json::array();
    for (auto& body : message.bodies)
        bodies.push_back(body.toStore());
    // REPLACE deletes an existing row with the same owner and id and inserts a new one. The row
    // gets a new rowid, which messages() uses to order equal timestamps.
    Statement statement(m_db, "INSERT OR REPLACE INTO messages (owner, id, chatter, type, from_name, to_name, group_sender, "
                              "timestamp, incoming, is_read, is_read_acked, state, encrypted, bodies, ext) "
                              "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    statement.bind(owner).bind(message.messageId).bind(ConversationKey { message.conversationChatter, message.conversationType });
    statement.bind(message.from).bind(message.to).bind(message.groupSenderName).bind(message.timestamp);
    statement.bind(std::int64_t(message.isIncoming)).bind(std::int64_t(message.isRead)).bind(std::int64_t(message.isReadAcked));
    statement.bind(static_cast<std::int64_t>(message.deliveryState)).bind(std::int64_t(message.requireEncryption));
    statement.bind(dump(bodies)).bind(message.ext.is_object() ? dump(message.ext) : std::string {});
    return statement.run();
}

std::shared_ptr<ImMessage> ImStore::message(const std::string& owner, const std::string& messageId)
{
    std::lock_guard lock(m_mutex);
    // The joined string lives until the constructor returns, which is enough because SQLite
    // compiles it there.
    Statement statement(m_db, (std::string("SELECT ") + kMessageColumns + " FROM messages WHERE owner = ? AND id = ?").c_str());
    statement.bind(owner).bind(messageId);
    return statement.row() ? messageFromRow(statement) : nullptr;
}

std::vector<std::shared_ptr<ImMessage>> ImStore::messages(const std::string& owner, const ConversationKey& key,
    std::int64_t beforeMs, int limit)
{
    std::lock_guard lock(m_mutex);
    // The newest rows are picked first so that the limit keeps the ones closest to the given time.
    // With times 100, 200, 300 and 400, a bound of 400 and a limit of 2, the query finds 300 and
    // 200.
    std::string sql = std::string("SELECT ") + kMessageColumns + " FROM messages WHERE owner = ? AND chatter = ? AND type = ? "
                                                                 "AND timestamp < ? ORDER BY timestamp DESC, rowid DESC LIMIT ?";
    Statement statement(m_db, sql.c_str());
    // A bound of 0 or less becomes the largest integer, which lets all ordinary times through; a
    // limit of 0 or less becomes -1, which SQLite takes as no limit.
    statement.bind(owner).bind(key).bind(beforeMs > 0 ? beforeMs : INT64_MAX).bind(std::int64_t(limit > 0 ? limit : -1));
    std::vector<std::shared_ptr<ImMessage>> found;
    while (statement.row())
        found.push_back(messageFromRow(statement));
    // Turned round to oldest first: 200, 300 in the example above.
    return { found.rbegin(), found.rend() };
}

std::shared_ptr<ImMessage> ImStore::latestMessage(const std::string& owner, const ConversationKey& key)
{
    std::lock_guard lock(m_mutex);
    auto last = messages(owner, key, 0, 1);
    return last.empty() ? nullptr : last.front();
}

int ImStore::unreadCount(const std::string& owner, const ConversationKey& key)
{
    std::lock_guard lock(m_mutex);
    // Outgoing messages are left out whatever their read flag says.
    Statement statement(m_db, "SELECT COUNT(*) FROM messages WHERE owner = ? AND chatter = ? AND type = ? AND incoming = 1 AND is_read = 0");
    statement.bind(owner).bind(key);
    return statement.row() ? static_cast<int>(statement.integer(0)) : 0;
}

bool ImStore::markAllRead(const std::string& owner, const ConversationKey& key)
{
    std::lock_guard lock(m_mutex);
    Statement statement(m_db, "UPDATE messages SET is_read = 1 WHERE owner = ? AND chatter = ? AND type = ? AND is_read = 0");
    statement.bind(owner).bind(key);
    // True also when everything was read already, so the result does not tell whether a count
    // changed.
    return statement.run();
}

bool ImStore::markRead(const std::string& owner, const std::string& messageId)
{
    std::lock_guard lock(m_mutex);
    Statement statement(m_db, "UPDATE messages SET is_read = 1 WHERE owner = ? AND id = ?");
    statement.bind(owner).bind(messageId);
    // An unknown id still gives true here, unlike in markReadAcked().
    return statement.run();
}

bool ImStore::markReadAcked(const std::string& owner, const std::string& messageId)
{
    std::lock_guard lock(m_mutex);
    Statement statement(m_db, "UPDATE messages SET is_read_acked = 1 WHERE owner = ? AND id = ?");
    statement.bind(owner).bind(messageId);
    // The change count belongs to the latest completed write on this connection, so it is asked
    // for only after a successful run and under the same lock. No matching row gives 0 and
    // therefore false.
    return statement.run() && sqlite3_changes(m_db) > 0;
}

// Moves outgoing messages from states 0 and 1 to 3 and returns how many rows moved. Only rows
// change; message objects loaded earlier keep their state.
int ImStore::failUndelivered(const std::string& owner)
{
    std::lock_guard lock(m_mutex);
    Statement statement(m_db, "UPDATE messages SET state = 3 WHERE owner = ? AND incoming = 0 AND state IN (0, 1)");
    statement.bind(owner);
    return statement.run() ? sqlite3_changes(m_db) : 0;
}

bool ImStore::updateExt(const std::string& owner, const std::string& messageId, const Json& ext)
{
    std::lock_guard lock(m_mutex);
    Statement statement(m_db, "UPDATE messages SET ext = ? WHERE owner = ? AND id = ?");
    // Anything but an object clears the stored dictionary, and messageFromRow() then gives the
    // message a null one.
    statement.bind(ext.is_object() ? dump(ext) : std::string {}).bind(owner).bind(messageId);
    return statement.run() && sqlite3_changes(m_db) > 0;
}

bool ImStore::removeMessage(const std::string& owner, const std::string& messageId)
{
    std::lock_guard lock(m_mutex);
    Statement statement(m_db, "DELETE FROM messages WHERE owner = ? AND id = ?");
    statement.bind(owner).bind(messageId);
    return statement.run() && sqlite3_changes(m_db) > 0;
}

// The row in the conversations table stays, so an emptied conversation is still listed until
// removeConversation() is called.
bool ImStore::removeMessages(const std::string& owner, const ConversationKey& key)
{
    std::lock_guard lock(m_mutex);
    Statement statement(m_db, "DELETE FROM messages WHERE owner = ? AND chatter = ? AND type = ?");
    statement.bind(owner).bind(key);
    return statement.run();
}

bool ImStore::saveConversation(const std::string& owner, const ConversationKey& key)
{
    std::lock_guard lock(m_mutex);
    // IGNORE keeps the existing row and its rowid, so saving a conversation again succeeds without
    // changing its place in conversations().
    Statement statement(m_db, "INSERT OR IGNORE INTO conversations (owner, chatter, type) VALUES (?, ?, ?)");
    statement.bind(owner).bind(key);
    return statement.run();
}

// Removes the list entry only; the messages stay under their key and are counted and loaded as
// before.
bool ImStore::removeConversation(const std::string& owner, const ConversationKey& key)
{
    std::lock_guard lock(m_mutex);
    Statement statement(m_db, "DELETE FROM conversations WHERE owner = ? AND chatter = ? AND type = ?");
    statement.bind(owner).bind(key);
    return statement.run();
}

std::vector<ImStore::ConversationKey> ImStore::conversations(const std::string& owner)
{
    std::lock_guard lock(m_mutex);
    // The rowid order is the order in which the conversations were first saved, not that of their
    // latest messages.
    Statement statement(m_db, "SELECT chatter, type FROM conversations WHERE owner = ? ORDER BY rowid");
    statement.bind(owner);
    std::vector<ConversationKey> keys;
    while (statement.row())
        keys.push_back({ statement.text(0), statement.integer(1) == 1 ? ImConversationType::GroupChat : ImConversationType::Chat });
    return keys;
}

std::optional<std::string> ImStore::value(const std::string& key)
{
    std::lock_guard lock(m_mutex);
    Statement statement(m_db, "SELECT value FROM client_values WHERE key = ?");
    statement.bind(key);
    // No value is told apart from a stored empty text, which comes back as an empty string; a
    // failed read also counts as no value.
    if (!statement.row())
        return std::nullopt;
    return statement.text(0);
}

bool ImStore::setValue(const std::string& key, const std::string& value)
{
    std::lock_guard lock(m_mutex);
    Statement statement(m_db, "INSERT OR REPLACE INTO client_values (key, value) VALUES (?, ?)");
    statement.bind(key).bind(value);
    return statement.run();
}

bool ImStore::removeValue(const std::string& key)
{
    std::lock_guard lock(m_mutex);
    Statement statement(m_db, "DELETE FROM client_values WHERE key = ?");
    statement.bind(key);
    // Removing a key that is not stored also gives true.
    return statement.run();
}

}
