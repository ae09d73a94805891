// Talk-back streaming of the media layer: the RTP packetizer's headers, sequence and time stamps,
// and a talk stream source sent through the media layer onto a transport channel's socket.
#include "platform/sdk/camerakit/MediaSession.h"
#include "platform/sdk/camerakit/NetFramework.h"
#include "platform/sdk/camerakit/RtpTalkPacketizer.h"
#include "platform/sdk/camerakit/RtspSeparator.h"
#include "platform/sdk/camerakit/TalkStreamSource.h"
#include "platform/sdk/camerakit/TransportChannelInterleave.h"
#include "platform/sdk/camerakit/media/RtpPacket.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace vorlo;

namespace {

// Fills a packet with rising byte values from the seed, wrapping after 255, so that packets with
// different seeds differ in content and a mixed-up payload is noticed.
MemoryPacketRef audio(std::size_t length, std::uint8_t seed)
{
    std::vector<std::uint8_t> bytes(length);
    for (std::size_t i = 0; i < length; ++i)
        bytes[i] = static_cast<std::uint8_t>(seed + i);
    return MemoryPacket::copyOf(bytes.data(), bytes.size());
}

TalkDescription talk(int codec, int clockRate, int channels, int payloadType)
{
    TalkDescription description;
    description.mediaIndex = 0;
    description.codec = codec;
    description.clockRate = clockRate;
    description.channels = channels;
    description.payloadType = payloadType;
    return description;
}

// One outgoing packet taken apart. It keeps its own copy of the whole packet, including the
// four-byte interleave prefix, and the RTP part is parsed from that copy.
struct Sent {
    int channel;
    RtpPacket rtp;
    std::vector<std::uint8_t> bytes;
};

// Checks the prefix before parsing the rest: a '$', the channel number, then a 16-bit length with
// the high byte first that counts everything after the prefix. A length of 172, for example, is
// sent as 0x00 0xAC.
Sent read(const MemoryPacketRef& packet)
{
    Sent sent { -1, {}, { packet->data(), packet->data() + packet->length() } };
    EXPECT_EQ(sent.bytes[0], '$');
    EXPECT_EQ(static_cast<std::size_t>(sent.bytes[2] << 8 | sent.bytes[3]), sent.bytes.size() - 4);
    sent.channel = sent.bytes[1];
    EXPECT_TRUE(sent.rtp.parse(std::span<const std::uint8_t>(sent.bytes).subspan(4)));
    return sent;
}

}

