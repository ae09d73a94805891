/*
 * Caches lists of JSON records in one SQLite file, one table per kind of list. The named insert,
 * select and clear methods choose a table and keys, flattening grouped lists first; insertRecords,
 * selectRows and clearRows do the work, building SQL from the table's schema and binding the
 * values. These three open the shared connection through OpenConnection, which closes it again on
 * return. initDatabase has to run first: it works out the path and, when no file exists, creates
 * the tables.
 */
#include "core/stores/DataManager.h"

#include "platform/foundation/Format.h"
#include "platform/foundation/JsonReaders.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Sandbox.h"

#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

namespace vorlo {

namespace {

constexpr std::string_view dataManagerTag = "DataManager";
constexpr std::string_view fileName = "vorlo.db";

// The path and the connection live for the whole run; no connection is kept between operations.
std::string& storedPath()
{
    static std::string path;
    return path;
}

sqlite3*& connection()
{
    static sqlite3* handle = nullptr;
    return handle;
}

void workOutPath()
{
    storedPath() = (Sandbox::documents() / fileName).string();
    Log::info(dataManagerTag, format("databasePath ----> %@", storedPath()));
}

bool openDatabase()
{
    if (connection())
        return true;
    if (storedPath().empty())
        return false; // the path is known only after initDatabase or clearDatabase
    sqlite3* handle = nullptr;
    int status = sqlite3_open_v2(storedPath().c_str(), &handle, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (status != SQLITE_OK) {
        // SQLite usually hands out a handle even when opening fails, and it has to be closed;
        // closing null does nothing. The shared connection is set only after success, so it stays
        // null here.
        sqlite3_close(handle);
        return false;
    }
    connection() = handle;
    return true;
}

void closeDatabase()
{
    sqlite3_close(connection());
    connection() = nullptr;
}

// Opens for one operation and closes when the operation returns.
class OpenConnection {
public:
    // m_owned has to look at the connection before openDatabase sets it. Members are initialized
    // in the order they are declared, so m_owned must stay declared first; the other way round it
    // would be false even for the object that opened, and nobody would close the connection.
    OpenConnection()
        : m_owned(!connection())
        , m_open(openDatabase())
    {
        if (!m_open)
            Log::warning(dataManagerTag, "open database failed");
    }
    ~OpenConnection()
    {
        if (m_open && m_owned)
            closeDatabase();
    }
    // A copy would carry the same ownership and close the connection while the other object still
    // uses it.
    OpenConnection(const OpenConnection&) = delete;
    OpenConnection& operator=(const OpenConnection&) = delete;

    explicit operator bool() const { return m_open; }

private:
    bool m_owned { false }; // a connection already open stays open for its owner
    bool m_open { false };
};

struct FinalizeStatement {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, FinalizeStatement>;

Statement prepare(const std::string& sql)
{
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(connection(), sql.c_str(), static_cast<int>(sql.size()), &statement, nullptr) != SQLITE_OK) {
        sqlite3_finalize(statement);
        return nullptr;
    }
    return Statement(statement);
}

bool execute(const char* sql)
{
    char* message = nullptr;
    int status = sqlite3_exec(connection(), sql, nullptr, nullptr, &message);
    sqlite3_free(message);
    return status == SQLITE_OK;
}

// Statements are built from the schema's own names only.

const CacheColumn* columnNamed(const CacheTableSchema& table, std::string_view name)
{
    for (const CacheColumn& column : table.columns) {
        if (column.name == name)
            return &column;
    }
    return nullptr;
}

// The order of the table's columns is the order of the names here, of the parameters in
// storeRecord and of the results in rowOf. Leaving a column out of one of them would shift the
// values after it.
std::string columnList(const CacheTableSchema& table)
{
    std::string list;
    for (const CacheColumn& column : table.columns) {
        if (!list.empty())
            list += ", ";
        list += column.name;
    }
    return list;
}

// The id is not among the schema's columns. Inserts leave it out, so SQLite numbers the rows as
// they are stored, and selectRows sorts by it.
std::string createStatement(const CacheTableSchema& table)
{
    std::string sql = "create table if not exists " + std::string(table.name) + " (id integer primary key autoincrement";
    for (const CacheColumn& column : table.columns)
        sql += ", " + std::string(column.name) + " " + std::string(column.declaredType);
    return sql + ")";
}

std::string insertStatement(const CacheTableSchema& table)
{
    std::string parameters;
    for (std::size_t i = 0; i < table.columns.size(); ++i)
        parameters += i == 0 ? "?" : ", ?";
    return "insert into " + std::string(table.name) + " (" + columnList(table) + ") values (" + parameters + ")";
}

// " where a = ? and b = ?" for the keys that name a column of the table; false when one does not.
bool whereClause(const CacheTableSchema& table, DataManager::Keys keys, std::string& sql)
{
    bool first = true;
    for (const DataManager::Key& key : keys) {
        // An unknown name fails the statement instead of being skipped: a delete with one
        // condition fewer would remove more rows than asked. With no keys there is no condition,
        // and the statement covers the whole table.
        const CacheColumn* column = columnNamed(table, key.column);
        if (!column)
            return false;
        sql += first ? " where " : " and ";
        sql += std::string(column->name) + " = ?";
        first = false;
    }
    return true;
}

void bindKeys(sqlite3_stmt* statement, DataManager::Keys keys)
{
    // SQLite numbers parameters from 1. The keys are walked in the order whereClause wrote them,
    // so { userId 7, userType 2 } binds 7 to the first "?" and 2 to the second.
    int index = 1;
    for (const DataManager::Key& key : keys)
        sqlite3_bind_int(statement, index++, key.value);
}

// Looks the value up by name, so the order of the keys does not matter to an insert; a column that
// no key names gets 0.
std::int32_t keyValue(DataManager::Keys keys, std::string_view column)
{
    for (const DataManager::Key& key : keys) {
        if (key.column == column)
            return key.value;
    }
    return 0;
}

bool isNumeric(const Json& value)
{
    return value.is_number() || value.is_boolean() || value.is_string();
}

// Binds one column of a record; false when the value cannot be read as the column wants. A JSON null
// is stored as a missing value is (0 or empty text), and a number or a boolean in a text column as its
// text, so that one such field does not cost the whole batch.
bool bindColumn(sqlite3_stmt* statement, int index, const CacheColumn& column, const Json& record, DataManager::Keys keys)
{
    // Such a column ignores the record, even a field of the same name, and takes the key given to
    // the insert.
    if (column.fromArgument())
        return sqlite3_bind_int(statement, index, keyValue(keys, column.name)) == SQLITE_OK;

    auto found = record.find(column.recordKey);
    bool missing = found == record.end() || found->is_null();
    switch (column.value) {
    case CacheValue::Int:
    case CacheValue::IntInText:
        if (!missing && !isNumeric(*found))
            return false;
        return sqlite3_bind_int(statement, index, missing ? 0 : json::intValue(*found)) == SQLITE_OK;
    case CacheValue::Int64Text: {
        if (!missing && !isNumeric(*found))
            return false;
        // Stored as unsigned decimal text and turned back by columnValue: -1 is written as
        // 18446744073709551615, which strtoull and the cast to a signed 64-bit number make -1
        // again.
        auto number = static_cast<unsigned long long>(missing ? 0 : json::integerValue(*found));
        std::string text = format("%llu", number);
        // The text is a local that is gone before the statement is stepped, so SQLITE_TRANSIENT
        // makes SQLite take its own copy.
        return sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT) == SQLITE_OK;
    }
    case CacheValue::Text: {
        if (missing)
            return sqlite3_bind_text(statement, index, "", 0, SQLITE_STATIC) == SQLITE_OK;
        if (found->is_string()) {
            const std::string& text = found->get_ref<const std::string&>();
            // These bytes belong to the record, which outlives the step in storeRecord, so
            // SQLITE_STATIC can do without a copy.
            return sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()), SQLITE_STATIC) == SQLITE_OK;
        }
        if (!found->is_number() && !found->is_boolean())
            return false;
        std::string text = json::description(*found);
        return sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT) == SQLITE_OK;
    }
    }
    return false;
}

