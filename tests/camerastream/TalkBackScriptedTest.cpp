// The talk-back road against a scripted loopback server: the back-channel "Require" header on
// DESCRIBE only, the talk media of the description, and talk audio sent as RTP on the talk media's
// interleaved channel (payload, payload type, sequence, time stamps, SSRC checked).
#include "camerastream/CRtspClientSession.h"
#include "camerastream/CSessionAliveTimer.h"
#include "camerastream/StreamClientNotices.h"
#include "platform/sdk/camerakit/FrameworkTimer.h"
#include "platform/sdk/camerakit/NetFramework.h"
#include "platform/sdk/camerakit/media/RtpPacket.h"
#include "tests/camerastream/ScriptedRtspServer.h"
#include "tests/camerastream/StreamClientProbe.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <future>

using namespace vorlo;
using test::ScriptedMessage;
using test::ScriptedRtspServer;

namespace {

// Drives the talk-back side of the RTSP client against a scripted server, then inspects the
// requests and interleaved frames that server recorded. The TalkBackScripted tests go through the
// StreamClient_ calls and a probe, while the TalkBackSession tests use CRtspClientSession directly
// and watch its notices. In both, a media text is wrapped by sdpOf, served by TalkScript on
// DESCRIBE, and turned by the client into a talk media index. Sending talk audio needs the order
// described, set up, playing, then data.
constexpr const char* kBackChannelTag = "www.onvif.org/ver20/backchannel";

// Puts the session-level lines in front of the media text. Each media constant ends in CRLF, so
// several can be joined first, as in kVideo + kTalkSecond.
std::string sdpOf(const std::string& media)
{
    return "v=0\r\no=- 1 1 IN IP4 127.0.0.1\r\ns=talk\r\nt=0 0\r\n" + media;
}

// The tests expect a sendonly audio media to be reported as direction 2, the talk direction.
const std::string kTalkPcma = "m=audio 0 RTP/AVP 8\r\na=rtpmap:8 PCMA/8000\r\na=control:trackID=0\r\na=sendonly\r\n";
// Two channels of one byte each make a sampling instant two bytes long, which is why 320 bytes
// advance the time stamp by 160.
const std::string kTalkPcmuStereo = "m=audio 0 RTP/AVP 0\r\na=rtpmap:0 PCMU/8000/2\r\na=control:trackID=0\r\na=sendonly\r\n";
const std::string kVideo = "m=video 0 RTP/AVP 96\r\na=rtpmap:96 H264/90000\r\na=control:trackID=0\r\na=recvonly\r\n";
// Differs from kTalkPcma only in its control value, trackID=1, so it can be set up beside kVideo,
// which already uses trackID=0.
const std::string kTalkSecond = "m=audio 0 RTP/AVP 8\r\na=rtpmap:8 PCMA/8000\r\na=control:trackID=1\r\na=sendonly\r\n";

// Answers OPTIONS, DESCRIBE with `sdp`, SETUP (echoing the Transport, or with `replyPair` as the
// interleaved pair), PLAY and PAUSE.
struct TalkScript {
    std::string sdp;
    std::string replyPair;

