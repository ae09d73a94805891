#include "platform/foundation/JsonReaders.h"
#include "platform/foundation/WorkerPool.h"
#include "platform/sdk/im/ImClient.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using namespace vorlo;

namespace {

// An organisation and an app name joined by '#'; registration refuses a key that lacks either
// side.
const std::string kImAppKey = "vorlo-org#vorlo-app";
const std::string kMe = "parent01";
const std::string kPeer = "teacher07";
// A distinctive text, so that a search of the captured log cannot match it by chance.
const std::string kPassword = "pass-word-991";

// Writes down every delegate call in order.
struct Recorder : ImClientDelegate {
    // One list for all kinds of call, so a test can compare the order between kinds, such as
    // "message" before "unread".
    std::vector<std::string> calls;
    // Filled by didReceiveMessage alone; command and offline messages are not added. Clearing
    // calls leaves this list as it is.
    std::vector<std::shared_ptr<ImMessage>> received;
    void didSendMessage(const std::shared_ptr<ImMessage>& m, const std::optional<ImError>& e) override
    {
        calls.push_back(std::string(e ? "sendFailed " : "sent ") + m->messageId);
    }
    void didReceiveServerAnswer(const std::string& id, const std::string& chatter, const std::optional<ImError>& e) override
    {
        calls.push_back("answer " + id + " " + chatter + (e ? " error" : ""));
    }
    void didReceiveMessage(const std::shared_ptr<ImMessage>& m) override
    {
        calls.push_back("message " + m->conversationChatter);
        received.push_back(m);
    }
    void didReceiveCmdMessage(const std::shared_ptr<ImMessage>& m) override { calls.push_back("cmd " + m->firstBody()->action); }
    void didReceiveReadReceipt(const ImReadReceipt& r) override { calls.push_back("receipt " + r.messageId); }
    void didChangeAttachmentStatus(const std::shared_ptr<ImMessage>&, const std::optional<ImError>& e) override
    {
        calls.push_back(e ? "attachment error" : "attachment");
    }
    void didReceiveOfflineMessages(const std::vector<std::shared_ptr<ImMessage>>& list) override
    {
        calls.push_back("offline " + std::to_string(list.size()));
    }
    void didFinishReceivingOfflineMessages() override { calls.push_back("offline done"); }
    void didUnreadMessagesCountChanged() override { calls.push_back("unread"); }
    void didAutoLogin(const Json& info, const std::optional<ImError>&) override { calls.push_back("autoLogin " + info.value("username", "")); }
    void didLoginFromOtherDevice() override { calls.push_back("otherDevice"); }
    void didRemoveFromServer() override { calls.push_back("removed"); }
    void didInterruptRecording() override { calls.push_back("interrupted"); }
    void didProximitySensorChanged(bool near) override { calls.push_back(near ? "near" : "far"); }
};

// A wire message from the peer to the signed-in account. Without an id the msg_id key is left out
// altogether, which is not the same as sending an empty one.
Json textFromPeer(const std::string& text, std::int64_t timestamp, const std::string& id = "")
{
    Json wire { { "from", kPeer }, { "to", kMe }, { "bodies", Json::array({ { { "type", "txt" }, { "msg", text } } }) },
        { "timestamp", timestamp } };
    if (!id.empty())
        wire["msg_id"] = id;
    return wire;
}

// Starts each test with a registered app and kMe signed in. The recorder is added after the login,
// so its list begins empty.
class ImClientTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        client = ImClient::create(folder());
        // registerApp returns an optional error, so a false value means success.
        ASSERT_FALSE(client->registerApp(kImAppKey, "production"));
        login(client);
        token = client->addDelegate(recorder);
    }

    // Restart tests open a second client on this same path to find what the first one stored.
    std::filesystem::path folder() const { return env.root() / "Library" / "im"; }

    void login(const std::shared_ptr<ImClient>& im, const std::string& user = kMe)
    {
        // Filled with an error beforehand, so a completion that never runs fails the check below
        // just like a refused login.
        std::optional<ImError> error { ImError {} };
        im->login(user, kPassword, [&](const Json&, const std::optional<ImError>& e) { error = e; });
        env.runUntilIdle();
        ASSERT_FALSE(error) << error->description;
    }

    // Returns the live message while it is still on its way. The completion runs later on the main
    // loop and writes through outcome, so the variable behind that pointer must outlive the run.
    std::shared_ptr<ImMessage> send(ImMessageBody body, std::optional<ImError>* outcome = nullptr)
    {
        auto message = ImMessage::make(kPeer, std::move(body));
        client->sendMessage(message, nullptr, [outcome](const std::shared_ptr<ImMessage>&, const std::optional<ImError>& e) {
            if (outcome)
                *outcome = e;
        });
        return message;
    }

    std::string writeFile(const std::string& name, const std::string& bytes)
    {
        auto path = env.root() / name;
        // The temporary stream closes at the end of this statement, so the bytes are in the file
        // before the path is returned.
        std::ofstream(path, std::ios::binary) << bytes;
        return path.string();
    }

    // Members are destroyed from the last to the first: the token goes before the client, and the
    // environment, which holds the sandbox folder and the main loop, goes last.
    test::TestEnvironment env;
    std::shared_ptr<ImClient> client;
    std::shared_ptr<Recorder> recorder { std::make_shared<Recorder>() };
    ImDelegateToken token;
};

}

// The four bad keys are an empty one, one without '#', one without an organisation and one without
// an app name.
TEST(ImClientAccount, RegistrationNeedsAnOrganisationAndAnAppName)
{
    test::TestEnvironment env;
    auto client = ImClient::create(env.root() / "im");
    for (auto* key : { "", "noseparator", "#app", "org#" })
        EXPECT_TRUE(client->registerApp(key, "production")) << key;
    EXPECT_FALSE(client->isRegistered());
    EXPECT_FALSE(client->registerApp(kImAppKey, "production"));
    EXPECT_TRUE(client->isRegistered());
    EXPECT_EQ(client->pushCertificateName(), "production");
}

