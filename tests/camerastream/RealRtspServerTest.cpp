// The message layer against a real RTSP server (GStreamer's, started by the test): the requests we
// build are accepted and the replies it sends are read.
#include "camerastream/CRtspReqParser.h"
#include "platform/sdk/camerakit/NetFramework.h"
#include "platform/sdk/camerakit/RtspSeparator.h"
#include "platform/sdk/camerakit/Socket.h"
#include "platform/sdk/camerakit/TransportChannelInterleave.h"
#include "tests/support/rtsp/RtspTestServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <poll.h>

using namespace vorlo;

namespace {

// The waits end as soon as something arrives, so the full time is spent only when a reply or
// packet is missing.
constexpr auto kReplyWait = std::chrono::seconds(20);

// Client end of one RTSP connection over TCP. The channel's callbacks run while the test thread
// waits, so m_mutex guards the message queue and the packet count, and m_changed wakes the waiting
// side. The test thread alone uses m_channel, and only after open has succeeded.
class Connection {
public:
    bool open(int port)
    {
        SockAddr address;
        address.setHost("127.0.0.1");
        address.setPort(static_cast<std::uint16_t>(port));
        Socket socket;
        if (socket.connect(address) != 0)
            return false;
        pollfd wait { socket.fd(), POLLOUT, 0 };
        // A connection attempt that failed can also make the socket writable, so the pending error
        // has to be read before the connection counts as open.
        if (::poll(&wait, 1, 5000) != 1 || socket.pendingError() != 0)
            return false;
        m_channel = TransportChannelInterleave::create();
        m_channel->setStreamSeparator(std::make_shared<RtspSeparator>(), 1);
        m_channel->setCommandCallback([this](const MemoryPacketRef& message) {
            std::lock_guard lock(m_mutex);
            // The packet's last byte is not part of the message text and is left out.
            m_messages.emplace_back(reinterpret_cast<const char*>(message->data()), message->length() - 1);
            m_changed.notify_all();
        });
        m_channel->setMediaSink([this](int channel, const MemoryPacketRef& packet) {
            std::lock_guard lock(m_mutex);
            // Counts only what looks like RTP: channel 0, at least the 12-byte fixed header, and
            // version 2 in the top two bits, so 0x80 >> 6 = 2 passes. Packets on channel 1 are not
            // counted.
            if (channel == 0 && packet->length() >= 12 && (packet->data()[0] >> 6) == 2)
                ++m_rtpPackets;
            m_changed.notify_all();
        });
        // These are the two channel numbers that the test later asks for in SETUP.
        m_channel->addInterleaveChannel(0);
        m_channel->addInterleaveChannel(1);
        // The socket is handed over last, when the callbacks and channels are in place, so no
        // early message can be missed. detach takes the descriptor out of the local Socket, which
        // ends with this function.
        return m_channel->setInterleaveChannelSock(socket.detach(), 1) == 0;
    }
    // The callbacks hold this, so the channel is destroyed and the framework flushed before the
    // mutex and the queue go away. m_channel is still null if open failed early.
    ~Connection()
    {
        if (m_channel)
            m_channel->destroy();
        NetFramework::instance().flush();
    }

    // An empty optional means that no request could be built, and it counts as a failed send.
    bool send(const std::optional<std::string>& text) { return text && m_channel->sendCommand(*text) == 0; }
    // Hands out messages in order of arrival, or an empty string if none comes in time.
    std::string nextMessage()
    {
        std::unique_lock lock(m_mutex);
        if (!m_changed.wait_for(lock, kReplyWait, [&] { return !m_messages.empty(); }))
            return {};
        std::string message = m_messages.front();
        m_messages.pop_front();
        return message;
    }
    bool waitForRtp()
    {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, kReplyWait, [&] { return m_rtpPackets > 0; });
    }

private:
    std::shared_ptr<TransportChannelInterleave> m_channel;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<std::string> m_messages;
    int m_rtpPackets { 0 };
};

// Holds the state that one request passes on to the next: parseReply stores what the server said
// in info, and getRequest builds the following request from it. The connection is only referenced
// and must outlive this object.
struct Exchange {
    CRtspReqParser parser;
    RtspInfo info;
    Connection& connection;

    // Sends one request and reads its reply; returns the reply's status (0 when none came).
    std::uint32_t request(int method, std::string& reply)
    {
        // The number is kept in a local because the reply must carry the same one, which is
        // checked below.
        std::uint32_t cseq = static_cast<std::uint32_t>(info.nextCseq++);
        info.lastMethod = method;
        if (!connection.send(parser.getRequest(cseq, method, &info)))
            return 0;
        reply = connection.nextMessage();
        int length = static_cast<int>(reply.size());
        RtspMessageHead head;
        EXPECT_EQ(parser.preParse(reply.c_str(), length, head), PRE_PARSE_REPLY) << reply;
        // The length must still be that of the whole text, so the message holds one reply and
        // nothing more.
        EXPECT_EQ(length, static_cast<int>(reply.size()));
        EXPECT_EQ(head.cseq, cseq);
        // An RTSP reply does not name the method it answers, so the method has to be passed in.
        EXPECT_EQ(parser.parseReply(head.cseq, method, reply.c_str(), &info), 0) << reply;
        return head.status;
    }
};

