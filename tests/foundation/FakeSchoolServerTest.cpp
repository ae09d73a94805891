/*
 * Tests the fake school server and its sample data by sending real requests through HttpClient.
 * The base fixture starts a server for each test, and fetch turns the client's callback into a
 * plain return value by running the event loop until the answer arrives. Derived fixtures load the
 * sample school, install it on that server and parse its JSON answers. Sign-in, notices, comments
 * and pictures are then checked through the same path.
 */
#include "platform/foundation/HttpClient.h"

#include "tests/support/FakeSchoolServer.h"
#include "tests/support/SampleSchool.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <optional>

namespace vorlo {
namespace {

using test::FakeSchoolServer;
using Answer = FakeSchoolServer::Answer;

class FakeSchoolServerTest : public ::testing::Test {
protected:
    // A fatal assertion, since no test here can work without a listening server.
    void SetUp() override { ASSERT_TRUE(server.start()); }
    void TearDown() override
    {
        // The order matters: the client goes first, while loop and server still exist, then the
        // loop works off what is queued, and only then does the server stop.
        client.reset();
        env.runUntilIdle();
        server.stop();
    }

    // Blocks until the response is in. The callback writes to a local variable by reference, so
    // the loop has to run here before the function returns. If no answer arrives, the check fails
    // and a failure response is returned, so the caller has something to examine.
    HttpResponse fetch(HttpMethod method, const std::string& path, std::string body = {})
    {
        HttpRequest request(method, server.baseUrl() + path);
        request.setBody(std::move(body));
        std::optional<HttpResponse> answer;
        client->send(request, [&](const HttpResponse& r) { answer = r; });
        EXPECT_TRUE(env.runUntil([&] { return answer.has_value(); }));
        return answer.value_or(HttpResponse::failure(HttpError::Other, "no completion"));
    }

