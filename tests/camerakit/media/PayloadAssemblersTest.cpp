/*
 * Checks how the payload assemblers turn the RTP payloads of one frame into a stream a decoder can
 * read: payload headers are stripped, fragments joined, and JPEG or ADTS headers written where RTP
 * leaves them out. Most tests call an assembler directly through the assemble helpers and compare
 * bytes, picture size and key frame flag. One AAC test goes through RtpDepacketizer, because what
 * may begin a frame after a loss depends on sequence numbers. The tables of bad input build a new
 * assembler for each case, so no kept state can influence the result.
 */
#include "platform/sdk/camerakit/media/AacAssembler.h"
#include "platform/sdk/camerakit/media/H265Assembler.h"
#include "platform/sdk/camerakit/media/JoinedPayloadAssembler.h"
#include "platform/sdk/camerakit/media/JpegAssembler.h"
#include "platform/sdk/camerakit/media/Mpeg4VideoAssembler.h"
#include "platform/sdk/camerakit/media/MpegAudioAssembler.h"
#include "platform/sdk/camerakit/media/MpegVideoAssembler.h"
#include "platform/sdk/camerakit/media/RtpDepacketizer.h"

#include "tests/camerakit/media/RtpTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace vorlo::test {

namespace {

// Presents the payloads as one frame in list order. Entries are built alike, so only the payload
// bytes can make the result differ.
int assemble(RtpPayloadAssembler& assembler, const std::vector<Bytes>& payloads, AssembledFrame& out)
{
    std::vector<RtpPayloadEntry> entries;
    for (const auto& p : payloads)
        entries.push_back({ p, {}, 0, 90, false });
    return assembler.assemble(entries, out);
}

// For cases where only the result code matters; the assembled frame is discarded.
int assemble(RtpPayloadAssembler& assembler, const std::vector<Bytes>& payloads)
{
    AssembledFrame out;
    return assemble(assembler, payloads, out);
}

// RFC 2435 main header: type-specific 0, 24-bit offset, type, Q, width/8, height/8.
Bytes jpegHeader(std::uint32_t offset, int type, int q, int width8, int height8)
{
    // The shift binds tighter than the mask, so each term picks one byte of the offset, highest
    // first. Sizes are in units of 8 pixels: 40 and 30 mean 320x240.
    return bytes({ 0, int(offset >> 16 & 0xFF), int(offset >> 8 & 0xFF), int(offset & 0xFF), type, q, width8, height8 });
}

bool contains(const Bytes& haystack, const Bytes& needle)
{
    return std::search(haystack.begin(), haystack.end(), needle.begin(), needle.end()) != haystack.end();
}

}

TEST(JpegAssembler, RebuildsAHeaderAroundJoinedFragments)
{
    JpegAssembler assembler;
    AssembledFrame out;
    // The second fragment's offset is 3, the number of scan bytes in the first. Offsets count scan
    // data only, without the 8-byte header.
    ASSERT_EQ(assemble(assembler, { concat({ jpegHeader(0, 1, 50, 40, 30), bytes({ 1, 2, 3 }) }), concat({ jpegHeader(3, 1, 50, 40, 30), bytes({ 4, 5 }) }) }, out),
        RtpPayloadAssembler::kFrame);
    EXPECT_EQ(out.width, 320);
    EXPECT_EQ(out.height, 240);
    EXPECT_TRUE(out.keyFrame);
    // Only five bytes come from the payloads, so a size above 600 shows that the tables a decoder
    // needs were written as well.
    ASSERT_GT(out.data.size(), 600u);
    EXPECT_EQ(Bytes(out.data.begin(), out.data.begin() + 2), bytes({ 0xFF, 0xD8 }));
    EXPECT_EQ(Bytes(out.data.end() - 7, out.data.end()), bytes({ 1, 2, 3, 4, 5, 0xFF, 0xD9 }));
    // SOF0 with 240 x 320 and 4:2:0 luma sampling; Q 50 gives the standard tables.
    EXPECT_TRUE(contains(out.data, bytes({ 0xFF, 0xC0, 0, 17, 8, 0, 240, 1, 64, 3, 1, 0x22, 0 })));
    // Both quantization tables share one DQT segment: 2 length bytes plus twice 1 + 64 make 132.
    // The values 16, 11, 12, 14 are in zigzag order.
    EXPECT_TRUE(contains(out.data, bytes({ 0xFF, 0xDB, 0, 132, 0, 16, 11, 12, 14 })));
    // Type 1 is below 64 and has no restart header, so no DRI segment may appear.
    EXPECT_FALSE(contains(out.data, bytes({ 0xFF, 0xDD })));
}

