/*
 * Reads the home page sample and turns it into server answers. load comes first, as install copies
 * what is there. install hands the dynamics lists to a handler that picks one per request, and
 * fixes the other six answers at once.
 */
#include "tests/support/SampleHomeSections.h"

#include "platform/foundation/JsonReaders.h"

#include <fstream>

namespace vorlo::test {

bool SampleHomeSections::load(const std::filesystem::path& folder)
{
    std::ifstream in(folder / "home_sections.json");
    if (!in)
        return false;
    // With exceptions off, malformed text gives a discarded value, which is not an object, so it
    // ends in false below instead of a throw.
    Json data = Json::parse(in, nullptr, false);
    if (!data.is_object())
        return false;
    m_data = std::move(data);
    return true;
}

Json SampleHomeSections::dynamicList(const Json& body) const { return dynamicListOf(json::member(m_data, "dynamicList"), body); }

Json SampleHomeSections::dynamicListOf(const Json& lists, const Json& body)
{
    // The lists are keyed by the number as text: type 3 reads the member "3".
    const std::string type = std::to_string(json::integerValue(body, "type"));
    const Json& list = json::member(lists, type);
    return { { "result", 0 }, { "resultInfo", list.is_array() ? list : Json::array() } };
}

void SampleHomeSections::install(FakeSchoolServer& server) const
{
    // The answer keeps its own copy of the lists: the server outlives this object (the sample
    // school makes one on the stack while it installs itself).
    server.respond("POST", "app/homePage/dynamicList", [lists = json::member(m_data, "dynamicList")](const FakeSchoolServer::Request& request) {
        return FakeSchoolServer::Answer::envelope(dynamicListOf(lists, request.json()));
    });
    for (const char* action : { "homeRed", "homeActivity", "scoreExchange", "addValueService", "scoreRank", "growRank" }) {
        server.answer("POST", std::string("app/homePage/") + action,
            FakeSchoolServer::Answer::envelope({ { "result", 0 }, { "resultInfo", json::member(m_data, action) } }));
    }
}

}
