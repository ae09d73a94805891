/*
 * Tests both directions of the DH framing and the SDP checks that go with it. The separator takes
 * raw bytes, written into its free space and announced with separate(), and hands out numbered
 * slots: RTSP messages on channel -1, and a frame as two slots, its 6-byte header and then its
 * payload. Feeder repeats that cycle and copies the slots, so that results can be compared however
 * the stream was cut. The transformat tests put packets in with input() and fetch the result with
 * output(), which holds one packet at a time.
 */
#include "camerastream/CDHFrame.h"
#include "camerastream/CDHSeparator.h"
#include "camerastream/CDHTransformat.h"
#include "camerastream/DhSdpAttributes.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

using namespace vorlo;

namespace {

using Bytes = std::vector<std::uint8_t>;

// A message has channel -1; a frame's header and payload both carry the frame's channel.
struct Item {
    int channel;
    Bytes bytes;
    bool operator==(const Item&) const = default;
};

void append(Bytes& to, const std::string& text) { to.insert(to.end(), text.begin(), text.end()); }

// The length is written high byte first and counts the payload alone: 100000 is stored as 00 01 86
// A0. Payload bytes count up from fill and wrap at 256, so shifted or mixed-up data shows in a
// comparison.
Bytes dhFrame(int channel, std::size_t length, std::uint8_t fill)
{
    Bytes bytes = { '$', static_cast<std::uint8_t>(channel), static_cast<std::uint8_t>(length >> 24), static_cast<std::uint8_t>(length >> 16),
        static_cast<std::uint8_t>(length >> 8), static_cast<std::uint8_t>(length) };
    for (std::size_t i = 0; i < length; ++i)
        bytes.push_back(static_cast<std::uint8_t>(fill + i));
    return bytes;
}

// Feeds `stream` to the separator in reads of the given sizes, as the transport channel does, and
// returns every slot handed out (a message without its zero byte).
struct Feeder {
    CDHSeparator separator;
    std::vector<Item> items;
    bool failed { false };

    // Slots are numbered afresh for each call of separate(), so their bytes are copied out before
    // the next one. The count is passed through so that a test can check it in the same
    // expression.
    int collect(int slots)
    {
        for (int i = 0; i < slots; ++i) {
            const auto& slot = separator.slot(i);
            const std::uint8_t* data = slot.packet->data();
            items.push_back({ slot.channel, Bytes(data, data + slot.length) });
            if (slot.channel < 0) {
                EXPECT_EQ(data[slot.length], 0) << "a message packet ends in a zero byte";
            }
        }
        return slots;
    }
    void read(const std::uint8_t* data, std::size_t count)
    {
        while (count && !failed) {
            // The free space is asked for again in each round, because separate() changes it. Data
            // larger than the space goes in by pieces.
            std::size_t take = std::min(count, separator.freeSpaceSize());
            ASSERT_GT(take, 0u) << "the receive buffer filled up";
            std::memcpy(separator.freeSpace(), data, take);
            int slots = separator.separate(take);
            if (slots < 0) {
                failed = true;
                return;
            }
            collect(slots);
            data += take;
            count -= take;
        }
    }
    // Later reads that bring nothing new still let waiting items out.
    void drain()
    {
        // One call hands out a limited number of slots, so it is repeated with no new bytes until
        // it gives none. Starting at 1 only gets the loop going.
        for (int slots = 1; slots > 0 && !failed;) {
            slots = separator.separate(0);
            if (slots < 0)
                failed = true;
            else
                collect(slots);
        }
    }
};

}

