// Cost of the list cache on the notices table: clear a key, insert 10,000 records in one batch and
// select them back as dictionaries, through DataManager and through bare prepared statements that
// do the same work by hand on the same schema and file. Goal: DataManager within 1.2x of bare.
#include "core/stores/DataManager.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Sandbox.h"

#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

using namespace vorlo;

namespace {

// Runs one clear, insert and select cycle on a notices table in two ways, through DataManager and
// through direct SQLite calls, so that their times can be compared. Both use the same generated
// records, the same user and the same database file, which is set up once per process. Each cycle
// clears first, so the select must give back exactly rowCount rows, and both benchmarks check
// that. The Bare struct opens a connection when constructed and closes it when destroyed, with one
// object per operation.
constexpr int rowCount = 10000;
constexpr int userId = 7;
constexpr int userType = 0;

const Json& records()
{
    static const Json all = [] {
        Json list = Json::array();
        for (int i = 0; i < rowCount; ++i) {
            // Bare::insert looks these keys up without checking that they exist, and its text
            // helper expects strings. A key renamed or given another type here must be changed
            // there too.
            list.push_back({ { "id", i }, { "browseNumber", i % 50 }, { "browseTimes", i % 7 }, { "classId", "1203" },
                { "content", "明天上午九点在操场举行亲子运动会，请家长准时参加。" + std::to_string(i) },
                { "isTop", i % 2 }, { "schoolId", 88 }, { "sendTime", "2026-03-01 08:00:00" }, { "senderId", 501 },
                { "source", "园长" }, { "title", "运动会通知 " + std::to_string(i) }, { "logoUrl", "notice/logo.png" } });
        }
        return list;
    }();
    return all;
}

// The order matters: the old folder is removed, the sandbox is pointed at it, and then the
// database is created inside. The static flag makes this happen once, so the second benchmark does
// not delete the file the first one used.
void prepareCache()
{
    static bool ready = [] {
        std::filesystem::path root = std::filesystem::temp_directory_path() / "vorlo-bench-list-cache";
        std::filesystem::remove_all(root);
        Sandbox::setRoot(root);
        Log::setLevel(LogLevel::Warning);
        DataManager::initDatabase();
        return true;
    }();
    (void)ready;
}

void throughDataManager(benchmark::State& state)
{
    prepareCache();
    for (auto _ : state) {
        // Without this, a second pass would find 20,000 rows and fail the count check.
        DataManager::clearNoticeData(userId, userType);
        DataManager::insertNoticeData(records(), userId, userType);
        std::optional<Json> rows = DataManager::selectNoticeData(userId, userType);
        // An empty optional is caught first, so rows is dereferenced only when it holds a value.
        if (!rows || rows->size() != rowCount)
            state.SkipWithError("wrong row count");
        benchmark::DoNotOptimize(rows);
    }
    state.SetItemsProcessed(state.iterations() * rowCount);
}

// The same work written out by hand for this one table.
struct Bare {
    sqlite3* db { nullptr };

    // Opens without the create flag, so the file must already exist; prepareCache has to run
    // before any Bare is made.
    Bare() { sqlite3_open_v2(DataManager::databasePath().c_str(), &db, SQLITE_OPEN_READWRITE, nullptr); }
    // SQLite refuses to close a connection that still has open statements, which is why each
    // method finalizes its own.
    ~Bare() { sqlite3_close(db); }

    void clear()
    {
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db, "delete from notice_info where userId = ? and userType = ?", -1, &s, nullptr);
        sqlite3_bind_int(s, 1, userId);
        sqlite3_bind_int(s, 2, userType);
        sqlite3_step(s);
        sqlite3_finalize(s);
    }

    static void text(sqlite3_stmt* s, int index, const Json& record, const char* key)
    {
        const std::string& value = record[key].get_ref<const std::string&>();
        // SQLITE_STATIC means SQLite keeps the pointer and makes no copy, so the string must stay
        // unchanged until the statement has run. It does, as it lives inside the record. The size
        // is in bytes, which suits UTF-8 text.
        sqlite3_bind_text(s, index, value.data(), static_cast<int>(value.size()), SQLITE_STATIC);
    }

