// What the attendance tests stand on, over the course fixture (the classlife screens registered, a
// finger through the window): the local store open, and a school server that keeps days, events, classes, counts and who is
// not in and not out, and moves the people a marking names.
#pragma once

#include "tests/classlife/CourseFixture.h"

#include "core/network/BaseService.h"
#include "core/stores/DataManager.h"

#include "platform/ui/TabBarController.h"

#include "platform/foundation/JsonReaders.h"
#include "platform/ui/TableView.h"

#include <algorithm>
#include <mutex>

namespace vorlo::test {

class AttendanceFixture : public CourseFixture {
protected:
    struct AttendanceStore {
        std::mutex mutex;
        // Newest first, paged by pageSize.
        Json days = Json::array();
        std::size_t pageSize { 10 };
        // Pages answered with no days whatever the store holds (from this page on).
        int emptyFrom { 0 };
        Json events = Json::array();
        Json classes = Json::array();
        // Per list type: "notIn" and "notOut".
        Json lists[2] = { Json { { "notIn", Json::array() }, { "notOut", Json::array() } },
            Json { { "notIn", Json::array() }, { "notOut", Json::array() } } };
        std::atomic<int> updateResult { 0 };
        std::atomic<bool> holdUpdate { false };
        std::atomic<bool> dropUpdate { false };
        std::atomic<bool> holdLists { false };
        // The day pages answer only after releaseStalls while this is set; failDays fails them.
        std::atomic<bool> holdDays { false };
        std::atomic<bool> failDays { false };
    };

    static constexpr long long kParentId = 3003;
    static constexpr long long kChildId = 41;

    AttendanceFixture()
    {
        DataManager::initDatabase();
        scriptAttendance();
    }
    // A test's last answers and what the screens ask after them are taken while its server still
    // runs, so that none of them reaches the next test's server.
    ~AttendanceFixture() override
    {
        school->holdUpdate = false;
        school->holdLists = false;
        school->holdDays = false;
        server.releaseStalls();
        for (int round = 0; round < 3; ++round) {
            env.runUntil([] { return BaseService::sharedClient()->inFlightCount() == 0; }, seconds(30));
            env.runUntilIdle();
        }
    }

    // A parent of child 41.
    static void signInParent()
    {
        NoticeFixture::signInParent();
        UserInfo::sharedUserInfo()->babyId = kChildId;
    }

    static Json day(int id, const std::string& date, const std::string& in = "08:01:00", const std::string& out = "17:30:00")
    {
        return { { "id", id }, { "DATE", date }, { "WEEKDAY", "星期" + std::to_string(id % 7) }, { "inTime", in.empty() ? "" : date + " " + in },
            { "outTime", out.empty() ? "" : date + " " + out }, { "classId", 5 }, { "schoolId", 3 } };
    }
    // `count` days from 2026-03-20 back, newest first.
    static Json days(int count)
    {
        Json list = Json::array();
        for (int i = 0; i < count; ++i) {
            char date[24];
            std::snprintf(date, sizeof date, "2026-03-%02d", 20 - i);
            list.push_back(day(100 + i, date));
        }
        return list;
    }
    static Json person(int userId, const std::string& name, Json extra = Json::object())
    {
        Json record = { { "userId", userId }, { "name", name }, { "imageLogoUrl", "/logo/" + std::to_string(userId) + ".jpg" },
            { "className", "大一班" }, { "guardian", name + "家长" }, { "guardianPhone", "13800138000" }, { "fatherName", name + "爸爸" },
            { "fatherPhone", "13900139000" }, { "motherName", name + "妈妈" }, { "motherPhone", "" } };
        record.update(extra);
        return record;
    }
    static Json people(int first, int count)
    {
        Json list = Json::array();
        for (int i = 0; i < count; ++i)
            list.push_back(person(first + i, "孩子" + std::to_string(first + i)));
        return list;
    }
    void setList(int type, const char* key, Json list)
    {
        std::lock_guard lock(school->mutex);
        school->lists[type][key] = std::move(list);
    }
    void setDays(Json list)
    {
        std::lock_guard lock(school->mutex);
        school->days = std::move(list);
    }

