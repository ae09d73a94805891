/*
 * Checks VLBaseRequest against a fake school server: how an address and parameters become a
 * request, which answers count as success, and which callback runs. Most cases script an answer,
 * send through run, which waits for a callback and counts it, and then look at the outcome or at
 * the request the server recorded. Two servers are in play: the shared one behind the session's
 * base address, for relative paths, and the fixture's m_server, reached by full address and free
 * to be stopped.
 */
#include "core/network/VLBaseRequest.h"

#include "core/network/NetworkActivityIndicator.h"
#include "tests/core/RequestFixture.h"
#include "tests/core/UploadFixture.h"

#include "platform/foundation/Settings.h"

#include <cstdlib>
#include <optional>

namespace vorlo {
namespace {

using test::FakeSchoolServer;

// The shared session takes its base address once per run, so every test of this binary process
// talks to the one server the upload tests use too.
FakeSchoolServer& sharedServer() { return test::uploadServer(); }

class VLBaseRequestTest : public test::RequestFixture {
protected:
    void SetUp() override
    {
        RequestFixture::SetUp();
        // The shared server lives on from case to case, so old scripts and requests are dropped;
        // the cases read requests().at(0) and total counts.
        server().clearScripts();
        server().clearRequests();
    }
    FakeSchoolServer& server() { return sharedServer(); }

    // Sends through `send` and runs until one callback has run.
    template <typename Send>
    void run(Send send)
    {
        m_successes = 0;
        m_failures = 0;
        // Both callbacks count their calls, so the checks can tell one call from two or from the
        // wrong one.
        send([this](const Json& answer) { ++m_successes; m_answer = answer; }, [this] { ++m_failures; });
        ASSERT_TRUE(m_env.runUntil([&] { return m_successes + m_failures > 0; }, seconds(40)));
        // Goes on for 50 ms after the first callback, so that a second one would still be counted.
        m_env.runUntil([] { return false; }, milliseconds(50));
    }

