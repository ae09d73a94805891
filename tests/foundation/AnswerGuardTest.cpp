// The guard where answers come in: a handler that reads an answer of the wrong shape is stopped,
// logged with where the answer came from and turned into the caller's failure; other errors pass.
#include "platform/foundation/AnswerGuard.h"

#include "platform/foundation/HttpClient.h"
#include "tests/support/FakeSchoolServer.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestEnvironment.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

using namespace vorlo;

namespace {

// Records what the guard reports instead of failing the test, for as long as it lives.
class FaultRecorder {
public:
    FaultRecorder()
        : m_previous(AnswerGuard::setFaultHook([this](std::string_view where, std::string_view) { places.emplace_back(where); }))
    {
    }
    ~FaultRecorder() { AnswerGuard::setFaultHook(std::move(m_previous)); }
    std::vector<std::string> places;

private:
    AnswerGuard::FaultHook m_previous;
};

}

TEST(AnswerGuard, AnAnswerOfTheWrongShapeBecomesTheFailureAndIsReported)
{
    test::TestEnvironment env;
    struct Case {
        const char* name;
        std::function<void()> handler;
    };
    const std::vector<Case> cases {
        { "a key written into a list", [] {
             Json comments = Json::array({ 1, "two" });
             comments["replyArr"] = Json::array();
         } },
        { "a key written into a text", [] {
             Json comment = "text";
             comment["replyArr"].push_back(1);
         } },
        { "a text read as a number", [] { (void)Json("12").get<int>(); } },
        { "a missing key read with at", [] { (void)Json::object().at("list"); } },
        { "a list element past the end", [] { (void)Json::array().at(3); } },
        { "a number read from text", [] { (void)std::stoi("x"); } },
        { "a file name made from the answer, too long to look at",
            [] { (void)std::filesystem::exists(std::filesystem::temp_directory_path() / std::string(300, 'd')); } },
    };
    for (const auto& c : cases) {
        FaultRecorder faults;
        test::LogCapture log;
        bool failed = false;
        EXPECT_FALSE(AnswerGuard::run("GET app/notice/detail", c.handler, [&] { failed = true; })) << c.name;
        EXPECT_TRUE(failed) << c.name;
        EXPECT_EQ(faults.places, std::vector<std::string> { "GET app/notice/detail" }) << c.name;
        EXPECT_TRUE(log.contains("GET app/notice/detail")) << c.name;
    }
    // A handler that reads its answer runs once, and the failure path does not run.
    FaultRecorder faults;
    int ran = 0;
    bool failed = false;
    EXPECT_TRUE(AnswerGuard::run("request 7", [&] { ++ran; }, [&] { failed = true; }));
    EXPECT_EQ(ran, 1);
    EXPECT_FALSE(failed);
    EXPECT_TRUE(faults.places.empty());
}

TEST(AnswerGuard, AFailurePathOfTheWrongShapeIsStoppedTooAndOtherErrorsPass)
{
    test::TestEnvironment env;
    FaultRecorder faults;
    auto wrongShape = [] { (void)Json::array().at("x"); };
    EXPECT_FALSE(AnswerGuard::run("request 9", wrongShape, wrongShape));
    EXPECT_EQ(faults.places, (std::vector<std::string> { "request 9", "request 9" }));
    // Not an answer's shape: the guard has no business with it.
    EXPECT_THROW(AnswerGuard::run("request 9", [] { throw std::runtime_error("disk full"); }), std::runtime_error);
    EXPECT_EQ(faults.places.size(), 2u);
}

TEST(AnswerGuard, AnHttpCompletionOfTheWrongShapeIsReportedWithItsAddress)
{
    test::TestEnvironment env;
    test::FakeSchoolServer server;
    ASSERT_TRUE(server.start());
    server.answer("GET", "app/list", test::FakeSchoolServer::Answer::envelope({ { "result", 0 }, { "list", { 1 } } }));
    FaultRecorder faults;
    HttpClient client;
    bool answered = false;
    client.send(HttpRequest(HttpMethod::Get, server.baseUrl() + "app/list"), [&](const HttpResponse& response) {
        answered = true;
        Json answer = Json::parse(response.body());
        answer["list"]["first"] = 1;
    });
    ASSERT_TRUE(env.runUntil([&] { return answered; }));
    ASSERT_EQ(faults.places.size(), 1u);
    EXPECT_NE(faults.places[0].find("GET "), std::string::npos);
    EXPECT_NE(faults.places[0].find("app/list"), std::string::npos);
}
