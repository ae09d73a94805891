#include "platform/foundation/HttpClient.h"
#include "platform/foundation/HttpSession.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Settings.h"

#include "tests/support/FakeSchoolServer.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <optional>
#include <thread>

namespace vorlo {
namespace {

using test::FakeSchoolServer;
using Answer = FakeSchoolServer::Answer;

class HttpClientTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(server.start()); }
    void TearDown() override
    {
        server.releaseStalls();
        client.reset();
        env.runUntilIdle();
        server.stop();
    }

    std::string url(const std::string& path) const { return server.baseUrl() + path; }

    // Sends and turns the main loop until the one completion has run.
    HttpResponse run(HttpRequest request, HttpClient::Progress progress = {})
    {
        std::optional<HttpResponse> answer;
        int completions = 0;
        client->send(std::move(request), [&](const HttpResponse& r) { answer = r; ++completions; }, std::move(progress));
        EXPECT_TRUE(env.runUntil([&] { return answer.has_value(); }));
        env.runUntilIdle();
        EXPECT_EQ(completions, 1);
        return answer.value_or(HttpResponse::failure(HttpError::Other, "no completion"));
    }

    test::TestEnvironment env;
    FakeSchoolServer server;
    std::shared_ptr<HttpClient> client = std::make_shared<HttpClient>();
};

TEST_F(HttpClientTest, GetCarriesHeadersAndReturnsStatusHeadersAndBody)
{
    Answer scripted = Answer::envelope({ { "result", 0 }, { "resultInfo", "ok" } }, 201);
    scripted.contentType = "text/html; charset=utf-8";
    scripted.headers.set("X-Answer", "yes");
    server.answer("GET", "notice.do?list", scripted);

    HttpRequest request(HttpMethod::Get, url("notice.do?list&id=7"));
    request.headers().set("X-Client", "vorlo");
    HttpResponse answer = run(request);

    ASSERT_TRUE(answer.completed()) << answer.errorDescription();
    EXPECT_TRUE(answer.succeeded());
    EXPECT_EQ(answer.status(), 201);
    EXPECT_EQ(answer.headers().value("x-answer"), "yes");
    EXPECT_EQ(answer.mediaType(), "text/html");
    EXPECT_EQ(nlohmann::json::parse(answer.body())["resultInfo"], "ok");

    auto received = server.requests();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].method, "GET");
    EXPECT_EQ(received[0].path, "/notice.do");
    EXPECT_EQ(received[0].query, "list&id=7");
    EXPECT_EQ(received[0].queryValue("id"), "7");
    EXPECT_EQ(received[0].headers.value("X-Client"), "vorlo");
    EXPECT_EQ(received[0].headers.value("Cache-Control"), "no-cache");
    EXPECT_TRUE(received[0].body.empty());
}