    void insert(const Json& list)
    {
        // One transaction covers the whole batch. Otherwise each of the 10,000 inserts would be
        // committed to disk separately.
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db,
            "insert into notice_info (noticeId, browseNumber, browseTimes, classId, content, isTop, schoolId, "
            "sendTime, senderId, source, title, userId, userType, logoUrl) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
            -1, &s, nullptr);
        for (const Json& r : list) {
            // A statement that has been stepped must be reset before new values can be bound.
            // Reset keeps the old bindings, so all 14 are set again for each record.
            sqlite3_reset(s);
            sqlite3_bind_int(s, 1, r["id"].get<int>());
            sqlite3_bind_int(s, 2, r["browseNumber"].get<int>());
            sqlite3_bind_int(s, 3, r["browseTimes"].get<int>());
            text(s, 4, r, "classId");
            text(s, 5, r, "content");
            sqlite3_bind_int(s, 6, r["isTop"].get<int>());
            sqlite3_bind_int(s, 7, r["schoolId"].get<int>());
            text(s, 8, r, "sendTime");
            sqlite3_bind_int(s, 9, r["senderId"].get<int>());
            text(s, 10, r, "source");
            // The parameters follow the column list, so userId and userType take places 12 and 13
            // and logoUrl comes last.
            text(s, 11, r, "title");
            sqlite3_bind_int(s, 12, userId);
            sqlite3_bind_int(s, 13, userType);
            text(s, 14, r, "logoUrl");
            sqlite3_step(s);
        }
        sqlite3_finalize(s);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    }

    // SQLite owns the text and may free it at the next step, so the bytes are copied out at once.
    static std::string column(sqlite3_stmt* s, int index)
    {
        return std::string(reinterpret_cast<const char*>(sqlite3_column_text(s, index)),
            static_cast<std::size_t>(sqlite3_column_bytes(s, index)));
    }

    Json select()
    {
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db,
            "select noticeId, browseNumber, browseTimes, classId, content, isTop, schoolId, sendTime, senderId, "
            "source, title, logoUrl from notice_info where userId = ? and userType = ? order by id",
            -1, &s, nullptr);
        sqlite3_bind_int(s, 1, userId);
        sqlite3_bind_int(s, 2, userType);
        Json rows = Json::array();
        while (sqlite3_step(s) == SQLITE_ROW) {
            Json row = Json::object();
            // Result columns count from 0, while bound parameters count from 1. The value comes
            // from noticeId but goes back under the record's own key, id; the sort uses the
            // table's separate id column.
            row["id"] = sqlite3_column_int(s, 0);
            row["browseNumber"] = sqlite3_column_int(s, 1);
            row["browseTimes"] = sqlite3_column_int(s, 2);
            row["classId"] = column(s, 3);
            row["content"] = column(s, 4);
            row["isTop"] = sqlite3_column_int(s, 5);
            row["schoolId"] = sqlite3_column_int(s, 6);
            row["sendTime"] = column(s, 7);
            row["senderId"] = sqlite3_column_int(s, 8);
            row["source"] = column(s, 9);
            row["title"] = column(s, 10);
            row["logoUrl"] = column(s, 11);
            rows.push_back(std::move(row));
        }
        sqlite3_finalize(s);
        return rows;
    }
};

void throughBareStatements(benchmark::State& state)
{
    prepareCache();
    for (auto _ : state) {
        // One connection per step, as the cache opens and closes around each operation.
        { Bare().clear(); }
        { Bare().insert(records()); }
        // The temporary connection closes at the end of this statement; rows holds its own copies
        // and stays valid.
        Json rows = Bare().select();
        if (rows.size() != rowCount)
            state.SkipWithError("wrong row count");
        benchmark::DoNotOptimize(rows);
    }
    state.SetItemsProcessed(state.iterations() * rowCount);
}

}

// Compare the two times per iteration: if the bare run takes 50 ms, the goal allows DataManager 60
// ms.
BENCHMARK(throughDataManager)->Unit(benchmark::kMillisecond);
BENCHMARK(throughBareStatements)->Unit(benchmark::kMillisecond);
