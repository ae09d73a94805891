/*
 * Checks a local SQLite cache of JSON records, kept apart mostly by user id and user type. Records
 * go in through the insert calls and are read back in two ways: with the matching select, and with
 * the sqlite3 command line tool on the same file, so an error shared by insert and select cannot
 * hide. The captured log lines tell commits, rollbacks and failed selects apart. The fixture
 * connects the log before it creates the database, and the tool has to be installed, since without
 * it the queries give empty text.
 */
#include "core/stores/DataManager.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/Sandbox.h"
#include "tests/support/TestEnvironment.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace vorlo;

namespace {

// Each test starts from a fresh sandbox and a freshly created cache, and reads the file back with the
// sqlite3 command line tool, so that what is checked is what is on disk.
class DataManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The sink captures this fixture, so TearDown has to remove it before the fixture is
        // destroyed. Lines with other tags are dropped.
        Log::setSink([this](LogLevel, std::string_view tag, std::string_view text) {
            if (tag == "DataManager")
                logLines.emplace_back(text);
        });
        Log::setLevel(LogLevel::Debug);
        // Runs after the sink is set, because the first test looks for the path line that is
        // logged here.
        DataManager::initDatabase();
    }
    void TearDown() override
    {
        Log::setSink(nullptr);
        Log::setLevel(LogLevel::Info);
    }

    // The output of the sqlite3 tool for `sql` on the cache file ("|" between columns).
    std::string sqlite(const std::string& sql, const std::string& file = DataManager::databasePath())
    {
        std::filesystem::path script = env.root() / "query.sql";
        // The temporary stream is closed at the end of this statement, so the query is on disk
        // before the tool reads it.
        std::ofstream(script) << sql << "\n";
        // The SQL goes in through a file, so its quotes need no escaping for the shell. The two
        // paths stand in single quotes and must not contain one themselves.
        std::string command = "sqlite3 -batch -noheader -separator '|' '" + file + "' < '" + script.string() + "'";
        std::string output;
        if (FILE* pipe = popen(command.c_str(), "r")) {
            char buffer[4096];
            // The buffer is not terminated, so exactly the n bytes read are appended; a count of 0
            // ends the loop.
            while (std::size_t n = fread(buffer, 1, sizeof buffer, pipe))
                output.append(buffer, n);
            pclose(pipe);
        }
        // Only standard output is read, so a query that fails gives empty text here and its error
        // message goes elsewhere.
        return output;
    }
    bool logged(std::string_view line) const
    {
        // Compares whole lines, not parts of them.
        return std::find(logLines.begin(), logLines.end(), line) != logLines.end();
    }

    // Exists before SetUp() runs, as creating the database needs the sandbox to be in place.
    test::TestEnvironment env;
    std::vector<std::string> logLines;
};

// Holds the very keys that a select gives back, so that a stored notice can be compared as a
// whole. The id lands in the column noticeId and returns as id.
Json notice(int id, const char* title)
{
    return { { "id", id }, { "browseNumber", 3 }, { "browseTimes", 4 }, { "classId", "12" }, { "content", "内容" },
        { "isTop", 1 }, { "schoolId", 88 }, { "sendTime", "2026-03-01 08:00:00" }, { "senderId", 501 },
        { "source", "园长" }, { "title", title }, { "logoUrl", "a/b.png" } };
}

}

