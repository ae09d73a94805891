/*
 * Checks RtpPacket parsing against packets written out byte by byte. One packet uses every
 * optional part of the header and is read back field by field. The others have counts or lengths
 * that do not fit the data, or padding that fills the whole payload.
 */
#include "platform/sdk/camerakit/media/RtpPacket.h"

#include "tests/camerakit/media/RtpTestSupport.h"

#include <gtest/gtest.h>

namespace vorlo::test {

TEST(RtpPacket, ReadsEveryHeaderField)
{
    // V=2 P=1 X=1 CC=2, M=1 PT=97, two CSRCs, a one-word extension, 3 payload bytes, 2 padding.
    Bytes packet = bytes({ 0xB2, 0xE1, 0x12, 0x34, 0xDE, 0xAD, 0xBE, 0xEF, 0x01, 0x02, 0x03, 0x04,
        0, 0, 0, 0x0A, 0, 0, 0, 0x0B,
        0xAB, 0xAC, 0x00, 0x01, 0xD6, 0x93, 0xA4, 0x00,
        0x61, 0x62, 0x63, 0x00, 0x02 });
    RtpPacket p;
    ASSERT_TRUE(p.parse(packet));
    EXPECT_EQ(p.version(), 2);
    EXPECT_TRUE(p.padding());
    EXPECT_TRUE(p.marker());
    EXPECT_EQ(p.payloadType(), 97);
    EXPECT_EQ(p.sequence(), 0x1234);
    EXPECT_EQ(p.timestamp(), 0xDEADBEEFu);
    EXPECT_EQ(p.ssrc(), 0x01020304u);
    EXPECT_EQ(p.csrcCount(), 2);
    EXPECT_EQ(p.csrc(1), 0x0Bu);
    // Only indexes 0 and 1 exist here; an index past the CSRC count gives 0.
    EXPECT_EQ(p.csrc(2), 0u);
    EXPECT_EQ(p.extensionProfile(), 0xABAC);
    ASSERT_EQ(p.extensionData().size(), 4u);
    EXPECT_EQ(readBe32(p.extensionData().data()), 3600000000u);
    // 12 fixed bytes, 2 CSRCs of 4, the 4-byte extension header and one 4-byte word make 28.
    EXPECT_EQ(p.headerSize(), 28u);
    // The last byte of the packet is the padding count, and it includes itself.
    EXPECT_EQ(p.paddingSize(), 2);
    EXPECT_EQ(Bytes(p.payload().begin(), p.payload().end()), bytes({ 0x61, 0x62, 0x63 }));
}

TEST(RtpPacket, RefusesLengthsThatDoNotFit)
{
    struct Case {
        const char* what;
        Bytes packet;
    };
    // The cases replace the first byte to set one feature: 0x8F claims 15 CSRCs (60 bytes, where
    // 40 follow), 0x90 an extension and 0xA0 padding.
    const Bytes fixed = bytes({ 0x80, 0x60, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1 });
    const Case cases[] = {
        { "shorter than the fixed header", bytes({ 0x80, 0x60, 0, 1, 0, 0, 0, 1, 0, 0, 0 }) },
        { "version 1", bytes({ 0x40, 0x60, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 9 }) },
        { "CSRC count beyond the end", concat({ bytes({ 0x8F }), Bytes(fixed.begin() + 1, fixed.end()), Bytes(40, 0) }) },
        { "extension header cut", concat({ bytes({ 0x90 }), Bytes(fixed.begin() + 1, fixed.end()), bytes({ 0xAB, 0xAC }) }) },
        { "extension length beyond the end", concat({ bytes({ 0x90 }), Bytes(fixed.begin() + 1, fixed.end()), bytes({ 0xAB, 0xAC, 0xFF, 0xFF, 1, 2, 3, 4 }) }) },
        { "padding count 0", concat({ bytes({ 0xA0 }), Bytes(fixed.begin() + 1, fixed.end()), bytes({ 1, 0 }) }) },
        { "padding larger than the payload", concat({ bytes({ 0xA0 }), Bytes(fixed.begin() + 1, fixed.end()), bytes({ 1, 9 }) }) },
    };
    for (const auto& c : cases) {
        RtpPacket p;
        EXPECT_FALSE(p.parse(c.packet)) << c.what;
        // A refused packet must not expose a payload either.
        EXPECT_TRUE(p.payload().empty()) << c.what;
    }
}

TEST(RtpPacket, PaddingMayTakeTheWholePayload)
{
    // The count 3 covers all three bytes after the header. That is valid and leaves an empty
    // payload, unlike a larger count.
    Bytes packet = bytes({ 0xA0, 0x60, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 3 });
    RtpPacket p;
    ASSERT_TRUE(p.parse(packet));
    EXPECT_TRUE(p.payload().empty());
}

}
