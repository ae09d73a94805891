// SampleHomeSections: the sample school's answers to the home page sections' own requests, read
// from home_sections.json of the sample folder: the dynamics of each kind ("type" of the body) and
// their badge counts, two activities with works, the gifts, the value-added services and the two
// rankings. Picture paths are relative to the signed-in user's picture base, the server itself.
//
//     SampleHomeSections sections;
//     sections.load(SampleSchool::defaultFolder());
//     sections.install(server);
#pragma once

#include "platform/foundation/Json.h"
#include "tests/support/FakeSchoolServer.h"

#include <nlohmann/json.hpp>

#include <filesystem>

namespace vorlo::test {

class SampleHomeSections {
public:
    // False when the file is missing or not a JSON object.
    bool load(const std::filesystem::path& folder);
    // Scripts the POSTs of "app/homePage/dynamicList", "…/homeRed", "…/homeActivity",
    // "…/scoreExchange", "…/addValueService", "…/scoreRank" and "…/growRank".
    void install(FakeSchoolServer& server) const;

    const Json& data() const { return m_data; }
    // The answer to a dynamics request of the body's "type" (an empty list for an unknown one).
    Json dynamicList(const Json& body) const;

private:
    static Json dynamicListOf(const Json& lists, const Json& body);

    Json m_data = Json::object();
};

}