// Covers four logins and two logoffs. The codes show which step refused: 1001 before registration
// and for an empty password, 1003 for the scripted wrong password, 1002 for a logoff with nobody
// signed in.
TEST(ImClientAccount, LoginAndLogoffCompleteOnTheMainLoop)
{
    test::TestEnvironment env;
    test::LogCapture log;
    auto client = ImClient::create(env.root() / "im");
    std::vector<std::string> events;
    auto record = [&](const char* what) {
        // The label is copied into the callback because the parameter is gone by the time the main
        // loop runs it.
        return [&events, what](const Json& info, const std::optional<ImError>& e) {
            events.push_back(std::string(what) + (e ? " error " + std::to_string(e->code) : " " + info.value("username", "")));
        };
    };
    client->login(kMe, kPassword, record("login"));
    ASSERT_FALSE(client->registerApp(kImAppKey, "production"));
    // The scripted outcome is used up by one login: the next call but one, with the same account
    // and password, succeeds.
    client->setLoginOutcome(ImError { ImError::authenticationFailed, "wrong password" });
    client->login(kMe, kPassword, record("login"));
    client->login(kMe, "", record("login"));
    client->login(kMe, kPassword, record("login"));
    EXPECT_TRUE(events.empty()) << "completions never run inside the call";
    // The account is signed in as soon as the call returns; only the report of it waits for the
    // loop.
    EXPECT_TRUE(client->isLoggedIn());
    client->didRegisterForRemoteNotificationsWithDeviceToken({ 0xab, 0x01 });
    EXPECT_TRUE(client->isDeviceTokenBound());
    env.runUntilIdle();
    EXPECT_EQ(events, (std::vector<std::string> { "login error 1001", "login error 1003", "login error 1001", "login parent01" }));
    EXPECT_EQ(client->currentUsername(), kMe);
    EXPECT_EQ(client->loginInfo()["username"], kMe);

    // Passing true unbinds the device token from the account. The token itself stays known,
    // written as two hex digits per byte: 0xab, 0x01 gives "ab01".
    client->logoff(true, record("logoff"));
    EXPECT_FALSE(client->isLoggedIn());
    EXPECT_FALSE(client->isDeviceTokenBound());
    EXPECT_EQ(client->deviceToken(), "ab01");
    client->logoff(false, record("logoff"));
    env.runUntilIdle();
    EXPECT_EQ(events.back(), "logoff error 1002");
    // The completion names the account that was signed out, although nobody is signed in when it
    // runs.
    EXPECT_EQ(events[events.size() - 2], "logoff parent01");
    EXPECT_FALSE(log.contains(kPassword));
}

// The device token arrives before the login here, and signing in binds it. Signing out with false
// leaves it bound, while a failed registration clears it.
TEST(ImClientAccount, LogoffWithoutUnbindingKeepsTheDeviceToken)
{
    test::TestEnvironment env;
    auto client = ImClient::create(env.root() / "im");
    ASSERT_FALSE(client->registerApp(kImAppKey, "production"));
    client->didRegisterForRemoteNotificationsWithDeviceToken({ 1, 2, 3 });
    client->login(kMe, kPassword, nullptr);
    EXPECT_TRUE(client->isDeviceTokenBound());
    bool done = false;
    client->logoff(false, [&](const Json&, const std::optional<ImError>& e) { done = !e; });
    env.runUntilIdle();
    EXPECT_TRUE(done);
    EXPECT_TRUE(client->isDeviceTokenBound());
    client->didFailToRegisterForRemoteNotificationsWithError("no network");
    EXPECT_EQ(client->deviceToken(), "");
    EXPECT_EQ(client->lifecycleEvents(),
        (std::vector<std::string> { "didRegisterForRemoteNotifications", "didFailToRegisterForRemoteNotifications" }));
}

// A restart is played by releasing the client and opening another on the same folder. Creating and
// registering it is not enough to sign in; the launch call resumes the account.
TEST_F(ImClientTest, AutoLoginResumesTheAccountAfterARestart)
{
    client->setIsAutoLoginEnabled(true);
    // The delegate registration is given up before the client, and the old client is gone before
    // the folder is opened again.
    token.reset();
    client.reset();

    auto restarted = ImClient::create(folder());
    ASSERT_FALSE(restarted->registerApp(kImAppKey, "production"));
    auto again = restarted->addDelegate(recorder);
    EXPECT_TRUE(restarted->isAutoLoginEnabled());
    EXPECT_FALSE(restarted->isLoggedIn());
    restarted->applicationDidFinishLaunching(nullptr);
    restarted->applicationDidEnterBackground();
    restarted->applicationWillEnterForeground();
    restarted->applicationWillTerminate();
    env.runUntilIdle();
    EXPECT_EQ(restarted->currentUsername(), kMe);
    // The resumed login is reported to delegates as an auto login, once, and background and
    // foreground changes add no calls.
    EXPECT_EQ(recorder->calls, std::vector<std::string> { "autoLogin parent01" });
    EXPECT_EQ(restarted->lifecycleEvents(),
        (std::vector<std::string> { "didFinishLaunching", "didEnterBackground", "willEnterForeground", "willTerminate" }));
}

// The fixture signed in without enabling auto login, so the launch finds no account to resume.
TEST_F(ImClientTest, WithoutAutoLoginALaunchStaysSignedOut)
{
    token.reset();
    client.reset();
    auto restarted = ImClient::create(folder());
    restarted->applicationDidFinishLaunching(nullptr);
    env.runUntilIdle();
    EXPECT_FALSE(restarted->isLoggedIn());
}

// Follows one text from the call to its delivery. Sender, id, time and the Delivering state are
// set inside the call; progress, completion and the delegate call follow on the loop.
TEST_F(ImClientTest, SendingStoresTheMessageAndReportsInOrder)
{
    std::vector<std::string> order;
    auto message = ImMessage::make(kPeer, ImMessageBody::makeText("你好[):]"));
    message->ext = { { "fromChatName", "小明的妈妈" } };
    client->sendMessage(
        message, [&](double p) { order.push_back("progress " + std::to_string(static_cast<int>(p * 100))); },
        [&](const std::shared_ptr<ImMessage>& m, const std::optional<ImError>& e) {
            order.push_back(e ? "failed" : "completed " + std::to_string(static_cast<int>(m->deliveryState)));
        });
    EXPECT_EQ(message->deliveryState, ImDeliveryState::Delivering);
    EXPECT_EQ(message->from, kMe);
    EXPECT_FALSE(message->messageId.empty());
    // Message times are in milliseconds since 1970, taken from the environment's clock.
    EXPECT_EQ(message->timestamp, static_cast<std::int64_t>(env.clock().secondsSince1970() * 1000));
    EXPECT_TRUE(order.empty());
    env.runUntilIdle();
    // Full progress is reported before the completion, and the message is already in its final
    // state, Delivered, when the completion reads it.
    EXPECT_EQ(order, (std::vector<std::string> { "progress 100", "completed 2" }));
    EXPECT_EQ(recorder->calls, std::vector<std::string> { "sent " + message->messageId });

    auto conversation = client->conversationForChatter(kPeer, ImConversationType::Chat);
    EXPECT_EQ(conversation->latestMessage(), message) << "the store hands out the live object";
    EXPECT_EQ(conversation->unreadMessagesCount(), 0) << "own messages are never unread";
    // The emoticon code goes out as plain text, unchanged.
    EXPECT_EQ(message->toWire()["bodies"][0], (Json { { "type", "txt" }, { "msg", "你好[):]" } }));
    EXPECT_EQ(message->toWire()["ext"]["fromChatName"], "小明的妈妈");
}