    std::string operator()(const ScriptedMessage& m) const
    {
        const std::string session = "Session: 77;timeout=60\r\n";
        if (m.method == "OPTIONS")
            return ScriptedRtspServer::reply(m, 200, "Public: OPTIONS, DESCRIBE, SETUP, PLAY, PAUSE, TEARDOWN\r\n");
        if (m.method == "DESCRIBE")
            return ScriptedRtspServer::reply(m, 200, "Content-Type: application/sdp\r\n", sdp);
        if (m.method == "SETUP") {
            std::string transport = m.header("Transport");
            // With replyPair "2-3", a Transport ending in "interleaved=0-1" is cut before
            // "interleaved=" and ends in "interleaved=2-3" instead. Anything after the asked-for
            // pair is lost too.
            if (!replyPair.empty())
                transport = transport.substr(0, transport.find("interleaved=")) + "interleaved=" + replyPair;
            return ScriptedRtspServer::reply(m, 200, session + "Transport: " + transport + "\r\n");
        }
        if (m.method == "PLAY" || m.method == "PAUSE")
            return ScriptedRtspServer::reply(m, 200, session);
        // Other methods, TEARDOWN included although OPTIONS lists it, get an empty string instead
        // of a reply.
        return "";
    }
};

// Members are built top to bottom and destroyed in reverse, so the environment outlives the log
// capture and this pointer to the timer. The constructor body runs last, so the restart happens
// with the log capture already in place.
struct TalkFixture {
    test::TestEnvironment env;
    test::LogCapture log;
    std::shared_ptr<FrameworkTimer> shared = CSessionAliveTimer::sharedTimer();
    TalkFixture() { shared->restart(); }
};

// The result points into the given vector, so it is valid only while that vector lives; a
// temporary vector is enough when the result is used within the same expression. It is null when
// no such message arrived.
const ScriptedMessage* firstOf(const std::vector<ScriptedMessage>& messages, const std::string& method)
{
    auto found = std::find_if(messages.begin(), messages.end(), [&](const ScriptedMessage& m) { return m.method == method; });
    return found == messages.end() ? nullptr : &*found;
}

// The talk-back client's steps on state 2: set up only the audio media, then play.
void setupAudioAndPlay(test::StreamClientProbe& client)
{
    int count = StreamClient_GetMediaCount(client.handle());
    for (int i = 0; i < count; ++i) {
        StreamClientMediaInfo info {};
        if (StreamClient_GetMediaInfo(client.handle(), i, &info) == 0 && info.mediaType == 1)
            StreamClient_SetupMedia(client.handle(), i);
    }
    // A fatal assertion here leaves only this helper, so callers still check for state 4
    // themselves.
    ASSERT_EQ(client.play(0.0f), 0);
}

// Byte i is seed * 31 + i modulo 256, so seeds 0, 1 and 2 start at 0, 31 and 62. Buffers with
// different seeds therefore differ, and swapped or repeated packets show up in the payload
// comparison.
std::vector<std::uint8_t> audioBytes(std::size_t length, std::uint8_t seed)
{
    std::vector<std::uint8_t> bytes(length);
    for (std::size_t i = 0; i < length; ++i)
        bytes[i] = static_cast<std::uint8_t>(seed * 31 + i);
    return bytes;
}

// Whether anything the client sent before a PAUSE reached the server: the PAUSE follows on the
// same connection, so once it has arrived every earlier frame has too.
std::size_t framesBeforePause(ScriptedRtspServer& server, test::StreamClientProbe& client)
{
    StreamClient_Pause(client.handle());
    // A non-fatal check, because the fatal ones can only be used in functions returning void.
    EXPECT_TRUE(server.waitFor("PAUSE"));
    return server.frames().size();
}

}

