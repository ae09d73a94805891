// SamplePosts: the sample school's courses or recipes, read from classlife_courses.json or
// classlife_recipes.json of the sample folder: a page of the posts (page 1; later pages are empty),
// each post's detail and its comments, and the answers to publishing, commenting, praising, hiding
// and deleting. Picture paths are relative to the signed-in user's picture base, the server itself.
//
//     SamplePosts courses = SamplePosts::courses();
//     if (courses.load(SampleSchool::defaultFolder())) courses.install(server);
#pragma once

#include "platform/foundation/Json.h"
#include "tests/support/FakeSchoolServer.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>
#include <vector>

namespace vorlo::test {

class SamplePosts {
public:
    struct Kind {
        std::string file;
        std::string listPath;
        std::string detailPath;
        std::string commentListPath;
        std::string idKey;
        std::string missing;
        // Paths answered with result 0.
        std::vector<std::string> donePosts;
        std::string deleteGet;
        // The older list, a page at a time by "id" (0 the first).
        std::string olderListGet;
    };

    static SamplePosts courses();
    static SamplePosts recipes();

    // False when the file is missing or not a JSON object.
    bool load(const std::filesystem::path& folder);
    void install(FakeSchoolServer& server) const;

    // The detail of a post of the list (the id key of the body), with its reading counts.
    Json detail(const Json& body) const;

private:
    explicit SamplePosts(Kind kind)
        : m_kind(std::move(kind))
    {
    }

    Kind m_kind;
    Json m_data = Json::object();
};

}
