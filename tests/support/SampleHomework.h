// SampleHomework: the sample school's homework and read records, read from homework.json: the
// homework list (the records published before the asked "date", newest first), a homework's post
// and its answers (all on the first page), and the read and unread children of a notice or a
// homework, by "type" (1 unread) and "pageIndex".
//
//     SampleHomework homework;
//     if (homework.load(folder))
//         homework.install(server);
#pragma once

#include "platform/foundation/Json.h"
#include "tests/support/FakeSchoolServer.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>

namespace vorlo::test {

class SampleHomework {
public:
    bool load(const std::filesystem::path& folder);
    void install(FakeSchoolServer& server) const;

    // The list records published before `date` ("yyyy-MM-dd HH:mm:ss"; empty: all).
    Json listBefore(const std::string& date) const;
    // The post of a homework ("app/garden/homeworkDetail"), or "result" 1.
    Json post(const std::string& homeworkId) const;
    // A page of a homework's answers ("homework.do?detail").
    Json answers(const std::string& homeworkId, const std::string& page) const;
    // A page of read ("type" 0) or unread (1) children.
    Json readRecords(const Json& body) const;

private:
    const Json* homework(const std::string& homeworkId) const;

    Json m_data = Json::object();
};

}