TEST_F(ImClientTest, AFailedSendIsStateThreeAndAnsweredWithAnError)
{
    client->setSendOutcome(ImClient::SendOutcome::Fail);
    std::optional<ImError> outcome;
    auto message = send(ImMessageBody::makeText("x"), &outcome);
    env.runUntilIdle();
    ASSERT_TRUE(outcome);
    EXPECT_EQ(message->deliveryState, ImDeliveryState::Failed);
    // A failure makes two delegate calls, the send result and then a server answer carrying the
    // error. A successful send makes only the first.
    EXPECT_EQ(recorder->calls, (std::vector<std::string> { "sendFailed " + message->messageId, "answer " + message->messageId + " " + kPeer + " error" }));

    client->setSendOutcome(ImClient::SendOutcome::Deliver);
    outcome.reset();
    // Sends the same message object again, which takes it from Failed to Delivered.
    client->resendMessage(message, nullptr, nullptr);
    env.runUntilIdle();
    EXPECT_EQ(message->deliveryState, ImDeliveryState::Delivered);
}

TEST_F(ImClientTest, HeldSendsWaitForTheTest)
{
    // This setting stays in force until it is changed, so it holds both sends. A scripted login
    // outcome, by contrast, serves one login.
    client->setSendOutcome(ImClient::SendOutcome::Hold);
    auto first = send(ImMessageBody::makeText("1"));
    auto second = send(ImMessageBody::makeText("2"));
    env.runUntilIdle();
    EXPECT_EQ(first->deliveryState, ImDeliveryState::Delivering);
    EXPECT_TRUE(recorder->calls.empty());
    // Releases everything held, in the order it was sent; the reports still need the loop to run.
    client->completeHeldSends(true);
    env.runUntilIdle();
    EXPECT_EQ(recorder->calls, (std::vector<std::string> { "sent " + first->messageId, "sent " + second->messageId }));
}

// The refusal comes through the completion, as a notLoggedIn error, and not as a return value.
TEST_F(ImClientTest, ASendNeedsASignedInAccount)
{
    bool done = false;
    client->logoff(true, nullptr);
    auto message = ImMessage::make(kPeer, ImMessageBody::makeText("x"));
    client->sendMessage(message, nullptr, [&](const std::shared_ptr<ImMessage>&, const std::optional<ImError>& e) {
        done = e && e->code == ImError::notLoggedIn;
    });
    env.runUntilIdle();
    EXPECT_TRUE(done);
}

// Feeds in two good messages and three that are refused: a repeated id, another recipient and an
// unknown body type. Only the good ones reach the store, the delegates and the unread count.
TEST_F(ImClientTest, IncomingMessagesCountAsUnreadUntilMarked)
{
    ASSERT_TRUE(client->receiveWireMessage(textFromPeer("早上好", 1000, "m1")));
    ASSERT_TRUE(client->receiveWireMessage(textFromPeer("在吗", 2000, "m2")));
    EXPECT_FALSE(client->receiveWireMessage(textFromPeer("在吗", 2000, "m2"))) << "an id already stored is not taken twice";
    Json forSomeoneElse = textFromPeer("x", 3000, "m3");
    forSomeoneElse["to"] = "parent99";
    EXPECT_FALSE(client->receiveWireMessage(forSomeoneElse));
    EXPECT_FALSE(client->receiveWireMessage(Json { { "from", kPeer }, { "to", kMe }, { "bodies", Json::array({ { { "type", "gif" } } }) } }));
    EXPECT_TRUE(recorder->calls.empty()) << "callbacks come on the main loop";
    env.runUntilIdle();
    EXPECT_EQ(recorder->calls, (std::vector<std::string> { "message teacher07", "unread", "message teacher07", "unread" }));

    EXPECT_EQ(client->unreadMessagesCount(), 2);
    auto conversation = client->conversationForChatter(kPeer, ImConversationType::Chat);
    EXPECT_EQ(conversation->latestMessage()->messageId, "m2");
    // Delegates and the conversation share one message object, which is why marking the
    // conversation as read shows on the received message below.
    EXPECT_EQ(conversation->latestMessage(), recorder->received.back());
    recorder->calls.clear();
    EXPECT_TRUE(conversation->markAllMessagesAsRead());
    EXPECT_EQ(client->unreadMessagesCount(), 0);
    EXPECT_TRUE(recorder->received.front()->isRead) << "live messages see the change";
    conversation->markAllMessagesAsRead();
    env.runUntilIdle();
    EXPECT_EQ(recorder->calls, std::vector<std::string> { "unread" }) << "only a real change is announced";
}

