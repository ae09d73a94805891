// The stream client against a scripted loopback server: DH packetization and DH frames, server
// notices, redirects (and their credentials), 503 and 454 replies, silence and keep-alive, with
// the shared 10-second timer driven by the manual clock.
#include "camerastream/CDHFrame.h"
#include "camerastream/CRtspClientWrapper.h"
#include "camerastream/CSessionAliveTimer.h"
#include "platform/foundation/Base64.h"
#include "platform/sdk/camerakit/FrameworkTimer.h"
#include "tests/support/LogCapture.h"
#include "tests/camerastream/ScriptedRtspServer.h"
#include "tests/camerastream/StreamClientProbe.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <sys/socket.h>
#include <unistd.h>

using namespace vorlo;
using test::ScriptedMessage;
using test::ScriptedRtspServer;

namespace {

const std::string kSdpRtp = "v=0\r\no=- 1 1 IN IP4 127.0.0.1\r\ns=live\r\nt=0 0\r\n"
                            "m=video 0 RTP/AVP 96\r\na=rtpmap:96 H264/90000\r\na=control:trackID=0\r\n";
const std::string kSdpDh = "v=0\r\no=- 1 1 IN IP4 127.0.0.1\r\ns=live\r\nt=0 0\r\na=packetization-supported:DH\r\n"
                           "m=video 0 RTP/AVP 96\r\na=rtpmap:96 H264/90000\r\na=control:trackID=0\r\n";

std::string optionsReply(const ScriptedMessage& m)
{
    return ScriptedRtspServer::reply(m, 200, "Public: OPTIONS, DESCRIBE, SETUP, PLAY, PAUSE, TEARDOWN\r\n");
}

// Answers the live road: OPTIONS, DESCRIBE with `sdp`, SETUP with its interleaved pair, PLAY.
struct LiveScript {
    std::string sdp = kSdpRtp;
    std::string sessionHeader = "Session: 4711;timeout=60\r\n";
    std::atomic<bool> answerKeepAlive { true };

    std::string operator()(const ScriptedMessage& m)
    {
        if (m.method == "OPTIONS")
            return m.cseq == 1 || answerKeepAlive ? optionsReply(m) : "";
        if (m.method == "DESCRIBE")
            return ScriptedRtspServer::reply(m, 200, "Content-Type: application/sdp\r\n", sdp);
        if (m.method == "SETUP") {
            std::string transport = m.header("Transport");
            return ScriptedRtspServer::reply(m, 200, sessionHeader + "Transport: " + transport + "\r\n");
        }
        if (m.method == "PLAY" || m.method == "PAUSE")
            return ScriptedRtspServer::reply(m, 200, sessionHeader);
        return "";
    }
};

struct ScriptedFixture {
    test::TestEnvironment env;
    std::shared_ptr<FrameworkTimer> shared = CSessionAliveTimer::sharedTimer();
    ScriptedFixture() { shared->restart(); }
    // One tick of the shared 10-second timer.
    void tick()
    {
        env.clock().advance(Duration(CSessionAliveTimer::kTickMicroseconds));
        shared->poll();
        NetFramework::instance().flush();
        NetFramework::instance().flush();
    }
};

std::string notice(const std::string& body)
{
    return "GET_PARAMETER rtsp://127.0.0.1/live RTSP/1.0\r\nCSeq: 9\r\nContent-Type: text/parameters\r\nContent-Length: "
        + std::to_string(body.size()) + "\r\n\r\n" + body;
}

std::vector<std::uint8_t> dhavFrame(std::uint32_t sequence)
{
    CDHFrame builder;
    builder.setFrameType('P');
    builder.setSequence(sequence);
    std::vector<std::uint8_t> payload(100, static_cast<std::uint8_t>(sequence));
    int headerLength = 0;
    std::vector<std::uint8_t> frame(builder.prepare(static_cast<std::uint32_t>(payload.size()), headerLength));
    std::copy(payload.begin(), payload.end(), frame.begin() + headerLength);
    builder.write(frame.data());
    return frame;
}

std::string dhInterleaved(const std::vector<std::uint8_t>& frame)
{
    auto n = static_cast<std::uint32_t>(frame.size());
    std::string out = { '$', 0, static_cast<char>(n >> 24), static_cast<char>(n >> 16), static_cast<char>(n >> 8), static_cast<char>(n) };
    return out + std::string(frame.begin(), frame.end());
}

}

