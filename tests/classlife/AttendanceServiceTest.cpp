// The attendance requests as the server receives them, the display texts of the records and the
// day list's cache.
#include "tests/classlife/AttendanceFixture.h"

#include "classlife/attendance/AttendanceRecord.h"
#include "classlife/attendance/AttendanceService.h"

#include "core/stores/DataManager.h"

#include "platform/foundation/JsonReaders.h"

#include <map>

namespace vorlo::test {
namespace {

// The service is used without any screen: a sink takes the place of the view and the test reads
// from the server what was sent.
class AttendanceServiceTest : public AttendanceFixture {
protected:
    // Keeps only the tag of each answer. A failure is stored as a negative number, so an expected
    // 3119 proves both the right tag and a success, where a failed call would leave -3119.
    struct Sink : BaseServiceDelegate {
        std::vector<int> tags;
        void dataComplete(const Json&, int tag) override { tags.push_back(tag); }
        void dataFailed(const Json&, int tag) override { tags.push_back(-tag); }
    };
    AttendanceServiceTest()
    {
        signInTeacher("");
    }
    // The decoded query items after the action, in the order sent.
    std::vector<std::pair<std::string, std::string>> lastQuery()
    {
        // An answer means that the request has been recorded. The sink has to be empty before the
        // call is sent, or this wait ends on an older answer.
        EXPECT_TRUE(waitFor([&] { return !sink->tags.empty(); }));
        std::vector<std::pair<std::string, std::string>> items;
        auto requests = server.requestsTo("GET", "entrance.do");
        if (requests.empty())
            return items;
        // The operations share one path and differ only in the query, so the newest request is the
        // one just sent.
        const auto& request = requests.back();
        // The query is split while still encoded. An "&" inside a value is then "%26" and does not
        // cut the value in two.
        for (const std::string& item : split(request.query, "&")) {
            auto eq = item.find('=');
            // The action stands first and has no equals sign: "update" becomes the pair of
            // "update" and an empty text.
            if (eq == std::string::npos)
                items.emplace_back(item, "");
            else
                items.emplace_back(item.substr(0, eq), *request.queryValue(item.substr(0, eq)));
        }
        return items;
    }
    // The sink is declared before the service because members are initialised in this order and
    // the service is built from it.
    std::shared_ptr<Sink> sink = std::make_shared<Sink>();
    std::shared_ptr<AttendanceService> service = std::make_shared<AttendanceService>(sink);
};

TEST_F(AttendanceServiceTest, EachOperationSendsItsActionAndValuesInOrderWithItsTag)
{
    using Items = std::vector<std::pair<std::string, std::string>>;
    // These three follow the action in every operation, ahead of its own values. Numbers are
    // compared as the text they become in the query.
    const Items head = { { "imei", "d" }, { "userId", "2002" }, { "userType", "1" } };
    struct Case {
        const char* what;
        std::function<void(AttendanceService&)> send;
        int tag;
        Items own;
    };
    // The lambdas in the table hold references to these two, so they must stay in scope until the
    // loop has ended.
    const Json user = 2002, type = 1;
    // An update takes the ids, then the type, then the direction: 0, 1 marks children in, and 1, 0
    // marks a teacher out. A count without a class leaves classId out of the query altogether
    // instead of sending it empty.
    const Case cases[] = {
        { "kaoqinList", [&](AttendanceService& s) { s.getKaoqinList("d", user, type, 2, 3003); }, 3119,
            { { "page", "2" }, { "requestUserId", "3003" } } },
        { "kaoqinDetails", [&](AttendanceService& s) { s.getKaoqinDetail("d", user, type, "2026-03-02", 41, 0); }, 3120,
            { { "date", "2026-03-02" }, { "requestUserId", "41" }, { "requestUserType", "0" } } },
        { "class", [&](AttendanceService& s) { s.getClassess("d", user, type, 3); }, 3121, { { "schoolId", "3" } } },
        { "babyKaoqin", [&](AttendanceService& s) { s.babyKaoqin("d", user, type, 3, 5); }, 3122, { { "schoolId", "3" }, { "classId", "5" } } },
        { "teacherKaoqin", [&](AttendanceService& s) { s.teacherKaoqin("d", user, type, 3); }, 3123, { { "schoolId", "3" } } },
        { "update", [&](AttendanceService& s) { s.update("d", user, type, "12,15,40", 0, 1); }, 3124,
            { { "ids", "12,15,40" }, { "type", "0" }, { "direct", "1" } } },
        { "update of a teacher out", [&](AttendanceService& s) { s.update("d", user, type, "7", 1, 0); }, 3124,
            { { "ids", "7" }, { "type", "1" }, { "direct", "0" } } },
        { "kaoqinCount of a class", [&](AttendanceService& s) { s.kaoqinCount("d", user, type, 3, Json(5), 0); }, 3125,
            { { "schoolId", "3" }, { "classId", "5" }, { "type", "0" } } },
        { "kaoqinCount of the school", [&](AttendanceService& s) { s.kaoqinCount("d", user, type, 3, std::nullopt, 1); }, 3125,
            { { "schoolId", "3" }, { "type", "1" } } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this, lastQuery would find the tag of the round before and read the query too
        // early.
        sink->tags.clear();
        c.send(*service);
        Items expected = head;
        // Only the first word of the case's name is the action: "update of a teacher out" gives
        // "update". The rest just tells the cases apart in a failure message.
        expected.insert(expected.begin(), { std::string(split(c.what, " ")[0]), "" });
        expected.insert(expected.end(), c.own.begin(), c.own.end());
        EXPECT_EQ(lastQuery(), expected);
        EXPECT_EQ(sink->tags, std::vector<int> { c.tag });
    }
}

TEST_F(AttendanceServiceTest, QueryValuesArePercentEncodedOnce)
{
    // The device value contains an "&" on purpose: sent as it is, it would end the value after "a"
    // and start a new item.
    service->update("a&b", 2002, 1, "12,15,40", 0, 1);
    auto query = lastQuery();
    // The action, the three common values and the three of the update make seven, which puts the
    // ids at index 4.
    ASSERT_EQ(query.size(), 7u);
    EXPECT_EQ(query[1], (std::pair<std::string, std::string>("imei", "a&b")));
    EXPECT_EQ(query[4].second, "12,15,40");
    const std::string raw = server.requestsTo("GET", "entrance.do").back().query;
    // "%25" is an encoded percent sign and would show up if a value had been encoded twice: a
    // comma would then read "%252C" instead of "%2C".
    EXPECT_EQ(raw.find("%25"), std::string::npos) << raw;
    EXPECT_NE(raw.find("ids=12%2C15%2C40"), std::string::npos) << raw;
}

TEST(AttendanceRecordTest, DatesShowInTheirFormatsAndNoneAsDashes)
{
    // The moment flag chooses the reader: momentText for values with a time of day, dayText for
    // plain dates.
    struct Case {
        Json record;
        const char* key;
        bool moment;
        const char* format;
        const char* shown;
    };
    // An empty text, null, a missing key and a text that is no date all give the same full-width
    // dashes. The event format also has full-width colons, unlike the plain one in "08:01".
    const Case cases[] = {
        { { { "DATE", "2026-03-02" } }, "DATE", false, AttendanceRecord::monthFormat, "2026年03月" },
        { { { "DATE", "2026-03-02" } }, "DATE", false, AttendanceRecord::dayFormat, "02日" },
        { { { "DATE", "2026-03-02" } }, "DATE", false, AttendanceRecord::dateFormat, "2026年03月02日" },
        { { { "inTime", "2026-03-02 08:01:09" } }, "inTime", true, AttendanceRecord::timeFormat, "08:01" },
        { { { "createTime", "2026-03-02 17:30:05" } }, "createTime", true, AttendanceRecord::eventTimeFormat, "17：30：05" },
        { { { "outTime", "" } }, "outTime", true, AttendanceRecord::timeFormat, "－－" },
        { { { "outTime", nullptr } }, "outTime", true, AttendanceRecord::timeFormat, "－－" },
        { Json::object(), "outTime", true, AttendanceRecord::timeFormat, "－－" },
        { { { "outTime", "later" } }, "outTime", true, AttendanceRecord::timeFormat, "－－" },
        { Json::object(), "DATE", false, AttendanceRecord::dayFormat, "－－" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record.dump());
        EXPECT_EQ(c.moment ? AttendanceRecord::momentText(c.record, c.key, c.format) : AttendanceRecord::dayText(c.record, c.key, c.format), c.shown);
    }
    EXPECT_EQ(AttendanceRecord::countText({ { "inCount", 12 } }, "inCount"), "12人");
    // Only objects pass: the number and the null are dropped, and the one record remains. If the
    // value is not a list at all, the result is an empty list.
    EXPECT_EQ(AttendanceRecord::dictionaries({ { "notIn", Json::array({ 1, Json { { "userId", 4 } }, nullptr }) } }, "notIn"),
        Json::array({ Json { { "userId", 4 } } }));
    EXPECT_EQ(AttendanceRecord::dictionaries({ { "notIn", "x" } }, "notIn"), Json::array());
}

TEST_F(AttendanceServiceTest, OnlyAPageWithDaysReplacesTheSignedInUsersCache)
{
    // The day of another user, 999, is there to show at the end that replacing one user's days
    // leaves the others' alone.
    DataManager::insertAttendanceData(Json::array({ Json { { "id", 1 }, { "DATE", "2026-01-01" } } }), 999);
    DataManager::insertAttendanceData(Json::array({ Json { { "id", 2 }, { "DATE", "2026-01-02" } } }), kTeacherId);
    // Neither an empty page nor a missing one may wipe the cache, so the day stored above must
    // still be there after both calls.
    AttendanceRecord::storeFirstPage(Json::array());
    AttendanceRecord::storeFirstPage(Json());
    ASSERT_EQ(AttendanceRecord::cachedDays().size(), 1u);
    EXPECT_EQ(AttendanceRecord::cachedDays()[0]["DATE"], "2026-01-02");
    AttendanceRecord::storeFirstPage(Json::array({ Json { { "id", 8 }, { "DATE", "2026-03-03" } }, Json { { "id", 7 }, { "DATE", "2026-03-02" } } }));
    Json days = AttendanceRecord::cachedDays();
    // Two days and not three: the new page takes the place of the old day instead of being added
    // to it, and it keeps the order it came in, 8 before 7.
    ASSERT_EQ(days.size(), 2u);
    EXPECT_EQ(days[0]["id"], 8);
    EXPECT_EQ(days[1]["id"], 7);
    EXPECT_EQ(DataManager::selectAttendanceData(999)->size(), 1u);
}

}
}