TEST(DhSeparator, MessageBodyAndFrameInOneRead)
{
    Bytes stream;
    std::string reply = "RTSP/1.0 200 OK\r\nCSeq: 4\r\nContent-Length: 10\r\n\r\n0123456789";
    append(stream, reply);
    Bytes frame = dhFrame(0, 40, 1);
    stream.insert(stream.end(), frame.begin(), frame.end());
    Feeder f;
    f.read(stream.data(), stream.size());
    // The body stays with its message, and the 40-byte frame gives a header item and a payload
    // item.
    ASSERT_EQ(f.items.size(), 3u);
    EXPECT_EQ(f.items[0], (Item { -1, Bytes(reply.begin(), reply.end()) }));
    EXPECT_EQ(f.items[1], (Item { 0, Bytes(frame.begin(), frame.begin() + 6) }));
    EXPECT_EQ(f.items[2], (Item { 0, Bytes(frame.begin() + 6, frame.end()) }));
}

TEST(DhSeparator, ContentLengthForms)
{
    struct Case {
        std::string message;
        std::size_t length;
    };
    // The header name may be in lower case with no space after the colon, may be missing, or may
    // stand in a request.
    const Case cases[] = {
        { "RTSP/1.0 200 OK\r\nCSeq: 1\r\ncontent-length:3\r\n\r\nabc", 0 },
        { "RTSP/1.0 200 OK\r\nCSeq: 1\r\n\r\n", 0 },
        { "GET_PARAMETER rtsp://h RTSP/1.0\r\nCSeq: 2\r\nContent-Length: 4\r\n\r\nabcd", 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        Bytes stream(c.message.begin(), c.message.end());
        Bytes next = dhFrame(2, 20, 0);
        stream.insert(stream.end(), next.begin(), next.end());
        Feeder f;
        f.read(stream.data(), stream.size());
        ASSERT_EQ(f.items.size(), 3u);
        // If the length were missed, the body would be left in front of the '$' and the following
        // frame could not be read.
        EXPECT_EQ(f.items[0].bytes, Bytes(c.message.begin(), c.message.end()));
        EXPECT_EQ(f.items[2].channel, 2);
    }
}

TEST(DhSeparator, EverySplitPointGivesTheSameItems)
{
    Bytes stream;
    append(stream, "RTSP/1.0 200 OK\r\nCSeq: 5\r\nSession: 1\r\n\r\n");
    for (int i = 0; i < 5; ++i) {
        // Channels alternate between 0 and 2, and the lengths are 50, 183, 316, 449 and 582.
        Bytes frame = dhFrame(i % 2 * 2, 50 + static_cast<std::size_t>(i) * 133, static_cast<std::uint8_t>(i));
        stream.insert(stream.end(), frame.begin(), frame.end());
    }
    append(stream, "GET_PARAMETER rtsp://h/c RTSP/1.0\r\nCSeq: 6\r\nContent-Length: 5\r\n\r\nhello");
    // This frame is just 7 bytes long, fewer than the separator acts on, so the reply after it is
    // needed to get it out.
    Bytes tiny = dhFrame(0, 1, 7);
    stream.insert(stream.end(), tiny.begin(), tiny.end());
    append(stream, "RTSP/1.0 200 OK\r\nCSeq: 7\r\n\r\n");

    Feeder whole;
    whole.read(stream.data(), stream.size());
    whole.drain();
    ASSERT_FALSE(whole.failed);
    // The first reply, two items for each of five frames, the request, two items for the tiny
    // frame and the last reply: 15 in all.
    ASSERT_EQ(whole.items.size(), 1u + 5 * 2 + 1 + 2 + 1);
    for (std::size_t split = 1; split < stream.size(); ++split) {
        Feeder f;
        f.read(stream.data(), split);
        f.read(stream.data() + split, stream.size() - split);
        // Where the cut falls decides how many items come out during the reads, so the rest is
        // drained before comparing.
        f.drain();
        ASSERT_FALSE(f.failed) << split;
        ASSERT_EQ(f.items, whole.items) << "split at " << split;
    }
    // One byte at a time as well.
    Feeder bytes;
    for (std::uint8_t b : stream)
        bytes.read(&b, 1);
    bytes.drain();
    EXPECT_EQ(bytes.items, whole.items);
}

TEST(DhSeparator, LargeFrameIsGatheredOverReads)
{
    Bytes frame = dhFrame(0, 100000, 3);
    Bytes stream = frame;
    append(stream, "RTSP/1.0 200 OK\r\nCSeq: 9\r\n\r\n");
    Feeder f;
    f.read(stream.data(), 1000);
    ASSERT_EQ(f.items.size(), 1u) << "the header slot leaves with the first read";
    EXPECT_EQ(f.items[0].bytes.size(), 6u);
    EXPECT_TRUE(f.separator.hasPendingFrame());
    // The remaining 99034 bytes take 25 reads, the last one of 730 bytes. The payload appears as
    // one item only when it is complete.
    for (std::size_t at = 1000; at < stream.size(); at += 4096)
        f.read(stream.data() + at, std::min<std::size_t>(4096, stream.size() - at));
    ASSERT_EQ(f.items.size(), 3u);
    EXPECT_EQ(f.items[1].bytes, Bytes(frame.begin() + 6, frame.end()));
    EXPECT_EQ(f.items[2].channel, -1);
}

TEST(DhSeparator, TwelveTrailingBytesWait)
{
    Bytes frame = dhFrame(0, 200, 0);
    Feeder f;
    // The first 194 bytes hold the header and 188 of the 200 payload bytes, so just the header
    // item comes out.
    f.read(frame.data(), frame.size() - 12);
    ASSERT_EQ(f.items.size(), 1u);
    f.read(frame.data() + frame.size() - 12, 12);
    EXPECT_EQ(f.items.size(), 1u) << "fewer than 13 bytes wait even when they complete the frame";
    Bytes more;
    append(more, "RTSP/1.0 200 OK\r\nCSeq: 1\r\n\r\n");
    // With these 28 bytes, 40 are waiting, which is enough to release both the payload and the
    // message.
    f.read(more.data(), more.size());
    ASSERT_EQ(f.items.size(), 3u);
    EXPECT_EQ(f.items[1].bytes.size(), 200u);
}

TEST(DhSeparator, FortySmallFramesLeaveThirtyTwoSlotsPerCall)
{
    Bytes stream;
    for (int i = 0; i < 40; ++i) {
        Bytes frame = dhFrame(0, 20, static_cast<std::uint8_t>(i));
        stream.insert(stream.end(), frame.begin(), frame.end());
    }
    append(stream, "RTSP/1.0 200 OK\r\nCSeq: 1\r\n\r\n");
    Feeder f;
    // Written directly instead of through read(), to see the slot count of each single call. The
    // stream is 40 * 26 + 28 = 1068 bytes and has to fit into the free space in one piece.
    std::memcpy(f.separator.freeSpace(), stream.data(), stream.size());
    // 40 frames make 80 slots and the reply one more; 81 is handed out as 32, 32 and 17.
    EXPECT_EQ(f.collect(f.separator.separate(stream.size())), 32);
    // Slot 31 is the payload of frame 15, since 2 * 15 + 1 = 31. Its bytes start after 15 whole
    // frames of 26 and one header of 6.
    EXPECT_EQ(f.items[31].bytes, Bytes(stream.begin() + 15 * 26 + 6, stream.begin() + 16 * 26));
    EXPECT_EQ(f.collect(f.separator.separate(0)), 32);
    EXPECT_EQ(f.collect(f.separator.separate(0)), 17);
    EXPECT_EQ(f.items.back().channel, -1);
}

TEST(DhSeparator, StreamErrors)
{
    struct Case {
        const char* name;
        Bytes stream;
        const char* log;
    };
    Bytes zero = dhFrame(0, 0, 0);
    // The extra 20 bytes lift the input above the 13 the separator needs; a bare header would
    // simply wait and no error would show.
    zero.insert(zero.end(), 20, 0);
    // The length bytes 40 00 00 00 are 1073741824 in decimal, the number expected in the log.
    Bytes huge = { '$', 0, 0x40, 0, 0, 0 };
    huge.insert(huge.end(), 20, 0);
    Bytes garbage(30, 'x');
    const Case cases[] = {
        { "zero length", zero, "invalid DH frame length:0" },
        { "length above the cap", huge, "invalid DH frame length:1073741824" },
        { "garbage", garbage, "stream error, buf:xxxx" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::LogCapture log;
        Feeder f;
        f.read(c.stream.data(), c.stream.size());
        EXPECT_TRUE(f.failed);
        // The length is judged before the header slot is handed out, so a bad frame leaves no item
        // behind.
        EXPECT_TRUE(f.items.empty());
        EXPECT_TRUE(log.contains(c.log)) << log.all();
    }
}

TEST(DhSeparator, OversizedMessageFillsTheBuffer)
{
    std::string message = "RTSP/1.0 200 OK\r\nCSeq: 1\r\nContent-Length: 40000\r\n\r\n";
    Feeder f;
    std::memcpy(f.separator.freeSpace(), message.data(), message.size());
    EXPECT_EQ(f.separator.separate(message.size()), 0);
    std::size_t filled = message.size();
    // Feeder's read() would fail its own check once the space is gone, so the buffer is filled by
    // hand. While the body is incomplete, separate() returns 0, neither an item nor an error.
    while (f.separator.freeSpaceSize() > 0) {
        std::size_t take = std::min<std::size_t>(f.separator.freeSpaceSize(), 1000);
        std::memset(f.separator.freeSpace(), 'b', take);
        ASSERT_EQ(f.separator.separate(take), 0);
        filled += take;
    }
    // Nothing was discarded along the way: the bytes put in add up to exactly the buffer's size.
    EXPECT_EQ(filled, StreamSeparator::kBufferSize);
}

TEST(DhTransformat, OutgoingFramesGetTheirHeader)
{
    DHTransformatFactory factory;
    auto sender = factory.create(DH_PACKET_DHAV, DH_PACKET_INTERLEAVED);
    ASSERT_TRUE(sender);
    CDHFrame builder;
    builder.setFrameType('I');
    builder.setSequence(77);
    builder.setVideoSize(640, 480);
    int headerLength = 0;
    // prepare() gives the size of the whole frame for 100 bytes of content; the buffer is made
    // that large before write() fills it.
    std::vector<std::uint8_t> bytes(builder.prepare(100, headerLength));
    builder.write(bytes.data());
    auto frame = MemoryPacket::copyOf(bytes.data(), bytes.size());
    EXPECT_EQ(sender->input(1, frame), 1);
    MemoryPacketRef out;
    ASSERT_EQ(sender->output(out), 0);
    // The same packet comes back, not a copy. The 6-byte prefix hangs on it as a separate header
    // part, so the frame's bytes need not be moved.
    EXPECT_EQ(out, frame);
    ASSERT_TRUE(out->headerPart());
    const std::uint8_t* h = out->headerPart()->data();
    std::uint32_t length = static_cast<std::uint32_t>(bytes.size());
    // Channel 1 was passed to input(), and the prefix carries 2 in its channel byte.
    const std::uint8_t expected[6] = { '$', 2, static_cast<std::uint8_t>(length >> 24), static_cast<std::uint8_t>(length >> 16),
        static_cast<std::uint8_t>(length >> 8), static_cast<std::uint8_t>(length) };
    EXPECT_EQ(std::memcmp(h, expected, 6), 0);
    EXPECT_EQ(out->frameType(), 'I');
    EXPECT_EQ(out->sequence(), 77u);
    // One input gives one output; a second fetch finds nothing.
    EXPECT_EQ(sender->output(out), -1);
}

TEST(DhTransformat, ReceivedFramesAreTaggedWithTheirTime)
{
    test::LogCapture log;
    DHTransformatFactory factory;
    auto receiver = factory.create(DH_PACKET_INTERLEAVED, DH_PACKET_DHAV);
    ASSERT_TRUE(receiver);
    const std::uint8_t header[6] = { '$', 0, 0, 0, 0, 60 };
    // A prefix alone completes nothing, so the answer is 0; the frame that follows returns 1.
    EXPECT_EQ(receiver->input(0, MemoryPacket::copyOf(header, 6)), 0);
    CDHFrame builder;
    builder.setFrameType('A');
    builder.setTime(1435667696);
    builder.setMilliseconds(250);
    int headerLength = 0;
    std::vector<std::uint8_t> bytes(builder.prepare(12, headerLength));
    builder.write(bytes.data());
    EXPECT_EQ(receiver->input(0, MemoryPacket::copyOf(bytes.data(), bytes.size())), 1);
    // The first frame was never fetched. This input still succeeds, but the log must tell that a
    // waiting frame is dropped.
    EXPECT_EQ(receiver->input(0, MemoryPacket::copyOf(bytes.data(), bytes.size())), 1);
    EXPECT_TRUE(log.contains("frame has't been fetched yet, will be dropped\n"));
    MemoryPacketRef out;
    ASSERT_EQ(receiver->output(out), 0);
    EXPECT_EQ(out->frameType(), 'A');
    EXPECT_EQ(out->timeSeconds(), 1435667696);
    // The seconds become milliseconds, and adding 999 - 250 gives 1435667696749. Clearing the low
    // 16 bits leaves 1435667660800, and putting the 250 milliseconds there gives 1435667661050.
    std::uint64_t stamp = ((1435667696ull * 1000 + 999 - 250) & ~0xFFFFull) + 250;
    EXPECT_EQ(out->timeStamp(), stamp);
    EXPECT_EQ(receiver->input(0, nullptr), -1);
    EXPECT_TRUE(log.contains("frame is invalid\n"));
}

TEST(DhTransformat, FactoryPairsAndLetters)
{
    test::LogCapture log;
    DHTransformatFactory factory;
    EXPECT_FALSE(factory.create(0, 0));
    EXPECT_TRUE(log.contains("UNSUPPORTED!,src=0, dst=0\n"));
    EXPECT_TRUE(factory.create(1, 0));
    EXPECT_TRUE(log.contains("create transformat, src=1, dst=0\n"));
    EXPECT_TRUE(log.contains("CDHTransformat create! src_type:1 >> dst_type:0\n"));
    struct Case {
        std::uint8_t type;
        std::uint8_t sub;
        char letter;
    };
    // For type 0xF1 the subtype decides: 6 is 'W', 0 is 'M' and 2 has no letter. A result of 0
    // stands for no letter, as for the types 0xFE and 0x12.
    const Case cases[] = { { 0xF0, 0, 'A' }, { 0xFC, 0, 'P' }, { 0xFD, 0, 'I' }, { 0xFB, 0, 'J' }, { 0xF1, 6, 'W' }, { 0xF1, 0, 'M' },
        { 0xF1, 2, 0 }, { 0xFE, 0, 0 }, { 0x12, 0, 0 } };
    for (const auto& c : cases)
        EXPECT_EQ(CDHTransformat::frameTypeLetter(c.type, c.sub), c.letter) << static_cast<int>(c.type);
}

TEST(DhSdp, PacketizationAndPayloadTests)
{
    EXPECT_EQ(dhPacketizationOf({ { "packetization-supported", "DH" } }), 0);
    // The first matching attribute decides, so RTP ahead of DH gives 2, the same answer as when
    // the attribute is missing.
    EXPECT_EQ(dhPacketizationOf({ { "packetization-supported", "RTP" }, { "packetization-supported", "DH" } }), 2);
    EXPECT_EQ(dhPacketizationOf({ { "control", "*" } }), 2);
    EXPECT_EQ(dhPacketizationOf({}), 2);
    // Both name and value are matched by their beginnings: the longer name and "DHAV" still count
    // as DH.
    EXPECT_EQ(dhPacketizationOf({ { "packetization-supported-x", "DHAV" } }), 0);
    EXPECT_EQ(dhRtpPayloadOf({ { "rtppayload-supported", "DH" } }), 1);
    EXPECT_EQ(dhRtpPayloadOf({ { "rtppayload-supported", "RTP" } }), 0);
    EXPECT_EQ(dhRtpPayloadOf({}), 0);
}
