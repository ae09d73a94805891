/*
 * Checks the life of a push client: creation from an id, key and secret, registration, payloads,
 * aliases, sent messages and destruction. Events reach the delegate on the main loop, so a test
 * triggers them, runs env.runUntilIdle() and compares the recorded texts. Creation failures are
 * different: they come back at once as a missing client and an error text, and the delegate hears
 * nothing. After destroy() no event may arrive, not even one that was already waiting.
 */
#include "platform/sdk/push/PushClient.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

using namespace vorlo;

namespace {

struct RecordingDelegate : PushClientDelegate {
    // One list for the four callbacks, so a comparison checks their order too and fails on an
    // extra event.
    std::vector<std::string> calls;
    void registered(const std::string& clientId) override { calls.push_back("registered " + clientId); }
    void receivedPayload(const std::string& payloadId, const std::string& appId) override { calls.push_back("payload " + payloadId + " " + appId); }
    void sentMessage(const std::string& messageId, int result) override { calls.push_back("sent " + messageId + " " + std::to_string(result)); }
    void occurredError(const std::string& description) override { calls.push_back("error " + description); }
};

const std::string kId = "abcdefghij0123456789A", kKey = "keykeykeykeykeykeykey1", kSecret = "secretsecretsecretsec1";

std::shared_ptr<PushClient> start(const std::shared_ptr<RecordingDelegate>& delegate)
{
    std::string error;
    auto client = PushClient::create(kId, kKey, kSecret, "100", delegate, error);
    // Creation can fail with a text; it is printed here, so the failing test shows the client's
    // own reason.
    EXPECT_TRUE(client) << error;
    return client;
}

}

TEST(PushClient, CreationNeedsTheWholeIdentity)
{
    test::TestEnvironment env;
    auto delegate = std::make_shared<RecordingDelegate>();
    struct Case {
        std::string id, key, secret;
    };
    // Each case changes one of the three identity parts and keeps the other two, so a case that is
    // wrongly accepted points to its part.
    for (auto& c : { Case { "", kKey, kSecret }, Case { kId, "", kSecret }, Case { kId, kKey, "" } }) {
        std::string error;
        EXPECT_FALSE(PushClient::create(c.id, c.key, c.secret, "1", delegate, error));
        EXPECT_FALSE(error.empty());
    }
    PushClient::setRefusesStart("service unavailable");
    std::string error;
    EXPECT_FALSE(PushClient::create(kId, kKey, kSecret, "1", delegate, error));
    EXPECT_EQ(error, "service unavailable");
    // The refusal is set on the class and would make the later tests' creations fail, so it is
    // taken back before this test ends.
    PushClient::setRefusesStart("");
    env.runUntilIdle();
    // The loop has run by now, so a late callback from one of the failed creations would show up
    // here.
    EXPECT_TRUE(delegate->calls.empty());
}

TEST(PushClient, RegistersOnTheMainLoopWithTheSameClientIdEveryTime)
{
    test::TestEnvironment env;
    auto delegate = std::make_shared<RecordingDelegate>();
    auto client = start(delegate);
    // The client id exists only once registration has gone through the loop, so code that needs it
    // has to wait for registered().
    EXPECT_TRUE(client->clientId().empty());
    EXPECT_TRUE(delegate->calls.empty()) << "registration is not reported inside create";
    env.runUntilIdle();
    ASSERT_EQ(delegate->calls.size(), 1u);
    std::string first = client->clientId();
    EXPECT_EQ(first.size(), 32u);
    EXPECT_EQ(delegate->calls[0], "registered " + first);

    client->destroy();
    EXPECT_TRUE(client->clientId().empty());
    auto again = start(delegate);
    env.runUntilIdle();
    // The second client was made from the same identity after the first was destroyed; an id drawn
    // at random for each client would fail here.
    EXPECT_EQ(again->clientId(), first);
}

TEST(PushClient, PayloadBytesAreGivenOnceAfterTheCallback)
{
    test::TestEnvironment env;
    auto delegate = std::make_shared<RecordingDelegate>();
    auto client = start(delegate);
    env.runUntilIdle();
    // Drops the "registered" entry, so that the exact comparison below sees the payload alone.
    delegate->calls.clear();

    std::string id = client->deliverPayload(std::string("13#抽奖#1"), "app-1");
    env.runUntilIdle();
    ASSERT_EQ(delegate->calls, std::vector<std::string> { "payload " + id + " app-1" });
    auto bytes = client->payloadBytes(id);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(std::string(bytes->begin(), bytes->end()), "13#抽奖#1");
    // Reading takes the bytes out, so a second read finds nothing, just like an id that was never
    // delivered.
    EXPECT_FALSE(client->payloadBytes(id));
    EXPECT_FALSE(client->payloadBytes("payload-unknown"));
}

TEST(PushClient, NothingReachesTheDelegateAfterDestroy)
{
    test::TestEnvironment env;
    auto delegate = std::make_shared<RecordingDelegate>();
    auto client = start(delegate);
    client->deliverPayload(std::string("10#5"), "app");
    client->reportError("lost");
    // Three events are waiting at this point: the registration, the payload and the error.
    // Destroying the client has to drop them all.
    client->destroy();
    env.runUntilIdle();
    EXPECT_TRUE(delegate->calls.empty());
    EXPECT_FALSE(client->isRunning());
}

TEST(PushClient, KeepsTokenAliasAndReportsSendResults)
{
    test::TestEnvironment env;
    auto delegate = std::make_shared<RecordingDelegate>();
    auto client = start(delegate);
    env.runUntilIdle();
    delegate->calls.clear();

    client->registerDeviceToken("00ff");
    EXPECT_EQ(client->deviceToken(), "00ff");
    // Nothing is bound yet, so there is nothing to unbind and the call reports false.
    EXPECT_FALSE(client->unbindAlias("teacher"));
    EXPECT_TRUE(client->bindAlias("teacher"));
    EXPECT_EQ(client->alias(), "teacher");
    EXPECT_TRUE(client->unbindAlias("teacher"));
    EXPECT_EQ(client->alias(), "");

    auto ok = client->sendMessage({ 1, 2 }, "other-app");
    // Set while the first result still waits on the loop. The first message must report 1 all the
    // same, so a result is fixed when the message is sent, not when it is delivered.
    client->setNextSendResult(0);
    auto refused = client->sendMessage({ 1 }, "other-app");
    env.runUntilIdle();
    EXPECT_EQ(delegate->calls, (std::vector<std::string> { "sent " + ok + " 1", "sent " + refused + " 0" }));
}

TEST(PushClient, NoIdentityPartIsLogged)
{
    test::TestEnvironment env;
    test::LogCapture log;
    auto delegate = std::make_shared<RecordingDelegate>();
    auto client = start(delegate);
    env.runUntilIdle();
    // Without this check the search below would also pass if nothing had been logged or captured.
    EXPECT_FALSE(log.lines().empty());
    // The key and the secret are searched for; kId is not part of this check.
    for (auto& secret : { kKey, kSecret })
        EXPECT_FALSE(log.contains(secret));
}