TEST(StreamClientScripted, DhPacketizationCarriesDhavFramesUnchanged)
{
    ScriptedFixture fx;
    LiveScript script;
    script.sdp = kSdpDh;
    ScriptedRtspServer server(std::ref(script));
    test::StreamClientProbe client;
    ASSERT_EQ(client.start(server.url()), 0);
    ASSERT_TRUE(client.waitState(2));
    ASSERT_EQ(client.setupAndPlay(), 0);
    ASSERT_TRUE(client.waitState(4));
    auto messages = server.messages();
    auto setup = std::find_if(messages.begin(), messages.end(), [](const ScriptedMessage& m) { return m.method == "SETUP"; });
    ASSERT_NE(setup, messages.end());
    EXPECT_EQ(setup->header("Transport"), "DH/AVP/TCP;unicast;interleaved=0-1");

    auto first = dhavFrame(1);
    auto second = dhavFrame(2);
    server.push(dhInterleaved(first) + dhInterleaved(second));
    ASSERT_TRUE(client.waitFrames(2));
    auto frames = client.frames();
    EXPECT_EQ(frames[0].bytes, first);
    EXPECT_EQ(frames[1].bytes, second);
}

TEST(StreamClientScripted, AMediaWhoseSetUpReplyComesAfterThePlayStillDeliversFrames)
{
    // The PLAY waits for the first SETUP's reply only: here the second SETUP's reply is held back
    // until the PLAY has gone out, and its audio must be delivered all the same.
    ScriptedFixture fx;
    LiveScript script;
    script.sdp = kSdpRtp + "m=audio 0 RTP/AVP 8\r\na=rtpmap:8 PCMA/8000\r\na=control:trackID=1\r\n";
    std::atomic<int> setups { 0 };
    ScriptedRtspServer server([&](const ScriptedMessage& m) {
        if ((m.method == "SETUP" && ++setups > 1) || m.method == "PLAY")
            return std::string();
        return script(m);
    });
    test::StreamClientProbe client;
    ASSERT_EQ(client.start(server.url()), 0);
    ASSERT_TRUE(client.waitState(2));
    ASSERT_EQ(StreamClient_GetMediaCount(client.handle()), 2);
    ASSERT_EQ(StreamClient_SetupMedia(client.handle(), 0), 0);
    ASSERT_EQ(StreamClient_SetupMedia(client.handle(), 1), 0);
    // The second SETUP leaves only once the first one's reply is handled; the PLAY then goes out
    // at once, ahead of the second reply.
    constexpr auto wait = std::chrono::seconds(60);
    ASSERT_TRUE(server.waitFor("SETUP", 2, wait));
    ASSERT_EQ(client.play(0.0f), 0);
    ASSERT_TRUE(server.waitFor("PLAY", 1, wait));
    auto messages = server.messages();
    auto second = std::find_if(messages.begin(), messages.end(), [](const ScriptedMessage& m) { return m.method == "SETUP" && m.text.find("trackID=1") != std::string::npos; });
    auto play = std::find_if(messages.begin(), messages.end(), [](const ScriptedMessage& m) { return m.method == "PLAY"; });
    ASSERT_NE(second, messages.end());
    ASSERT_NE(play, messages.end());
    EXPECT_EQ(second->header("Transport"), "RTP/AVP/TCP;unicast;interleaved=2-3");
    server.push(script(*second) + script(*play));
    ASSERT_TRUE(client.waitState(4));

    // Four PCMA packets of 20 ms on the audio channel: each new time stamp completes the frame before.
    std::string rtp;
    for (std::uint8_t i = 0; i < 4; ++i) {
        std::uint32_t stamp = 160u * i;
        std::string packet = { '$', 2, 0, static_cast<char>(12 + 160), static_cast<char>(0x80), 8, 0, static_cast<char>(i),
            static_cast<char>(stamp >> 24), static_cast<char>(stamp >> 16), static_cast<char>(stamp >> 8), static_cast<char>(stamp), 0x12, 0x34, 0x56, 0x78 };
        rtp += packet + std::string(160, static_cast<char>(0xD5));
    }
    server.push(rtp);
    ASSERT_TRUE(client.waitFramesWhere(3, [](const test::ReceivedFrame& f) { return f.info.typeByte == 0xF0 && f.info.audioCodec == 14; }));
    for (const auto& frame : client.frames()) {
        EXPECT_EQ(frame.info.error, DHAV_OK);
        EXPECT_EQ(frame.info.sampleRate, 8000);
        EXPECT_EQ(frame.payload(), std::vector<std::uint8_t>(160, 0xD5));
    }
}