bool storeRecord(sqlite3_stmt* statement, const CacheTableSchema& table, const Json& record, DataManager::Keys keys)
{
    if (!record.is_object())
        return false;
    // A statement that has been stepped refuses new bindings until it is reset. The reset keeps
    // the old bindings, so they are cleared too and nothing of the previous record can remain.
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    int index = 1;
    for (const CacheColumn& column : table.columns) {
        if (!bindColumn(statement, index++, column, record, keys))
            return false;
    }
    return sqlite3_step(statement) == SQLITE_DONE;
}

// The reverse of bindColumn, with one difference in counting: result columns start at 0,
// parameters at 1.
Json columnValue(sqlite3_stmt* statement, int index, const CacheColumn& column)
{
    switch (column.value) {
    case CacheValue::Int:
    case CacheValue::IntInText:
        return sqlite3_column_int(statement, index);
    case CacheValue::Int64Text: {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, index));
        return static_cast<std::int64_t>(text ? std::strtoull(text, nullptr, 10) : 0);
    }
    case CacheValue::Text: {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, index));
        // Copied, since SQLite's pointer holds only until the next step. The length comes from
        // sqlite3_column_bytes, so a zero byte inside does not cut the text short; a SQL NULL
        // reads as empty text.
        return text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(statement, index))) : std::string();
    }
    }
    return nullptr;
}