    // Members are destroyed in reverse order, so the environment, declared first, outlives both
    // client and server.
    test::TestEnvironment env;
    FakeSchoolServer server;
    std::unique_ptr<HttpClient> client = std::make_unique<HttpClient>();
};

TEST_F(FakeSchoolServerTest, QueuedAnswersAreUsedInOrderAndTheLastRepeats)
{
    server.enqueue("GET", "album.do", Answer::text("first"));
    server.enqueue("GET", "album.do", Answer::text("second", "text/plain", 503));
    std::vector<std::pair<int, std::string>> seen;
    // Three requests meet two queued answers, so the third gets the second one again, status
    // included. The query does not matter, since the target was registered without an action.
    for (int i = 0; i < 3; ++i) {
        HttpResponse answer = fetch(HttpMethod::Get, "album.do?allPhoto");
        seen.emplace_back(answer.status(), answer.body());
    }
    std::vector<std::pair<int, std::string>> expected { { 200, "first" }, { 503, "second" }, { 503, "second" } };
    EXPECT_EQ(seen, expected);

    // Takes the place of the whole queue, including the answer that was repeating.
    server.answer("GET", "album.do", Answer::text("replaced"));
    EXPECT_EQ(fetch(HttpMethod::Get, "album.do").body(), "replaced");
}

TEST_F(FakeSchoolServerTest, AnActionTargetIsPreferredAndMatchesOnlyItsAction)
{
    server.answer("POST", "member.do", Answer::text("module"));
    server.answer("POST", "member.do?login", Answer::text("login"));
    // The action ends at the next ampersand, so "login&x=1" matches while "loginOther" does not.
    // What matches no action falls back to the module's answer.
    const std::pair<const char*, const char*> cases[] = {
        { "member.do?login", "login" }, { "member.do?login&x=1", "login" }, { "member.do?loginOther", "module" },
        { "member.do?ossUrl", "module" }, { "member.do", "module" },
    };
    for (const auto& [path, expected] : cases) {
        SCOPED_TRACE(path);
        EXPECT_EQ(fetch(HttpMethod::Post, path).body(), expected);
    }
    EXPECT_EQ(fetch(HttpMethod::Get, "member.do?login").status(), 404); // another method
    // Counting follows the same matching: two requests carried the login action, while the bare
    // module counts all five POSTs and leaves out the GET.
    EXPECT_EQ(server.requestsTo("POST", "member.do?login").size(), 2u);
    EXPECT_EQ(server.requestsTo("POST", "member.do").size(), 5u);
}

TEST_F(FakeSchoolServerTest, ARespondentSeesTheRecordedRequest)
{
    server.respond("POST", "app/garden/getNoticeList", [](const FakeSchoolServer::Request& request) {
        return Answer::envelope({ { "result", 0 }, { "echo", request.json()["pageIndex"] } });
    });
    HttpResponse answer = fetch(HttpMethod::Post, "app/garden/getNoticeList", R"({"pageIndex":3})");
    EXPECT_EQ(nlohmann::json::parse(answer.body())["echo"], 3);
    EXPECT_EQ(server.requests().at(0).json()["pageIndex"], 3);
    EXPECT_TRUE(server.requests().at(0).headers.contains("Host"));
    // The client's address is a detail of the connection and not a header it sent, so it must not
    // show up among them.
    EXPECT_FALSE(server.requests().at(0).headers.contains("REMOTE_ADDR"));
}

TEST_F(FakeSchoolServerTest, QueryValuesAreDecoded)
{
    server.answer("GET", "q", Answer::text("ok"));
    // Values are decoded after the query is split, so %26 becomes part of the account and does not
    // separate parameters. A plus sign reads as a space, and the three escaped bytes are one UTF-8
    // character.
    fetch(HttpMethod::Get, "q?account=a%26b&name=%E7%8E%8B+x&flag");
    auto request = server.requests().at(0);
    EXPECT_EQ(request.queryValue("account"), "a&b");
    EXPECT_EQ(request.queryValue("name"), "王 x");
    // A name without a value gives an empty string, unlike an absent name, which gives no value.
    EXPECT_EQ(request.queryValue("flag"), "");
    EXPECT_EQ(request.queryValue("missing"), std::nullopt);
}

TEST_F(FakeSchoolServerTest, ServesFilesOnlyFromInsideTheFolder)
{
    auto folder = env.root() / "files";
    std::filesystem::create_directories(folder / "pictures");
    std::ofstream(folder / "pictures" / "a.jpg", std::ios::binary) << "JPEGDATA";
    // Lies one level above the served folder, so only a path that climbs out could reach it.
    std::ofstream(folder / "secret.txt") << "do not serve";
    server.serveFolder("pictures/", folder / "pictures");

    HttpResponse picture = fetch(HttpMethod::Get, "pictures/a.jpg");
    EXPECT_EQ(picture.body(), "JPEGDATA");
    // The bytes are not a real JPEG, so the type has to come from the file's name.
    EXPECT_EQ(picture.mediaType(), "image/jpeg");
    EXPECT_EQ(fetch(HttpMethod::Get, "pictures/missing.jpg").status(), 404);
    // One path climbs with plain dots, the other hides them in percent escapes that become dots
    // only on decoding.
    for (const char* escape : { "pictures/../secret.txt", "pictures/%2e%2e/secret.txt" }) {
        SCOPED_TRACE(escape);
        HttpResponse refused = fetch(HttpMethod::Get, escape);
        // Only success is ruled out, not one exact status, as it makes no difference here how the
        // path is refused.
        EXPECT_NE(refused.status(), 200);
        EXPECT_EQ(refused.body().find("do not serve"), std::string::npos);
    }
}

TEST_F(FakeSchoolServerTest, ADelayedAnswerComesAfterItsDelay)
{
    Answer late = Answer::text("late");
    late.delay = milliseconds(150);
    server.answer("GET", "late", late);
    auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(fetch(HttpMethod::Get, "late").body(), "late");
    // Measured in real time, as the delay is. Only a lower bound is checked, because a busy
    // machine may take longer.
    EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(150));
}

TEST_F(FakeSchoolServerTest, AStalledRequestAnswersOnceReleased)
{
    Answer stall = Answer::text("released");
    stall.stall = true;
    server.answer("GET", "stall", stall);
    std::optional<HttpResponse> answer;
    client->send(HttpRequest(HttpMethod::Get, server.baseUrl() + "stall"), [&](const HttpResponse& r) { answer = r; });
    // The request is recorded before it is held back, so the count shows that it arrived although
    // no answer exists.
    ASSERT_TRUE(env.runUntil([&] { return server.requestCount() == 1; }));
    // Gives an early answer the chance to be delivered, so that the check below means something.
    env.runUntilIdle();
    EXPECT_FALSE(answer.has_value());
    server.releaseStalls();
    ASSERT_TRUE(env.runUntil([&] { return answer.has_value(); }));
    EXPECT_EQ(answer->body(), "released");
}

TEST_F(FakeSchoolServerTest, StopReleasesAStalledRequest)
{
    Answer stall;
    stall.stall = true;
    server.answer("GET", "stall", stall);
    std::optional<HttpResponse> answer;
    client->send(HttpRequest(HttpMethod::Get, server.baseUrl() + "stall"), [&](const HttpResponse& r) { answer = r; });
    ASSERT_TRUE(env.runUntil([&] { return server.requestCount() == 1; }));
    // Called with the request still held: stop must let it go instead of waiting for a release
    // that would not come.
    server.stop();
    EXPECT_FALSE(server.isRunning());
    // Only the completion itself is required; whether it brings a response or a failure is left
    // open.
    ASSERT_TRUE(env.runUntil([&] { return answer.has_value(); }));
}

class SampleSchoolTest : public FakeSchoolServerTest {
protected:
    // The server has to be running and the school loaded before install puts the school's answers
    // on the server.
    void SetUp() override
    {
        FakeSchoolServerTest::SetUp();
        ASSERT_TRUE(school.load(test::SampleSchool::defaultFolder()));
        school.install(server);
    }

    // Parsing without exceptions turns a body that is not JSON into a discarded value, so a bad
    // answer fails the test's checks instead of throwing.
    nlohmann::json post(const std::string& path, const nlohmann::json& body)
    {
        return nlohmann::json::parse(fetch(HttpMethod::Post, path, body.dump()).body(), nullptr, false);
    }