// The account's own earlier messages are stored as history at their own times, among the
// peer's, with no send and no announcement.
TEST_F(ImClientTest, OwnEarlierMessagesAreStoredInTheirOrder)
{
    ASSERT_TRUE(client->receiveWireMessage(textFromPeer("早上好", 1000, "m1")));
    Json mine { { "msg_id", "m2" }, { "from", kMe }, { "to", kPeer }, { "timestamp", 2000 },
        { "bodies", Json::array({ { { "type", "txt" }, { "msg", "您好" } } }) } };
    ASSERT_TRUE(client->storeSentMessage(ImMessage::fromWire(mine)));
    ASSERT_TRUE(client->receiveWireMessage(textFromPeer("在吗", 3000, "m3")));
    EXPECT_FALSE(client->storeSentMessage(ImMessage::fromWire(mine))) << "an id already stored is not taken twice";
    EXPECT_FALSE(client->storeSentMessage(ImMessage::fromWire(textFromPeer("x", 4000, "m4")))) << "another sender's";
    env.runUntilIdle();
    EXPECT_EQ(recorder->calls, (std::vector<std::string> { "message teacher07", "unread", "message teacher07", "unread" }));
    auto conversation = client->conversationForChatter(kPeer, ImConversationType::Chat);
    const auto messages = conversation->loadMessages(10, 0);
    // The own message lands between the peer's two by its time, 2000. It counts as delivered and
    // not as incoming, so the unread count stays at 2.
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[1]->messageId, "m2");
    EXPECT_EQ(messages[1]->timestamp, 2000);
    EXPECT_FALSE(messages[1]->isIncoming);
    EXPECT_EQ(messages[1]->deliveryState, ImDeliveryState::Delivered);
    EXPECT_EQ(conversation->latestMessage()->messageId, "m3");
    EXPECT_EQ(client->unreadMessagesCount(), 2);
    client->logoff(true, nullptr);
    EXPECT_FALSE(client->storeSentMessage(ImMessage::fromWire(mine))) << "nobody signed in";
}

// The second argument of loadMessages is a time that the page must lie before, and 0 sets no
// bound. A page takes the newest messages that fit and returns them oldest first.
TEST_F(ImClientTest, LoadsPagesOfOlderMessagesOldestFirst)
{
    for (int i = 1; i <= 5; ++i)
        ASSERT_TRUE(client->receiveWireMessage(textFromPeer("m" + std::to_string(i), i * 1000, "id" + std::to_string(i))));
    auto conversation = client->conversationForChatter(kPeer, ImConversationType::Chat);
    auto ids = [](const std::vector<std::shared_ptr<ImMessage>>& list) {
        std::vector<std::string> out;
        for (auto& m : list)
            out.push_back(m->messageId);
        return out;
    };
    EXPECT_EQ(ids(conversation->loadMessages(2, 0)), (std::vector<std::string> { "id4", "id5" }));
    // Before 4000 leaves id1 to id3, and the newest two are id2 and id3. The bound itself is left
    // out, so paging on from the oldest message shown repeats nothing.
    EXPECT_EQ(ids(conversation->loadMessages(2, 4000)), (std::vector<std::string> { "id2", "id3" }));
    EXPECT_EQ(ids(conversation->loadMessages(10, 2000)), (std::vector<std::string> { "id1" }));
    EXPECT_TRUE(conversation->loadMessages(10, 1000).empty());
    EXPECT_EQ(conversation->loadMessages(20, 0).size(), 5u);
}

// Three messages from one peer and one sent to another check that removal stays inside a
// conversation and that the latest message follows it.
TEST_F(ImClientTest, RemovesMessagesAndConversations)
{
    for (int i = 1; i <= 3; ++i)
        ASSERT_TRUE(client->receiveWireMessage(textFromPeer("m", i * 1000, "id" + std::to_string(i))));
    auto other = ImMessage::make("teacher08", ImMessageBody::makeText("hi"));
    client->sendMessage(other, nullptr, nullptr);
    env.runUntilIdle();
    auto conversation = client->conversationForChatter(kPeer, ImConversationType::Chat);

    EXPECT_TRUE(conversation->removeMessageWithId("id3"));
    EXPECT_FALSE(conversation->removeMessageWithId("id3"));
    EXPECT_FALSE(conversation->removeMessageWithId(other->messageId)) << "a message of another conversation";
    // With id3 gone, the latest message falls back to the one before it.
    EXPECT_EQ(conversation->latestMessage()->messageId, "id2");
    EXPECT_TRUE(conversation->removeAllMessages());
    EXPECT_FALSE(conversation->latestMessage());
    EXPECT_EQ(client->unreadMessagesCount(), 0);

    // Asking for a conversation creates it, even with no messages, which makes three: teacher07,
    // teacher08 and empty-peer.
    client->conversationForChatter("empty-peer", ImConversationType::Chat);
    EXPECT_EQ(client->conversations().size(), 3u);
    EXPECT_TRUE(client->removeConversationsByChatters({ kPeer, "empty-peer" }, true));
    ASSERT_EQ(client->conversations().size(), 1u);
    EXPECT_EQ(client->conversations()[0]->chatter(), "teacher08");
    EXPECT_FALSE(client->removeConversationByChatter("never-there", true));
}

// Writes an unread message, a sent location, an empty group and a changed ext, then checks them
// all from a new client on the same folder.
TEST_F(ImClientTest, TheStoreSurvivesARestart)
{
    ASSERT_TRUE(client->receiveWireMessage(textFromPeer("未读", 1000, "in1")));
    auto voice = ImMessage::make(kPeer, ImMessageBody::makeLocation(22.5, 113.9, "南山区"));
    client->sendMessage(voice, nullptr, nullptr);
    client->conversationForChatter("group-1", ImConversationType::GroupChat);
    env.runUntilIdle();
    auto received = client->conversationForChatter(kPeer, ImConversationType::Chat)->loadMessageWithId("in1");
    received->ext = { { "isPlayed", true } };
    // Changing ext alters only the object in memory; saveExt writes it to the store, where the new
    // client finds it.
    EXPECT_TRUE(received->saveExt());
    client->setIsAutoLoginEnabled(false);
    // The id is copied because the message is released before the restart.
    std::string sentId = voice->messageId;
    token.reset();
    client.reset();
    // The last message pointers are released as well, so what the new client returns can come only
    // from the files.
    received.reset();
    voice.reset();

    auto reopened = ImClient::create(folder());
    ASSERT_FALSE(reopened->registerApp(kImAppKey, "production"));
    EXPECT_TRUE(reopened->conversations().empty()) << "nothing before the account signs in";
    login(reopened);
    EXPECT_FALSE(reopened->importOlderDatabase());
    EXPECT_TRUE(reopened->loadFromDatabase());
    // The peer's conversation and the group, which was stored although it has no messages.
    ASSERT_EQ(reopened->conversations().size(), 2u);
    EXPECT_EQ(reopened->unreadMessagesCount(), 1);
    auto conversation = reopened->conversationForChatter(kPeer, ImConversationType::Chat);
    auto messages = conversation->loadMessages(10, 0);
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0]->ext["isPlayed"], true);
    EXPECT_EQ(messages[0]->firstBody()->text, "未读");
    EXPECT_EQ(messages[1]->messageId, sentId);
    EXPECT_EQ(messages[1]->deliveryState, ImDeliveryState::Delivered);
    EXPECT_EQ(messages[1]->firstBody()->address, "南山区");
    EXPECT_TRUE(reopened->conversationForChatter("group-1", ImConversationType::GroupChat)->isGroup());

    // Another account on the same phone sees none of it.
    reopened->logoff(true, nullptr);
    // The store is kept per account: after parent02 signs in and loads everything, none of the
    // conversations of parent01 appear.
    login(reopened, "parent02");
    reopened->loadAllConversationsFromDatabase();
    EXPECT_TRUE(reopened->conversations().empty());
}