Json rowOf(sqlite3_stmt* statement, const CacheTableSchema& table)
{
    Json row = Json::object();
    int index = 0;
    for (const CacheColumn& column : table.columns) {
        // A column without a result key is selected but left out of the row. The index still moves
        // past it: with columns a, b and c and no key for b, c is read at index 2.
        if (!column.resultKey.empty())
            row[std::string(column.resultKey)] = columnValue(statement, index, column);
        ++index;
    }
    return row;
}

// The records of every group's list, in order: a group is a list itself, or (with `member`) a
// dictionary holding the list under that key.
Json flattened(const Json& groups, std::string_view member)
{
    // [[r1, r2], [r3]] without a member gives [r1, r2, r3], and so does [{"item": [r1, r2]},
    // {"item": [r3]}] with "item". A group without a list is skipped; groups that are not a list
    // give an empty result, for which insertRecords does nothing.
    Json records = Json::array();
    if (!groups.is_array())
        return records;
    for (const Json& group : groups) {
        const Json& list = member.empty() ? group : json::member(group, member);
        if (list.is_array())
            records.insert(records.end(), list.begin(), list.end());
    }
    return records;
}

}

void DataManager::initDatabase()
{
    workOutPath();
    std::error_code error;
    // An existing file is kept as it is, so a table that the schema gained later is not created in
    // it. When the check itself fails, exists returns false and the open below is tried.
    if (std::filesystem::exists(storedPath(), error))
        return;
    if (!openDatabase()) {
        Log::warning(dataManagerTag, "create/open failed");
        return;
    }
    createAllTable();
    closeDatabase();
}

// Creates nothing in place of the removed file, so initDatabase has to run again before rows can
// be stored. The path is worked out here too, so no earlier initDatabase is needed.
void DataManager::clearDatabase()
{
    workOutPath();
    std::error_code error;
    if (std::filesystem::exists(storedPath(), error))
        std::filesystem::remove(storedPath(), error);
}

const std::string& DataManager::databasePath()
{
    return storedPath();
}

void DataManager::createAllTable()
{
    for (const CacheTableSchema& table : DataManagerSchema::tables())
        createTable(table.table);
}

// Uses a connection that is already open and does not open one itself; without one it only logs
// the failure. A table that exists already counts as created.
void DataManager::createTable(CacheTable table)
{
    std::string sql = createStatement(DataManagerSchema::of(table));
    bool created = connection() && execute(sql.c_str());
    Log::info(dataManagerTag, created ? "create table success" : "create table failed");
}