TEST_F(HttpClientTest, BodiesArriveByteForByteWithTheirHeaders)
{
    struct Case {
        HttpMethod method;
        const char* contentType; // nullptr: the request sets none
        std::string body;
    };
    const Case cases[] = {
        { HttpMethod::Post, "application/json", R"({"account":"13800000001","pageIndex":1})" },
        { HttpMethod::Post, nullptr, "account=a&password=b" },
        { HttpMethod::Post, "multipart/form-data; boundary=AaB03x",
            "--AaB03x\r\nContent-Disposition: form-data; name=\"msg\"\r\n\r\n{}\r\n\r\n--AaB03x--" },
        { HttpMethod::Put, "image/jpg", std::string("\xFF\xD8\x00\x01\x02\xFF\xD9", 7) },
        { HttpMethod::Put, "video/mpeg4", std::string(3 << 20, 'v') },
        { HttpMethod::Post, "application/json", "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(httpMethodName(c.method)) + " " + (c.contentType ? c.contentType : "(none)"));
        server.clearRequests();
        server.answer(httpMethodName(c.method), "upload", Answer::envelope({ { "result", 0 } }));
        HttpRequest request(c.method, url("upload"));
        if (c.contentType)
            request.headers().set("Content-Type", c.contentType);
        request.setBody(c.body);
        ASSERT_TRUE(run(request).succeeded());

        auto received = server.requests();
        ASSERT_EQ(received.size(), 1u);
        EXPECT_EQ(received[0].method, httpMethodName(c.method));
        EXPECT_TRUE(received[0].body == c.body);
        EXPECT_EQ(received[0].headers.value("Content-Length"), std::to_string(c.body.size()));
        EXPECT_EQ(received[0].headers.get("Content-Type"), c.contentType ? std::optional<std::string>(c.contentType) : std::nullopt);
        EXPECT_FALSE(received[0].headers.contains("Expect"));
    }
}

TEST_F(HttpClientTest, AnErrorStatusIsACompletedAnswer)
{
    server.answer("POST", "app/pay/certificate/new", Answer::envelope({ { "result", 1 } }, 500));
    HttpResponse answer = run(HttpRequest(HttpMethod::Post, url("app/pay/certificate/new")));
    EXPECT_TRUE(answer.completed());
    EXPECT_FALSE(answer.succeeded());
    EXPECT_EQ(answer.status(), 500);
    EXPECT_EQ(answer.body(), R"({"result":1})");
}

TEST_F(HttpClientTest, UnscriptedPathsAreNotFound)
{
    EXPECT_EQ(run(HttpRequest(HttpMethod::Get, url("nothing/here"))).status(), 404);
}

TEST_F(HttpClientTest, AStallingServerTimesOut)
{
    Answer stall;
    stall.stall = true;
    server.answer("GET", "slow", stall);
    HttpRequest request(HttpMethod::Get, url("slow"));
    request.setTimeout(milliseconds(200));
    auto started = std::chrono::steady_clock::now();
    HttpResponse answer = run(request);
    auto took = std::chrono::steady_clock::now() - started;
    EXPECT_EQ(answer.error(), HttpError::TimedOut);
    EXPECT_FALSE(answer.completed());
    EXPECT_GE(took, std::chrono::milliseconds(200));
    // The request did reach the server (on a busy machine its thread may read it only after the
    // client has given up).
    EXPECT_TRUE(server.waitForRequestCount(1));
    EXPECT_EQ(server.requestCount(), 1u);
}

TEST_F(HttpClientTest, AClosedPortCannotConnect)
{
    FakeSchoolServer closed;
    ASSERT_TRUE(closed.start());
    std::string address = closed.baseUrl() + "member.do?login";
    closed.stop();
    HttpResponse answer = run(HttpRequest(HttpMethod::Post, address));
    EXPECT_EQ(answer.error(), HttpError::CannotConnect);
    EXPECT_EQ(answer.status(), 0);
}

TEST_F(HttpClientTest, ADroppedConnectionIsAFailureNotAnAnswer)
{
    Answer dropped = Answer::envelope({ { "result", 0 }, { "resultInfo", std::string(4000, 'x') } });
    dropped.dropConnection = true;
    server.answer("GET", "drop", dropped);
    HttpResponse answer = run(HttpRequest(HttpMethod::Get, url("drop")));
    EXPECT_EQ(answer.error(), HttpError::Other);
    EXPECT_FALSE(answer.completed());
}

TEST_F(HttpClientTest, MalformedOrForeignUrlsFail)
{
    for (const char* address : { "", "not a url", "file:///etc/hostname", "ftp://127.0.0.1/x" }) {
        SCOPED_TRACE(address);
        EXPECT_EQ(run(HttpRequest(HttpMethod::Get, address)).error(), HttpError::Other);
    }
}

TEST_F(HttpClientTest, ACancelledRequestCompletesOnceAsCancelled)
{
    Answer stall;
    stall.stall = true;
    server.answer("PUT", "put", stall);
    std::vector<HttpError> completions;
    HttpRequest request(HttpMethod::Put, url("put"));
    request.setBody(std::string(1000, 'p'));
    auto handle = client->send(request, [&](const HttpResponse& r) { completions.push_back(r.error()); });
    ASSERT_TRUE(env.runUntil([&] { return server.requestCount() == 1; }));

    EXPECT_TRUE(client->cancel(handle));
    EXPECT_FALSE(client->cancel(handle + 1000));
    ASSERT_TRUE(env.runUntil([&] { return !completions.empty(); }));
    server.releaseStalls();
    env.runUntil([&] { return client->inFlightCount() == 0; }, milliseconds(200));
    env.runUntilIdle();
    EXPECT_EQ(completions, std::vector<HttpError> { HttpError::Cancelled });
    EXPECT_FALSE(client->cancel(handle));
}

TEST_F(HttpClientTest, CancellingAFinishedRequestChangesNothing)
{
    server.answer("GET", "fast", Answer::envelope({ { "result", 0 } }));
    std::vector<HttpResponse> completions;
    auto handle = client->send(HttpRequest(HttpMethod::Get, url("fast")), [&](const HttpResponse& r) { completions.push_back(r); });
    ASSERT_TRUE(env.runUntil([&] { return !completions.empty(); }));
    EXPECT_FALSE(client->cancel(handle));
    env.runUntilIdle();
    ASSERT_EQ(completions.size(), 1u);
    EXPECT_TRUE(completions[0].succeeded());
}

TEST_F(HttpClientTest, DestroyingTheClientCancelsWhatIsUnderWay)
{
    Answer stall;
    stall.stall = true;
    server.answer("GET", "slow", stall);
    std::vector<HttpError> completions;
    client->send(HttpRequest(HttpMethod::Get, url("slow")), [&](const HttpResponse& r) { completions.push_back(r.error()); });
    ASSERT_TRUE(env.runUntil([&] { return server.requestCount() == 1; }));
    client.reset();
    EXPECT_EQ(env.loop().pendingWorkCount(), 0);
    env.runUntilIdle();
    EXPECT_EQ(completions, std::vector<HttpError> { HttpError::Cancelled });
}

TEST_F(HttpClientTest, ALargePutReportsUploadProgressOnTheMainThreadBeforeItsCompletion)
{
    server.answer("PUT", "oss/albumv3/image1.jpg", Answer::text("", "text/plain"));
    const std::uint64_t size = 8u << 20;
    HttpRequest request(HttpMethod::Put, url("oss/albumv3/image1.jpg?Signature=abc"));
    request.headers().set("Content-Type", "image/jpg");
    request.setBody(std::string(size, 'j'));

    std::vector<std::uint64_t> sent;
    bool offLoop = false;
    bool progressAfterCompletion = false;
    bool completed = false;
    client->send(request,
        [&](const HttpResponse& r) {
            EXPECT_EQ(r.status(), 200);
            offLoop |= !env.loop().isOnLoopThread();
            completed = true;
        },
        [&](std::uint64_t bytes, std::uint64_t total) {
            EXPECT_EQ(total, size);
            offLoop |= !env.loop().isOnLoopThread();
            progressAfterCompletion |= completed;
            sent.push_back(bytes);
        });
    ASSERT_TRUE(env.runUntil([&] { return completed; }));
    env.runUntilIdle();

    EXPECT_FALSE(offLoop);
    EXPECT_FALSE(progressAfterCompletion);
    ASSERT_GE(sent.size(), 2u);
    EXPECT_LE(sent.size(), 120u);
    EXPECT_TRUE(std::is_sorted(sent.begin(), sent.end()));
    EXPECT_EQ(sent.back(), size);
    EXPECT_EQ(server.requests().at(0).body.size(), size);
}

TEST_F(HttpClientTest, ManyConcurrentRequestsEachGetTheirOwnAnswer)
{
    constexpr int count = 48;
    server.respond("GET", "item", [](const FakeSchoolServer::Request& request) {
        Answer answer = Answer::text(request.queryValue("n").value_or("?"));
        answer.delay = milliseconds(30); // keeps many of them under way together
        return answer;
    });
    std::vector<std::string> bodies(count);
    int completions = 0;
    bool offLoop = false;
    for (int i = 0; i < count; ++i) {
        client->send(HttpRequest(HttpMethod::Get, url("item?n=" + std::to_string(i))), [&, i](const HttpResponse& r) {
            bodies[static_cast<std::size_t>(i)] = r.body();
            offLoop |= !env.loop().isOnLoopThread();
            ++completions;
        });
    }
    EXPECT_EQ(client->inFlightCount() + static_cast<std::size_t>(completions), static_cast<std::size_t>(count));
    ASSERT_TRUE(env.runUntil([&] { return completions == count; }, seconds(30)));
    EXPECT_FALSE(offLoop);
    for (int i = 0; i < count; ++i)
        EXPECT_EQ(bodies[static_cast<std::size_t>(i)], std::to_string(i));
    EXPECT_EQ(client->inFlightCount(), 0u);
    EXPECT_EQ(server.requestCount(), static_cast<std::size_t>(count));
}

TEST_F(HttpClientTest, SendsFromOtherThreadsCompleteOnTheMainThread)
{
    server.answer("GET", "any", Answer::text("x"));
    std::atomic<int> completions = 0;
    bool offLoop = false;
    std::vector<std::thread> senders;
    for (int i = 0; i < 4; ++i) {
        senders.emplace_back([&] {
            for (int j = 0; j < 5; ++j)
                client->send(HttpRequest(HttpMethod::Get, url("any")), [&](const HttpResponse&) {
                    offLoop |= !env.loop().isOnLoopThread();
                    ++completions;
                });
        });
    }
    for (auto& sender : senders)
        sender.join();
    ASSERT_TRUE(env.runUntil([&] { return completions == 20; }));
    EXPECT_FALSE(offLoop);
}

TEST_F(HttpClientTest, GetRangeAsksForTheBytesAndReturnsThem)
{
    const std::string file = "0123456789abcdefghijklmnopqrstuvwxyz";
    server.respond("GET", "video.mp4", [&](const FakeSchoolServer::Request& request) {
        std::string range = request.headers.value("Range");
        auto dash = range.find('-');
        std::size_t first = std::stoul(range.substr(6, dash - 6));
        std::size_t last = dash + 1 < range.size() ? std::stoul(range.substr(dash + 1)) : file.size() - 1;
        Answer answer = Answer::text(file.substr(first, last - first + 1), "video/mp4", 206);
        answer.headers.set("Content-Range", "bytes " + std::to_string(first) + "-" + std::to_string(last) + "/" + std::to_string(file.size()));
        return answer;
    });
    HttpResponse answer = HttpClient::getRange(url("video.mp4"), 10, 4, seconds(5));
    EXPECT_EQ(answer.status(), 206);
    EXPECT_EQ(answer.body(), "abcd");
    EXPECT_EQ(answer.headers().value("Content-Range"), "bytes 10-13/36");
    EXPECT_EQ(server.requests().at(0).headers.value("Range"), "bytes=10-13");

    EXPECT_EQ(HttpClient::getRange(url("video.mp4"), 30, 0, seconds(5)).body(), "uvwxyz");
}

TEST_F(HttpClientTest, GetRangeTimesOutOnAStallingServer)
{
    Answer stall;
    stall.stall = true;
    server.answer("GET", "probe", stall);
    EXPECT_EQ(HttpClient::getRange(url("probe"), 0, 16, milliseconds(200)).error(), HttpError::TimedOut);
}

TEST_F(HttpClientTest, ACappedGetFollowsRedirectsAndStopsAtTheByteLimit)
{
    const std::string picture(1000, 'p');
    server.answer("GET", "picture.png", Answer::text(picture, "image/png"));
    Answer moved = Answer::text("", "text/plain", 302);
    moved.headers.set("Location", url("picture.png"));
    server.answer("GET", "moved.png", moved);
    server.answer("GET", "missing.png", Answer::text("gone", "text/plain", 404));

    struct Case {
        const char* path;
        std::size_t limit;
        int status;
        std::size_t bodySize;
        bool truncated;
    };
    const Case cases[] = {
        { "picture.png", 1000, 200, 1000, false },
        { "picture.png", 999, 200, 999, true },
        { "moved.png", 10, 200, 10, true },
        { "missing.png", 100, 404, 4, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " " + std::to_string(c.limit));
        HttpRequest request(HttpMethod::Get, url(c.path));
        request.headers().set("Range", "bytes=0-");
        request.setTimeout(seconds(5));
        HttpResponse answer = HttpClient::getSynchronous(request, c.limit);
        EXPECT_TRUE(answer.completed());
        EXPECT_EQ(answer.status(), c.status);
        EXPECT_EQ(answer.body().size(), c.bodySize);
        EXPECT_EQ(answer.truncated(), c.truncated);
    }
    EXPECT_EQ(server.requests().at(0).headers.value("Range"), "bytes=0-");
}

TEST_F(HttpClientTest, AnswersLargerThanTheBoundOfTheirKindFail)
{
    struct Case {
        HttpAnswerKind kind;
        const char* variable;
        std::size_t bound;
        std::size_t size;
    };
    const Case cases[] = {
        { HttpAnswerKind::Json, "VORLO_MAX_JSON_ANSWER_BYTES", 1000, 1000 },
        { HttpAnswerKind::Json, "VORLO_MAX_JSON_ANSWER_BYTES", 1000, 1001 },
        { HttpAnswerKind::Picture, "VORLO_MAX_PICTURE_ANSWER_BYTES", 5000, 4000 },
        { HttpAnswerKind::Picture, "VORLO_MAX_PICTURE_ANSWER_BYTES", 5000, 300000 },
        { HttpAnswerKind::File, "VORLO_MAX_FILE_ANSWER_BYTES", 20000, 20001 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.variable) + " " + std::to_string(c.size));
        ::setenv(c.variable, std::to_string(c.bound).c_str(), 1);
        Settings::reload();
        EXPECT_EQ(HttpClient::answerBound(c.kind), c.bound);
        server.answer("GET", "big", Answer::text(std::string(c.size, 'b'), "application/octet-stream"));
        HttpRequest request(HttpMethod::Get, url("big"));
        request.setAnswerKind(c.kind);
        HttpResponse answer = run(request);
        ::unsetenv(c.variable);
        Settings::reload();
        if (c.size <= c.bound) {
            EXPECT_TRUE(answer.succeeded());
            EXPECT_EQ(answer.body().size(), c.size);
        } else {
            EXPECT_EQ(answer.error(), HttpError::TooLarge);
            EXPECT_TRUE(answer.body().empty());
        }
    }
    const std::pair<HttpAnswerKind, std::size_t> defaults[] = { { HttpAnswerKind::Json, 16u << 20 },
        { HttpAnswerKind::Picture, 32u << 20 }, { HttpAnswerKind::File, 1024u << 20 } };
    for (auto [kind, bound] : defaults)
        EXPECT_EQ(HttpClient::answerBound(kind), bound);
}

