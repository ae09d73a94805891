/*
 * Serves one kind of post, courses or recipes, through the same code: the two factories differ
 * only in the file, paths, id key and texts they put into the Kind. Data flows from load into
 * m_data and from there into the server's handlers, which hold copies. So load has to come before
 * install, and a later load does not change what an installed server answers.
 */
#include "tests/support/SamplePosts.h"

#include "tests/support/SampleSchool.h"

#include "platform/foundation/JsonReaders.h"

namespace vorlo::test {

SamplePosts SamplePosts::courses()
{
    return SamplePosts({ "classlife_courses.json", "app/garden/getCourseList", "app/garden/courseDetail", "app/garden/getCourseCommentList",
        "courseId", "课程不存在", { "app/garden/courseAdd", "app/garden/courseSaveReply", "app/garden/replyShieldOpen" }, "course.do?delete",
        "course.do?list" });
}

SamplePosts SamplePosts::recipes()
{
    return SamplePosts({ "classlife_recipes.json", "app/garden/getFoodList", "app/garden/foodDetail", "app/garden/getFoodCommentList", "foodId",
        "食谱不存在", { "app/garden/foodAdd", "app/garden/foodSaveReply", "app/garden/foodPraise", "app/garden/replyShieldOpen" },
        "food.do?delete", "food.do?list" });
}

bool SamplePosts::load(const std::filesystem::path& folder)
{
    auto data = SampleSchool::readJson(folder / m_kind.file);
    if (!data || !data->is_object())
        return false;
    // Replaced only once the file has passed both checks, so a failed load leaves the earlier data
    // in place.
    m_data = std::move(*data);
    return true;
}

Json SamplePosts::detail(const Json& body) const
{
    const long long id = json::integerValue(body, m_kind.idKey);
    for (const Json& post : m_data.value("posts", Json::array())) {
        if (json::integerValue(post, m_kind.idKey) != id)
            continue;
        Json info = post;
        // The list calls this field "sendTitle" while the detail also carries it as "title", empty
        // when the post has none.
        info["title"] = post.value("sendTitle", "");
        // The same counts go into every post's detail, and they overwrite fields of the same name
        // that the post brought along.
        info.update(m_data.value("detailCounts", Json::object()));
        return { { "result", 0 }, { "resultInfo", info } };
    }
    return { { "result", 1 }, { "failInfo", m_kind.missing } };
}

void SamplePosts::install(FakeSchoolServer& server) const
{
    using Answer = FakeSchoolServer::Answer;
    const Json posts = m_data.value("posts", Json::array());
    const Json comments = m_data.value("comments", Json::array());
    server.respond("POST", m_kind.listPath, [posts](const FakeSchoolServer::Request& request) {
        // A page index of 1 or less counts as the first page, so the whole list is sent at once
        // and page 2 ends it.
        const bool first = json::integerValue(request.json(), "pageIndex") <= 1;
        return Answer::envelope({ { "result", 0 }, { "resultInfo", first ? posts : Json::array() } });
    });
    // The handler owns a copy of the whole object, because the caller's SamplePosts may be gone
    // when a request arrives: SampleSchool::install keeps it only for the length of an if
    // statement.
    server.respond("POST", m_kind.detailPath, [copy = *this](const FakeSchoolServer::Request& request) { return Answer::envelope(copy.detail(request.json())); });
    server.respond("POST", m_kind.commentListPath, [comments](const FakeSchoolServer::Request& request) {
        const bool first = json::integerValue(request.json(), "pageIndex") <= 1;
        return Answer::envelope({ { "result", 0 }, { "resultInfo", first ? comments : Json::array() } });
    });
    for (const std::string& path : m_kind.donePosts)
        server.answer("POST", path, Answer::envelope({ { "result", 0 } }));
    server.answer("GET", m_kind.deleteGet, Answer::envelope({ { "result", 0 } }));
    // The older list's posts have one picture each, the first of the post's.
    Json older = posts;
    for (auto& post : older) {
        if (!post.is_object())
            continue;
        for (const char* key : { "url", "thumbnailUrl" }) {
            const std::string urls = json::text(post, key);
            // The text holds several paths parted by commas: "a.jpg,b.jpg" becomes "a.jpg".
            // Without a comma, find gives npos and substr keeps the whole text.
            if (!urls.empty())
                post[key] = urls.substr(0, urls.find(','));
        }
    }
    server.respond("GET", m_kind.olderListGet, [older](const FakeSchoolServer::Request& request) {
        const bool first = request.queryValue("id").value_or("0") == "0";
        return Answer::envelope({ { "result", 0 }, { "resultInfo", first ? older : Json::array() } });
    });
}

}