TEST(JpegAssembler, QualityScalesTheTables)
{
    // Index 0 starts the luma table and index 64 the chroma table. Q 50 leaves the base values
    // alone and Q 25 doubles them, 16 to 32. Q 99 scales by 2 percent, which rounds to 0 and is
    // raised to 1; Q 1 scales by 50, and 800 is limited to 255.
    EXPECT_EQ(JpegAssembler::tablesForQuality(50)[0], 16);
    EXPECT_EQ(JpegAssembler::tablesForQuality(50)[64], 17);
    EXPECT_EQ(JpegAssembler::tablesForQuality(25)[0], 32);
    EXPECT_EQ(JpegAssembler::tablesForQuality(99)[0], 1);
    EXPECT_EQ(JpegAssembler::tablesForQuality(1)[0], 255);
}

TEST(JpegAssembler, TablesInTheStreamAndRestartMarkers)
{
    JpegAssembler assembler;
    // The values 1 to 128 are unlike the standard tables, so finding 1, 2, 3 in the output proves
    // that the tables came from the stream.
    Bytes tables(128);
    for (std::size_t i = 0; i < tables.size(); ++i)
        tables[i] = static_cast<std::uint8_t>(i + 1);
    // After the main header come a restart header with interval 8, a table header announcing 128
    // bytes, the tables and two scan bytes. Type 64 is type 0 with restart markers, hence the luma
    // sampling 0x21 where type 1 gives 0x22.
    Bytes first = concat({ jpegHeader(0, 64, 255, 2, 2), bytes({ 0, 8, 0, 1 }), bytes({ 0, 0, 0, 128 }), tables, bytes({ 9, 9 }) });
    AssembledFrame out;
    ASSERT_EQ(assemble(assembler, { first }, out), RtpPayloadAssembler::kFrame);
    EXPECT_TRUE(contains(out.data, bytes({ 0xFF, 0xDD, 0, 4, 0, 8 })));
    EXPECT_TRUE(contains(out.data, bytes({ 0xFF, 0xDB, 0, 132, 0, 1, 2, 3 })));
    EXPECT_TRUE(contains(out.data, bytes({ 0xFF, 0xC0, 0, 17, 8, 0, 16, 0, 16, 3, 1, 0x21 })));
    // Length 0: the tables of the previous frame with the same Q.
    Bytes again = concat({ jpegHeader(0, 64, 255, 2, 2), bytes({ 0, 8, 0, 1 }), bytes({ 0, 0, 0, 0 }), bytes({ 7 }) });
    AssembledFrame second;
    ASSERT_EQ(assemble(assembler, { again }, second), RtpPayloadAssembler::kFrame);
    EXPECT_TRUE(contains(second.data, bytes({ 0xFF, 0xDB, 0, 132, 0, 1, 2, 3 })));
}

