/*
 * Builds MPEG transport stream packets by hand and checks which frames the demuxer makes of them.
 * Data goes through nested builders: a table section gets its checksum, or frame data gets a PES
 * header, and tsPacket wraps the result into 188 bytes. The order of feeding matters, because the
 * PAT names the PMT's PID and the PMT names the video and audio PIDs, so both tables go in before
 * media packets. Demux collects finished frames after each packet, which lets a test see at which
 * packet a frame came out.
 */
#include "platform/sdk/camerakit/media/TsDemuxer.h"

#include "tests/camerakit/media/RtpTestSupport.h"

#include <gtest/gtest.h>

namespace vorlo::test {

namespace {

constexpr int kPmtPid = 0x100;
constexpr int kVideoPid = 0x101;
constexpr int kAudioPid = 0x102;

// One 188-byte packet; the payload is padded with an adaptation field of stuffing.
Bytes tsPacket(int pid, bool unitStart, int continuity, const Bytes& payload)
{
    Bytes packet = bytes({ 0x47, (unitStart ? 0x40 : 0) | (pid >> 8), pid & 0xFF, 0x10 | (continuity & 0x0F) });
    // The payload must not exceed 184 bytes, the space after the 4 header bytes; a longer one
    // would wrap this unsigned difference, so callers split first.
    std::size_t room = 184 - payload.size();
    if (room > 0) {
        packet[3] |= 0x20;
        // The length byte does not count itself. A PAT payload of 17 bytes leaves room 167: length
        // 166, one flags byte and 165 bytes of 0xFF. With room 1, the field is a lone zero length
        // byte.
        packet.push_back(static_cast<std::uint8_t>(room - 1));
        if (room > 1) {
            packet.push_back(0);
            packet.insert(packet.end(), room - 2, 0xFF);
        }
    }
    packet.insert(packet.end(), payload.begin(), payload.end());
    return packet;
}

Bytes withCrc(Bytes section)
{
    // The checksum covers the section alone, so pat() and pmt() put the leading pointer byte on
    // afterwards. It is stored high byte first.
    std::uint32_t crc = TsDemuxer::crc32(section);
    return concat({ section, bytes({ int(crc >> 24), int(crc >> 16 & 0xFF), int(crc >> 8 & 0xFF), int(crc & 0xFF) }) });
}

// The length 13 counts what follows it: 9 table bytes and 4 of checksum. It must change if the
// table grows.
Bytes pat() { return concat({ bytes({ 0 }), withCrc(bytes({ 0x00, 0xB0, 13, 0, 1, 0xC1, 0, 0, 0, 1, 0xE0 | (kPmtPid >> 8), kPmtPid & 0xFF })) }); }

// The high PID bytes are fixed as 0xE1, so the video and audio PIDs must stay within 0x100 to
// 0x1FF. The section length 23 is 19 bytes after the length field plus the checksum.
Bytes pmt(int videoType)
{
    return concat({ bytes({ 0 }), withCrc(bytes({ 0x02, 0xB0, 23, 0, 1, 0xC1, 0, 0, 0xE1, 0x01, 0xF0, 0,
        videoType, 0xE1, kVideoPid & 0xFF, 0xF0, 0, 0x0F, 0xE1, kAudioPid & 0xFF, 0xF0, 0 })) });
}

// The packet length is left 0, so the end of the data cannot be known from the header; a new unit
// start or the end flag has to close it. The time stamp is spread over five bytes with marker
// bits: 90000 becomes 21 00 05 BF 21 in hex.
Bytes pes(int streamId, std::uint32_t pts, const Bytes& data)
{
    return concat({ bytes({ 0, 0, 1, streamId, 0, 0, 0x80, 0x80, 5, 0x21 | int(pts >> 29 & 0x0E), int(pts >> 22 & 0xFF), 0x01 | int(pts >> 14 & 0xFE),
        int(pts >> 7 & 0xFF), 0x01 | int(pts << 1 & 0xFE) }), data });
}

struct Demux {
    TsDemuxer demuxer;
    std::vector<MediaFrame> frames;
    void feed(const Bytes& packet, bool end = false)
    {
        // A failed ASSERT leaves only this function, not the calling test.
        ASSERT_GE(demuxer.input(packet, end), 0);
        while (auto f = demuxer.takeFrame())
            frames.push_back(std::move(*f));
    }
};

}

TEST(TsDemuxer, FollowsTablesAndReassemblesPes)
{
    Demux d;
    d.feed(tsPacket(0, true, 0, pat()));
    d.feed(tsPacket(kPmtPid, true, 0, pmt(0x1B)));
    EXPECT_EQ(d.demuxer.pmtPid(), kPmtPid);
    EXPECT_EQ(d.demuxer.videoPid(), kVideoPid);
    EXPECT_EQ(d.demuxer.audioPid(), kAudioPid);
    EXPECT_EQ(d.demuxer.videoKind(), TsDemuxer::VideoKind::H264);
    Bytes idr = bytes({ 0, 0, 0, 1, 0x65, 0x88 });
    Bytes body(300, 0x5A);
    Bytes whole = pes(0xE0, 90000, concat({ idr, body }));
    // The PES is 320 bytes: 184 go here and the other 136 in the next packet.
    d.feed(tsPacket(kVideoPid, true, 0, Bytes(whole.begin(), whole.begin() + 184)));
    d.feed(tsPacket(kVideoPid, false, 1, Bytes(whole.begin() + 184, whole.end())));
    EXPECT_TRUE(d.frames.empty());
    // The end flag closes the open video PES as well as this audio one, so two frames appear at
    // once.
    d.feed(tsPacket(kAudioPid, true, 0, pes(0xC0, 91000, bytes({ 0xFF, 0xF1, 1, 2 }))), true);
    ASSERT_EQ(d.frames.size(), 2u);
    EXPECT_EQ(d.frames[0].type, 'I');
    EXPECT_TRUE(d.frames[0].keyFrame);
    EXPECT_EQ(d.frames[0].timestamp, 90000u);
    EXPECT_EQ(d.frames[0].data, concat({ idr, body }));
    EXPECT_EQ(d.frames[1].type, 'A');
    EXPECT_EQ(d.frames[1].timestamp, 91000u);
    // A new unit start also closes the previous PES.
    d.feed(tsPacket(kVideoPid, true, 2, pes(0xE0, 93600, bytes({ 0, 0, 1, 0x41, 1 }))));
    // The unit at 97200 is still open, so only the one at 93600 has come out.
    d.feed(tsPacket(kVideoPid, true, 3, pes(0xE0, 97200, bytes({ 0, 0, 1, 0x41, 2 }))));
    ASSERT_EQ(d.frames.size(), 3u);
    EXPECT_EQ(d.frames[2].type, 'P');
}

TEST(TsDemuxer, ContinuityGapDropsTheBrokenPes)
{
    Demux d;
    d.feed(tsPacket(0, true, 0, pat()));
    d.feed(tsPacket(kPmtPid, true, 0, pmt(0x1B)));
    Bytes whole = pes(0xE0, 0, Bytes(300, 1));
    d.feed(tsPacket(kVideoPid, true, 0, Bytes(whole.begin(), whole.begin() + 184)));
    // The counter jumps from 0 to 2. Even with the end flag the half-built PES must not come out
    // as a frame.
    d.feed(tsPacket(kVideoPid, false, 2, Bytes(whole.begin() + 184, whole.end())), true);
    EXPECT_TRUE(d.frames.empty());
    EXPECT_EQ(d.demuxer.discontinuities(), 1u);
    // A unit start with the next counter value is enough to recover.
    d.feed(tsPacket(kVideoPid, true, 3, pes(0xE0, 3600, bytes({ 0, 0, 1, 0x65 }))), true);
    ASSERT_EQ(d.frames.size(), 1u);
    EXPECT_EQ(d.frames[0].timestamp, 3600u);
}

TEST(TsDemuxer, IgnoresTablesWithABadChecksumAndRefusesBadPackets)
{
    Demux d;
    Bytes badPat = pat();
    // Only a checksum bit is flipped; the table itself stays readable, so nothing but the checksum
    // can cause the refusal.
    badPat.back() ^= 1;
    d.feed(tsPacket(0, true, 0, badPat));
    EXPECT_EQ(d.demuxer.pmtPid(), -1);
    EXPECT_EQ(d.demuxer.input(Bytes(187, 0x47)), -1);
    Bytes noSync = tsPacket(0, true, 0, pat());
    noSync[0] = 0x46;
    EXPECT_EQ(d.demuxer.input(noSync), -1);
    // An adaptation field that claims the whole packet leaves no payload and no crash.
    Bytes fieldOnly = bytes({ 0x47, 0x40, 0x00, 0x30, 0xFF });
    // The field length 255 exceeds the 183 bytes that remain after it. The packet is accepted with
    // 0, not refused with -1.
    fieldOnly.resize(188, 0xFF);
    EXPECT_EQ(d.demuxer.input(fieldOnly), 0);
}

TEST(TsDemuxer, VideoKindsFromTheProgramMap)
{
    const std::pair<int, TsDemuxer::VideoKind> cases[] = {
        { 0x10, TsDemuxer::VideoKind::Mpeg4 }, { 0x1B, TsDemuxer::VideoKind::H264 }, { 0x02, TsDemuxer::VideoKind::Mpeg2 }, { 0x06, TsDemuxer::VideoKind::None },
    };
    for (const auto& [type, kind] : cases) {
        Demux d;
        d.feed(tsPacket(0, true, 0, pat()));
        d.feed(tsPacket(kPmtPid, true, 0, pmt(type)));
        EXPECT_EQ(d.demuxer.videoKind(), kind) << type;
    }
}

}
