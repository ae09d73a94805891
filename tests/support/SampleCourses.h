// SampleCourses: the sample school's courses, read from classlife_courses.json of the sample
// folder: a page of the class's courses (page 1; later pages are empty), each course's detail and
// its comments, and the answers to publishing, commenting, hiding and deleting. Picture paths are
// relative to the signed-in user's picture base, the server itself.
//
//     SampleCourses courses;
//     if (courses.load(SampleSchool::defaultFolder())) courses.install(server);
#pragma once

#include "platform/foundation/Json.h"
#include "tests/support/FakeSchoolServer.h"

#include <nlohmann/json.hpp>

#include <filesystem>

namespace vorlo::test {

class SampleCourses {
public:
    // False when the file is missing or not a JSON object.
    bool load(const std::filesystem::path& folder);
    void install(FakeSchoolServer& server) const;

    // The detail of a course of the list ("courseId" of the body), with its reading counts.
    Json detail(const Json& body) const;

private:
    Json m_data = Json::object();
};

}