TEST(JpegAssembler, RefusesBadHeaders)
{
    struct Case {
        const char* what;
        std::vector<Bytes> payloads;
    };
    // Each case is meant to break one rule. The gap case has two scan bytes followed by offset 5.
    // Type 65 needs a four-byte restart header and gets one byte. The odd length, 100, is not a
    // whole number of 64-byte tables although enough bytes follow, so the length alone is at
    // fault. The cached case asks for tables that a new assembler cannot have.
    const Case cases[] = {
        { "main header cut", { bytes({ 0, 0, 0, 0, 1, 50 }) } },
        { "first fragment not at 0", { concat({ jpegHeader(4, 1, 50, 2, 2), bytes({ 1 }) }) } },
        { "gap between fragments", { concat({ jpegHeader(0, 1, 50, 2, 2), bytes({ 1, 2 }) }), concat({ jpegHeader(5, 1, 50, 2, 2), bytes({ 3 }) }) } },
        { "zero width", { concat({ jpegHeader(0, 1, 50, 0, 2), bytes({ 1 }) }) } },
        { "unknown type", { concat({ jpegHeader(0, 2, 50, 2, 2), bytes({ 1 }) }) } },
        { "reserved Q", { concat({ jpegHeader(0, 1, 110, 2, 2), bytes({ 1 }) }) } },
        { "Q 0", { concat({ jpegHeader(0, 1, 0, 2, 2), bytes({ 1 }) }) } },
        { "restart header cut", { concat({ jpegHeader(0, 65, 50, 2, 2), bytes({ 0 }) }) } },
        { "table length beyond packet", { concat({ jpegHeader(0, 1, 200, 2, 2), bytes({ 0, 0, 0, 128 }), Bytes(20, 1) }) } },
        { "odd table length", { concat({ jpegHeader(0, 1, 200, 2, 2), bytes({ 0, 0, 0, 100 }), Bytes(120, 1) }) } },
        { "16-bit tables", { concat({ jpegHeader(0, 1, 200, 2, 2), bytes({ 0, 1, 0, 128 }), Bytes(140, 1) }) } },
        { "cached tables never sent", { concat({ jpegHeader(0, 1, 200, 2, 2), bytes({ 0, 0, 0, 0 }), bytes({ 1 }) }) } },
    };
    for (const auto& c : cases) {
        JpegAssembler assembler;
        EXPECT_EQ(assemble(assembler, c.payloads), RtpPayloadAssembler::kBroken) << c.what;
    }
}

TEST(AacAssembler, WritesEachAccessUnitBehindAnAdtsHeader)
{
    AacAssembler assembler(48000, 1);
    // AU-headers-length 32 bits: two headers of 13 + 3 bits, sizes 3 and 2.
    Bytes payload = concat({ bytes({ 0, 32, 0, 3 << 3, 0, 2 << 3 }), bytes({ 0xA1, 0xA2, 0xA3, 0xB1, 0xB2 }) });
    AssembledFrame out;
    ASSERT_EQ(assemble(assembler, { payload }, out), RtpPayloadAssembler::kFrame);
    // LC (profile 1), index 3 (48 kHz), one channel, frame length 10 then 9.
    Bytes first = bytes({ 0xFF, 0xF1, 0x4C, 0x40, 0x01, 0x5F, 0xFC, 0xA1, 0xA2, 0xA3 });
    // Only the sixth byte of the two headers differs. It holds the low three bits of the frame
    // length above five set bits: 10 & 7 = 2 gives 0x5F and 9 & 7 = 1 gives 0x3F. Both lengths
    // include the 7 header bytes.
    Bytes second = bytes({ 0xFF, 0xF1, 0x4C, 0x40, 0x01, 0x3F, 0xFC, 0xB1, 0xB2 });
    EXPECT_EQ(out.data, concat({ first, second }));
}

TEST(AacAssembler, ConfigurationOverridesRateAndChannels)
{
    // The constructor values are deliberately different from the configuration: 8 kHz mono would
    // give the header bytes 0x6C, 0x40 instead of 0x60, 0x80.
    AacAssembler assembler(8000, 1);
    assembler.setCodecConfig(bytes({ 0x14, 0x10 })); // LC, 16 kHz, 2 channels
    AssembledFrame out;
    ASSERT_EQ(assemble(assembler, { bytes({ 0, 16, 0, 1 << 3, 0x5A }) }, out), RtpPayloadAssembler::kFrame);
    EXPECT_EQ(Bytes(out.data.begin(), out.data.begin() + 4), bytes({ 0xFF, 0xF1, 0x60, 0x80 }));
}

