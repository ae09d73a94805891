// DataManager: the SQLite cache of server lists ("vorlo.db" in the documents folder), so that a list
// screen shows the rows of its last successful answer at once. One table per list, each with an
// insert of a batch (one transaction), a select and a clear by the table's keys (the signed-in user's
// id, and user type, school or info type where the table has them).
//
//     DataManager::initDatabase();                                   // at launch
//     DataManager::clearNoticeData(userId, userType);
//     DataManager::insertNoticeData(firstNotices, userId, userType);
//     std::optional<Json> rows = DataManager::selectNoticeData(userId, userType);
//
// Main thread only: every operation opens the file, does its work and closes it before it returns.
#pragma once

#include "core/stores/DataManagerSchema.h"
#include "platform/foundation/Json.h"

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace vorlo {

class DataManager {
public:
    DataManager() = delete;

    // Works out the path; when no file is there, creates it with every table. An existing file is
    // left as it is (never migrated).
    static void initDatabase();
    // Works out the path and deletes the file; callers follow with initDatabase().
    static void clearDatabase();
    // The path that initDatabase() or clearDatabase() worked out; empty before either ran.
    static const std::string& databasePath();

    // Create the tables on the connection that initDatabase() opened.
    static void createAllTable();
    static void createRankTable() { createTable(CacheTable::Rank); }
    static void createEventTable() { createTable(CacheTable::Event); }
    static void createInformationTable() { createTable(CacheTable::Information); }
    static void createAlbumTable() { createTable(CacheTable::Album); }
    static void createPhotoTable() { createTable(CacheTable::Photo); }
    static void createNoticeTable() { createTable(CacheTable::Notice); }
    static void createContactsTable() { createTable(CacheTable::Contacts); }
    static void createHomeworkTable() { createTable(CacheTable::Homework); }
    static void createAttendanceTable() { createTable(CacheTable::Attendance); }

    // Inserts take a list of records (dictionaries of a server answer). A record whose value cannot
    // be read as its column wants (a null, or a number where text is read) rolls the batch back.
    // Selects give the rows in insertion order, or none when the file or table cannot be read.
    static void insertRankData(const Json& records, std::int32_t userId, std::int32_t userType);
    static std::optional<Json> selectRankData(std::int32_t userId, std::int32_t userType);
    static void clearRankData(std::int32_t userId, std::int32_t userType);

    static void insertEventData(const Json& records, std::int32_t userId, std::int32_t userType);
    static std::optional<Json> selectEventData(std::int32_t userId, std::int32_t userType);
    static void clearEventData(std::int32_t userId, std::int32_t userType);

    // A list of groups, each a list of records; the rows are shared by every user of the device.
    static void insertInformationData(const Json& groups);
    static std::optional<Json> selectInformationData();
    static void clearInformationData();

    static void insertAlbumData(const Json& records, std::int32_t userId);
    static std::optional<Json> selectAlbumData(std::int32_t userId, std::int32_t schoolId);
    static void clearAlbumData(std::int32_t userId, std::int32_t schoolId);

    static void insertPhotoData(const Json& records, std::int32_t userId);
    static std::optional<Json> selectPhotoData(std::int32_t subjectId);
    static void clearPhotoData(std::int32_t subjectId);

    static void insertNoticeData(const Json& records, std::int32_t userId, std::int32_t userType);
    static std::optional<Json> selectNoticeData(std::int32_t userId, std::int32_t userType);
    static void clearNoticeData(std::int32_t userId, std::int32_t userType);

    static void insertContactsData(const Json& records, std::int32_t userId, std::int32_t userType, std::int32_t infoType);
    static std::optional<Json> selectContactsData(std::int32_t userId, std::int32_t userType, std::int32_t infoType);
    static void clearContactsData(std::int32_t userId, std::int32_t userType, std::int32_t infoType);

    // A list of groups, each a dictionary whose "item" is a list of records.
    static void insertHomeworkData(const Json& groups, std::int32_t userId, std::int32_t userType);
    static std::optional<Json> selectHomeworkData(std::int32_t userId, std::int32_t userType);
    static void clearHomeworkData(std::int32_t userId, std::int32_t userType);

    static void insertAttendanceData(const Json& records, std::int32_t userId);
    static std::optional<Json> selectAttendanceData(std::int32_t userId);
    static void clearAttendanceData(std::int32_t userId);

    // A key column of a table and the value it must equal (or that an insert stores in it).
    struct Key {
        std::string_view column;
        std::int32_t value { 0 };
    };
    using Keys = std::initializer_list<Key>;

private:
    static void createTable(CacheTable table);
    static void insertRecords(CacheTable table, const Json& records, Keys keys);
    static std::optional<Json> selectRows(CacheTable table, Keys keys);
    static void clearRows(CacheTable table, Keys keys);
};

}