TEST_F(HttpClientTest, ASessionResolvesRelativePathsAgainstItsBase)
{
    FakeSchoolServer other;
    ASSERT_TRUE(other.start());
    server.answer("POST", "school/app/garden/getNoticeList", Answer::envelope({ { "result", 0 } }));
    other.answer("PUT", "bucket/x.jpg", Answer::text(""));
    HttpSession session(client, *Url::parse(server.baseUrl() + "school/"));

    std::vector<HttpResponse> answers;
    auto keep = [&](const HttpResponse& r) { answers.push_back(r); };
    session.send(HttpRequest(HttpMethod::Post, "app/garden/getNoticeList"), keep);
    session.send(HttpRequest(HttpMethod::Put, other.baseUrl() + "bucket/x.jpg?sig=1"), keep);
    session.send(HttpRequest(HttpMethod::Get, "bad path"), keep);
    ASSERT_TRUE(env.runUntil([&] { return answers.size() == 3; }));

    EXPECT_EQ(server.requestsTo("POST", "school/app/garden/getNoticeList").size(), 1u);
    EXPECT_EQ(other.requestsTo("PUT", "bucket/x.jpg").size(), 1u);
    int failures = 0;
    for (auto& answer : answers)
        failures += answer.error() == HttpError::Other;
    EXPECT_EQ(failures, 1);
    other.stop();
}