TEST(AacAssembler, JoinsAFragmentedAccessUnit)
{
    AacAssembler assembler(44100, 2);
    // Each fragment repeats the same AU header, and its size, 5, is that of the whole unit, not of
    // the part in the packet.
    Bytes header = bytes({ 0, 16, 0, 5 << 3 });
    AssembledFrame out;
    ASSERT_EQ(assemble(assembler, { concat({ header, bytes({ 1, 2, 3 }) }), concat({ header, bytes({ 4, 5 }) }) }, out), RtpPayloadAssembler::kFrame);
    // One ADTS header of 7 bytes and the 5 joined bytes: the fragments must not get a header each.
    ASSERT_EQ(out.data.size(), 12u);
    EXPECT_EQ(Bytes(out.data.end() - 5, out.data.end()), bytes({ 1, 2, 3, 4, 5 }));
    // Only 3 of the announced 5 bytes arrive, so the unit is refused, not delivered short.
    EXPECT_EQ(assemble(assembler, { concat({ header, bytes({ 1, 2, 3 }) }) }), RtpPayloadAssembler::kBroken);
}

TEST(AacAssembler, RefusesBadAuHeaders)
{
    struct Case {
        const char* what;
        Bytes payload;
    };
    // 64 header bits need 8 bytes where 2 follow, and 20 bits leave 4 over after one 16-bit
    // header. The oversized case needs two units, 3 + 9 against 4 bytes, because a single unit
    // larger than its data is a valid fragment.
    const Case cases[] = {
        { "no AU-headers-length", bytes({ 0 }) },
        { "zero header bits", bytes({ 0, 0, 1, 2 }) },
        { "headers beyond the packet", bytes({ 0, 64, 0, 8 }) },
        { "header bits cut inside a header", bytes({ 0, 20, 0, 8, 0, 1 }) },
        { "two units larger than the data", concat({ bytes({ 0, 32, 0, 3 << 3, 0, 9 << 3 }), bytes({ 1, 2, 3, 4 }) }) },
        { "unit of size 0", bytes({ 0, 16, 0, 0, 1 }) },
    };
    for (const auto& c : cases) {
        AacAssembler assembler(48000, 1);
        EXPECT_EQ(assemble(assembler, { c.payload }), RtpPayloadAssembler::kBroken) << c.what;
    }
}

TEST(AacAssembler, AfterALossOnlyWholeUnitsBeginAFrame)
{
    auto aac = std::make_unique<AacAssembler>(48000, 1);
    RtpDepacketizer depacketizer(std::move(aac), MediaKind::Audio);
    std::vector<MediaFrame> frames;
    depacketizer.onFrame = [&](const MediaFrame& f) { frames.push_back(f); };
    Bytes whole = bytes({ 0, 16, 0, 2 << 3, 0xA1, 0xA2 });
    // Announces 4 bytes and carries 2, so packets 5 and 6 would add up to a full unit. An AU
    // header does not say which fragment comes first, so after a loss such a pair cannot be
    // trusted to be complete.
    Bytes fragment = bytes({ 0, 16, 0, 4 << 3, 0xB1, 0xB2 });
    depacketizer.input(rtp({ 1, 0, true }, whole));
    depacketizer.input(rtp({ 3, 1024, true }, whole)); // 2 lost: a whole unit still counts
    depacketizer.input(rtp({ 5, 2048, false }, fragment)); // 4 lost: half a unit does not
    depacketizer.input(rtp({ 6, 2048, true }, fragment));
    depacketizer.input(rtp({ 7, 3072, true }, whole));
    // The frames at 0, 1024 and 3072 remain; the one at 2048 is dropped although both of its
    // packets arrived.
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(frames[1].timestamp, 1024u);
    EXPECT_EQ(frames[2].timestamp, 3072u);
    EXPECT_EQ(frames[2].type, 'A');
    EXPECT_EQ(depacketizer.packetsLost(), 2u);
}