    int m_successes { 0 };
    int m_failures { 0 };
    Json m_answer;
};

TEST_F(VLBaseRequestTest, RelativePathPostsJsonToTheBaseAddress)
{
    server().answer("POST", "app/garden/getNoticeList", FakeSchoolServer::Answer::envelope({ { "result", 0 }, { "resultInfo", Json::array() } }));
    Json params = { { "pageIndex", 1 }, { "userId", 42 }, { "account", "13800000000" } };
    run([&](auto success, auto failure) { VLBaseRequest::requestDictionaryWithPostURL("app/garden/getNoticeList", params, success, failure); });
    EXPECT_EQ(m_successes, 1);
    EXPECT_EQ(m_answer, (Json { { "result", 0 }, { "resultInfo", Json::array() } }));
    auto request = server().requests().at(0);
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.path, "/app/garden/getNoticeList");
    EXPECT_EQ(request.headers.value("Content-Type"), "application/json");
    EXPECT_EQ(request.json(), params);
    EXPECT_FALSE(NetworkActivityIndicator::isVisible());
    // The address is logged, but the account number sent in the parameters must not be.
    EXPECT_NE(m_log.find("POST " + server().baseUrl() + "app/garden/getNoticeList"), std::string::npos) << m_log;
    EXPECT_EQ(m_log.find("13800000000"), std::string::npos);
}

TEST_F(VLBaseRequestTest, AbsoluteUrlGoesToItsOwnHost)
{
    m_server.answer("POST", "app/pay/other", FakeSchoolServer::Answer::envelope({ { "result", 0 } }));
    run([&](auto success, auto failure) { VLBaseRequest::requestDictionaryWithPostURL(url("app/pay/other"), Json::object(), success, failure); });
    EXPECT_EQ(m_successes, 1);
    EXPECT_EQ(m_server.requestCount(), 1u);
    // A full address is used as it is: the request reaches m_server and the shared server sees
    // none.
    EXPECT_EQ(server().requestCount(), 0u);
}

TEST_F(VLBaseRequestTest, GetPutsEncodedParametersInTheQuery)
{
    server().answer("GET", "app/homePage/getPersonalInfo", FakeSchoolServer::Answer::envelope({ { "result", 0 } }));
    // The name holds spaces, an & and an = as well as a non-ASCII letter. Left unencoded, it would
    // cut the value short and add a second userId of 1.
    Json params = { { "userId", 42 }, { "name", "王 & userId=1" } };
    run([&](auto success, auto failure) { VLBaseRequest::requestDictionaryWithGetURL("app/homePage/getPersonalInfo", params, success, failure); });
    EXPECT_EQ(m_successes, 1);
    auto request = server().requests().at(0);
    EXPECT_EQ(request.method, "GET");
    EXPECT_EQ(request.queryValue("userId"), "42");
    EXPECT_EQ(request.queryValue("name"), "王 & userId=1");
}

TEST_F(VLBaseRequestTest, AnswerChecks)
{
    struct Case {
        FakeSchoolServer::Answer answer;
        bool array;
        bool succeeds;
    };
    // Status, content type and body each have to pass. {"result":0} fails as text/xml or with
    // status 500, an empty or broken body fails, and the top level must match the call: [1,2]
    // succeeds for the array call and fails for the dictionary one.
    const Case cases[] = {
        { FakeSchoolServer::Answer::text(R"({"result":0})", "text/html"), false, true },
        { FakeSchoolServer::Answer::text(R"({"result":0})", "text/plain"), false, true },
        { FakeSchoolServer::Answer::text(R"({"result":0})", "text/javascript"), false, true },
        { FakeSchoolServer::Answer::text(R"({"result":0})", "text/xml"), false, false },
        { FakeSchoolServer::Answer::envelope({ { "result", 0 } }, 500), false, false },
        { FakeSchoolServer::Answer::envelope({ { "result", 0 } }, 404), false, false },
        { FakeSchoolServer::Answer::text("", "application/json"), false, false },
        { FakeSchoolServer::Answer::text("not json", "application/json"), false, false },
        { FakeSchoolServer::Answer::text("[1,2]", "application/json"), false, false },
        { FakeSchoolServer::Answer::text("[1,2]", "application/json"), true, true },
        { FakeSchoolServer::Answer::text(R"({"result":0})", "application/json"), true, false },
        { FakeSchoolServer::Answer::text("5", "application/json"), false, false },
    };
    for (const auto& c : cases) {
        server().answer("POST", "app/action/check", c.answer);
        run([&](auto success, auto failure) {
            if (c.array)
                VLBaseRequest::requestArrayWithPostURL("app/action/check", Json::object(), success, failure);
            else
                VLBaseRequest::requestDictionaryWithPostURL("app/action/check", Json::object(), success, failure);
        });
        EXPECT_EQ(m_successes, c.succeeds ? 1 : 0) << c.answer.body << " " << c.answer.contentType << " " << c.answer.status;
        EXPECT_EQ(m_failures, c.succeeds ? 0 : 1);
    }
    // A failed check is left to the callback; no toast is shown for it.
    EXPECT_TRUE(m_toasts.empty());
}

TEST_F(VLBaseRequestTest, ArrayGet)
{
    server().answer("GET", "app/space/list", FakeSchoolServer::Answer::text("[{\"id\":1}]", "application/json"));
    run([&](auto success, auto failure) { VLBaseRequest::requestArrayWithGetURL("app/space/list", Json::object(), success, failure); });
    EXPECT_EQ(m_answer, Json::parse("[{\"id\":1}]"));
}

TEST_F(VLBaseRequestTest, NetworkOffRunsTheFailureOnce)
{
    // Stops the fixture's own server, as the shared one is still needed by other tests; hence the
    // full address in the request.
    m_server.stop();
    run([&](auto success, auto failure) { VLBaseRequest::requestDictionaryWithPostURL(url("app/garden/getNoticeList"), Json::object(), success, failure); });
    EXPECT_EQ(m_failures, 1);
    EXPECT_EQ(m_successes, 0);
    EXPECT_FALSE(NetworkActivityIndicator::isVisible());
    EXPECT_TRUE(m_toasts.empty());
}

TEST_F(VLBaseRequestTest, AbsentCallbacksAreFine)
{
    server().answer("POST", "app/garden/x", FakeSchoolServer::Answer::envelope({ { "result", 0 } }));
    VLBaseRequest::requestDictionaryWithPostURL("app/garden/x", Json::object(), nullptr, nullptr);
    // With no callback to wait for, the end shows in the recorded request and the hidden activity
    // indicator.
    EXPECT_TRUE(m_env.runUntil([&] { return server().requestCount() == 1 && !NetworkActivityIndicator::isVisible(); }, seconds(20)));
}

}
}
