/*
 * Keeps the course sample as one JSON object and answers the fake server's course requests from
 * it. load comes before install, because install copies the data into the handlers and a later
 * load does not reach them. The course and comment lists answer straight from their copies, while
 * a detail request goes through detail, which merges the course found with reading counts common
 * to all courses.
 */
#include "tests/support/SampleCourses.h"

#include "tests/support/SampleSchool.h"

#include "platform/foundation/JsonReaders.h"

namespace vorlo::test {

bool SampleCourses::load(const std::filesystem::path& folder)
{
    auto data = SampleSchool::readJson(folder / "classlife_courses.json");
    if (!data || !data->is_object())
        return false;
    // The old data is replaced after both checks, so a failed load leaves it as it was.
    m_data = std::move(*data);
    return true;
}

Json SampleCourses::detail(const Json& body) const
{
    const long long id = json::integerValue(body, "courseId");
    for (const Json& course : m_data.value("courses", Json::array())) {
        if (json::integerValue(course, "courseId") != id)
            continue;
        Json info = course;
        info["title"] = course.value("sendTitle", "");
        // update overwrites equal keys, so a count in detailCounts wins over the course's own.
        info.update(m_data.value("detailCounts", Json::object()));
        return { { "result", 0 }, { "resultInfo", info } };
    }
    return { { "result", 1 }, { "failInfo", "课程不存在" } };
}

void SampleCourses::install(FakeSchoolServer& server) const
{
    using Answer = FakeSchoolServer::Answer;
    const Json courses = m_data.value("courses", Json::array());
    const Json comments = m_data.value("comments", Json::array());
    server.respond("POST", "app/garden/getCourseList", [courses](const FakeSchoolServer::Request& request) {
        const bool first = json::integerValue(request.json(), "pageIndex") <= 1;
        return Answer::envelope({ { "result", 0 }, { "resultInfo", first ? courses : Json::array() } });
    });
    // The handler owns a copy of the whole object, so it still works once this one is gone.
    server.respond("POST", "app/garden/courseDetail", [copy = *this](const FakeSchoolServer::Request& request) { return Answer::envelope(copy.detail(request.json())); });
    server.respond("POST", "app/garden/getCourseCommentList", [comments](const FakeSchoolServer::Request& request) {
        const bool first = json::integerValue(request.json(), "pageIndex") <= 1;
        return Answer::envelope({ { "result", 0 }, { "resultInfo", first ? comments : Json::array() } });
    });
    for (const char* path : { "app/garden/courseAdd", "app/garden/courseSaveReply", "app/garden/replyShieldOpen" })
        server.answer("POST", path, Answer::envelope({ { "result", 0 } }));
    server.answer("GET", "course.do?delete", Answer::envelope({ { "result", 0 } }));
}

}