TEST(MpegAudioAssembler, JoinsFragmentsInOffsetOrder)
{
    MpegAudioAssembler assembler;
    AssembledFrame out;
    // The last two bytes of the four-byte header are the offset within the audio frame. The second
    // fragment's offset 2 matches the two bytes already joined.
    ASSERT_EQ(assemble(assembler, { bytes({ 0, 0, 0, 0, 0xFF, 0xFB }), bytes({ 0, 0, 0, 2, 0x90 }) }, out), RtpPayloadAssembler::kFrame);
    EXPECT_EQ(out.data, bytes({ 0xFF, 0xFB, 0x90 }));
    // Offset 3 after a single byte leaves a gap, and a header with no audio behind it is refused
    // too.
    EXPECT_EQ(assemble(assembler, { bytes({ 0, 0, 0, 0, 1 }), bytes({ 0, 0, 0, 3, 2 }) }), RtpPayloadAssembler::kBroken);
    EXPECT_EQ(assemble(assembler, { bytes({ 0, 0, 0, 0 }) }), RtpPayloadAssembler::kBroken);
}

TEST(MpegVideoAssembler, StripsHeadersAndFindsIntraPictures)
{
    MpegVideoAssembler assembler;
    // MPEG-2 header (T set) with S set and picture type I, then a sequence header for 352x288.
    Bytes first = concat({ bytes({ 0x04, 0x00, 0x21, 0x00 }), bytes({ 0, 0, 0, 0 }), bytes({ 0, 0, 1, 0xB3, 0x16, 0x01, 0x20, 0x13 }) });
    AssembledFrame out;
    ASSERT_EQ(assemble(assembler, { first }, out), RtpPayloadAssembler::kFrame);
    EXPECT_TRUE(out.keyFrame);
    // The size is read from the sequence header: the 12-bit fields in 0x16 0x01 0x20 are 0x160 =
    // 352 and 0x120 = 288.
    EXPECT_EQ(out.width, 352);
    EXPECT_EQ(out.height, 288);
    // Of 16 payload bytes the 4-byte main header and the 4-byte MPEG-2 extension are removed.
    EXPECT_EQ(out.data.size(), 8u);
    AssembledFrame delta;
    // Picture type 2 is a P picture, and without the T bit only four header bytes are stripped.
    // The last payload sets T but holds just two of the four extension bytes.
    ASSERT_EQ(assemble(assembler, { bytes({ 0, 0, 0x02, 0, 9 }) }, delta), RtpPayloadAssembler::kFrame);
    EXPECT_FALSE(delta.keyFrame);
    EXPECT_EQ(assemble(assembler, { bytes({ 0x04, 0, 0x01, 0, 0, 0 }) }), RtpPayloadAssembler::kBroken);
}

TEST(Mpeg4VideoAssembler, IntraVopIsAKeyFrame)
{
    Mpeg4VideoAssembler assembler;
    AssembledFrame key;
    // The payloads have no header of their own and are simply joined. The top two bits after the
    // VOP start code 0xB6 give the coding type: 0x10 has 00 for an intra picture, 0x50 has 01 for
    // a predicted one.
    ASSERT_EQ(assemble(assembler, { bytes({ 0, 0, 1, 0xB6, 0x10, 0x22 }), bytes({ 0x33 }) }, key), RtpPayloadAssembler::kFrame);
    EXPECT_TRUE(key.keyFrame);
    EXPECT_EQ(key.data, bytes({ 0, 0, 1, 0xB6, 0x10, 0x22, 0x33 }));
    AssembledFrame delta;
    ASSERT_EQ(assemble(assembler, { bytes({ 0, 0, 1, 0xB6, 0x50, 0x22 }) }, delta), RtpPayloadAssembler::kFrame);
    EXPECT_FALSE(delta.keyFrame);
    EXPECT_EQ(assemble(assembler, { Bytes {} }), RtpPayloadAssembler::kBroken);
}