TEST_F(DataManagerTest, CreatesEveryTableInOrderInTheDocumentsFolder)
{
    EXPECT_EQ(DataManager::databasePath(), (Sandbox::documents() / "vorlo.db").string());
    EXPECT_TRUE(logged("databasePath ----> " + DataManager::databasePath()));
    // The rowid order of sqlite_master follows the order of creation. The table sqlite_sequence is
    // left out because SQLite adds it by itself for autoincrement columns.
    EXPECT_EQ(sqlite("select name from sqlite_master where type = 'table' and name != 'sqlite_sequence' order by rowid;"),
        "sys_rank\nevent_info\ninformation_info\nalbum_info\nphoto_info\nnotice_info\ncontacts_info\nhomework_info\nattendance_info\n");
    EXPECT_EQ(sqlite("select name, type from pragma_table_info('notice_info');"),
        "id|INTEGER\nnoticeId|INT\nbrowseNumber|INT\nbrowseTimes|INT\nclassId|TEXT\ncontent|TEXT\nisTop|INT\n"
        "schoolId|INT\nsendTime|TEXT\nsenderId|INT\nsource|TEXT\ntitle|TEXT\nuserId|INT\nuserType|INT\nlogoUrl|TEXT\n");
    // SQLite keeps the text of the create statement, so this comparison covers its wording and
    // spacing as well as the columns.
    EXPECT_EQ(sqlite("select sql from sqlite_master where name = 'sys_rank';"),
        "CREATE TABLE sys_rank (id integer primary key autoincrement, userType int, logoUrl text, name text, "
        "babyName text, scoreNum long, currentRank int, rankStatus int, schoolName text, relation text, userId int)\n");
    EXPECT_EQ(sqlite("select name from pragma_table_info('contacts_info');"),
        "id\nname\ntel\nlogoUrl\nrole\nmotherName\nmotherTel\nfatherName\nfatherTel\nbabyName\nuserId\nuserType\ninfoType\nphone\n");
    EXPECT_EQ(sqlite("pragma integrity_check;"), "ok\n");
}

TEST_F(DataManagerTest, NoticesRoundTripThroughTheFile)
{
    // The second title holds quotes and a drop statement; it has to be stored as plain text and
    // must not end the statement that inserts it.
    DataManager::insertNoticeData(Json::array({ notice(1, "一"), notice(2, "it's \"two\"; drop table notice_info; --") }), 7, 0);
    EXPECT_TRUE(logged("commit success !"));
    EXPECT_EQ(sqlite("select noticeId, title, userId, userType, classId from notice_info order by id;"),
        "1|一|7|0|12\n2|it's \"two\"; drop table notice_info; --|7|0|12\n");
    EXPECT_EQ(sqlite("pragma integrity_check;"), "ok\n");

    std::optional<Json> rows = DataManager::selectNoticeData(7, 0);
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 2u);
    Json expected = notice(1, "一");
    EXPECT_EQ((*rows)[0], expected); // the keys the record came with, no user key
    EXPECT_EQ((*rows)[1]["title"], "it's \"two\"; drop table notice_info; --");
    // No rows for type 1 gives an empty list; nullopt is kept for a select that failed.
    EXPECT_EQ(DataManager::selectNoticeData(7, 1), Json::array());
}

TEST_F(DataManagerTest, MissingKeysStoreZeroAndEmptyText)
{
    DataManager::insertAlbumData(Json::array({ Json { { "id", 5 } } }), 9);
    // The function quote() tells an empty text, shown as two quotes, from a missing value, which
    // it would show as NULL.
    EXPECT_EQ(sqlite("select albumId, typeof(name), quote(name), createId, photoNumber, userId from album_info;"),
        "5|text|''|0|0|9\n");
    std::optional<Json> rows = DataManager::selectAlbumData(9, 0);
    ASSERT_TRUE(rows);
    EXPECT_EQ(*rows, Json::array({ Json { { "id", 5 }, { "name", "" }, { "createId", 0 }, { "createName", "" },
                          { "createTime", "" }, { "lastPhotoTime", "" }, { "logo", "" }, { "photoNumber", 0 },
                          { "schoolId", 0 } } }));
}

TEST_F(DataManagerTest, IntegersAreReadWithThePlatformsRules)
{
    // Integer columns take the leading digits of a text, cut fractions off and count true as 1:
    // 42abc becomes 42, and 3.9 becomes 3.
    Json record = { { "id", "42abc" }, { "WEEKDAY", "星期一" }, { "DATE", "2026-03-02" }, { "classId", 3.9 },
        { "schoolId", true }, { "inTime", "08:01" }, { "outTime", "17:00" } };
    DataManager::insertAttendanceData(Json::array({ record }), 11);
    std::optional<Json> rows = DataManager::selectAttendanceData(11);
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 1u);
    EXPECT_EQ((*rows)[0]["id"], 42);
    EXPECT_EQ((*rows)[0]["classId"], 3);
    EXPECT_EQ((*rows)[0]["schoolId"], 1);
    EXPECT_EQ((*rows)[0]["WEEKDAY"], "星期一");
}