TEST(TalkBackScripted, TalkAudioGoesOutAsRtpOnTheTalkChannel)
{
    struct Case {
        const char* name;
        std::string media;
        std::string replyPair;
        int payloadType;
        std::vector<std::size_t> lengths;
        // Holds one entry fewer than lengths: entry i is the step from packet i to packet i + 1.
        std::vector<std::uint32_t> timestampSteps;
        int channel;
    };
    // The step follows the length of the earlier packet. PCMA mono has one byte per sample, so 160
    // bytes give 160, and the closing 80 has no successor to show its step. PCMU stereo gives 320
    // / 2 = 160.
    const Case cases[] = {
        { "PCMA mono, the pair asked for", kTalkPcma, "", 8, { 160, 160, 80 }, { 160, 160 }, 0 },
        { "PCMU stereo, the server's own pair", kTalkPcmuStereo, "2-3", 0, { 320, 160 }, { 160 }, 2 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TalkFixture fx;
        TalkScript script { sdpOf(c.media), c.replyPair };
        // The server gets only a reference to the script, so the script is declared first and
        // outlives it.
        ScriptedRtspServer server(std::cref(script));
        test::StreamClientProbe client(2);
        ASSERT_EQ(client.start(server.url()), 0);
        ASSERT_TRUE(client.waitState(2));
        StreamClientMediaInfo info {};
        ASSERT_EQ(StreamClient_GetMediaInfo(client.handle(), 0, &info), 0);
        EXPECT_EQ(info.mediaType, 1);
        EXPECT_EQ(info.direction, 2);
        setupAudioAndPlay(client);
        ASSERT_TRUE(client.waitState(4));

        // Kept in a local because firstOf returns pointers into it.
        auto messages = server.messages();
        ASSERT_TRUE(firstOf(messages, "DESCRIBE"));
        EXPECT_EQ(firstOf(messages, "DESCRIBE")->header("Require"), kBackChannelTag);
        EXPECT_EQ(firstOf(messages, "OPTIONS")->header("Require"), "");
        EXPECT_EQ(firstOf(messages, "SETUP")->header("Require"), "");

        std::vector<std::vector<std::uint8_t>> sent;
        // The index is the seed, so each packet carries its own byte pattern.
        for (std::size_t i = 0; i < c.lengths.size(); ++i) {
            sent.push_back(audioBytes(c.lengths[i], static_cast<std::uint8_t>(i)));
            StreamClient_SendTalkData(client.handle(), sent.back().data(), static_cast<std::int32_t>(sent.back().size()));
        }
        ASSERT_TRUE(server.waitForFrames(c.lengths.size()));
        auto frames = server.frames();
        // The wait above ends once enough frames have come; this also rejects extra ones.
        ASSERT_EQ(frames.size(), c.lengths.size());
        std::vector<RtpPacket> rtp(frames.size());
        for (std::size_t i = 0; i < frames.size(); ++i) {
            EXPECT_EQ(frames[i].channel, c.channel);
            ASSERT_TRUE(rtp[i].parse(frames[i].bytes));
            EXPECT_EQ(rtp[i].payloadType(), c.payloadType);
            // Only the first packet of the talk carries the marker bit.
            EXPECT_EQ(rtp[i].marker(), i == 0);
            EXPECT_EQ(std::vector<std::uint8_t>(rtp[i].payload().begin(), rtp[i].payload().end()), sent[i]);
            EXPECT_EQ(rtp[i].ssrc(), rtp[0].ssrc());
            if (i > 0) {
                // The sum is computed as int, so the cast is needed for the wrap: 65535 + 1
                // becomes 0, as a 16-bit sequence number does.
                EXPECT_EQ(rtp[i].sequence(), static_cast<std::uint16_t>(rtp[i - 1].sequence() + 1));
                EXPECT_EQ(rtp[i].timestamp() - rtp[i - 1].timestamp(), c.timestampSteps[i - 1]);
            }
        }
    }
}

TEST(TalkBackScripted, NoTalkWithoutTheBackChannelOrWithOtherMedia)
{
    struct Case {
        const char* name;
        int mode;
        std::string media;
        const char* require;
        const char* logged;
    };
    // The script offers the sendonly media whether or not it was asked for, so in the first case
    // the refusal comes from the client's mode. In the second the talk media is found, but the
    // video beside it prevents a talk source.
    const Case cases[] = {
        { "viewer mode asks for no back channel", 0, kTalkPcma, "", "Invalid onvif talk media index -1" },
        { "a talk media beside other media has no talk source", 2, kVideo + kTalkSecond, kBackChannelTag, "talk stream source not available" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TalkFixture fx;
        TalkScript script { sdpOf(c.media), "" };
        ScriptedRtspServer server(std::cref(script));
        test::StreamClientProbe client(c.mode);
        ASSERT_EQ(client.start(server.url()), 0);
        ASSERT_TRUE(client.waitState(2));
        ASSERT_EQ(client.setupAndPlay(), 0);
        ASSERT_TRUE(client.waitState(4));
        EXPECT_EQ(firstOf(server.messages(), "DESCRIBE")->header("Require"), c.require);
        auto bytes = audioBytes(160, 1);
        StreamClient_SendTalkData(client.handle(), bytes.data(), static_cast<std::int32_t>(bytes.size()));
        EXPECT_EQ(framesBeforePause(server, client), 0u);
        // Zero frames alone would not tell the two refusals apart; the logged text does.
        EXPECT_TRUE(fx.log.contains(c.logged));
    }
}

// Talk data given in state 2 is dropped, not queued: the count is still zero after PLAY, when a
// held-back packet would have gone out.
TEST(TalkBackScripted, TalkDataBeforePlayingIsNotSent)
{
    TalkFixture fx;
    TalkScript script { sdpOf(kTalkPcma), "" };
    ScriptedRtspServer server(std::cref(script));
    test::StreamClientProbe client(2);
    ASSERT_EQ(client.start(server.url()), 0);
    ASSERT_TRUE(client.waitState(2));
    auto bytes = audioBytes(160, 1);
    StreamClient_SendTalkData(client.handle(), bytes.data(), static_cast<std::int32_t>(bytes.size()));
    setupAudioAndPlay(client);
    ASSERT_TRUE(client.waitState(4));
    EXPECT_EQ(framesBeforePause(server, client), 0u);
}

namespace {

// Receives a session's notices, as the stream client's wrapper would.
struct NoticeSink : NetHandler {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::pair<unsigned, long>> notices;
    void handleMessage(long, unsigned message, long param) override
    {
        // The lock lets notices arrive on another thread while a test waits.
        std::lock_guard lock(mutex);
        notices.emplace_back(message, param);
        changed.notify_all();
    }
    // Notices are never removed and the predicate is tested before sleeping, so one that came
    // before the call still counts. Returns false after 20 seconds without a match.
    bool waitFor(unsigned message)
    {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(20), [&] {
            return std::any_of(notices.begin(), notices.end(), [&](auto& n) { return n.first == message; });
        });
    }
};

struct SessionFixture : TalkFixture {
    std::shared_ptr<NoticeSink> sink = std::make_shared<NoticeSink>();
    std::unique_ptr<CRtspClientSession> session = CRtspClientSession::create(1, false);
    // The sink is added before start, which hands its id to Init as the receiver of the notices.
    SessionFixture() { NetFramework::instance().add(sink); }
    ~SessionFixture()
    {
        session->close();
        // Reset by hand because members are destroyed only after this body; otherwise the session
        // would still exist while its sink is being removed.
        session.reset();
        NetFramework::instance().close(sink->id());
        NetFramework::instance().flush();
    }
    int start(const std::string& url)
    {
        RtspStartParam param;
        param.url = url;
        return session->Init(&param, sink->id(), 0, false, nullptr);
    }
};

}

TEST(TalkBackSession, TheTalkCallbackIsToldTheTalkMediaAndCanRefuseIt)
{
    struct Case {
        const char* name;
        std::string media;
        int answer;
        TalkDescription expected;
        unsigned notice;
    };
    // The expected values are media index, codec, clock rate, channels and payload type. Video
    // takes index 0 in the second case, so the talk media is 1; an rtpmap without a channel count,
    // as in the third, means one channel.
    const Case cases[] = {
        { "PCMA alone, accepted", kTalkPcma, 0, { 0, TalkDescription::Pcma, 8000, 1, 8 }, MSG_RTSP_DESCRIBED },
        { "second media, PCMU stereo, refused", kVideo + kTalkPcmuStereo, -1, { 1, TalkDescription::Pcmu, 8000, 2, 0 }, MSG_RTSP_ERROR },
        { "another codec", "m=audio 0 RTP/AVP 97\r\na=rtpmap:97 G726-32/8000\r\na=sendonly\r\n", 0,
            { 0, TalkDescription::Other, 8000, 1, 97 }, MSG_RTSP_DESCRIBED },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SessionFixture fx;
        TalkScript script { sdpOf(c.media), "" };
        ScriptedRtspServer server(std::cref(script));
        std::promise<TalkDescription> told;
        // A promise can be set only once, so the callback must run a single time per session.
        fx.session->SetTalkCallback([&told, answer = c.answer](const TalkDescription& talk) {
            told.set_value(talk);
            return answer;
        });
        ASSERT_EQ(fx.session->SetConfig(3, nullptr, 0), 0);
        ASSERT_EQ(fx.start(server.url()), 0);
        auto future = told.get_future();
        ASSERT_EQ(future.wait_for(std::chrono::seconds(20)), std::future_status::ready);
        TalkDescription talk = future.get();
        EXPECT_EQ(talk.mediaIndex, c.expected.mediaIndex);
        EXPECT_EQ(talk.codec, c.expected.codec);
        EXPECT_EQ(talk.clockRate, c.expected.clockRate);
        EXPECT_EQ(talk.channels, c.expected.channels);
        EXPECT_EQ(talk.payloadType, c.expected.payloadType);
        // The notice depends on the callback's answer, so it is awaited before the log is checked.
        ASSERT_TRUE(fx.sink->waitFor(c.notice));
        EXPECT_EQ(fx.log.contains("onvif talk callback failed"), c.answer != 0);
        // A refusal does not clear the index: the second case still reports 1.
        EXPECT_EQ(fx.session->impl()->talkMediaIndex(), c.expected.mediaIndex);
    }
}

// The index first comes from the position in the description, 1 here, and is replaced on SETUP by
// half the first interleaved channel. The reply's pair 6-7 gives 6 / 2 = 3, a value chosen to
// differ from the position.
TEST(TalkBackSession, TheSetupReplyOfTheTalkMediaGivesItsIndexFromTheChannel)
{
    SessionFixture fx;
    TalkScript script { sdpOf(kVideo + kTalkSecond), "6-7" };
    ScriptedRtspServer server(std::cref(script));
    ASSERT_EQ(fx.session->SetConfig(3, nullptr, 0), 0);
    ASSERT_EQ(fx.start(server.url()), 0);
    ASSERT_TRUE(fx.sink->waitFor(MSG_RTSP_DESCRIBED));
    EXPECT_EQ(fx.session->impl()->talkMediaIndex(), 1);
    EXPECT_FALSE(fx.session->impl()->hasTalkSource());
    ASSERT_EQ(fx.session->SetupMedia(1), 0);
    ASSERT_EQ(fx.session->Play(-1), 0);
    ASSERT_TRUE(fx.sink->waitFor(MSG_RTSP_PLAYING));
    EXPECT_EQ(fx.session->impl()->talkMediaIndex(), 3);
}