TEST(H265Assembler, AggregationAndFragmentationUnits)
{
    H265Assembler assembler;
    Bytes vps = bytes({ 0x40, 0x01, 0x0C });
    Bytes idr = bytes({ 0x26, 0x01, 0xAF, 0x05 }); // IDR_W_RADL
    // H.265 NAL headers take two bytes, with the type in bits 1 to 6 of the first: 0x60 is type 48
    // (aggregation) and 0x62 type 49 (fragmentation). Each aggregated unit follows a 16-bit size.
    Bytes ap = concat({ bytes({ 0x60, 0x01, 0, 3 }), vps, bytes({ 0, 2, 0x42, 0x01 }) });
    // 0x93 is the start bit plus type 19 and 0x53 the end bit plus type 19. The rebuilt first
    // header byte is 19 << 1 = 0x26, as in idr.
    Bytes fuStart = bytes({ 0x62, 0x01, 0x93, 0xAF });
    Bytes fuEnd = bytes({ 0x62, 0x01, 0x53, 0x05 });
    AssembledFrame out;
    ASSERT_EQ(assemble(assembler, { ap, fuStart, fuEnd }, out), RtpPayloadAssembler::kFrame);
    EXPECT_EQ(out.data, concat({ bytes({ 0, 0, 0, 1 }), vps, bytes({ 0, 0, 0, 1, 0x42, 0x01 }), bytes({ 0, 0, 0, 1 }), idr }));
    EXPECT_TRUE(out.keyFrame);
}

TEST(H265Assembler, RefusesBrokenPayloads)
{
    struct Case {
        const char* what;
        std::vector<Bytes> payloads;
    };
    // The first payload is a bare NAL header with nothing behind it. An aggregated unit of one
    // byte cannot even hold its two-byte header, and 0x64 is type 50 (PACI).
    const Case cases[] = {
        { "payload shorter than a header", { bytes({ 0x26, 0x01 }) } },
        { "aggregated size beyond the packet", { bytes({ 0x60, 0x01, 0, 9, 0x40, 0x01 }) } },
        { "aggregated unit of one byte", { bytes({ 0x60, 0x01, 0, 1, 0x40 }) } },
        { "fragment without its start", { bytes({ 0x62, 0x01, 0x53, 0x05 }) } },
        { "fragment without its end", { bytes({ 0x62, 0x01, 0x93, 0xAF }) } },
        { "PACI", { bytes({ 0x64, 0x01, 0, 0, 0 }) } },
    };
    for (const auto& c : cases) {
        H265Assembler assembler;
        EXPECT_EQ(assemble(assembler, c.payloads), RtpPayloadAssembler::kBroken) << c.what;
    }
}

TEST(H265Assembler, DecodingOrderNumbersAreSkipped)
{
    H265Assembler assembler;
    assembler.setDonPresent(true);
    // With the numbers present, two bytes (0x0007) stand before the first size and one byte (0x01)
    // before the second. A fragmented unit has its two bytes only in the start fragment, so fuEnd
    // carries none.
    Bytes ap = bytes({ 0x60, 0x01, 0x00, 0x07, 0, 3, 0x40, 0x01, 0x0C, 0x01, 0, 2, 0x42, 0x01 });
    Bytes fuStart = bytes({ 0x62, 0x01, 0x93, 0x00, 0x08, 0xAF });
    Bytes fuEnd = bytes({ 0x62, 0x01, 0x53, 0x05 });
    AssembledFrame out;
    ASSERT_EQ(assemble(assembler, { ap, fuStart, fuEnd }, out), RtpPayloadAssembler::kFrame);
    EXPECT_EQ(out.data, bytes({ 0, 0, 0, 1, 0x40, 0x01, 0x0C, 0, 0, 0, 1, 0x42, 0x01, 0, 0, 0, 1, 0x26, 0x01, 0xAF, 0x05 }));
}

TEST(JoinedPayloadAssembler, JoinsSamplePayloads)
{
    JoinedPayloadAssembler assembler;
    AssembledFrame out;
    // Samples have no payload header, so every byte is kept, and an empty payload is refused.
    ASSERT_EQ(assemble(assembler, { bytes({ 0xD5, 0xD5 }), bytes({ 0x55 }) }, out), RtpPayloadAssembler::kFrame);
    EXPECT_EQ(out.data, bytes({ 0xD5, 0xD5, 0x55 }));
    EXPECT_EQ(assemble(assembler, { Bytes {} }), RtpPayloadAssembler::kBroken);
}

}