TEST(StreamClientScripted, RtpIsChosenWithoutTheDhAttribute)
{
    ScriptedFixture fx;
    LiveScript script;
    ScriptedRtspServer server(std::ref(script));
    test::StreamClientProbe client;
    ASSERT_EQ(client.start(server.url()), 0);
    ASSERT_TRUE(client.waitState(2));
    ASSERT_EQ(client.setupAndPlay(), 0);
    ASSERT_TRUE(client.waitState(4));
    auto messages = server.messages();
    auto setup = std::find_if(messages.begin(), messages.end(), [](const ScriptedMessage& m) { return m.method == "SETUP"; });
    ASSERT_NE(setup, messages.end());
    EXPECT_EQ(setup->header("Transport"), "RTP/AVP/TCP;unicast;interleaved=0-1");
    EXPECT_EQ(setup->text.find("rtsp://127.0.0.1:" + std::to_string(server.port()) + "/live/trackID=0"), 6u);
}

TEST(StreamClientScripted, ServerNoticesBecomeStates)
{
    struct Case {
        std::string body;
        std::vector<int> states;
    };
    const std::vector<Case> cases = {
        { "OffLine:File Over;\r\n", { 5 } },
        { "offline:file over\r\n", { 5 } },
        { "OffLine:UserCode:7;\r\n", { 107 } },
        { "OffLine:UserCode:1000;\r\n", {} },
        { "OffLine:UserCode:x\r\n", {} },
        { "Online:File Over\r\n", {} },
        { "OffLine:Internal Error\r\n", { 1 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        ScriptedFixture fx;
        LiveScript script;
        ScriptedRtspServer server(std::ref(script));
        test::StreamClientProbe client;
        ASSERT_EQ(client.start(server.url()), 0);
        ASSERT_TRUE(client.waitState(2));
        server.push(notice(c.body));
        // A server OPTIONS after the notice: its 405 answer shows the notice was read first.
        server.push("OPTIONS * RTSP/1.0\r\nCSeq: 31\r\n\r\n");
        ASSERT_TRUE(server.waitFor("RTSP/1.0"));
        NetFramework::instance().flush();
        auto answers = server.messages();
        auto answer = std::find_if(answers.begin(), answers.end(), [](const ScriptedMessage& m) { return m.method == "RTSP/1.0"; });
        EXPECT_EQ(answer->text.substr(0, 12), "RTSP/1.0 405");
        EXPECT_EQ(answer->cseq, 31);
        auto states = client.states();
        std::vector<int> after(states.begin() + 1, states.end());
        EXPECT_EQ(after, c.states);
    }
}

TEST(StreamClientScripted, Status503IsState99AndNothingFollows)
{
    ScriptedFixture fx;
    ScriptedRtspServer server([](const ScriptedMessage& m) {
        return m.method == "OPTIONS" ? optionsReply(m) : ScriptedRtspServer::reply(m, 503);
    });
    test::StreamClientProbe client;
    ASSERT_EQ(client.start(server.url()), 0);
    ASSERT_TRUE(client.waitState(99));
    fx.tick();
    fx.tick();
    EXPECT_EQ(client.states(), std::vector<int> { 99 });
}

TEST(StreamClientScripted, Status454ToSetupIsAnError)
{
    ScriptedFixture fx;
    LiveScript script;
    ScriptedRtspServer server([&](const ScriptedMessage& m) {
        return m.method == "SETUP" ? ScriptedRtspServer::reply(m, 454) : script(m);
    });
    test::StreamClientProbe client;
    ASSERT_EQ(client.start(server.url()), 0);
    ASSERT_TRUE(client.waitState(2));
    ASSERT_EQ(client.setupAndPlay(), 0);
    ASSERT_TRUE(client.waitState(1));
    EXPECT_EQ(client.states(), (std::vector<int> { 2, 1 }));
}

TEST(StreamClientScripted, RedirectToAnotherServerDropsTheCredentials)
{
    ScriptedFixture fx;
    test::LogCapture log;
    LiveScript second;
    std::atomic<bool> challenged { false };
    ScriptedRtspServer target([&](const ScriptedMessage& m) {
        if (m.method == "DESCRIBE" && !challenged.exchange(true))
            return ScriptedRtspServer::reply(m, 401, "WWW-Authenticate: Basic realm=\"cams\"\r\n");
        return second(m);
    });
    std::string location = target.url("/moved?token=a@b");
    ScriptedRtspServer first([&](const ScriptedMessage& m) {
        if (m.method == "OPTIONS")
            return optionsReply(m);
        if (m.header("Authorization").empty())
            return ScriptedRtspServer::reply(m, 401, "WWW-Authenticate: Basic realm=\"cams\"\r\n");
        return ScriptedRtspServer::reply(m, 302, "Location: " + location + "\r\n");
    });
    test::StreamClientProbe client;
    ASSERT_EQ(client.start("rtsp://admin:pa55@127.0.0.1:" + std::to_string(first.port()) + "/live"), 0);
    // The new server's challenge finds no credentials to answer with: reported, not retried.
    ASSERT_TRUE(client.waitState(3));
    ASSERT_TRUE(target.waitFor("DESCRIBE"));
    auto toFirst = first.messages();
    EXPECT_TRUE(std::any_of(toFirst.begin(), toFirst.end(), [](const ScriptedMessage& m) { return !m.header("Authorization").empty(); }));
    auto toTarget = target.messages();
    EXPECT_EQ(toTarget[0].method, "OPTIONS");
    EXPECT_EQ(toTarget[0].cseq, 1);
    for (const auto& m : toTarget)
        EXPECT_EQ(m.header("Authorization"), "") << m.text;
    EXPECT_FALSE(log.contains("pa55"));
}

TEST(StreamClientScripted, RedirectsAreCapped)
{
    ScriptedFixture fx;
    test::LogCapture log;
    std::string self;
    ScriptedRtspServer server([&](const ScriptedMessage& m) {
        return m.method == "OPTIONS" ? optionsReply(m) : ScriptedRtspServer::reply(m, 302, "Location: " + self + "\r\n");
    });
    self = "rtsp://cam:pw2@127.0.0.1:" + std::to_string(server.port()) + "/again";
    test::StreamClientProbe client;
    ASSERT_EQ(client.start(server.url()), 0);
    ASSERT_TRUE(client.waitState(1));
    EXPECT_EQ(server.connections(), CRtspClientSessionImpl::kMaxRedirects + 1);
    EXPECT_EQ(client.states(), std::vector<int> { 1 });
    EXPECT_TRUE(log.contains("Location: rtsp://127.0.0.1:"));
    EXPECT_FALSE(log.contains("pw2"));
}

TEST(StreamClientScripted, SilentServerTimesOutDuringSetUp)
{
    ScriptedFixture fx;
    ScriptedRtspServer server([](const ScriptedMessage&) { return std::string(); });
    test::StreamClientProbe client;
    ASSERT_EQ(client.start(server.url()), 0);
    ASSERT_TRUE(server.waitFor("OPTIONS"));
    EXPECT_TRUE(client.states().empty());
    fx.tick();
    fx.tick();
    ASSERT_TRUE(client.waitState(1));
    fx.tick();
    EXPECT_EQ(client.states(), std::vector<int> { 1 });
}

TEST(StreamClientScripted, KeepAliveEveryTwoThirdsOfTheTimeoutThenTimesOut)
{
    ScriptedFixture fx;
    LiveScript script;
    ScriptedRtspServer server(std::ref(script));
    test::StreamClientProbe client;
    ASSERT_EQ(client.start(server.url()), 0);
    ASSERT_TRUE(client.waitState(2));
    ASSERT_EQ(client.setupAndPlay(), 0);
    ASSERT_TRUE(client.waitState(4));
    // Timeout 60 s: a keep-alive OPTIONS every 40 s, four ticks.
    for (int i = 0; i < 3; ++i)
        fx.tick();
    EXPECT_FALSE(server.waitFor("OPTIONS", 2, std::chrono::seconds(0)));
    fx.tick();
    ASSERT_TRUE(server.waitFor("OPTIONS", 2));
    script.answerKeepAlive = false;
    for (int i = 0; i < 4; ++i)
        fx.tick();
    ASSERT_TRUE(server.waitFor("OPTIONS", 3));
    EXPECT_EQ(client.states(), (std::vector<int> { 2, 4 }));
    for (int i = 0; i < 4; ++i)
        fx.tick();
    ASSERT_TRUE(client.waitState(1));
}

TEST(StreamClientScripted, StopWhileConnectingReleasesTheSession)
{
    ScriptedFixture fx;
    // Handlers close through the network thread, one turn of it after another: wait for their count
    // to reach what is expected rather than for a number of turns.
    const auto settle = [](std::size_t expected) {
        const auto deadline = std::chrono::steady_clock::now() + test::StreamClientProbe::kWait;
        while (NetFramework::instance().handlerCount() != expected && std::chrono::steady_clock::now() < deadline) {
            NetFramework::instance().flush();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return NetFramework::instance().handlerCount();
    };
    // The sessions of the tests before this one may still be closing theirs: count from none.
    ASSERT_EQ(settle(0), 0u);
    {
        test::StreamClientProbe client;
        // Nothing listens at this address's port 9 on loopback; the connect may still be under way.
        client.start("rtsp://127.0.0.1:9/live");
        EXPECT_EQ(StreamClient_Stop(client.handle()), 0);
        client.markStopped();
    }
    EXPECT_EQ(settle(0), 0u);
}

TEST(StreamClientScripted, CredentialsInTheAddressReachTheServerDecodedAndNoLog)
{
    struct Case {
        std::string credentials; // as written in the address
        std::string basic; // "user:password" the server should be given
        std::string secret; // what no log line may hold
    };
    const std::vector<Case> cases = {
        { "u:pl41n", "u:pl41n", "pl41n" },
        { "u:pa@ss", "u:pa@ss", "ss@" },
        { "u:p/w", "u:p/w", "p/w" },
        { "u:p:w", "u:p:w", "p:w" },
        { "u:p%2Fw%40", "u:p/w@", "p%2Fw" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.credentials);
        ScriptedFixture fx;
        test::LogCapture log;
        LiveScript script;
        ScriptedRtspServer server([&](const ScriptedMessage& m) {
            if (m.method == "DESCRIBE" && m.header("Authorization").empty())
                return ScriptedRtspServer::reply(m, 401, "WWW-Authenticate: Basic realm=\"cams\"\r\n");
            return script(m);
        });
        test::StreamClientProbe client;
        std::string url = server.url();
        ASSERT_EQ(client.start("rtsp://" + c.credentials + "@" + url.substr(7)), 0);
        ASSERT_TRUE(client.waitState(2));
        auto messages = server.messages();
        auto answered = std::find_if(messages.begin(), messages.end(), [](const ScriptedMessage& m) { return !m.header("Authorization").empty(); });
        ASSERT_NE(answered, messages.end());
        EXPECT_EQ(answered->text.substr(0, answered->text.find(' ', 9)), "DESCRIBE " + url);
        auto sent = base64Decode(answered->header("Authorization").substr(6));
        ASSERT_TRUE(sent);
        EXPECT_EQ(std::string(sent->begin(), sent->end()), c.basic);
        EXPECT_FALSE(log.contains(c.secret));
    }
}

TEST(StreamClientScripted, AChannelThatCannotBeMadeIsAnErrorAtOnceAndTheSocketIsClosed)
{
    int held[2] = { -1, -1 };
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, held), 0);
    std::shared_ptr<TransportChannelInterleave> occupied;
    struct Case {
        const char* what;
        CRtspClientSessionImpl::ChannelFactory factory;
    };
    const std::vector<Case> cases = {
        { "no channel", [] { return std::shared_ptr<TransportChannelInterleave>(); } },
        { "a channel that refuses the socket", [&] {
             // A channel that already serves a socket takes no second one.
             occupied = TransportChannelInterleave::create();
             occupied->setInterleaveChannelSock(held[0], 1);
             return occupied;
         } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedFixture fx;
        CRtspClientSessionImpl::setChannelFactory(c.factory);
        LiveScript script;
        ScriptedRtspServer server(std::ref(script));
        {
            test::StreamClientProbe client;
            ASSERT_EQ(client.start(server.url()), 0);
            EXPECT_TRUE(client.waitState(1)); // no silence tick has passed
            EXPECT_TRUE(server.waitForHangUps(1));
            EXPECT_EQ(client.states(), std::vector<int> { 1 });
        }
        CRtspClientSessionImpl::setChannelFactory(nullptr);
        EXPECT_TRUE(server.messages().empty());
    }
    if (occupied)
        occupied->destroy();
    ::close(held[1]);
}

TEST(StreamClientScripted, RepliesThatEndTheSetUp)
{
    struct Case {
        const char* what;
        std::string credentials; // in the address, "" for none
        std::function<std::string(const ScriptedMessage&)> describe;
        std::vector<int> states;
        std::size_t describes; // DESCRIBE requests sent in all
    };
    auto challenge = [](const ScriptedMessage& m) {
        return ScriptedRtspServer::reply(m, 401, "WWW-Authenticate: Basic realm=\"cams\"\r\n");
    };
    const std::vector<Case> cases = {
        // The wrong password is reported on each refused retry, and the retries stop at two.
        { "a password refused every time", "admin:wrong@", challenge, { 3, 3 }, 3 },
        // With no user there is nothing to answer the challenge with: it is reported at once.
        { "a challenge with no user known", "", challenge, { 3 }, 1 },
        { "a 300 that is no redirect", "", [](const ScriptedMessage& m) { return ScriptedRtspServer::reply(m, 300); }, { 1 }, 1 },
        { "a 305 that is no redirect", "", [](const ScriptedMessage& m) { return ScriptedRtspServer::reply(m, 305, "Location: rtsp://127.0.0.1:9/x\r\n"); }, { 1 }, 1 },
        { "an empty description", "", [](const ScriptedMessage& m) { return ScriptedRtspServer::reply(m, 200, "Content-Type: application/sdp\r\n"); }, { 1 }, 1 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedFixture fx;
        ScriptedRtspServer server([&](const ScriptedMessage& m) { return m.method == "OPTIONS" ? optionsReply(m) : c.describe(m); });
        test::StreamClientProbe client;
        std::string url = server.url();
        ASSERT_EQ(client.start("rtsp://" + c.credentials + url.substr(7)), 0);
        ASSERT_TRUE(client.waitState(c.states.front(), static_cast<std::size_t>(std::count(c.states.begin(), c.states.end(), c.states.front()))));
        ASSERT_TRUE(server.waitFor("DESCRIBE", c.describes));
        NetFramework::instance().flush();
        NetFramework::instance().flush();
        EXPECT_EQ(client.states(), c.states);
        auto messages = server.messages();
        EXPECT_EQ(static_cast<std::size_t>(std::count_if(messages.begin(), messages.end(), [](const ScriptedMessage& m) { return m.method == "DESCRIBE"; })), c.describes);
        EXPECT_FALSE(std::any_of(messages.begin(), messages.end(), [](const ScriptedMessage& m) { return m.method == "SETUP"; }));
    }
}

TEST(StreamClientScripted, APlayNamingATrackThatWasNotSetUpIsIgnored)
{
    ScriptedFixture fx;
    LiveScript script;
    std::string unknownTrack;
    ScriptedRtspServer server([&](const ScriptedMessage& m) {
        if (m.method == "PLAY")
            return ScriptedRtspServer::reply(m, 200, script.sessionHeader + "RTP-Info: url=" + unknownTrack + ";seq=5;rtptime=0\r\n");
        return script(m);
    });
    unknownTrack = server.url() + "/trackID=7";
    test::StreamClientProbe client;
    ASSERT_EQ(client.start(server.url()), 0);
    ASSERT_TRUE(client.waitState(2));
    ASSERT_EQ(client.setupAndPlay(), 0);
    ASSERT_TRUE(client.waitState(4));
    EXPECT_EQ(client.states(), (std::vector<int> { 2, 4 }));
}

TEST(StreamClientScripted, ARefusedConnectionStartsAndThenReportsTheError)
{
    ScriptedFixture fx;
    int port;
    {
        // A port that was just free: nothing listens on it.
        ScriptedRtspServer closed([](const ScriptedMessage&) { return std::string(); });
        port = closed.port();
    }
    test::StreamClientProbe client;
    // A non-blocking connect on loopback is under way when the start returns; the refusal comes as
    // the connect's own error, before any silence tick.
    ASSERT_EQ(client.start("rtsp://127.0.0.1:" + std::to_string(port) + "/live"), 0);
    ASSERT_TRUE(client.waitState(1));
    EXPECT_EQ(client.states(), std::vector<int> { 1 });
}