std::string sdpControl(const std::string& sdp)
{
    std::size_t media = sdp.find("m=video");
    // The search starts at the video section so that a control line for the whole session, which
    // stands before it, is not taken.
    std::size_t control = sdp.find("a=control:", media);
    if (media == std::string::npos || control == std::string::npos)
        return {};
    std::size_t end = sdp.find_first_of("\r\n", control);
    // "a=control:" is 10 characters long, so "a=control:stream=0" gives "stream=0".
    return sdp.substr(control + 10, end - control - 10);
}

}

// The order of requests matters: DESCRIBE supplies the control name for SETUP, SETUP opens the
// session that the later requests belong to, and media flows only after PLAY.
TEST(RealRtspServer, OptionsDescribeSetupPlayTeardown)
{
    test::RtspTestServer server;
    ASSERT_TRUE(server.isRunning()) << "the GStreamer RTSP server did not start";
    Connection connection;
    ASSERT_TRUE(connection.open(server.port()));
    Exchange exchange { {}, {}, connection };
    RtspInfo& info = exchange.info;
    info.url = server.url();
    info.userAgent = "Rtsp Client/2.0 XQVM";
    std::string reply;

    ASSERT_EQ(exchange.request(RTSP_OPTIONS, reply), 200u);
    std::vector<int> methods(info.options.publicMethods, info.options.publicMethods + info.options.publicCount);
    // The server may offer more methods than these, so each needed one is looked up and the lists
    // are not compared as a whole.
    for (int needed : { RTSP_OPTIONS, RTSP_DESCRIBE, RTSP_SETUP, RTSP_PLAY, RTSP_PAUSE, RTSP_TEARDOWN, RTSP_GET_PARAMETER })
        EXPECT_NE(std::find(methods.begin(), methods.end(), needed), methods.end()) << needed;
    EXPECT_FALSE(info.options.replyHeaders.empty());

    ASSERT_EQ(exchange.request(RTSP_DESCRIBE, reply), 200u);
    EXPECT_EQ(info.describe.contentType, "application/sdp");
    ASSERT_NE(info.describe.sdp.find("m=video"), std::string::npos) << info.describe.sdp;
    EXPECT_EQ(info.url, server.url() + "/") << "the Content-Base replaces the url";

    RtspMediaSetup media;
    media.mediaIndex = 0;
    media.control = sdpControl(info.describe.sdp);
    ASSERT_FALSE(media.control.empty());
    media.transport.packetization = RTSP_PACKET_RTP;
    media.transport.protocol = RTSP_TRANS_TCP_INTERLEAVED;
    // The reply must confirm this channel pair, since the connection accepts media on channels 0
    // and 1.
    media.transport.clientPair[0] = 0;
    media.transport.clientPair[1] = 1;
    info.setup.media.push_back(media);
    ASSERT_EQ(exchange.request(RTSP_SETUP, reply), 200u) << reply;
    EXPECT_FALSE(info.session.empty());
    // The server names a time-out only when it is not its default of 60 s.
    std::size_t timeout = reply.find(";timeout=");
    // 9 is the length of ";timeout=". A reply with ";timeout=30" must give 30, and one without it
    // 0, so 0 means that the server named no time.
    EXPECT_EQ(info.sessionTimeout, timeout == std::string::npos ? 0u : std::stoul(reply.substr(timeout + 9))) << reply;
    EXPECT_NE(reply.find("Session: " + info.session), std::string::npos) << reply;
    ASSERT_EQ(info.setup.replies.size(), 1u);
    const auto& transport = info.setup.replies[0].transport;
    EXPECT_EQ(transport.packetization, RTSP_PACKET_RTP);
    EXPECT_EQ(transport.protocol, RTSP_TRANS_TCP_INTERLEAVED);
    EXPECT_EQ(transport.serverPair[0], 0u);
    EXPECT_EQ(transport.serverPair[1], 1u);

    ASSERT_EQ(exchange.request(RTSP_PLAY, reply), 200u) << reply;
    ASSERT_EQ(info.play.rtpInfo.size(), 1u) << reply;
    EXPECT_EQ(info.play.rtpInfo[0].mediaIndex, 0);
    EXPECT_EQ(info.play.replyRange.type, RTSP_RANGE_NPT);
    EXPECT_TRUE(connection.waitForRtp()) << "interleaved RTP reaches the media sink";

    // RTP may now arrive on the same connection, so this reply also shows that the separator can
    // pick a text message out from between media packets.
    ASSERT_EQ(exchange.request(RTSP_GET_PARAMETER, reply), 200u) << reply;
    ASSERT_EQ(exchange.request(RTSP_TEARDOWN, reply), 200u) << reply;
}
