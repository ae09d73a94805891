#include "tests/support/SampleScore.h"

#include "tests/support/FakeSchoolServer.h"
#include "tests/support/SampleSchool.h"

#include "platform/foundation/JsonReaders.h"

#include <nlohmann/json.hpp>

#include <string>
#include <utility>

namespace vorlo::test {

namespace {

using Answer = FakeSchoolServer::Answer;
using Request = FakeSchoolServer::Request;

Json ok(Json resultInfo) { return { { "result", 0 }, { "resultInfo", std::move(resultInfo) } }; }

long long queryPage(const Request& request)
{
    auto value = request.queryValue("pageNum");
    return value ? json::integerValue(Json(*value)) : 0;
}

}

Json sampleRankPage(const Json& pages, long long page)
{
    if (!pages.is_array() || page < 1 || static_cast<std::size_t>(page) > pages.size())
        return ok(Json::array());
    return ok(pages[static_cast<std::size_t>(page - 1)]);
}

void installSampleScore(FakeSchoolServer& server, const std::filesystem::path& folder)
{
    auto file = SampleSchool::readJson(folder / "mall_score.json");
    if (!file || !file->is_object())
        return;
    const Json data = *file;
    server.respond("GET", "member.do?memberScore",
        [data](const Request& request) { return Answer::envelope(sampleRankPage(json::member(data, "parentRankPages"), queryPage(request))); });
    server.respond("GET", "member.do?teacherScore",
        [data](const Request& request) { return Answer::envelope(sampleRankPage(json::member(data, "teacherRankPages"), queryPage(request))); });
    server.respond("POST", "app/homePage/personalGrowRank", [data](const Request& request) {
        return Answer::envelope(sampleRankPage(json::member(data, "growthRankPages"), json::integerValue(request.json(), "pageIndex")));
    });
    // The asker's own growth and tasks.
    for (const auto& [path, key] : { std::pair { "app/homePage/getMyGrowInfo", "myGrowInfo" }, std::pair { "app/scoreShop/myScoreInfo", "tasks" } }) {
        const std::string own = key;
        server.respond("POST", path, [data, own](const Request& request) {
            return Answer::envelope(ok(SampleSchool::forAsker(json::member(data, own + "ByUser"), request, json::member(data, own))));
        });
    }
}

}
