/*
 * Serves the activity list, detail, works and hot list from one JSON object that is completed
 * before any handler is registered and then only read. The works of two sample files are joined
 * under "allWorks", which both the paged list and the hot list draw on through the same filter and
 * sort. Paging, page counts and the hot list are computed for each request. The unread count
 * depends on the request alone, with no visit remembered between calls.
 */
#include "tests/support/SampleActivityPage.h"

#include "tests/support/FakeSchoolServer.h"
#include "tests/support/SampleSchool.h"

#include "platform/foundation/JsonReaders.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <memory>
#include <string>

namespace vorlo::test {

namespace {

using Answer = FakeSchoolServer::Answer;

Answer refusedAnswer(const char* failInfo) { return Answer::envelope({ { "result", 1 }, { "failInfo", failInfo } }); }

// The works of one activity in the order a sort flag asks: 1 praises, 4 comments, else newest first.
Json worksOf(const Json& all, long long activityId, long long sortFlag)
{
    // Flag 2 also filters: it keeps the awarded works and then sorts them by floor number, as any
    // flag other than 1 and 4 does.
    Json works = Json::array();
    for (const auto& work : all)
        if (json::integerValue(work, "activityId") == activityId && (sortFlag != 2 || json::integerValue(work, "activityAward") == 1))
            works.push_back(work);
    const char* key = sortFlag == 1 ? "activityPraiseNum" : sortFlag == 4 ? "replyCount" : "floorNum";
    // Highest value first. The sort is stable, so works with equal numbers keep their order in the
    // files and tests see the same list each time: praises 3, 5, 3 give the 5, then the first 3,
    // then the second.
    std::stable_sort(works.begin(), works.end(),
        [key](const Json& a, const Json& b) { return json::integerValue(a, key) > json::integerValue(b, key); });
    return works;
}

}

void installSampleActivityPage(FakeSchoolServer& server, const std::filesystem::path& folder)
{
    auto data = SampleSchool::readJson(folder / "activity_page.json");
    auto shared = SampleSchool::readJson(folder / "activities.json");
    // The page's own file is required and without it no handler is registered. The shared file
    // further down is optional and merely adds its works.
    if (!data || !data->is_object())
        return;
    // Held by a shared pointer because the handlers use it long after this function has returned.
    auto sample = std::make_shared<Json>(std::move(*data));
    (*sample)["allWorks"] = sample->value("works", Json::array());
    // The shared works go after the page's own, which decides the order between works that sort as
    // equal.
    if (shared && shared->is_object())
        for (const auto& work : shared->value("works", Json::array()))
            (*sample)["allWorks"].push_back(work);
    // The school's activities: all of them on page 1.
    server.respond("POST", "app/action/getActivityList", [sample](const FakeSchoolServer::Request& request) {
        const bool first = json::integerValue(request.json(), "page") <= 1;
        return Answer::envelope({ { "result", 0 }, { "resultInfo", first ? sample->value("activities", Json::array()) : Json::array() } });
    });
    server.respond("POST", "app/action/getActivityDetail", [sample](const FakeSchoolServer::Request& request) {
        const long long id = json::integerValue(request.json(), "activityId");
        for (const auto& activity : sample->value("activities", Json::array()))
            if (json::integerValue(activity, "activityId") == id)
                return Answer::envelope({ { "result", 0 }, { "resultInfo", activity } });
        return refusedAnswer("活动不存在");
    });
    server.respond("POST", "app/action/getProductList", [sample](const FakeSchoolServer::Request& request) {
        const Json body = request.json();
        const Json works = worksOf((*sample)["allWorks"], json::integerValue(body, "activityId"), json::integerValue(body, "sortFlag"));
        // At least 1, so that the page count below never divides by zero when the sample gives no
        // usable size.
        const long long size = std::max<long long>(1, json::integerValue(*sample, "pageSize"));
        const long long count = static_cast<long long>(works.size());
        const long long page = std::max<long long>(1, json::integerValue(body, "page"));
        Json shown = Json::array();
        // With 7 works and a size of 3, page 3 runs from index 6 to the smaller of 7 and 9 and
        // shows one work. Page 4 would start at 9, past the end, and shows none.
        for (long long i = (page - 1) * size; i < std::min(count, page * size); ++i)
            shown.push_back(works[static_cast<std::size_t>(i)]);
        // The page count is rounded up: 7 works at 3 a page give (7 + 2) / 3 = 3 pages, and no
        // works give 0.
        return Answer::envelope({ { "result", 0 }, { "pageNum", (count + size - 1) / size }, { "resultInfo", shown } });
    });
    server.respond("POST", "app/action/hotRecommend", [sample](const FakeSchoolServer::Request& request) {
        const Json body = request.json();
        // Sorted by praises, so both the pick and the works that fill up the hot list are the most
        // praised ones.
        const Json works = worksOf((*sample)["allWorks"], json::integerValue(body, "activityId"), 1);
        Json pick = Json::array();
        Json hot = Json::array();
        if (json::integerValue(body, "currentPage") <= 1)
            for (const auto& work : works) {
                // The first awarded work becomes the pick and is kept out of the hot list; later
                // awarded works are treated like the rest. A recommended work is always taken,
                // another one only while the list holds fewer than two. If the fourth of four
                // remaining works is the only recommended one, the list gets the first, second and
                // fourth.
                if (pick.empty() && json::integerValue(work, "activityAward") == 1)
                    pick.push_back(work);
                else if (json::integerValue(work, "activityRecommand") == 1 || hot.size() < 2)
                    hot.push_back(work);
            }
        // The slot opens again in an hour and a half; two are left.
        const Json slot = { { "leftSecond", 5400 }, { "leftRecommendNum", 2 } };
        return Answer::envelope({ { "result", 0 }, { "data1", pick }, { "data2", slot }, { "data3", hot } });
    });
    server.respond("POST", "app/action/getUnreadNewsCount", [sample](const FakeSchoolServer::Request& request) {
        // The mere presence of "lastTime" counts as an earlier visit; its value is not compared
        // with anything.
        const bool visited = request.json().contains("lastTime");
        return Answer::envelope({ { "result", 0 },
            { "resultInfo", { { "currentTime", "2026-12-17 10:00:00" }, { "unReadNum", visited ? 0 : json::integerValue(*sample, "unReadNum") } } } });
    });
    for (const char* path : { "app/action/saveWorkInfo", "app/action/recommendJudge" })
        server.answer("POST", path, Answer::envelope({ { "result", 0 } }));
}

}
