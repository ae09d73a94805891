#include "tests/support/SampleActivities.h"

#include "tests/support/FakeSchoolServer.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <memory>
#include <string>

namespace vorlo::test {

namespace {

using Answer = FakeSchoolServer::Answer;

long long numberOf(const Json& body, const char* key)
{
    if (!body.is_object() || !body.contains(key))
        return 0;
    const Json& value = body[key];
    if (value.is_number())
        return value.get<long long>();
    if (value.is_string())
        return std::atoll(value.get<std::string>().c_str());
    return 0;
}

}

void installSampleActivities(FakeSchoolServer& server, const std::filesystem::path& folder)
{
    std::ifstream file(folder / "activities.json");
    auto sample = std::make_shared<Json>(Json::parse(file, nullptr, false));
    if (!sample->is_object())
        return;
    auto works = [sample] { return sample->value("works", Json::array()); };
    server.respond("POST", "app/action/getMyselfWorks", [works](const FakeSchoolServer::Request& request) {
        const Json body = request.json();
        Json page = Json::array();
        if (numberOf(body, "page") <= 1)
            for (const auto& work : works())
                if (!body.contains("activityId") || numberOf(work, "activityId") == numberOf(body, "activityId"))
                    page.push_back(work);
        return Answer::envelope({ { "result", 0 }, { "resultInfo", page } });
    });
    server.respond("POST", "app/action/getProductDetail", [works](const FakeSchoolServer::Request& request) {
        const long long id = numberOf(request.json(), "productId");
        for (const auto& work : works())
            if (numberOf(work, "activityProductId") == id)
                return Answer::envelope({ { "result", 0 }, { "resultInfo", work } });
        return Answer::envelope({ { "result", 1 }, { "failInfo", "作品不存在" } });
    });
    server.respond("POST", "app/action/productDetailReply", [sample](const FakeSchoolServer::Request& request) {
        const Json body = request.json();
        const std::string id = std::to_string(numberOf(body, "productId"));
        const Json all = sample->value("comments", Json::object()).value(id, Json::array());
        return Answer::envelope({ { "result", 0 },
            { "resultInfo", { { "replyCount", all.size() }, { "replyArray", numberOf(body, "currentPage") <= 1 ? all : Json::array() },
                                { "activityEndTime", sample->value("activityEndTime", "") } } } });
    });
    for (const char* path : { "app/action/saveReply", "app/activity/savePraiseOrCollection", "static/addCollContent" })
        server.answer("POST", path, Answer::envelope({ { "result", 0 } }));
    const std::string shareUrl = server.baseUrl() + "share/work.html";
    server.answer("POST", "static/shareProduct", Answer::envelope({ { "result", 0 }, { "resultInfo", { { "htmlUrl", shareUrl } } } }));
}

}
