// The older screens' multipart homework requests: each action's address, its JSON part with the
// parameters it names, the picture parts, "isDelete", and the answer delivered with its tag.
#include "tests/notices/homework/HomeworkFixture.h"

#include "notices/HomeworkDealService.h"

#include "core/network/BaseServiceDelegate.h"

namespace vorlo::test {
namespace {

// Records a success as its tag and a failure as the negative tag, so a failed save shows up as
// -3015 and cannot pass for 3015.
struct Answers : BaseServiceDelegate {
    std::vector<int> tags;
    void dataComplete(const Json&, int tag) override { tags.push_back(tag); }
    void dataFailed(const Json&, int tag) override { tags.push_back(-tag); }
};

// The JSON of the "msg" part and the number of picture parts of a multipart body.
std::pair<Json, std::size_t> partsOf(const std::string& body)
{
    // The blank line after the header is part of the search text, so a match ends right where the
    // JSON begins.
    const std::string head = "name=\"msg\"\r\n\r\n";
    const auto start = body.find(head);
    // Without that part the result is a null JSON and no pictures, even if the body has picture
    // parts.
    if (start == std::string::npos)
        return { Json(), 0 };
    const auto from = start + head.size();
    // The JSON runs up to the next line break, so it must be sent on one line. With exceptions
    // off, bad text gives a discarded value instead of a throw.
    Json json = Json::parse(body.substr(from, body.find("\r\n", from) - from), nullptr, false);
    std::size_t pictures = 0;
    // Picture parts all share one name, so its occurrences are counted, each search starting one
    // character after the last hit.
    for (auto at = body.find("name=\"image\""); at != std::string::npos; at = body.find("name=\"image\"", at + 1))
        ++pictures;
    return { json, pictures };
}

class HomeworkDealServiceTest : public HomeworkFixture { };

TEST_F(HomeworkDealServiceTest, EachActionPostsItsParametersAndPicturesAndAnswersWithItsTag)
{
    auto answers = std::make_shared<Answers>();
    auto service = std::make_shared<HomeworkDealService>(answers);
    const HomeworkDealService::Files two { picture(20, 10), picture(10, 20) };
    // files is both what send passes on and the number of picture parts expected; expected holds
    // only the keys to compare.
    struct Case {
        const char* action;
        int tag;
        std::function<void(const HomeworkDealService::Files&)> send;
        Json expected;
        HomeworkDealService::Files files;
    };
    // The send functions hold service by reference, so it must outlive this table. The two updates
    // share address and tag and differ in the delete flag, 0 without pictures and 1 with two.
    const std::vector<Case> cases {
        { "homework.do?save", 3015,
            [&](const auto& f) { service->publishHomework("d", 2002, 1, 5, 3, "标题", "内容", 2002, "王老师", "/t.jpg", 1, f); },
            { { "imei", "d" }, { "userId", 2002 }, { "userType", 1 }, { "classId", 5 }, { "schoolId", 3 }, { "title", "标题" }, { "content", "内容" },
                { "publishType", 1 }, { "publishId", 2002 }, { "teacherName", "王老师" }, { "teacherLogo", "/t.jpg" } },
            two },
        { "homework.do?update", 3016, [&](const auto& f) { service->modifyHomework("d", 2002, 1, 5, 3, 31, "王老师", "新", "改", 0, f); },
            { { "imei", "d" }, { "userId", 2002 }, { "userType", 1 }, { "classId", 5 }, { "schoolId", 3 }, { "title", "新" }, { "content", "改" },
                { "publishType", 0 }, { "homeworkId", 31 }, { "teacherName", "王老师" }, { "isDelete", 0 } },
            {} },
        { "homework.do?update", 3016, [&](const auto& f) { service->modifyHomework("d", 2002, 1, 5, 3, 31, "王老师", "新", "改", 1, f); },
            { { "homeworkId", 31 }, { "isDelete", 1 } }, two },
        { "homework.do?saveFeedback", 3017,
            [&](const auto& f) { service->submitHomework("d", 3003, 0, 5, 3, 3003, 31, "", "答", "/b.jpg", "小明", 1, f); },
            { { "imei", "d" }, { "userId", 3003 }, { "userType", 0 }, { "classId", 5 }, { "schoolId", 3 }, { "memberId", 3003 }, { "title", "" },
                { "content", "答" }, { "feedbackType", 1 }, { "homeworkId", 31 }, { "babyLogo", "/b.jpg" }, { "babyName", "小明" } },
            two },
        { "homework.do?updateFeedback", 3031, [&](const auto& f) { service->modifyHomeworkFeedback("d", 3003, 0, 77, "再答", 0, f); },
            { { "imei", "d" }, { "userId", 3003 }, { "userType", 0 }, { "content", "再答" }, { "feedbackType", 0 }, { "id", 77 }, { "isDelete", 0 } },
            {} },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.action) + " " + c.expected.dump());
        // The table posts to homework.do?update twice, so without clearing, the second round would
        // find two requests instead of one. The answer has to be in place before send.
        server.clearRequests();
        server.answer("POST", c.action, Answer::envelope({ { "result", 0 } }));
        answers->tags.clear();
        c.send(c.files);
        ASSERT_TRUE(waitFor([&] { return !answers->tags.empty(); }));
        EXPECT_EQ(answers->tags, std::vector<int> { c.tag });
        auto requests = server.requestsTo("POST", c.action);
        ASSERT_EQ(requests.size(), 1u);
        auto [json, pictures] = partsOf(requests[0].body);
        // Keys beyond the listed ones are not looked at. A listed key that was not sent reads as
        // null and fails the comparison.
        for (const auto& [key, value] : c.expected.items())
            EXPECT_EQ(json[key], value) << key;
        // Two files must give two parts, and an empty list none at all.
        EXPECT_EQ(pictures, c.files.size());
    }
}

}
}