// Receipts that come in are accepted only for messages this account sent, and receipts go out only
// for messages it received.
TEST_F(ImClientTest, ReadReceiptsBothWays)
{
    auto mine = send(ImMessageBody::makeText("你好"));
    ASSERT_TRUE(client->receiveWireMessage(textFromPeer("好", 5000, "in1")));
    env.runUntilIdle();
    recorder->calls.clear();

    EXPECT_TRUE(client->receiveReadReceipt(mine->messageId, kPeer));
    EXPECT_FALSE(client->receiveReadReceipt("in1", kPeer)) << "a receipt is only for our own message";
    EXPECT_FALSE(client->receiveReadReceipt("unknown", kPeer));
    env.runUntilIdle();
    EXPECT_TRUE(mine->isReadAcked);
    EXPECT_EQ(recorder->calls, std::vector<std::string> { "receipt " + mine->messageId });

    auto theirs = recorder->received.empty() ? client->conversationForChatter(kPeer, ImConversationType::Chat)->loadMessageWithId("in1")
                                             : recorder->received.back();
    EXPECT_FALSE(client->sendReadAck(mine)) << "no receipt for our own message";
    EXPECT_TRUE(client->sendReadAck(theirs));
    // The first receipt marks the message, so the second call is refused and the list of sent
    // receipts keeps a single entry.
    EXPECT_FALSE(client->sendReadAck(theirs)) << "once only";
    EXPECT_EQ(client->sentReadAcks(), std::vector<std::string> { "in1" });
}