    void scriptAttendance()
    {
        server.respond("GET", "entrance.do?kaoqinList", [store = school](const FakeSchoolServer::Request& request) {
            std::lock_guard lock(store->mutex);
            const auto page = std::max<long long>(1, json::integerValue(Json(request.queryValue("page").value_or("1"))));
            Json rows = Json::array();
            if (store->emptyFrom == 0 || page < store->emptyFrom)
                for (std::size_t i = (page - 1) * store->pageSize; i < store->days.size() && i < page * store->pageSize; ++i)
                    rows.push_back(store->days[i]);
            Answer answer = store->failDays ? Answer::text("", "text/plain", 500) : Answer::envelope({ { "result", 0 }, { "resultInfo", rows } });
            answer.stall = store->holdDays;
            return answer;
        });
        server.respond("GET", "entrance.do?kaoqinDetails", [store = school](const FakeSchoolServer::Request&) {
            std::lock_guard lock(store->mutex);
            return Answer::envelope({ { "result", 0 }, { "resultInfo", store->events } });
        });
        server.respond("GET", "entrance.do?class", [store = school](const FakeSchoolServer::Request&) {
            std::lock_guard lock(store->mutex);
            return Answer::envelope({ { "result", 0 }, { "resultInfo", store->classes } });
        });
        auto lists = [store = school](int type) {
            return [store, type](const FakeSchoolServer::Request&) {
                std::lock_guard lock(store->mutex);
                Answer answer = Answer::envelope({ { "result", 0 }, { "resultInfo", store->lists[type] }, { "date", "2026-03-20" } });
                answer.stall = store->holdLists;
                return answer;
            };
        };
        server.respond("GET", "entrance.do?babyKaoqin", lists(0));
        server.respond("GET", "entrance.do?teacherKaoqin", lists(1));
        server.respond("GET", "entrance.do?kaoqinCount", [store = school](const FakeSchoolServer::Request& request) {
            std::lock_guard lock(store->mutex);
            const int type = request.queryValue("type").value_or("0") == "1" ? 1 : 0;
            const auto notIn = store->lists[type]["notIn"].size(), notOut = store->lists[type]["notOut"].size();
            return Answer::envelope({ { "result", 0 },
                { "resultInfo", { { "date", "2026年03月20日" }, { "week", "星期五" }, { "inCount", notOut }, { "outCount", notIn } } } });
        });
        server.respond("GET", "entrance.do?update", [store = school](const FakeSchoolServer::Request& request) {
            if (store->updateResult != 0) {
                // A refusal is held too while holdUpdate is set, so that a test sees what shows meanwhile.
                Answer refusal = Answer::envelope({ { "result", store->updateResult.load() }, { "failInfo", "考勤修改失败" } });
                refusal.stall = store->holdUpdate;
                return refusal;
            }
            std::lock_guard lock(store->mutex);
            const int type = request.queryValue("type").value_or("0") == "1" ? 1 : 0;
            const bool in = request.queryValue("direct").value_or("") == "1";
            Json& from = store->lists[type][in ? "notIn" : "notOut"];
            Json& to = store->lists[type]["notOut"];
            for (const std::string& id : split(request.queryValue("ids").value_or(""), ",")) {
                for (auto it = from.begin(); it != from.end(); ++it)
                    if (std::to_string(json::integerValue(*it, "userId")) == id) {
                        if (in)
                            to.push_back(*it);
                        from.erase(it);
                        break;
                    }
            }
            Answer answer = Answer::envelope({ { "result", 0 } });
            answer.stall = store->holdUpdate;
            answer.dropConnection = store->dropUpdate;
            return answer;
        });
    }

    // The decoded query values of the attendance action's requests, in the order sent.
    std::vector<std::string> sent(const std::string& action, const std::string& key) const
    {
        std::vector<std::string> values;
        for (const auto& request : server.requestsTo("GET", "entrance.do?" + action))
            values.push_back(request.queryValue(key).value_or("<none>"));
        return values;
    }
    // The app's tab bar in the window, with `screen` pushed on the home tab's navigation (the one
    // the attendance screens push on).
    template<class Screen> std::shared_ptr<Screen> openOnHomeTab(std::shared_ptr<ViewController> screen)
    {
        m_delegate->initMainView();
        window = env.showWindow(m_delegate->tabBarController());
        navigation = m_delegate->Nav1();
        navigation->pushViewController(screen, false);
        env.runUntilIdle();
        return std::dynamic_pointer_cast<Screen>(screen);
    }
    // Taps row `row` of the table through the window, scrolled into sight first.
    void tapRow(TableView& table, int row)
    {
        table.scrollToRowAtIndexPath(IndexPath::forRow(row, 0), TableViewScrollPosition::None, false);
        table.layoutIfNeeded();
        auto cell = table.cellForRowAtIndexPath(IndexPath::forRow(row, 0));
        ASSERT_TRUE(cell);
        tapOn(*cell);
    }

    std::shared_ptr<AttendanceStore> school = std::make_shared<AttendanceStore>();
};

}
