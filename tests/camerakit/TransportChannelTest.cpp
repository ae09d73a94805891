/*
 * Drives an interleaved RTSP channel over a real socket pair. The test writes raw bytes to one
 * end, and the channel's separator cuts them into RTSP messages and '$'-framed media packets,
 * which reach the fixture through callbacks. These record their results under a mutex, and
 * waitFor() flushes the network framework and checks its condition under the same mutex. The
 * callbacks are installed before the socket is attached, so that no early data is missed.
 */
#include "platform/sdk/camerakit/NetFramework.h"
#include "platform/sdk/camerakit/RtspSeparator.h"
#include "platform/sdk/camerakit/TransportChannelInterleave.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

using namespace vorlo;

namespace {

struct ChannelFixture {
    std::shared_ptr<TransportChannelInterleave> channel = TransportChannelInterleave::create();
    int peer { -1 };
    std::mutex mutex;
    std::vector<std::string> messages;
    std::vector<std::pair<int, std::size_t>> packets;
    std::atomic<int> exceptions { 0 };

    ChannelFixture()
    {
        int pair[2];
        EXPECT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
        peer = pair[1];
        channel->setStreamSeparator(std::make_shared<RtspSeparator>(), 1);
        channel->setCommandCallback([this](const MemoryPacketRef& m) {
            std::lock_guard lock(mutex);
            // The packet is one byte longer than the message text, so the last byte is left out;
            // what remains equals the bytes that were sent.
            messages.emplace_back(reinterpret_cast<const char*>(m->data()), m->length() - 1);
        });
        channel->setMediaSink([this](int ch, const MemoryPacketRef& p) {
            std::lock_guard lock(mutex);
            packets.emplace_back(ch, p->length());
        });
        channel->setExceptionCallback([this] { ++exceptions; });
        channel->addInterleaveChannel(0);
        EXPECT_EQ(channel->setInterleaveChannelSock(pair[0], 1), 0);
    }
    // The callbacks capture this fixture, so the channel is destroyed and the network work flushed
    // before the members go away.
    ~ChannelFixture()
    {
        channel->destroy();
        NetFramework::instance().flush();
        close(peer);
    }
    void send(const std::string& bytes) { ASSERT_EQ(write(peer, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size())); }
    // Tries up to 500 flushes. The condition runs with the mutex held, so it must not lock that
    // mutex itself.
    template<typename Done>
    bool waitFor(Done done)
    {
        for (int i = 0; i < 500; ++i) {
            NetFramework::instance().flush();
            std::lock_guard lock(mutex);
            if (done())
                return true;
        }
        return false;
    }
};

std::string rtp(int channel, std::size_t length)
{
    // The length is split over two bytes, high byte first, so 100 becomes 0x00 0x64 and values
    // above 65535 would not fit.
    std::string bytes = { '$', static_cast<char>(channel), static_cast<char>(length >> 8), static_cast<char>(length & 0xFF) };
    return bytes + std::string(length, 'r');
}

}

TEST(TransportChannel, RoutesMessagesAndRegisteredChannels)
{
    ChannelFixture f;
    std::string reply = "RTSP/1.0 200 OK\r\nCSeq: 1\r\nContent-Length: 3\r\n\r\nabc";
    // One write mixes both kinds of data. The second message comes last, so once it has arrived
    // the two packets ahead of it have been cut from the stream too.
    f.send(reply + rtp(0, 100) + rtp(4, 10) + "RTSP/1.0 200 OK\r\nCSeq: 2\r\n\r\n");
    ASSERT_TRUE(f.waitFor([&] { return f.messages.size() == 2; }));
    EXPECT_EQ(f.messages[0], reply);
    EXPECT_EQ(f.packets, (std::vector<std::pair<int, std::size_t>> { { 0, 100 } })) << "channel 4 is not registered";
    EXPECT_EQ(f.channel->sendCommand("OPTIONS * RTSP/1.0\r\n\r\n"), 0);
    char buffer[64] = {};
    EXPECT_EQ(read(f.peer, buffer, sizeof buffer), 22);
}

TEST(TransportChannel, ManySmallPacketsInOneReadAllLeave)
{
    ChannelFixture f;
    std::string burst;
    // At 32 items per cut, 70 packets need three rounds (32, 32 and 6), although no further bytes
    // arrive to trigger them.
    for (int i = 0; i < 70; ++i)
        burst += rtp(0, 8);
    f.send(burst);
    ASSERT_TRUE(f.waitFor([&] { return f.packets.size() == 70; })) << "items beyond 32 per cut are not stranded";
}

TEST(TransportChannel, StreamErrorAndPeerCloseRaiseExceptions)
{
    ChannelFixture f;
    f.send("garbage that is no RTSP\r\n");
    EXPECT_TRUE(f.waitFor([&] { return f.exceptions.load() == 1; }));
    ChannelFixture g;
    close(g.peer);
    // Keeps the destructor from closing the same descriptor number twice, as it may belong to
    // something else by then.
    g.peer = -1;
    EXPECT_TRUE(g.waitFor([&] { return g.exceptions.load() >= 1; }));
}

TEST(TransportChannel, ANewSeparatorTakesOverUncutBytes)
{
    ChannelFixture f;
    auto replacement = std::make_shared<RtspSeparator>();
    // Swaps the separator from inside the callback for the first message, while the first 20 bytes
    // of the second message may already be received but not yet cut.
    f.channel->setCommandCallback([&](const MemoryPacketRef& m) {
        std::lock_guard lock(f.mutex);
        f.messages.emplace_back(reinterpret_cast<const char*>(m->data()), m->length() - 1);
        if (f.messages.size() == 1)
            f.channel->setStreamSeparator(replacement, 1);
    });
    std::string second = "RTSP/1.0 200 OK\r\nCSeq: 2\r\nContent-Length: 4\r\n\r\nwxyz";
    f.send("RTSP/1.0 200 OK\r\nCSeq: 1\r\n\r\n" + second.substr(0, 20));
    ASSERT_TRUE(f.waitFor([&] { return f.messages.size() == 1; }));
    // The rest is sent only after the swap, so the second message can be complete only if the new
    // separator was given the leftover bytes.
    f.send(second.substr(20));
    ASSERT_TRUE(f.waitFor([&] { return f.messages.size() == 2; }));
    EXPECT_EQ(f.messages[1], second);
}