TEST_F(DataManagerTest, NullsAndNumbersInARecordStillLandWithTheirBatch)
{
    struct Case {
        const char* what;
        Json bad;
        const char* stored; // title, logoUrl, isTop, browseNumber of the middle row
    };
    // Simple values are converted, not refused: null becomes empty text or 0, the number 12
    // becomes the text 12, and true becomes the text 1. The quotes in the expected output prove
    // that the column holds text.
    const Case cases[] = {
        { "null where text is read", Json { { "id", 3 }, { "title", nullptr }, { "logoUrl", nullptr } }, "''|''|0|0" },
        { "number where text is read", Json { { "id", 3 }, { "title", 12 }, { "logoUrl", 2.5 } }, "'12'|'2.5'|0|0" },
        { "boolean where text is read", Json { { "id", 3 }, { "title", true } }, "'1'|''|0|0" },
        { "null where a number is read", Json { { "id", 3 }, { "isTop", nullptr }, { "browseNumber", nullptr } }, "''|''|0|0" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Removes the rows of the previous case, so that the three ids below belong to this one.
        DataManager::clearNoticeData(7, 0);
        DataManager::insertNoticeData(Json::array({ notice(1, "a"), c.bad, notice(2, "b") }), 7, 0);
        // The order 1, 3, 2 is the order of insertion: the odd record sits in the middle, and the
        // one after it was stored as well.
        EXPECT_EQ(sqlite("select noticeId from notice_info order by id;"), "1\n3\n2\n");
        EXPECT_EQ(sqlite("select quote(title), quote(logoUrl), isTop, browseNumber from notice_info where noticeId = 3;"),
            std::string(c.stored) + "\n");
        std::optional<Json> rows = DataManager::selectNoticeData(7, 0);
        ASSERT_TRUE(rows);
        EXPECT_EQ(rows->size(), 3u);
    }
    EXPECT_FALSE(logged("rollback success !"));
}

TEST_F(DataManagerTest, ABadRowRollsItsWholeBatchBack)
{
    struct Case { const char* what; Json bad; };
    // Unlike null, numbers and booleans, a list or a dictionary has no single value to store, and
    // a bare text has no keys to read.
    const Case cases[] = {
        { "list where a number is read", Json { { "isTop", Json::array({ 1 }) } } },
        { "dictionary where text is read", Json { { "id", 3 }, { "title", Json { { "a", 1 } } } } },
        { "a record that is no dictionary", Json("notice") },
    };
    for (const Case& c : cases) {
        DataManager::clearNoticeData(7, 0);
        // The good notice comes before the bad record, so a count of 0 proves that an earlier row
        // was taken back and not merely that the bad one was skipped.
        DataManager::insertNoticeData(Json::array({ notice(1, "a"), c.bad, notice(2, "b") }), 7, 0);
        EXPECT_EQ(sqlite("select count(*) from notice_info;"), "0\n") << c.what;
        // An empty list and not nullopt: the table can still be read after the rollback.
        EXPECT_EQ(DataManager::selectNoticeData(7, 0), Json::array()) << c.what;
    }
    EXPECT_TRUE(logged("rollback success !"));
    EXPECT_EQ(sqlite("pragma integrity_check;"), "ok\n");

    DataManager::insertNoticeData(Json::array({ notice(1, "a") }), 7, 0);
    EXPECT_EQ(sqlite("select count(*) from notice_info;"), "1\n"); // the file is still usable
}

TEST_F(DataManagerTest, RowsOfOtherKeysSurviveAClear)
{
    // The three rows differ in user or type, as their titles say: u7t1 is user 7, type 1. A clear
    // that matched only one of the two columns would remove too many.
    DataManager::insertNoticeData(Json::array({ notice(1, "u7t0") }), 7, 0);
    DataManager::insertNoticeData(Json::array({ notice(2, "u7t1") }), 7, 1);
    DataManager::insertNoticeData(Json::array({ notice(3, "u8t0") }), 8, 0);
    DataManager::clearNoticeData(7, 0);
    EXPECT_TRUE(logged("delete data success"));
    EXPECT_EQ(sqlite("select title from notice_info order by id;"), "u7t1\nu8t0\n");
    EXPECT_EQ(DataManager::selectNoticeData(7, 0), Json::array());
}

TEST_F(DataManagerTest, MillisecondTimesKeepAllThirteenDigits)
{
    // The time is far beyond the 32-bit maximum of 2147483647, so a plain int on the way would
    // spoil it. The column keeps it as text, and the select turns it back into a number.
    Json event = { { "event_type", 2 }, { "event_name", "运动会" }, { "produce_time", 1767225600123LL }, { "original_id", 77 } };
    DataManager::insertEventData(Json::array({ event }), 7, 1);
    EXPECT_EQ(sqlite("select typeof(produce_time), produce_time, userId, userType from event_info;"),
        "text|1767225600123|7|1\n");
    std::optional<Json> rows = DataManager::selectEventData(7, 1);
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 1u);
    EXPECT_EQ((*rows)[0]["produce_time"].get<std::int64_t>(), 1767225600123LL);
    EXPECT_EQ((*rows)[0]["event_desc"], "");
    EXPECT_FALSE((*rows)[0].contains("userId"));
}

