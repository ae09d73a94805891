/*
 * Answers homework and read-record requests from one JSON object filled by load. install puts a
 * copy of the loaded object behind a shared pointer that its five handlers hold, so load has to
 * come first. The handlers take their parameters from the query or the JSON body; post, answers
 * and the older detail all find their record through homework.
 */
#include "tests/support/SampleHomework.h"

#include "tests/support/SampleSchool.h"

#include "platform/foundation/JsonReaders.h"

namespace vorlo::test {

bool SampleHomework::load(const std::filesystem::path& folder)
{
    auto data = SampleSchool::readJson(folder / "homework.json");
    if (!data || !data->is_object())
        return false;
    m_data = std::move(*data);
    return true;
}

// The pointer leads into m_data, so it holds while that object lives and is not loaded again; null
// means no record has the id.
const Json* SampleHomework::homework(const std::string& homeworkId) const
{
    const Json& list = json::member(m_data, "homework");
    if (!list.is_array())
        return nullptr;
    for (const auto& record : list) {
        if (json::description(record, "id") == homeworkId)
            return &record;
    }
    return nullptr;
}

Json SampleHomework::listBefore(const std::string& date) const
{
    Json records = Json::array();
    for (const auto& record : m_data.value("homework", Json::array())) {
        // Dates of the form "yyyy-MM-dd HH:mm:ss" sort as text in time order. With date
        // "2024-03-02 08:00:00" a record of that very second is left out and one of "2024-03-01
        // 09:00:00" stays, so a caller passing its last row's date does not get that row again.
        if (!date.empty() && record.value("publishDate", "") >= date)
            continue;
        Json row = record;
        // post and answers are dropped from the copy, not from m_data, where the detail requests
        // still need them.
        row.erase("post");
        row.erase("answers");
        records.push_back(std::move(row));
    }
    return { { "result", 0 }, { "resultInfo", records } };
}

Json SampleHomework::post(const std::string& homeworkId) const
{
    const Json* found = homework(homeworkId);
    if (!found)
        return { { "result", 1 }, { "failInfo", "作业不存在" } };
    return { { "result", 0 }, { "resultInfo", found->value("post", Json::object()) } };
}

Json SampleHomework::answers(const std::string& homeworkId, const std::string& page) const
{
    const Json* found = homework(homeworkId);
    // An unknown homework and a page other than "1" both give an empty list with result 0, not a
    // failure.
    return { { "result", 0 }, { "resultInfo", found && page == "1" ? found->value("answers", Json::array()) : Json::array() } };
}

Json SampleHomework::readRecords(const Json& body) const
{
    const Json& records = m_data.value("readRecords", Json::object());
    const bool unread = json::integerValue(body, "type") == 1;
    const Json list = records.value(unread ? "unread" : "read", Json::array());
    // total counts the whole list on each page: with 3 unread children, page 2 is empty and total
    // is still 3.
    return { { "result", 0 }, { "resultInfo", json::integerValue(body, "pageIndex") <= 1 ? list : Json::array() }, { "total", list.size() } };
}

void SampleHomework::install(FakeSchoolServer& server) const
{
    // The answers outlive this object: they hold a copy of it.
    auto self = std::make_shared<const SampleHomework>(*this);
    using Answer = FakeSchoolServer::Answer;
    server.respond("GET", "homework.do?list", [self](const FakeSchoolServer::Request& request) {
        return Answer::envelope(self->listBefore(request.queryValue("date").value_or("")));
    });
    server.respond("POST", "app/garden/homeworkDetail", [self](const FakeSchoolServer::Request& request) {
        return Answer::envelope(self->post(json::description(request.json(), "homeworkId")));
    });
    // The older detail's post: the homework's post with its teacher and date.
    server.respond("GET", "homework.do?oneHomework", [self](const FakeSchoolServer::Request& request) {
        const Json* found = self->homework(request.queryValue("homeworkId").value_or(""));
        if (!found)
            return Answer::envelope({ { "result", 1 }, { "failInfo", "作业不存在" } });
        Json post = found->value("post", Json::object());
        // A field the record lacks stays out of the post instead of showing up as null.
        for (const char* key : { "publishId", "title", "teacherName", "teacherLogo", "level" })
            if (found->contains(key))
                post[key] = (*found)[key];
        post["publishDateNew"] = found->value("publishDate", "");
        return Answer::envelope({ { "result", 0 }, { "resultInfo", post } });
    });
    server.respond("GET", "homework.do?detail", [self](const FakeSchoolServer::Request& request) {
        return Answer::envelope(self->answers(request.queryValue("homeworkId").value_or(""), request.queryValue("page").value_or("1")));
    });
    server.respond("POST", "app/garden/getReadUnReadList", [self](const FakeSchoolServer::Request& request) {
        return Answer::envelope(self->readRecords(request.json()));
    });
}

}