TEST(RtpTalkPacketizer, HeadersSequenceAndTimestampsFollowTheCodec)
{
    // The offsets give each packet's RTP time relative to the start, so they depend on the packets
    // before it. Mono G.711 has one byte per sample: lengths 160, 160 and 80 put the fourth packet
    // at 400. In stereo two bytes make one tick, so 320 and 160 bytes put the third packet at 240.
    // For the other codec the byte count plays no part: 20 ms at 16000 Hz is 320 ticks per packet.
    struct Case {
        const char* name;
        TalkDescription description;
        std::vector<std::size_t> lengths;
        std::int64_t microsecondsBetween;
        std::vector<std::uint32_t> timestampOffsets;
    };
    const Case cases[] = {
        { "PCMA mono counts bytes", talk(TalkDescription::Pcma, 8000, 1, 8), { 160, 160, 80, 320 }, 0, { 0, 160, 320, 400 } },
        { "PCMU stereo counts byte pairs", talk(TalkDescription::Pcmu, 8000, 2, 0), { 320, 160, 320 }, 0, { 0, 160, 240 } },
        { "other codec follows the clock", talk(TalkDescription::Other, 16000, 1, 97), { 80, 80, 80 }, 20000, { 0, 320, 640 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TestEnvironment env;
        RtpTalkPacketizer packetizer(c.description, 6);
        // The sequence wraps past 65535.
        packetizer.setStart(0xfffe, 0xffffff00u, 0x11223344u);
        for (std::size_t i = 0; i < c.lengths.size(); ++i) {
            auto input = audio(c.lengths[i], static_cast<std::uint8_t>(i * 7));
            auto packet = packetizer.packetize(*input);
            ASSERT_TRUE(packet);
            Sent sent = read(packet);
            EXPECT_EQ(sent.channel, 6);
            EXPECT_EQ(sent.rtp.version(), 2);
            EXPECT_EQ(sent.rtp.payloadType(), c.description.payloadType);
            // Only the first packet after the start carries the marker bit.
            EXPECT_EQ(sent.rtp.marker(), i == 0);
            // Starting from 0xfffe, the third packet has i = 2 and must carry sequence 0, hence
            // the cast to 16 bits.
            EXPECT_EQ(sent.rtp.sequence(), static_cast<std::uint16_t>(0xfffe + i));
            // The start lies 256 ticks below the 32-bit limit, so the sum wraps as well: in the
            // mono case, offset 320 gives 0x40.
            EXPECT_EQ(sent.rtp.timestamp(), 0xffffff00u + c.timestampOffsets[i]);
            EXPECT_EQ(sent.rtp.ssrc(), 0x11223344u);
            EXPECT_TRUE(std::equal(sent.rtp.payload().begin(), sent.rtp.payload().end(), input->data(), input->data() + input->length()));
            EXPECT_EQ(sent.rtp.payload().size(), input->length());
            // Time moves only here. The G.711 cases advance it by 0 and still expect growing time
            // stamps, which shows that those come from the byte count and not from the clock.
            env.clock().advance(Duration(c.microsecondsBetween));
        }
    }
}

TEST(RtpTalkPacketizer, RefusesEmptyAndOversizedAudio)
{
    RtpTalkPacketizer packetizer(talk(TalkDescription::Pcma, 8000, 1, 8), 0);
    // No start is set in this test, so the first number is read from the packetizer and later
    // compared relative to it.
    std::uint16_t first = packetizer.nextSequence();
    EXPECT_FALSE(packetizer.packetize(*audio(0, 0)));
    EXPECT_FALSE(packetizer.packetize(*audio(RtpTalkPacketizer::kMaxPayload + 1, 0)));
    // The limit itself is still allowed; only one byte more is refused.
    EXPECT_TRUE(packetizer.packetize(*audio(RtpTalkPacketizer::kMaxPayload, 0)));
    // Refused packets use no sequence number.
    EXPECT_EQ(packetizer.nextSequence(), static_cast<std::uint16_t>(first + 1));
}

namespace {

// Connects a media session and a talk source with an interleaved channel that writes to one end of
// a socket pair, while the test reads the other end. Configuring the media, setting the transport
// and starting the stream are left to the tests, because one of them checks what happens while a
// step is missing.
struct TalkFixture {
    std::shared_ptr<TransportChannelInterleave> channel = TransportChannelInterleave::create();
    std::shared_ptr<MediaSession> media = MediaSession::create({}, MediaConfig::Send);
    std::shared_ptr<TalkStreamSource> source = std::make_shared<TalkStreamSource>(talk(TalkDescription::Pcma, 8000, 1, 8));
    int peer { -1 };

    TalkFixture()
    {
        int pair[2];
        EXPECT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
        peer = pair[1];
        channel->setStreamSeparator(std::make_shared<RtspSeparator>(), 1);
        EXPECT_EQ(channel->setInterleaveChannelSock(pair[0], 1), 0);
    }
    // Media stops before its channel is destroyed, and the flush lets pending network work finish
    // before the peer end is closed.
    ~TalkFixture()
    {
        media->stopMedia(-1);
        channel->destroy();
        NetFramework::instance().flush();
        close(peer);
    }
    void configure(int flags, int firstChannel)
    {
        MediaConfig config;
        // Each media uses two neighbouring channels, so its index is half the first one: first
        // channel 4 gives index 2 with channels 4 and 5. The first channel has to be even for this
        // to work out.
        config.mediaIndex = firstChannel / 2;
        config.flags = flags;
        config.channels[0] = firstChannel;
        config.channels[1] = firstChannel + 1;
        ASSERT_EQ(media->configMedia(config), 0);
    }
    // What the peer has received so far (the channel writes before input() returns).
    std::vector<std::uint8_t> received()
    {
        std::vector<std::uint8_t> bytes;
        std::uint8_t chunk[4096];
        pollfd wait { peer, POLLIN, 0 };
        // A zero timeout makes the loop end as soon as nothing is waiting, so an empty result is
        // possible and never blocks the test. The break is needed too, since a closed connection
        // keeps polling as readable.
        while (poll(&wait, 1, 0) > 0) {
            ssize_t got = ::recv(peer, chunk, sizeof chunk, 0);
            if (got <= 0)
                break;
            bytes.insert(bytes.end(), chunk, chunk + got);
        }
        return bytes;
    }
};

}

TEST(MediaSessionTalk, SourcePacketsGoOutOnTheSendingMediaChannel)
{
    TalkFixture fx;
    // A receiving media is configured first, so finding the packets on channel 4 shows that the
    // source was bound to the sending media and not simply to the first one.
    fx.configure(MediaConfig::Receive, 0);
    fx.configure(MediaConfig::Send, 4);
    ASSERT_EQ(fx.media->setTransport(fx.channel), 0);
    ASSERT_EQ(fx.media->startTalkStream(fx.source), 0);
    auto first = audio(160, 1);
    auto second = audio(160, 2);
    ASSERT_EQ(fx.source->input(first), 0);
    ASSERT_EQ(fx.source->input(second), 0);

    auto bytes = fx.received();
    // A stream socket keeps no packet boundaries. Both packets carry 160 bytes and so have equal
    // size, which allows splitting the bytes in the middle; read() then confirms the split through
    // each half's length field.
    ASSERT_EQ(bytes.size(), 2 * (RtpTalkPacketizer::kHeaderSize + 160));
    std::size_t half = bytes.size() / 2;
    auto one = MemoryPacket::copyOf(bytes.data(), half);
    auto two = MemoryPacket::copyOf(bytes.data() + half, half);
    Sent a = read(one);
    Sent b = read(two);
    EXPECT_EQ(a.channel, 4);
    EXPECT_EQ(b.channel, 4);
    EXPECT_EQ(b.rtp.sequence(), static_cast<std::uint16_t>(a.rtp.sequence() + 1));
    // 160 bytes of mono PCMA are 160 ticks. The subtraction is unsigned, so it holds even if the
    // time stamp wraps between the two packets.
    EXPECT_EQ(b.rtp.timestamp() - a.rtp.timestamp(), 160u);
    EXPECT_EQ(a.rtp.ssrc(), b.rtp.ssrc());
    EXPECT_TRUE(std::equal(b.rtp.payload().begin(), b.rtp.payload().end(), second->data()));
}

// Adds the preconditions one at a time, so that each refusal has a single cause: first neither
// transport nor sending media, then a transport with only a receiving media, and finally both.
TEST(MediaSessionTalk, StreamingNeedsATransportAndASendingMediaAndEndsWithStop)
{
    TalkFixture fx;
    EXPECT_EQ(fx.source->input(audio(10, 0)), -1) << "not streaming yet";
    fx.configure(MediaConfig::Receive, 0);
    EXPECT_EQ(fx.media->startTalkStream(fx.source), -1) << "no transport";
    ASSERT_EQ(fx.media->setTransport(fx.channel), 0);
    EXPECT_EQ(fx.media->startTalkStream(fx.source), -1) << "no sending media";
    fx.configure(MediaConfig::Send, 2);
    ASSERT_EQ(fx.media->startTalkStream(fx.source), 0);
    EXPECT_TRUE(fx.source->isStreaming());
    // Stopping the media also ends the talk stream, so the source refuses input again. The empty
    // result at the end covers the refused input before the start as well.
    fx.media->stopMedia(-1);
    EXPECT_FALSE(fx.source->isStreaming());
    EXPECT_EQ(fx.source->input(audio(10, 0)), -1);
    EXPECT_TRUE(fx.received().empty());
}