TEST_F(DataManagerTest, RankRowsGiveBackTheUserTypeAndARelationNumber)
{
    // The relation goes in and is stored as text, yet comes back as the number 2. Rank rows also
    // return the userType, which notices leave out.
    Json rank = { { "name", "小明妈妈" }, { "scoreNum", 1200 }, { "currentRank", 1 }, { "relation", "2" } };
    DataManager::insertRankData(Json::array({ rank }), 7, 0);
    EXPECT_EQ(sqlite("select typeof(relation), relation, scoreNum, userId from sys_rank;"), "text|2|1200|7\n");
    std::optional<Json> rows = DataManager::selectRankData(7, 0);
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 1u);
    EXPECT_EQ((*rows)[0]["relation"], 2);
    EXPECT_EQ((*rows)[0]["userType"], 0);
    EXPECT_FALSE((*rows)[0].contains("userId"));
    EXPECT_EQ(DataManager::selectRankData(0, 7), Json::array()); // user id first, then type
}

TEST_F(DataManagerTest, ContactTelephonesCrossAndComeBack)
{
    // The prefixes show which number ended up where: phone is stored in the column tel and tel in
    // the column phone, and the select crosses them back. Changing only one side would swap the
    // numbers for the reader.
    Json contact = { { "name", "王老师" }, { "phone", "P-13800000000" }, { "tel", "T-010-1234" } };
    DataManager::insertContactsData(Json::array({ contact }), 7, 1, 2);
    EXPECT_EQ(sqlite("select tel, phone, infoType from contacts_info;"), "P-13800000000|T-010-1234|2\n");
    std::optional<Json> rows = DataManager::selectContactsData(7, 1, 2);
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 1u);
    EXPECT_EQ((*rows)[0]["phone"], "P-13800000000");
    EXPECT_EQ((*rows)[0]["tel"], "T-010-1234");
    // The third argument is part of the key too: the row was stored with infoType 2, so asking for
    // 3 finds nothing.
    EXPECT_EQ(DataManager::selectContactsData(7, 1, 3), Json::array());
}

TEST_F(DataManagerTest, GroupsAreFlattenedInOrder)
{
    // Two groups, one with the ids 1 and 2 and one with 3, are stored as three plain rows; the
    // grouping is not kept.
    Json information = Json::array({ Json::array({ Json { { "id", 1 } }, Json { { "id", 2 } } }), Json::array({ Json { { "id", 3 } } }) });
    DataManager::insertInformationData(information);
    // A second insert adds to the table and does not replace it. Information is stored without a
    // user, so the select below returns all four rows.
    DataManager::insertInformationData(Json::array({ Json::array({ Json { { "id", 4 }, { "title", "另一位用户" } } }) }));
    EXPECT_EQ(sqlite("select inforId from information_info order by id;"), "1\n2\n3\n4\n");
    std::optional<Json> all = DataManager::selectInformationData();
    ASSERT_TRUE(all);
    EXPECT_EQ(all->size(), 4u);

    // Homework groups are dictionaries with their records under item. The second group has no
    // date, so a missing one must not stop the insert.
    Json homework = Json::array({ Json { { "date", "a" }, { "item", Json::array({ Json { { "id", 10 } } }) } },
        Json { { "item", Json::array({ Json { { "id", 11 } }, Json { { "id", 12 } } }) } } });
    DataManager::insertHomeworkData(homework, 7, 0);
    EXPECT_EQ(sqlite("select homeworkId, userId, userType from homework_info order by id;"), "10|7|0\n11|7|0\n12|7|0\n");

    DataManager::clearInformationData();
    EXPECT_EQ(DataManager::selectInformationData(), Json::array());
}

