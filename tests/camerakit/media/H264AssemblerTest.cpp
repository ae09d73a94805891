/*
 * Checks H.264 payload handling at two levels. The assembler tests pass hand-built payload lists
 * straight to H264Assembler and compare the result with the same NAL units written behind start
 * codes. The depacketizer tests feed whole RTP packets through Collector, so that sequence
 * numbers, timestamps and markers decide where a frame ends and whether it survives. The parameter
 * sets at the top serve both as input and as expected output.
 */
#include "platform/sdk/camerakit/media/H264Assembler.h"
#include "platform/sdk/camerakit/media/RtpDepacketizer.h"

#include "tests/camerakit/media/RtpTestSupport.h"

#include <gtest/gtest.h>

namespace vorlo::test {

namespace {

// Parameter sets for 320x240 as an encoder wrote them: constrained baseline and High 4:4:4.
const Bytes kSps = bytes({ 0x67, 0x42, 0xC0, 0x15, 0xD9, 0x01, 0x41, 0xFB, 0x01, 0x6A, 0x0C, 0x0C, 0x0D, 0x4A, 0x00, 0x00,
    0x03, 0x00, 0x02, 0x00, 0x00, 0x03, 0x00, 0x79, 0x1E, 0x2C, 0x5C, 0x90 });
const Bytes kHighSps = bytes({ 0x67, 0xF4, 0x00, 0x0D, 0x90, 0xD9, 0xB2, 0x82, 0x83, 0xF6, 0x02, 0xD4, 0x18, 0x18, 0x19, 0x00,
    0x00, 0x03, 0x00, 0x01, 0x00, 0x00, 0x03, 0x00, 0x3C, 0x8F, 0x14, 0x29, 0x96 });
const Bytes kPps = bytes({ 0x68, 0xCE, 0x3C, 0x80 });
// Expected data uses this four-byte start code before every unit, so an assembler that wrote the
// three-byte form would fail the comparisons.
const Bytes kStart = bytes({ 0, 0, 0, 1 });

Bytes annexB(std::initializer_list<Bytes> units)
{
    Bytes out;
    for (const auto& u : units)
        out = concat({ out, kStart, u });
    return out;
}

// Runs real packets through a depacketizer for payload type 96 and keeps the delivered frames in
// order.
struct Collector {
    std::vector<MediaFrame> frames;
    RtpDepacketizer depacketizer { std::make_unique<H264Assembler>(), MediaKind::Video, 96 };
    Collector()
    {
        // The callback captures this, so a Collector has to stay where it was constructed for as
        // long as packets are fed.
        depacketizer.onFrame = [this](const MediaFrame& f) { frames.push_back(f); };
    }
    void feed(const RtpHeader& h, const Bytes& payload) { depacketizer.input(rtp(h, payload)); }
};

// Hands the payloads over as one frame, bypassing the depacketizer, so sequence gaps and markers
// play no part in the result.
int assemble(H264Assembler& assembler, const std::vector<Bytes>& payloads, AssembledFrame& out)
{
    std::vector<RtpPayloadEntry> entries;
    for (const auto& p : payloads)
        entries.push_back({ p, {}, 0, 1000, false });
    return assembler.assemble(entries, out);
}

}

TEST(H264Sps, ReadsPictureSize)
{
    struct Case {
        Bytes nal;
        int profile;
    };
    // Profile 244 has chroma, bit depth and scaling fields ahead of the picture size that profile
    // 66 lacks, so the second case shows that they are read past correctly.
    for (const auto& c : { Case { kSps, 66 }, Case { kHighSps, 244 } }) {
        auto sps = H264Sps::parse(c.nal);
        ASSERT_TRUE(sps) << c.profile;
        EXPECT_EQ(sps->width, 320);
        EXPECT_EQ(sps->height, 240);
        EXPECT_TRUE(sps->progressive);
        EXPECT_EQ(sps->profile, c.profile);
    }
    // In kSps the height ends inside the eighth byte, so each prefix of 0 to 7 bytes must be
    // refused instead of giving a partial size.
    for (std::size_t cut = 0; cut < 8; ++cut)
        EXPECT_FALSE(H264Sps::parse(std::span(kSps).first(cut))) << cut;
}

TEST(H264Assembler, SingleStapAndFuUnitsGetStartCodes)
{
    H264Assembler assembler;
    const Bytes idr = bytes({ 0x65, 0x88, 0x84, 0x21, 0x43 });
    // 0x78 is NAL type 24 (STAP-A). A 16-bit size stands before each unit, here 28 for the SPS and
    // 4 for the PPS.
    const Bytes stap = concat({ bytes({ 0x78, 0, std::uint8_t(kSps.size()) }), kSps, bytes({ 0, 4 }), kPps });
    // 0x7C is type 28 (FU-A) and 0x85 is the start bit plus type 5. The unit's own header is not
    // sent: it is rebuilt from the top three bits of 0x7C and the type, 0x60 | 5 = 0x65, the first
    // byte of idr. The end fragment has 0x45, the end bit plus type 5.
    const Bytes fuStart = bytes({ 0x7C, 0x85, 0x88, 0x84 });
    const Bytes fuEnd = bytes({ 0x7C, 0x45, 0x21, 0x43 });
    AssembledFrame out;
    ASSERT_EQ(assemble(assembler, { stap, fuStart, fuEnd }, out), RtpPayloadAssembler::kFrame);
    EXPECT_EQ(out.data, annexB({ kSps, kPps, idr }));
    EXPECT_TRUE(out.keyFrame);
    EXPECT_EQ(out.width, 320);
    EXPECT_EQ(out.height, 240);
}

TEST(H264Assembler, KeyFrameWithoutParameterSetsGetsTheConfiguration)
{
    H264Assembler assembler;
    // The configuration goes in front of a key frame that brings no parameter sets, and also
    // supplies its width. The 0x41 slice that follows is type 1, so it must come out unchanged.
    assembler.setCodecConfig(annexB({ kSps, kPps }));
    const Bytes idr = bytes({ 0x65, 0x88, 0x84 });
    const Bytes slice = bytes({ 0x41, 0x9A, 0x02 });
    AssembledFrame key;
    ASSERT_EQ(assemble(assembler, { idr }, key), RtpPayloadAssembler::kFrame);
    EXPECT_EQ(key.data, annexB({ kSps, kPps, idr }));
    EXPECT_EQ(key.width, 320);
    AssembledFrame delta;
    ASSERT_EQ(assemble(assembler, { slice }, delta), RtpPayloadAssembler::kFrame);
    EXPECT_EQ(delta.data, annexB({ slice }));
    EXPECT_FALSE(delta.keyFrame);
}

TEST(H264Assembler, RefusesBrokenPayloads)
{
    struct Case {
        const char* what;
        std::vector<Bytes> payloads;
    };
    // In the cut size field case the first unit (size 2) fits and one byte is left over, too few
    // for another 16-bit size. The types in the last two cases are 25 and 29, which belong to
    // interleaved mode.
    const Case cases[] = {
        { "empty payload", { Bytes {} } },
        { "STAP-A size beyond the packet", { bytes({ 0x78, 0, 9, 0x67, 0x42 }) } },
        { "STAP-A size field cut", { bytes({ 0x78, 0, 2, 0x41, 0x9A, 0 }) } },
        { "STAP-A zero size", { bytes({ 0x78, 0, 0 }) } },
        { "FU-A without its start", { bytes({ 0x7C, 0x05, 0x88 }), bytes({ 0x7C, 0x45, 0x21 }) } },
        { "FU-A start twice", { bytes({ 0x7C, 0x85, 0x88 }), bytes({ 0x7C, 0x85, 0x21 }) } },
        { "FU-A without its end", { bytes({ 0x7C, 0x85, 0x88 }) } },
        { "FU-A header cut", { bytes({ 0x7C, 0x85 }) } },
        { "STAP-B (interleaved mode)", { bytes({ 0x79, 0, 0, 0, 2, 0x41, 0x9A }) } },
        { "FU-B", { bytes({ 0x7D, 0x85, 0, 0, 0x88 }) } },
    };
    for (const auto& c : cases) {
        // A new assembler for each case keeps a half-open fragment from one case out of the next.
        H264Assembler assembler;
        AssembledFrame out;
        EXPECT_EQ(assemble(assembler, c.payloads, out), RtpPayloadAssembler::kBroken) << c.what;
    }
}

TEST(H264Assembler, LoneSeiIsReportedAndJoinedToTheNextFrame)
{
    Collector c;
    const Bytes sei = bytes({ 0x06, 0x05, 0x01, 0x80 });
    const Bytes slice = bytes({ 0x41, 0x9A, 0x02 });
    // The marker closes timestamp 100, but an SEI (type 6) holds no picture, so no frame is
    // delivered. The unit waits for the slice, and the joined frame takes the slice's timestamp,
    // 3700.
    c.feed({ 1, 100, true }, sei);
    EXPECT_TRUE(c.frames.empty());
    c.feed({ 2, 3700, true }, slice);
    ASSERT_EQ(c.frames.size(), 1u);
    EXPECT_EQ(c.frames[0].data, annexB({ sei, slice }));
    EXPECT_EQ(c.frames[0].timestamp, 3700u);
}

TEST(H264Assembler, ScalableVariantKeepsExtensionUnits)
{
    // 0x6E is type 14 and 0x74 is type 20, the SVC prefix and extension units. The plain assembler
    // leaves both out and still succeeds.
    const Bytes prefix = bytes({ 0x6E, 0xC0, 0x80, 0x0F });
    const Bytes extension = bytes({ 0x74, 0xC0, 0x80, 0x0F, 0x22 });
    H264Assembler plain;
    H264Assembler scalable(true);
    AssembledFrame a;
    AssembledFrame b;
    EXPECT_EQ(assemble(plain, { prefix, bytes({ 0x65, 0x88 }), extension }, a), RtpPayloadAssembler::kFrame);
    EXPECT_EQ(a.data, annexB({ bytes({ 0x65, 0x88 }) }));
    EXPECT_EQ(assemble(scalable, { prefix, extension }, b), RtpPayloadAssembler::kFrame);
    EXPECT_EQ(b.data, annexB({ prefix, extension }));
    // No type 5 unit is present here. The key frame shows only in the byte 0xC0 after the NAL
    // header, which has the SVC idr_flag set.
    EXPECT_TRUE(b.keyFrame);
}

TEST(RtpDepacketizer, FramesEndOnMarkerOrOnTheNextTimestamp)
{
    Collector c;
    c.feed({ 10, 0, false }, bytes({ 0x7C, 0x85, 0xAA }));
    c.feed({ 11, 0, true }, bytes({ 0x7C, 0x45, 0xBB }));
    ASSERT_EQ(c.frames.size(), 1u);
    EXPECT_EQ(c.frames[0].type, 'I');
    EXPECT_TRUE(c.frames[0].keyFrame);
    // Without a marker the frame stays open, so the count is still 1 until timestamp 7200 arrives
    // and closes it.
    c.feed({ 12, 3600, false }, bytes({ 0x41, 0x01 }));
    EXPECT_EQ(c.frames.size(), 1u);
    c.feed({ 13, 7200, false }, bytes({ 0x41, 0x02 }));
    ASSERT_EQ(c.frames.size(), 2u);
    EXPECT_EQ(c.frames[1].type, 'P');
    EXPECT_EQ(c.frames[1].timestamp, 3600u);
    // Nothing follows the last packet, so only flush() can deliver its frame.
    c.depacketizer.flush();
    ASSERT_EQ(c.frames.size(), 3u);
    EXPECT_EQ(c.frames[2].data, annexB({ bytes({ 0x41, 0x02 }) }));
}

TEST(RtpDepacketizer, LossDropsTheBrokenFrameOnly)
{
    Collector c;
    c.feed({ 100, 0, false }, bytes({ 0x7C, 0x85, 0xAA }));
    c.feed({ 101, 0, false }, bytes({ 0x7C, 0x05, 0xBB }));
    // 102 is lost; 103 still belongs to the broken frame.
    c.feed({ 103, 0, true }, bytes({ 0x7C, 0x45, 0xCC }));
    EXPECT_TRUE(c.frames.empty());
    // The step from 101 to 103 counts one lost packet, and the frame is counted as dropped once,
    // however many of its packets arrived.
    EXPECT_EQ(c.depacketizer.packetsLost(), 1u);
    EXPECT_EQ(c.depacketizer.framesDropped(), 1u);
    c.feed({ 104, 3600, true }, bytes({ 0x41, 0x01 }));
    ASSERT_EQ(c.frames.size(), 1u);
    EXPECT_EQ(c.frames[0].timestamp, 3600u);
}

TEST(RtpDepacketizer, AfterALossAFrameStartKeepsItsFrame)
{
    Collector c;
    c.feed({ 1, 0, true }, bytes({ 0x41, 0x01 }));
    // 2 (the whole frame at 3600) is lost; 3 starts a new frame with an FU-A start.
    c.feed({ 3, 7200, false }, bytes({ 0x7C, 0x85, 0xAA }));
    c.feed({ 4, 7200, true }, bytes({ 0x7C, 0x45, 0xBB }));
    ASSERT_EQ(c.frames.size(), 2u);
    EXPECT_EQ(c.frames[1].timestamp, 7200u);
    EXPECT_TRUE(c.frames[1].keyFrame);
    // A continuation fragment after a loss cannot start a frame: its frame is dropped.
    c.feed({ 6, 10800, false }, bytes({ 0x7C, 0x05, 0xCC }));
    c.feed({ 7, 10800, true }, bytes({ 0x7C, 0x45, 0xDD }));
    EXPECT_EQ(c.frames.size(), 2u);
    c.feed({ 8, 14400, true }, bytes({ 0x41, 0x03 }));
    EXPECT_EQ(c.frames.size(), 3u);
}

TEST(RtpDepacketizer, ReorderedPacketsDropTheirFrame)
{
    Collector c;
    c.feed({ 20, 0, false }, bytes({ 0x7C, 0x85, 0xAA }));
    // Going from 20 to 22 already breaks the frame. Packet 21 is not sorted back in when it
    // arrives, so only the frame at 3600 comes out.
    c.feed({ 22, 0, true }, bytes({ 0x7C, 0x45, 0xCC }));
    c.feed({ 21, 0, false }, bytes({ 0x7C, 0x05, 0xBB })); // late
    c.feed({ 23, 3600, true }, bytes({ 0x41, 0x01 }));
    ASSERT_EQ(c.frames.size(), 1u);
    EXPECT_EQ(c.frames[0].timestamp, 3600u);
}

TEST(RtpDepacketizer, SequenceWrapsAndSsrcChangeStartsAfresh)
{
    Collector c;
    c.feed({ 65535, 0, true }, bytes({ 0x41, 0x01 }));
    c.feed({ 0, 3600, true }, bytes({ 0x41, 0x02 }));
    EXPECT_EQ(c.frames.size(), 2u);
    EXPECT_EQ(c.depacketizer.packetsLost(), 0u);
    // The jump from sequence 0 to 500 and the timestamp going back to 99 would look like loss
    // within one source. With a new SSRC neither counts.
    RtpHeader other { 500, 99, false, 96, 0x55667788 };
    c.feed(other, bytes({ 0x41, 0x03 }));
    other.sequence = 501;
    other.timestamp = 3699;
    c.feed(other, bytes({ 0x41, 0x04 }));
    // Timestamp 3699 closes the frame at 99, the third one. The last packet has no marker and its
    // frame is still open.
    EXPECT_EQ(c.frames.size(), 3u);
    EXPECT_EQ(c.depacketizer.packetsLost(), 0u);
}

TEST(RtpDepacketizer, IgnoresOtherPayloadTypesAndInvalidPackets)
{
    Collector c;
    // Payload type 97 does not match the 96 the depacketizer was built for, so even a complete
    // slice with a marker yields nothing. The next input has three bytes, fewer than the 12 of a
    // fixed RTP header.
    RtpHeader h { 1, 0, true, 97 };
    c.feed(h, bytes({ 0x41, 0x01 }));
    EXPECT_FALSE(c.depacketizer.input(bytes({ 0x80, 0x60, 0 })));
    EXPECT_TRUE(c.frames.empty());
}

}