TEST_F(HttpClientTest, LogLinesShowOnlyTheMethodAndTheUrlWithoutItsQuery)
{
    std::vector<std::string> lines;
    std::mutex linesMutex;
    Log::setLevel(LogLevel::Debug);
    Log::setSink([&](LogLevel, std::string_view tag, std::string_view text) {
        std::lock_guard lock(linesMutex);
        lines.push_back(std::string(tag) + " " + std::string(text));
    });
    server.answer("POST", "member.do?login", Answer::envelope({ { "result", 0 }, { "token", "answer-secret" } }));
    HttpRequest request(HttpMethod::Post, "http://user:url-secret@127.0.0.1:" + std::to_string(server.port()) + "/member.do?login&password=query-secret");
    request.headers().set("Authorization", "Bearer header-secret");
    request.setBody(R"({"password":"body-secret"})");
    run(request);
    Answer stall;
    stall.stall = true;
    server.answer("GET", "slow", stall);
    HttpRequest slow(HttpMethod::Get, url("slow?sig=query-secret"));
    slow.setTimeout(milliseconds(100));
    EXPECT_EQ(run(slow).error(), HttpError::TimedOut);
    Log::setSink(nullptr);
    Log::setLevel(LogLevel::Info);

    std::lock_guard lock(linesMutex);
    bool sawRequest = false;
    for (const auto& line : lines) {
        EXPECT_EQ(line.find("secret"), std::string::npos) << line;
        sawRequest |= line.find("POST http://127.0.0.1:" + std::to_string(server.port()) + "/member.do") != std::string::npos;
    }
    EXPECT_TRUE(sawRequest);
}

}
}
