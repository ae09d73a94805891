#include "tests/support/SampleZone.h"

#include "tests/support/FakeSchoolServer.h"
#include "tests/support/SampleSchool.h"

#include "platform/foundation/JsonReaders.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <mutex>

namespace vorlo::test {

namespace {

using Answer = FakeSchoolServer::Answer;

constexpr std::size_t kZonePageSize = 10;

struct ZoneState {
    std::mutex lock;
    Json posts = Json::array();
    long long nextId { 9201 };
};

}

void installSampleZone(FakeSchoolServer& server, const std::filesystem::path& folder)
{
    auto data = SampleSchool::readJson(folder / "zone.json");
    if (!data || !data->is_object())
        return;
    auto state = std::make_shared<ZoneState>();
    state->posts = data->value("posts", Json::array());
    server.respond("POST", "app/space/querySpaceContent", [state](const FakeSchoolServer::Request& request) {
        const Json body = request.json();
        const long long type = json::integerValue(body, "queryType");
        const long long page = std::max(1LL, json::integerValue(body, "currentPage"));
        std::lock_guard guard(state->lock);
        Json kind = Json::array();
        for (const auto& post : state->posts)
            if (type < 0 || json::integerValue(post, "info_type") == type)
                kind.push_back(post);
        Json list = Json::array();
        for (std::size_t i = std::size_t(page - 1) * kZonePageSize; i < kind.size() && list.size() < kZonePageSize; ++i)
            list.push_back(kind[i]);
        return Answer::envelope({ { "result", 0 }, { "resultInfo", { { "spaceList", list }, { "totalCount", kind.size() } } } });
    });
    server.respond("POST", "app/space/saveSpaceContent", [state](const FakeSchoolServer::Request& request) {
        const Json body = request.json();
        std::lock_guard guard(state->lock);
        Json post = { { "id", state->nextId++ }, { "info_type", json::integerValue(body, "spaceType") },
            { "info_url", json::text(body, "infoUrl") }, { "logo_url", json::text(body, "videoLogoUrl") },
            { "content", json::text(body, "content") }, { "create_time", "2026-06-13 10:00:00" }, { "praise_num", 0 }, { "isPraise", false } };
        state->posts.insert(state->posts.begin(), post);
        return Answer::envelope({ { "result", 0 } });
    });
    server.respond("POST", "app/space/savePraise", [state](const FakeSchoolServer::Request& request) {
        const long long id = json::integerValue(request.json(), "spaceId");
        std::lock_guard guard(state->lock);
        for (auto& post : state->posts)
            if (json::integerValue(post, "id") == id) {
                post["praise_num"] = json::integerValue(post, "praise_num") + 1;
                post["isPraise"] = true;
            }
        return Answer::envelope({ { "result", 0 } });
    });
    server.respond("POST", "app/space/deleteSpaceContent", [state](const FakeSchoolServer::Request& request) {
        const long long id = json::integerValue(request.json(), "spaceId");
        std::lock_guard guard(state->lock);
        Json kept = Json::array();
        for (const auto& post : state->posts)
            if (json::integerValue(post, "id") != id)
                kept.push_back(post);
        state->posts = std::move(kept);
        return Answer::envelope({ { "result", 0 } });
    });
    const std::string shareUrl = server.baseUrl() + "share/zone.html";
    server.answer("POST", "app/space/shareSpace", Answer::envelope({ { "result", 0 }, { "resultInfo", { { "htmlUrl", shareUrl } } } }));
    server.serveFolder("zone/", folder / "zone");
}

}