// Sends a picture, feeds its wire body back as if the peer had sent it, and fetches it, so upload
// and download are checked against the same 300 bytes.
TEST_F(ImClientTest, AttachmentsTravelThroughTheFileService)
{
    std::string picture = writeFile("photo.jpg", std::string(300, 'j'));
    auto sent = send(ImMessageBody::makeImage(picture, "image.jpg", { 640, 480 }));
    env.runUntilIdle();
    auto& body = sent->bodies.front();
    EXPECT_EQ(body.fileLength, 300);
    // The picture itself serves as its thumbnail on the sender's side, which is why the fetched
    // thumbnail below holds the same 300 bytes.
    EXPECT_EQ(body.thumbnailLocalPath, picture);
    // Read after the loop has run, because url and thumb are known only once the file has been
    // stored.
    Json wire = sent->toWire()["bodies"][0];
    EXPECT_EQ(wire["type"], "img");
    EXPECT_EQ(wire["filename"], "image.jpg");
    EXPECT_EQ(wire["size"], (Json { { "width", 640.0 }, { "height", 480.0 } }));
    ASSERT_TRUE(wire.contains("url"));
    ASSERT_TRUE(wire.contains("thumb"));

    // The peer's copy comes back in with the same wire body.
    Json incoming { { "from", kPeer }, { "to", kMe }, { "bodies", Json::array({ wire }) }, { "msg_id", "img1" } };
    ASSERT_TRUE(client->receiveWireMessage(incoming));
    env.runUntilIdle();
    auto message = recorder->received.back();
    // An incoming message brings only addresses; nothing is downloaded until it is asked for.
    EXPECT_EQ(message->firstBody()->attachmentDownloadStatus, ImDownloadStatus::NotStarted);
    EXPECT_EQ(message->firstBody()->thumbnailDownloadStatus, ImDownloadStatus::NotStarted);
    recorder->calls.clear();

    // Filled beforehand, so the check fails if the completion never runs.
    std::optional<ImError> error { ImError {} };
    client->fetchThumbnail(message, [&](const std::shared_ptr<ImMessage>&, const std::optional<ImError>& e) { error = e; });
    env.runUntilIdle();
    EXPECT_FALSE(error);
    EXPECT_EQ(message->firstBody()->thumbnailDownloadStatus, ImDownloadStatus::Downloaded);
    std::ifstream in(message->firstBody()->thumbnailLocalPath, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    EXPECT_EQ(bytes.str(), std::string(300, 'j'));
    EXPECT_EQ(recorder->calls, std::vector<std::string> { "attachment" });

    // From here on fetches fail, which must set the status to Failed and reach the delegates as an
    // attachment error.
    client->setFetchFails(true);
    client->fetchAttachment(message, nullptr);
    env.runUntilIdle();
    EXPECT_EQ(message->firstBody()->attachmentDownloadStatus, ImDownloadStatus::Failed);
    EXPECT_EQ(recorder->calls.back(), "attachment error");
}

TEST_F(ImClientTest, AFetchNeverLeavesTheFileService)
{
    std::string outside = writeFile("secret.txt", "do not copy");
    // The addresses climb out of the folder, use another scheme, name no file, or climb out after
    // entering a subfolder. The message itself is accepted each time; only its fetch fails.
    for (auto& url : { std::string("im-file://../../secret.txt"), "file://" + outside, std::string("im-file://"),
             std::string("im-file://sub/../../x") }) {
        // There is no msg_id, yet all four messages are taken, so a missing id is not treated as a
        // repeated one.
        Json wire { { "from", kPeer }, { "to", kMe }, { "bodies", Json::array({ { { "type", "file" }, { "url", url }, { "filename", "a.txt" } } }) } };
        ASSERT_TRUE(client->receiveWireMessage(wire));
        env.runUntilIdle();
        std::optional<ImError> error;
        client->fetchAttachment(recorder->received.back(), [&](const std::shared_ptr<ImMessage>&, const std::optional<ImError>& e) { error = e; });
        env.runUntilIdle();
        ASSERT_TRUE(error) << url;
        EXPECT_EQ(error->code, ImError::fileNotFound) << url;
        // A failed fetch leaves no local path behind, so nothing can be opened through the
        // message.
        EXPECT_EQ(recorder->received.back()->firstBody()->localPath, "") << url;
    }
}

// Sends a small file under names from 5 to 364 bytes and fetches each one back.
TEST_F(ImClientTest, AttachmentsOfAnyNameLengthCanBeFetched)
{
    std::string file = writeFile("notes.txt", "notes");
    // Each round adds 6 bytes in UTF-8, so 60 rounds and ".txt" make 364 bytes. Common file
    // systems allow 255 bytes for one name, so such a name cannot be used on disk as it is.
    const std::string longChinese = [] {
        std::string name;
        for (int i = 0; i < 60; ++i)
            name += "班级";
        return name + ".txt";
    }();
    for (const std::string& name : { std::string("a.txt"), std::string(47, 'n'), std::string(48, 'n'), std::string(64, 'n'),
             std::string(300, 'n') + ".txt", longChinese }) {
        auto sent = send(ImMessageBody::makeFile(file, name));
        env.runUntilIdle();
        Json wire = sent->toWire()["bodies"][0];
        EXPECT_EQ(wire["filename"], name) << "the shown name stays whole";
        // The lengths all differ, so the ids made from them do too and no message is refused as a
        // repeat.
        Json incoming { { "from", kPeer }, { "to", kMe }, { "bodies", Json::array({ wire }) }, { "msg_id", "f" + std::to_string(name.size()) } };
        ASSERT_TRUE(client->receiveWireMessage(incoming));
        env.runUntilIdle();
        std::optional<ImError> error { ImError {} };
        client->fetchAttachment(recorder->received.back(), [&](const std::shared_ptr<ImMessage>&, const std::optional<ImError>& e) { error = e; });
        env.runUntilIdle();
        EXPECT_FALSE(error) << name.size();
        EXPECT_EQ(recorder->received.back()->firstBody()->attachmentDownloadStatus, ImDownloadStatus::Downloaded) << name.size();
    }
}

TEST_F(ImClientTest, AMessageNestedTooDeeplyIsRefused)
{
    // Builds depth objects, one inside the other: 1 gives {} and 3 gives {"k":{"k":{}}}. Moving
    // avoids copying the whole chain in every round.
    auto nested = [](int depth) {
        Json ext = Json::object();
        for (int i = 1; i < depth; ++i) {
            Json around = Json::object();
            around["k"] = std::move(ext);
            ext = std::move(around);
        }
        return ext;
    };
    // With an ext of 127 levels the message has 128 and is taken; one level more is refused, both
    // by the client and by fromWire.
    for (auto [depth, taken] : { std::pair { 100, true }, std::pair { 127, true }, std::pair { 128, false }, std::pair { 1000, false } }) {
        // The message itself is one level: its "ext" adds `depth`.
        Json wire = textFromPeer("deep", 1000, "d" + std::to_string(depth));
        wire["ext"] = nested(depth);
        EXPECT_EQ(client->receiveWireMessage(wire), taken) << depth;
        auto message = ImMessage::fromWire(wire);
        EXPECT_EQ(message != nullptr, taken) << depth;
        // This route skips the wire parser: the message is made from a shallow text and gets its
        // ext afterwards.
        auto direct = std::make_shared<ImMessage>(*ImMessage::fromWire(textFromPeer("deep", 1000, "e" + std::to_string(depth))));
        // The ext stands alone here, with no message around it, so it may have one level more: 128
        // is taken and 129 refused.
        direct->ext = nested(depth + 1);
        EXPECT_EQ(client->receiveMessage(direct), taken) << depth;
    }
    env.runUntilIdle();
    auto stored = client->conversationForChatter(kPeer, ImConversationType::Chat)->loadMessageWithId("d127");
    ASSERT_TRUE(stored);
    // Deeper than 126 levels means the ext of 127 came into the store uncut.
    EXPECT_TRUE(json::deeperThan(stored->ext, 126));
}

// Puts a file on the service by name and fetches it through a message that carries the returned
// address. The ".." of the name does not appear in that address.
TEST_F(ImClientTest, RemoteFilesThatATestPutsCanBeFetched)
{
    std::string remote = client->putRemoteFile("../voice.amr", "#!AMR\n....");
    EXPECT_EQ(remote.find(".."), std::string::npos);
    Json wire { { "from", kPeer }, { "to", kMe }, { "bodies", Json::array({ { { "type", "audio" }, { "url", remote }, { "filename", "voice.amr" }, { "length", 3 } } }) } };
    ASSERT_TRUE(client->receiveWireMessage(wire));
    env.runUntilIdle();
    auto message = recorder->received.back();
    EXPECT_EQ(message->firstBody()->duration, 3);
    client->fetchAttachment(message, nullptr);
    env.runUntilIdle();
    EXPECT_EQ(message->firstBody()->attachmentDownloadStatus, ImDownloadStatus::Downloaded);
    EXPECT_TRUE(std::filesystem::exists(message->firstBody()->localPath));
}

// Commands reach delegates but are not stored. Offline messages arrive as one batch with calls of
// their own.
TEST_F(ImClientTest, CommandAndOfflineMessages)
{
    Json command { { "from", kPeer }, { "to", kMe }, { "bodies", Json::array({ { { "type", "cmd" }, { "action", "refresh" } } }) } };
    ASSERT_TRUE(client->receiveWireMessage(command));
    env.runUntilIdle();
    EXPECT_EQ(recorder->calls, std::vector<std::string> { "cmd refresh" });
    EXPECT_FALSE(client->conversationForChatter(kPeer, ImConversationType::Chat)->latestMessage()) << "commands are not stored";
    recorder->calls.clear();

    std::vector<std::shared_ptr<ImMessage>> batch { ImMessage::fromWire(textFromPeer("a", 1000, "o1")),
        ImMessage::fromWire(textFromPeer("b", 2000, "o2")) };
    client->receiveOfflineMessages(batch);
    env.runUntilIdle();
    // The batch is announced as a whole: no "message" call for each one, and a single "unread" at
    // the end, although the unread count rises by 2.
    EXPECT_EQ(recorder->calls, (std::vector<std::string> { "offline 2", "offline done", "unread" }));
    EXPECT_EQ(client->unreadMessagesCount(), 2);
}

TEST_F(ImClientTest, DelegatesGoAwayWithTheirTokens)
{
    auto second = std::make_shared<Recorder>();
    {
        // The token holds the registration, and the end of this block destroys it.
        auto secondToken = client->addDelegate(second);
        EXPECT_EQ(client->delegateCount(), 2u);
        client->receiveWireMessage(textFromPeer("1", 1000, "a1"));
        env.runUntilIdle();
    }
    EXPECT_EQ(client->delegateCount(), 1u);
    client->receiveWireMessage(textFromPeer("2", 2000, "a2"));
    env.runUntilIdle();
    // Each message makes two calls, "message" and "unread". The second recorder saw one message,
    // the first saw both, hence 2 and 4.
    EXPECT_EQ(second->calls.size(), 2u);
    EXPECT_EQ(recorder->calls.size(), 4u);

    // Adding the same delegate again replaces its registration instead of doubling the calls.
    auto again = client->addDelegate(recorder);
    client->receiveWireMessage(textFromPeer("3", 3000, "a3"));
    env.runUntilIdle();
    // One more message adds 2 calls to the 4. A doubled registration would have made 8.
    EXPECT_EQ(recorder->calls.size(), 6u);
}

// Both events sign the account out at once and tell the delegates on the loop. The delegate
// registration outlives the first sign-out, so the recorder hears of the second too.
TEST_F(ImClientTest, OtherDeviceAndServerRemovalSignOut)
{
    client->loginFromOtherDevice();
    EXPECT_FALSE(client->isLoggedIn());
    login(client);
    client->removeFromServer();
    env.runUntilIdle();
    EXPECT_EQ(recorder->calls, (std::vector<std::string> { "otherDevice", "removed" }));
}

// Compares each kind of body with its expected wire JSON, reads that JSON back, and then does the
// same through the store form. Fields without a value are left out, such as an empty address or
// the url of a file not yet uploaded.
TEST(ImMessageBody, WireFormOfEveryKind)
{
    auto image = ImMessageBody::makeImage("/l/a.jpg", "image.jpg", { 10, 20 });
    image.remotePath = "im-file://a";
    image.thumbnailRemotePath = "im-file://t";
    image.fileLength = 99;
    // Voice and video bodies use fixed file names on the wire, "audio.amr" and "video.mp4",
    // whatever the local file is called.
    auto voice = ImMessageBody::makeVoice("/l/v.amr", 4);
    voice.remotePath = "im-file://v";
    auto video = ImMessageBody::makeVideo("/l/m.mp4", 12, { 320, 240 });
    auto file = ImMessageBody::makeFile("/l/f.pdf", "f.pdf");
    struct Case {
        ImMessageBody body;
        Json wire;
    };
    for (auto& c : std::vector<Case> {
             { ImMessageBody::makeText("hi"), { { "type", "txt" }, { "msg", "hi" } } },
             { ImMessageBody::makeCommand("go"), { { "type", "cmd" }, { "action", "go" } } },
             { ImMessageBody::makeLocation(1.5, 2.5, ""), { { "type", "loc" }, { "lat", 1.5 }, { "lng", 2.5 } } },
             { ImMessageBody::makeLocation(1.5, 2.5, "路"), { { "type", "loc" }, { "addr", "路" }, { "lat", 1.5 }, { "lng", 2.5 } } },
             { image, { { "type", "img" }, { "url", "im-file://a" }, { "filename", "image.jpg" }, { "thumb", "im-file://t" },
                          { "size", { { "width", 10.0 }, { "height", 20.0 } } }, { "file_length", 99 } } },
             { voice, { { "type", "audio" }, { "url", "im-file://v" }, { "filename", "audio.amr" }, { "length", 4 }, { "file_length", 0 } } },
             { video, { { "type", "video" }, { "filename", "video.mp4" }, { "length", 12 }, { "file_length", 0 },
                          { "size", { { "width", 320.0 }, { "height", 240.0 } } } } },
             { file, { { "type", "file" }, { "filename", "f.pdf" }, { "file_length", 0 } } },
         }) {
        EXPECT_EQ(c.body.toWire(), c.wire) << c.wire.dump();
        auto back = ImMessageBody::fromWire(c.wire);
        ASSERT_TRUE(back);
        EXPECT_EQ(back->toWire(), c.wire);
        // The store form also keeps what the wire leaves out, the local path and the download
        // status.
        auto stored = ImMessageBody::fromStore(c.body.toStore());
        ASSERT_TRUE(stored);
        EXPECT_EQ(stored->localPath, c.body.localPath);
        EXPECT_EQ(stored->attachmentDownloadStatus, c.body.attachmentDownloadStatus);
    }
    EXPECT_FALSE(ImMessageBody::fromWire(Json { { "type", "sticker" } }));
    // Numbers from a peer are cut to their fields' range.
    auto huge = ImMessageBody::fromWire(Json { { "type", "audio" }, { "length", 1e300 }, { "file_length", -5e300 } });
    ASSERT_TRUE(huge);
    // 1e300 does not fit an int and becomes its largest value, while a negative file length
    // becomes 0.
    EXPECT_EQ(huge->duration, std::numeric_limits<int>::max());
    EXPECT_EQ(huge->fileLength, 0);
    EXPECT_FALSE(ImMessageBody::fromWire(Json::array()));
}

namespace {

// Stands for the media layer's recorder and player.
struct FakeAudio : ImAudioDevice {
    // The length reported for a recording, in seconds. Tests change it to play a recording that is
    // too short.
    std::optional<double> length { 2.4 };
    bool recording { false };
    // Keeps the callback given to play, so playback ends when the test calls it.
    std::function<void(bool)> finished;
    bool startRecording(const std::filesystem::path&) override { return recording = true; }
    std::optional<double> stopRecording() override
    {
        recording = false;
        return length;
    }
    void cancelRecording() override { recording = false; }
    // Deliberately above 1, to show that the client limits the level it passes on.
    double inputLevel() const override { return 1.7; }
    bool play(const std::filesystem::path&, std::function<void(bool)> done) override
    {
        finished = std::move(done);
        return true;
    }
    void stopPlaying() override { }
};

}

// Takes voice through recording, playback, the proximity sensor and an interruption. Recording
// completions wait for the main loop, while the end of playback is reported as soon as the device
// reports it.
TEST_F(ImClientTest, VoiceGoesThroughTheAudioSeam)
{
    std::vector<int> codes;
    auto code = [&](const std::optional<ImError>& e) { codes.push_back(e ? e->code : 0); };
    client->startRecording("v1", code);
    env.runUntilIdle();
    EXPECT_EQ(codes, std::vector<int> { ImError::recordingFailure }) << "no audio device";

    auto audio = std::make_shared<FakeAudio>();
    client->setAudioDevice(audio);
    std::optional<ImMessageBody> voice;
    auto take = [&](const std::optional<ImMessageBody>& v, const std::optional<ImError>& e) {
        voice = v;
        codes.push_back(e ? e->code : 0);
    };
    // Stopping before any start gives recordingNotStarted. The start and stop that follow succeed,
    // which explains the two zeros after it in the expected codes.
    client->stopRecording(take);
    client->startRecording("../v1", code);
    EXPECT_DOUBLE_EQ(client->recorderInputLevel(), 1.0);
    client->stopRecording(take);
    env.runUntilIdle();
    EXPECT_EQ(codes, (std::vector<int> { ImError::recordingFailure, ImError::recordingNotStarted, 0, 0 }));
    ASSERT_TRUE(voice);
    // The 2.4 seconds of the fake device become a whole number of seconds.
    EXPECT_EQ(voice->duration, 2);
    // The recording was started as "../v1", yet its file lies directly in the recordings folder.
    EXPECT_EQ(std::filesystem::path(voice->localPath).parent_path(), folder() / "recordings");

    // 0.3 seconds is refused as too short, though starting and stopping both worked.
    audio->length = 0.3;
    client->startRecording("v2", nullptr);
    client->stopRecording(take);
    env.runUntilIdle();
    EXPECT_EQ(codes.back(), ImError::recordingTooShort);

    bool played = false;
    client->playAudio(*ImMessageBody::fromStore(ImMessageBody::makeVoice("/x.wav", 2).toStore()), [&](const std::optional<ImError>& e) { played = !e; });
    EXPECT_TRUE(client->isPlayingAudio());
    audio->finished(true);
    EXPECT_TRUE(played);
    EXPECT_FALSE(client->isPlayingAudio());

    // Ignored, because the sensor is not enabled until the next line. Only the second report
    // reaches the recorder, so a single "near" is expected.
    client->proximityChanged(true);
    client->enableProximitySensor();
    client->proximityChanged(true);
    client->setAudioOutput(ImAudioOutput::Earpiece);
    client->startRecording("v3", nullptr);
    // Ends the recording at once, with no stop call, and tells the delegates on the loop.
    client->interruptRecording();
    EXPECT_FALSE(client->isRecording());
    env.runUntilIdle();
    EXPECT_EQ(recorder->calls, (std::vector<std::string> { "near", "interrupted" }));
    EXPECT_EQ(client->audioOutput(), ImAudioOutput::Earpiece);
}

// Reads history and sends receipts on a worker thread while the main thread keeps storing new
// messages, so the store is used from both at once.
TEST_F(ImClientTest, HistoryLoadsAndReceiptsRunOnAWorker)
{
    for (int i = 1; i <= 30; ++i)
        ASSERT_TRUE(client->receiveWireMessage(textFromPeer("m", i * 1000, "w" + std::to_string(i))));
    env.runUntilIdle();
    auto conversation = client->conversationForChatter(kPeer, ImConversationType::Chat);
    WorkerPool pool(2);
    std::size_t loaded = 0;
    bool done = false;
    // The first function runs on a worker and its result goes to the second, which sets done while
    // runUntil below runs the loop. The client is captured as an owning pointer, so it lives as
    // long as the job.
    pool.submit(
        [conversation, im = client] {
            auto page = conversation->loadMessages(20, 0);
            for (auto& message : page)
                im->sendReadAck(message);
            conversation->markAllMessagesAsRead();
            return page.size();
        },
        [&](std::size_t count) {
            loaded = count;
            done = true;
        });
    // The main loop keeps taking messages meanwhile.
    for (int i = 31; i <= 40; ++i)
        client->receiveWireMessage(textFromPeer("m", i * 1000, "w" + std::to_string(i)));
    ASSERT_TRUE(env.runUntil([&] { return done; }));
    // Always a full page, since 30 messages were stored before the job began. Which 20 they are
    // depends on how far the main thread had got.
    EXPECT_EQ(loaded, 20u);
    EXPECT_EQ(client->sentReadAcks().size(), 20u);
    // The first 30 are certainly marked as read. The ten late ones may arrive before or after the
    // marking, so between 0 and 10 can remain unread.
    EXPECT_LE(client->unreadMessagesCount(), 10);
}

// Repeating the login of the current account counts as success. Another account is refused until
// the first signs out, and the current one stays signed in.
TEST_F(ImClientTest, SigningInAgainWithTheSameAccountSucceeds)
{
    std::vector<int> codes;
    auto record = [&](const Json&, const std::optional<ImError>& e) { codes.push_back(e ? e->code : 0); };
    client->login(kMe, kPassword, record);
    client->login("parent02", kPassword, record);
    env.runUntilIdle();
    EXPECT_EQ(codes, (std::vector<int> { 0, ImError::alreadyLoggedIn }));
    EXPECT_EQ(client->currentUsername(), kMe);
}

// Signing out fails both kinds of unfinished send: one held back, and one about to be delivered
// whose loop step has not yet run.
TEST_F(ImClientTest, SendsThatHadNotGoneFailWhenTheAccountSignsOut)
{
    client->setSendOutcome(ImClient::SendOutcome::Hold);
    std::optional<ImError> heldOutcome, inFlightOutcome;
    auto held = send(ImMessageBody::makeText("held"), &heldOutcome);
    client->setSendOutcome(ImClient::SendOutcome::Deliver);
    // Changing the outcome to Deliver affects this send only; the earlier one stays held.
    auto inFlight = send(ImMessageBody::makeText("in flight"), &inFlightOutcome);
    // Comes before the loop runs, so neither message has been delivered when the account leaves.
    client->logoff(true, nullptr);
    env.runUntilIdle();

    ASSERT_TRUE(heldOutcome);
    ASSERT_TRUE(inFlightOutcome);
    EXPECT_EQ(held->deliveryState, ImDeliveryState::Failed);
    EXPECT_EQ(inFlight->deliveryState, ImDeliveryState::Failed);
    // The history can be read again only after signing in, and it must show both messages as
    // Failed, not as still on their way.
    login(client);
    for (auto& message : client->conversationForChatter(kPeer, ImConversationType::Chat)->loadMessages(10, 0))
        EXPECT_EQ(message->deliveryState, ImDeliveryState::Failed) << message->firstBody()->text;
}