    test::SampleSchool school;
};

TEST_F(SampleSchoolTest, HasAParentAndATeacherWhoCanSignIn)
{
    struct Case {
        const char* account;
        const char* password;
        int result;
        int userType;
    };
    // A result of 0 means signed in and 1 means refused. The -1 is a filler that is not compared,
    // since userType is read only after a success. The third row pairs a known account with the
    // other account's password.
    const Case cases[] = {
        { "13800000001", "sample-parent", 0, 0 },
        { "13900000002", "sample-teacher", 0, 1 },
        { "13900000002", "sample-parent", 1, -1 },
        { "nobody", "", 1, -1 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.account);
        auto answer = post("member.do?login", { { "account", c.account }, { "password", c.password }, { "imei", "x" } });
        EXPECT_EQ(answer["result"], c.result);
        if (c.result == 0) {
            EXPECT_EQ(answer["userType"], c.userType);
            EXPECT_EQ(answer["account"], c.account);
            EXPECT_EQ(answer["schoolId"], 101);
            EXPECT_EQ(answer["classId"], 201);
            // Picture paths are relative to this address, which is taken from the running server.
            EXPECT_EQ(answer["imgBaseUrl"], server.baseUrl());
            EXPECT_FALSE(answer.contains("password"));
        } else {
            // A missing failInfo reads as empty here, so a refusal must always bring a text.
            EXPECT_FALSE(answer.value("failInfo", "").empty());
        }
    }
}

TEST_F(SampleSchoolTest, ListsNoticesByPageAndServesTheirPictures)
{
    auto first = post("app/garden/getNoticeList", { { "pageIndex", 1 } });
    ASSERT_EQ(first["result"], 0);
    // The first page holds every notice, which is why page 2 must be empty below. The minimum of
    // three keeps an empty sample from passing.
    ASSERT_EQ(first["resultInfo"].size(), school.notices().size());
    EXPECT_GE(first["resultInfo"].size(), 3u);
    for (const auto& notice : first["resultInfo"]) {
        SCOPED_TRACE(notice.dump());
        std::string picture = notice.value("logoUrl", "");
        ASSERT_FALSE(picture.empty());
        // The logoUrl is a path relative to the server, to which fetch adds the base address.
        HttpResponse bytes = fetch(HttpMethod::Get, picture);
        EXPECT_EQ(bytes.status(), 200);
        EXPECT_EQ(bytes.body().substr(0, 2), std::string("\xFF\xD8", 2)); // a JPEG
    }
    EXPECT_TRUE(post("app/garden/getNoticeList", { { "pageIndex", 2 } })["resultInfo"].empty());
}

}
}

namespace vorlo {
namespace {

class SampleSchoolNoticeTest : public SampleSchoolTest {
protected:
    // The GET counterpart of post: the action and its parameters travel in the query, and a body
    // that is not JSON gives a discarded value.
    nlohmann::json get(const std::string& pathAndQuery)
    {
        return nlohmann::json::parse(fetch(HttpMethod::Get, pathAndQuery).body(), nullptr, false);
    }
};

TEST_F(SampleSchoolNoticeTest, AnswersEachNoticeAndItsComments)
{
    for (const auto& listed : school.notices()) {
        // The sample data holds the id as a number, while the query needs it as text.
        std::string id = std::to_string(listed["id"].get<long long>());
        SCOPED_TRACE(id);
        auto detail = get("notice.do?notice&imei=x&userId=2002&userType=1&noticeId=" + id + "&classId=201&schoolId=101");
        ASSERT_EQ(detail["result"], 0);
        EXPECT_EQ(detail["title"], listed["title"]);
        EXPECT_EQ(detail["sendTimeNew"], listed["formatTime"]);
        EXPECT_EQ(detail["source"], "阳光实验幼儿园");
        EXPECT_EQ(detail["logoUrl"], listed["logoUrl"]);
        // Comments are stored with the notice in the sample data but come only from the
        // commentList request, so the detail must leave them out.
        EXPECT_FALSE(detail.contains("comments"));
        auto comments = get("notice.do?commentList&imei=x&userId=2002&userType=1&noticeId=" + id + "&page=1");
        ASSERT_EQ(comments["result"], 0);
        // A notice without comments is expected to answer with an empty array, not with a missing
        // field.
        EXPECT_EQ(comments["resultInfo"], listed.value("comments", nlohmann::json::array()));
        EXPECT_TRUE(get("notice.do?commentList&noticeId=" + id + "&page=2")["resultInfo"].empty());
    }
    // An id that no notice has gives result 1, the same code as a refused sign-in.
    EXPECT_EQ(get("notice.do?notice&noticeId=1")["result"], 1);
    // Tied to the sample data: notice 5003 has to keep exactly one comment, or this number must
    // change with it.
    EXPECT_EQ(get("notice.do?commentList&noticeId=5003&page=1")["amount"], 1);
}

}
}