// Stores the list in one transaction: if the fourth of ten records cannot be bound or stored, the
// three before it are rolled back too. It is a plain insert, so a caller that renews a list clears
// the old rows first.
void DataManager::insertRecords(CacheTable which, const Json& records, Keys keys)
{
    if (!records.is_array() || records.empty())
        return;
    // Declared before the statement and so destroyed after it: sqlite3_close refuses a connection
    // that still has an unfinalized statement. selectRows and clearRows keep the same order.
    OpenConnection open;
    if (!open)
        return;
    if (!execute("BEGIN"))
        return;
    Log::debug(dataManagerTag, "begin success");

    const CacheTableSchema& table = DataManagerSchema::of(which);
    // A table missing from an older file cannot be prepared: its records are skipped.
    Statement statement = prepare(insertStatement(table));
    bool stored = true;
    for (const Json& record : records) {
        if (!statement)
            break;
        if (!storeRecord(statement.get(), table, record, keys)) {
            stored = false;
            break;
        }
    }
    // Finalized before the transaction ends, since SQLite can refuse to commit while a statement
    // is still running.
    statement.reset();
    if (stored && execute("COMMIT")) {
        Log::debug(dataManagerTag, "commit success !");
        return;
    }
    // Also reached when COMMIT itself fails, so that the transaction does not stay open on a
    // connection an outer user may still hold.
    if (execute("ROLLBACK"))
        Log::info(dataManagerTag, "rollback success !");
}

// Returns the matching rows in the order they were stored. An empty list means that nothing
// matched; nullopt means that the database did not open, a key names no column or SQLite failed.
std::optional<Json> DataManager::selectRows(CacheTable which, Keys keys)
{
    OpenConnection open;
    if (!open)
        return std::nullopt;
    const CacheTableSchema& table = DataManagerSchema::of(which);
    std::string sql = "select " + columnList(table) + " from " + std::string(table.name);
    Statement statement = whereClause(table, keys, sql) ? prepare(sql + " order by id") : nullptr;
    if (!statement) {
        Log::warning(dataManagerTag, "select data failed");
        return std::nullopt;
    }
    bindKeys(statement.get(), keys);
    Json rows = Json::array();
    int status = SQLITE_ROW;
    while ((status = sqlite3_step(statement.get())) == SQLITE_ROW)
        rows.push_back(rowOf(statement.get(), table));
    // Any status but SQLITE_DONE means that the loop stopped early, so the rows read so far are
    // dropped rather than passed off as the whole list.
    if (status != SQLITE_DONE) {
        Log::warning(dataManagerTag, "select data failed");
        return std::nullopt;
    }
    return rows;
}

void DataManager::clearRows(CacheTable which, Keys keys)
{
    OpenConnection open;
    if (!open)
        return;
    const CacheTableSchema& table = DataManagerSchema::of(which);
    std::string sql = "delete from " + std::string(table.name);
    Statement statement = whereClause(table, keys, sql) ? prepare(sql) : nullptr;
    bool deleted = false;
    if (statement) {
        bindKeys(statement.get(), keys);
        // A delete that matches no row ends with SQLITE_DONE too, so the success logged below does
        // not mean that rows were removed.
        deleted = sqlite3_step(statement.get()) == SQLITE_DONE;
    }
    Log::info(dataManagerTag, deleted ? "delete data success" : "delete data failed");
}

void DataManager::insertRankData(const Json& records, std::int32_t userId, std::int32_t userType)
{
    insertRecords(CacheTable::Rank, records, { { "userId", userId }, { "userType", userType } });
}

std::optional<Json> DataManager::selectRankData(std::int32_t userId, std::int32_t userType)
{
    // The keys stand in another order than in insertRankData, without effect: the insert finds
    // them by name, and here each value is bound to its own condition.
    return selectRows(CacheTable::Rank, { { "userType", userType }, { "userId", userId } });
}

void DataManager::clearRankData(std::int32_t userId, std::int32_t userType)
{
    clearRows(CacheTable::Rank, { { "userType", userType }, { "userId", userId } });
}

void DataManager::insertEventData(const Json& records, std::int32_t userId, std::int32_t userType)
{
    insertRecords(CacheTable::Event, records, { { "userId", userId }, { "userType", userType } });
}

std::optional<Json> DataManager::selectEventData(std::int32_t userId, std::int32_t userType)
{
    return selectRows(CacheTable::Event, { { "userId", userId }, { "userType", userType } });
}

void DataManager::clearEventData(std::int32_t userId, std::int32_t userType)
{
    clearRows(CacheTable::Event, { { "userId", userId }, { "userType", userType } });
}

void DataManager::insertInformationData(const Json& groups)
{
    // Each group is itself a list, hence the empty member. No keys go with the records, and the
    // select and the clear take the whole table, so this list is not kept per user.
    insertRecords(CacheTable::Information, flattened(groups, ""), {});
}