TEST_F(DataManagerTest, PhotosAreSelectedAndClearedBySubject)
{
    // The user id is given only for storing; selecting and clearing go by subject alone, so
    // clearing 30 leaves the photo of subject 31.
    DataManager::insertPhotoData(Json::array({ Json { { "id", 1 }, { "subjectId", 30 }, { "url", "u1" } },
                                     Json { { "id", 2 }, { "subjectId", 31 } } }),
        7);
    std::optional<Json> rows = DataManager::selectPhotoData(30);
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 1u);
    EXPECT_EQ((*rows)[0]["url"], "u1");
    DataManager::clearPhotoData(30);
    EXPECT_EQ(sqlite("select photoId from photo_info;"), "2\n");
}

TEST_F(DataManagerTest, AnEmptyBatchDoesNotOpenTheFile)
{
    // Takes the file away, because opening the database for an insert would create it again and so
    // betray an unneeded opening.
    DataManager::clearDatabase();
    ASSERT_FALSE(std::filesystem::exists(DataManager::databasePath()));
    DataManager::insertNoticeData(Json::array(), 7, 0);
    DataManager::insertNoticeData(Json(), 7, 0);
    // The list is not empty, but its only group is, so the check for nothing to store has to look
    // at the flattened records.
    DataManager::insertInformationData(Json::array({ Json::array() }));
    EXPECT_FALSE(std::filesystem::exists(DataManager::databasePath()));

    DataManager::initDatabase();
    EXPECT_EQ(sqlite("select count(*) from sqlite_master where type = 'table' and name != 'sqlite_sequence';"), "9\n");
}

TEST_F(DataManagerTest, ClearingTheCacheDropsEveryRow)
{
    DataManager::insertNoticeData(Json::array({ notice(1, "a") }), 7, 0);
    DataManager::initDatabase(); // an existing file is left alone
    EXPECT_EQ(sqlite("select count(*) from notice_info;"), "1\n");
    // Deletes the whole file, and the call after it creates the tables anew, since it acts only
    // when no file exists.
    DataManager::clearDatabase();
    DataManager::initDatabase();
    EXPECT_EQ(sqlite("select count(*) from notice_info;"), "0\n");
    EXPECT_EQ(sqlite("pragma integrity_check;"), "ok\n");
}

TEST_F(DataManagerTest, AFileWithoutATableStoresNothingInIt)
{
    DataManager::clearDatabase();
    // The tool creates a new file with this one table, which leaves the notice table missing.
    sqlite("create table sys_rank (id integer primary key autoincrement, userType int);");
    DataManager::initDatabase(); // the file exists: nothing is created
    DataManager::insertNoticeData(Json::array({ notice(1, "a") }), 7, 0);
    // Drops the lines logged so far, so the failure found below can only come from the select.
    logLines.clear();
    // Here the select itself fails, which nullopt reports; an empty list would claim that the
    // cache was read and held nothing.
    EXPECT_EQ(DataManager::selectNoticeData(7, 0), std::nullopt);
    EXPECT_TRUE(logged("select data failed"));
    EXPECT_EQ(sqlite("select name from sqlite_master where type = 'table' and name != 'sqlite_sequence';"), "sys_rank\n");
}

TEST_F(DataManagerTest, ARowTheDatabaseRefusesRollsItsBatchBackToo)
{
    // The record itself is well formed and passes the conversion; the trigger makes the database
    // refuse it during the insert. Its abort undoes only the one statement, so the first notice
    // would stay if the batch were not rolled back.
    sqlite("create trigger refuse before insert on notice_info when new.title = 'refused' "
           "begin select raise(abort, 'refused'); end;");
    DataManager::insertNoticeData(Json::array({ notice(1, "a"), notice(2, "refused"), notice(3, "b") }), 7, 0);
    EXPECT_EQ(sqlite("select count(*) from notice_info;"), "0\n");
    EXPECT_TRUE(logged("rollback success !"));
    EXPECT_EQ(sqlite("pragma integrity_check;"), "ok\n");
}