std::optional<Json> DataManager::selectInformationData()
{
    return selectRows(CacheTable::Information, {});
}

void DataManager::clearInformationData()
{
    clearRows(CacheTable::Information, {});
}

void DataManager::insertAlbumData(const Json& records, std::int32_t userId)
{
    // Only userId comes with the call. The schoolId that the select and the clear filter on has to
    // be in each record.
    insertRecords(CacheTable::Album, records, { { "userId", userId } });
}

std::optional<Json> DataManager::selectAlbumData(std::int32_t userId, std::int32_t schoolId)
{
    return selectRows(CacheTable::Album, { { "userId", userId }, { "schoolId", schoolId } });
}

void DataManager::clearAlbumData(std::int32_t userId, std::int32_t schoolId)
{
    clearRows(CacheTable::Album, { { "userId", userId }, { "schoolId", schoolId } });
}

void DataManager::insertPhotoData(const Json& records, std::int32_t userId)
{
    insertRecords(CacheTable::Photo, records, { { "userId", userId } });
}

std::optional<Json> DataManager::selectPhotoData(std::int32_t subjectId)
{
    // Photos are found by subject alone; the userId given to insertPhotoData does not narrow the
    // result.
    return selectRows(CacheTable::Photo, { { "subjectId", subjectId } });
}

void DataManager::clearPhotoData(std::int32_t subjectId)
{
    clearRows(CacheTable::Photo, { { "subjectId", subjectId } });
}

void DataManager::insertNoticeData(const Json& records, std::int32_t userId, std::int32_t userType)
{
    insertRecords(CacheTable::Notice, records, { { "userId", userId }, { "userType", userType } });
}

std::optional<Json> DataManager::selectNoticeData(std::int32_t userId, std::int32_t userType)
{
    return selectRows(CacheTable::Notice, { { "userId", userId }, { "userType", userType } });
}

void DataManager::clearNoticeData(std::int32_t userId, std::int32_t userType)
{
    clearRows(CacheTable::Notice, { { "userId", userId }, { "userType", userType } });
}

void DataManager::insertContactsData(const Json& records, std::int32_t userId, std::int32_t userType, std::int32_t infoType)
{
    // infoType keeps several lists of one user apart, so clearing one type leaves the others.
    insertRecords(CacheTable::Contacts, records, { { "userId", userId }, { "userType", userType }, { "infoType", infoType } });
}

std::optional<Json> DataManager::selectContactsData(std::int32_t userId, std::int32_t userType, std::int32_t infoType)
{
    return selectRows(CacheTable::Contacts, { { "userId", userId }, { "userType", userType }, { "infoType", infoType } });
}

void DataManager::clearContactsData(std::int32_t userId, std::int32_t userType, std::int32_t infoType)
{
    clearRows(CacheTable::Contacts, { { "userId", userId }, { "userType", userType }, { "infoType", infoType } });
}

void DataManager::insertHomeworkData(const Json& groups, std::int32_t userId, std::int32_t userType)
{
    // Each group is a dictionary with its records under "item"; the group's other fields are not
    // stored.
    insertRecords(CacheTable::Homework, flattened(groups, "item"), { { "userId", userId }, { "userType", userType } });
}

std::optional<Json> DataManager::selectHomeworkData(std::int32_t userId, std::int32_t userType)
{
    return selectRows(CacheTable::Homework, { { "userId", userId }, { "userType", userType } });
}

void DataManager::clearHomeworkData(std::int32_t userId, std::int32_t userType)
{
    clearRows(CacheTable::Homework, { { "userId", userId }, { "userType", userType } });
}

void DataManager::insertAttendanceData(const Json& records, std::int32_t userId)
{
    // Takes no userType, unlike notices and homework, so one user id has one list whatever the
    // type.
    insertRecords(CacheTable::Attendance, records, { { "userId", userId } });
}

std::optional<Json> DataManager::selectAttendanceData(std::int32_t userId)
{
    return selectRows(CacheTable::Attendance, { { "userId", userId } });
}

void DataManager::clearAttendanceData(std::int32_t userId)
{
    clearRows(CacheTable::Attendance, { { "userId", userId } });
}

}
