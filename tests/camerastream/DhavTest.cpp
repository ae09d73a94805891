/*
 * Builds DHAV frames with CDHFrame, reads them back through CDHAVStream, and checks the checksum,
 * time and header helpers. makeFrame sets up a fresh builder and build lays out the bytes: a
 * 24-byte header, the extensions, the payload and an 8-byte tail, which is where offsets such as
 * 24, 32 and 40 in the tests come from. Reader collects what the stream's callback reports, with
 * frames and payloads sharing an index. The error tests damage a finished frame, and redo the
 * header sum where a later check has to be the one that catches the damage.
 */
#include "camerastream/CDHAVStream.h"
#include "camerastream/CDHFrame.h"
#include "camerastream/DhavChecksum.h"
#include "camerastream/DhavHeader.h"
#include "camerastream/DhavTime.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <random>
#include <vector>

using namespace vorlo;

namespace {

using Bytes = std::vector<std::uint8_t>;

// The top byte is cast before its shift because a promoted int would overflow into the sign bit
// for values from 0x80 up.
std::uint32_t le32(const std::uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24); }

// The seed fixes the bytes, so a failing case repeats with the same payload on the next run.
Bytes randomPayload(std::size_t size, unsigned seed)
{
    std::mt19937 random(seed);
    Bytes bytes(size);
    for (auto& b : bytes)
        b = static_cast<std::uint8_t>(random());
    return bytes;
}

// The payload has to be in the buffer before write runs, since write gets only the buffer and must
// fill in the payload checksum. headerLength covers the 24 fixed bytes plus the extensions, so it
// is also the payload's offset.
Bytes build(CDHFrame& builder, const Bytes& payload)
{
    int headerLength = 0;
    Bytes frame(builder.prepare(static_cast<std::uint32_t>(payload.size()), headerLength));
    // An empty vector may return a null data pointer, which memcpy must not be given even for zero
    // bytes.
    if (!payload.empty())
        std::memcpy(frame.data() + headerLength, payload.data(), payload.size());
    EXPECT_EQ(builder.write(frame.data()), headerLength);
    return frame;
}

// Width and height are used for 'I' and 'J' only, and subType for 'W' only. The defaults let a
// case name just the letter.
struct Frame {
    char letter;
    std::uint16_t width { 0 };
    std::uint16_t height { 0 };
    std::uint8_t subType { 0 };
};

// Channel 3, 250 ms and the fixed time are the values the reading tests expect back. 'P' and 'B'
// set nothing more, so such a frame carries the 8-byte 0x88 extension alone and its payload starts
// at byte 32.
Bytes makeFrame(const Frame& f, const Bytes& payload, std::uint32_t sequence = 1)
{
    CDHFrame builder;
    builder.setFrameType(f.letter);
    builder.setChannel(3);
    builder.setSequence(sequence);
    builder.setMilliseconds(250);
    builder.setTime(1435667696); // 2015-06-30 12:34:56 UTC
    if (f.letter == 'I' || f.letter == 'J') {
        builder.setCodec(2);
        builder.setFrameStructure(0);
        builder.setVideoSize(f.width, f.height);
        builder.setFrameRate(25);
    } else if (f.letter == 'A') {
        builder.setCodec(14);
        builder.setAudioFormat(1, CDHFrame::sampleRateIndex(8000));
        builder.setAudioTrack(2, 1);
    } else if (f.letter == 'W') {
        builder.setSubType(f.subType);
    }
    return build(builder, payload);
}

// The callback captures this, so a Reader must stay where it was built: a copy would still report
// into the original's vectors.
struct Reader {
    CDHAVStream stream;
    std::vector<DhavFrameInfo> frames;
    std::vector<Bytes> payloads;
    Reader()
    {
        stream.setFrameCallback([this](const DhavFrameInfo& info, const std::uint8_t* frame) {
            frames.push_back(info);
            // The payload is copied during the callback, so the tests do not depend on how long
            // the frame pointer stays valid.
            payloads.emplace_back(frame + info.payloadStart, frame + info.payloadStart + info.payloadLength);
        });
    }
    void feed(const Bytes& bytes) { stream.input(bytes.data(), bytes.size()); }
};

// Byte 23 holds the sum of the 23 bytes before it. It is renewed here so that the reader gets past
// the header sum and fails on the extension length instead.
void setExtensionLength(Bytes& frame, std::uint8_t length)
{
    frame[22] = length;
    frame[23] = DhavChecksum::sum8(frame.data(), 23);
}

}

TEST(DhavChecksum, KnownVectors)
{
    const std::uint8_t five[] = { 1, 2, 3, 4, 5 };
    // Words are little-endian and a short last word is filled with zeros: 0x04030201 + 0x05 =
    // 0x04030206.
    EXPECT_EQ(DhavChecksum::wordSum32(five, 5), 0x04030206u);
    EXPECT_EQ(DhavChecksum::wordSum32(five, 3), 0x030201u);
    EXPECT_EQ(DhavChecksum::wordSum32(five, 0), 0u);
    EXPECT_EQ(DhavChecksum::byteXor(five, 5), 1u ^ 2 ^ 3 ^ 4 ^ 5);
    // A single byte gives 0 and not its own value, unlike the five-byte case above, where the XOR
    // of the bytes is 1.
    EXPECT_EQ(DhavChecksum::byteXor(five, 1), 0u);
    EXPECT_EQ(DhavChecksum::sum8(five, 5), 15);
    const char* digits = "123456789";
    // 0xCBF43926 is the standard check value of CRC-32 for the digits 1 to 9.
    EXPECT_EQ(DhavChecksum::crc32(reinterpret_cast<const std::uint8_t*>(digits), 9), 0xCBF43926u);
    EXPECT_EQ(DhavChecksum::crc32(five, 0), 0u);
    // A checksum kind that is not known gives 0.
    EXPECT_EQ(DhavChecksum::ofKind(7, five, 5), 0u);
}

TEST(DhavChecksum, Crc32MatchesZlib)
{
    // The sizes cover inputs shorter than one word, one that is not a multiple of four, and long
    // buffers. The size doubles as the seed, so each case has its own data.
    for (std::size_t size : { 1u, 2u, 3u, 255u, 4096u, 200000u }) {
        Bytes data = randomPayload(size, static_cast<unsigned>(size));
        // The leading :: selects zlib's function and not the class's own.
        EXPECT_EQ(DhavChecksum::crc32(data.data(), data.size()), ::crc32(0, data.data(), static_cast<uInt>(data.size()))) << size;
    }
}

TEST(DhavTime, PacksAsTheFormatSays)
{
    // The fields run from the top as year since 2000, month, day, hour, minute and second, with
    // the lower five taking 4, 5, 5, 6 and 6 bits. For 2015-06-30 12:34:56 that is 15<<26 | 6<<22
    // | 30<<17 | 12<<12 | 34<<6 | 56 = 0x3DBCC8B8.
    EXPECT_EQ(DhavTime::pack(1435667696), 0x3DBCC8B8u);
    EXPECT_EQ(DhavTime::unpack(0x3DBCC8B8u), 1435667696);
    // The first value is the start of 2000, where the year field is 0. The second is a New Year's
    // midnight and the third falls on a leap day.
    for (std::int64_t t : { 946684800LL, 1767225600LL, 1709210096LL /* 2024-02-29 12:34:56 */ })
        EXPECT_EQ(DhavTime::unpack(DhavTime::pack(t)), t);
}

TEST(DhavBuilder, ExtensionsBySizeAndType)
{
    struct Case {
        const char* name;
        Frame frame;
        std::size_t payload;
        std::uint8_t extensionLength;
        std::vector<std::uint8_t> tags;
    };
    // 0x80 stores width and height divided by 8 in one byte each, so it fits only multiples of 8
    // up to 2040. 1080 / 8 = 135 fits, while 1082 does not divide and 2048 / 8 = 256 is too large.
    // Those sizes take the 8-byte 0x82 instead, which raises the extension length from 16 to 20.
    const Case cases[] = {
        { "720p key frame", { 'I', 1280, 720 }, 100, 16, { 0x81, 0x80, 0x88 } },
        { "1080p key frame", { 'I', 1920, 1080 }, 100, 16, { 0x81, 0x80, 0x88 } },
        { "odd height key frame", { 'I', 1920, 1082 }, 100, 20, { 0x81, 0x82, 0x88 } },
        { "2048 wide key frame", { 'I', 2048, 1536 }, 100, 20, { 0x81, 0x82, 0x88 } },
        { "JPEG picture", { 'J', 640, 480 }, 100, 16, { 0x81, 0x80, 0x88 } },
        { "P frame", { 'P' }, 1000, 8, { 0x88 } },
        { "B frame", { 'B' }, 10, 8, { 0x88 } },
        { "audio", { 'A' }, 320, 16, { 0x83, 0x96, 0x88 } },
        { "assist", { 'W', 0, 0, 6 }, 12, 8, { 0x88 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes frame = makeFrame(c.frame, randomPayload(c.payload, 1));
        EXPECT_EQ(frame[22], c.extensionLength);
        // The total at byte 12 counts the whole frame, tail included: for the 720p case 24 + 16 +
        // 100 + 8 = 148.
        EXPECT_EQ(le32(&frame[12]), 24u + c.extensionLength + c.payload + 8);
        EXPECT_EQ(frame.size(), 24u + c.extensionLength + c.payload + 8);
        std::vector<std::uint8_t> tags;
        // Extensions follow each other without gaps, so the walk needs the right step for each
        // tag: 8 bytes for 0x82 and 0x88, 4 for the other tags used here. A wrong step would read
        // data bytes as tags.
        for (std::size_t at = 24; at < 24u + c.extensionLength; at += (frame[at] == 0x82 || frame[at] == 0x88) ? 8 : 4)
            tags.push_back(frame[at]);
        EXPECT_EQ(tags, c.tags);
        EXPECT_EQ(frame[23], DhavChecksum::sum8(frame.data(), 23));
        // The tail is the word "dhav" followed by the total length once more.
        EXPECT_EQ(std::memcmp(frame.data() + frame.size() - 8, "dhav", 4), 0);
        EXPECT_EQ(le32(frame.data() + frame.size() - 4), frame.size());
        // The 0x88 extension comes last, so it starts 8 bytes before the payload. Its tag is
        // followed by the 32-bit payload sum at +1, and the checksum kind is at +7, where 0 means
        // the word sum.
        std::size_t sumAt = 24u + c.extensionLength - 8;
        EXPECT_EQ(le32(&frame[sumAt + 1]), DhavChecksum::wordSum32(frame.data() + 24 + c.extensionLength, c.payload));
        EXPECT_EQ(frame[sumAt + 7], 0);
    }
}

TEST(DhavBuilder, KnownFieldBytes)
{
    Bytes key = makeFrame({ 'I', 1280, 720 }, Bytes(8, 0));
    EXPECT_EQ(std::memcmp(key.data(), "DHAV", 4), 0);
    EXPECT_EQ(key[4], 0xFD);
    EXPECT_EQ(key[6], 3);
    EXPECT_EQ(le32(&key[16]), 0x3DBCC8B8u);
    EXPECT_EQ(key[20] | (key[21] << 8), 250);
    // After the tag come the frame structure 0, the codec 2 and the frame rate 25, as set in
    // makeFrame.
    const std::uint8_t ext81[] = { 0x81, 0, 2, 25 };
    EXPECT_EQ(std::memcmp(&key[24], ext81, 4), 0);
    // 1280 / 8 = 160 and 720 / 8 = 90.
    const std::uint8_t ext80[] = { 0x80, 0, 160, 90 };
    EXPECT_EQ(std::memcmp(&key[28], ext80, 4), 0);

    Bytes audio = makeFrame({ 'A' }, Bytes(320, 1));
    // 24 + 16 + 320 + 8 = 368.
    EXPECT_EQ(audio.size(), 368u);
    // The last byte is the index of 8000 Hz, which is 2.
    const std::uint8_t ext83[] = { 0x83, 1, 14, 2 };
    EXPECT_EQ(std::memcmp(&audio[24], ext83, 4), 0);
    const std::uint8_t ext96[] = { 0x96, 2, 1, 0 };
    EXPECT_EQ(std::memcmp(&audio[28], ext96, 4), 0);

    EXPECT_EQ(makeFrame({ 'P' }, Bytes(1000, 0)).size(), 1040u);
    // A letter without a frame type gives 0.
    EXPECT_EQ(CDHFrame::typeByte('X'), 0);
    EXPECT_EQ(CDHFrame::sampleRateIndex(44100), 8);
    // A rate that is not in the table falls back to index 2, the one for 8000 Hz.
    EXPECT_EQ(CDHFrame::sampleRateIndex(12345), 2);
}

TEST(DhavReader, RoundTripOfEveryFrameType)
{
    const Frame frames[] = { { 'I', 1280, 720 }, { 'P' }, { 'B' }, { 'J', 1920, 1082 }, { 'A' }, { 'W', 0, 0, 5 } };
    const int kinds[] = { DHAV_KIND_VIDEO, DHAV_KIND_VIDEO, DHAV_KIND_VIDEO, DHAV_KIND_VIDEO, DHAV_KIND_AUDIO, DHAV_KIND_DATA };
    // The reader's subKind is a numbering of its own: -1 for audio, and 7 for the 'W' frame built
    // with subType 5.
    const int subKinds[] = { 0, 1, 2, 8, -1, 7 };
    Reader reader;
    Bytes stream;
    std::vector<Bytes> payloads;
    for (std::size_t i = 0; i < std::size(frames); ++i) {
        // Each payload has its own length and seed, so a payload reported with the wrong frame
        // cannot compare equal.
        payloads.push_back(randomPayload(500 + i * 37, static_cast<unsigned>(i)));
        Bytes frame = makeFrame(frames[i], payloads.back(), static_cast<std::uint32_t>(i + 1));
        stream.insert(stream.end(), frame.begin(), frame.end());
    }
    // The last frame waits for more bytes unless 48 bytes follow its start; a trailing key frame does.
    Bytes tail = makeFrame({ 'I', 1280, 720 }, Bytes(40, 9), 5);
    stream.insert(stream.end(), tail.begin(), tail.end());
    // All frames go in with one call, so the reader has to find each boundary itself.
    reader.feed(stream);
    ASSERT_EQ(reader.frames.size(), std::size(frames) + 1);
    for (std::size_t i = 0; i < std::size(frames); ++i) {
        SCOPED_TRACE(i);
        const auto& info = reader.frames[i];
        EXPECT_EQ(info.error, DHAV_OK);
        EXPECT_EQ(info.kind, kinds[i]);
        EXPECT_EQ(info.subKind, subKinds[i]);
        EXPECT_EQ(info.sequence, i + 1);
        EXPECT_EQ(info.timeSeconds, 1435667696);
        EXPECT_EQ(info.milliseconds, 250);
        EXPECT_EQ(info.channel, 3);
        EXPECT_EQ(reader.payloads[i], payloads[i]);
        EXPECT_TRUE(info.hasChecksum);
    }
    EXPECT_EQ(reader.frames[0].width, 1280);
    EXPECT_EQ(reader.frames[0].height, 720);
    EXPECT_EQ(reader.frames[0].videoCodec, 2);
    EXPECT_TRUE(reader.frames[0].videoCodecKnown);
    EXPECT_EQ(reader.frames[0].frameRate, 25);
    EXPECT_EQ(reader.frames[1].width, 1280) << "a P frame inherits the key frame's size";
    EXPECT_EQ(reader.frames[3].height, 1082);
    EXPECT_EQ(reader.frames[4].audioCodec, 14);
    EXPECT_EQ(reader.frames[4].sampleRate, 8000);
    EXPECT_EQ(reader.frames[4].bitsPerSample, 16);
    EXPECT_EQ(reader.frames[4].audioTrackCount, 2);
    // Nothing may stay buffered once the tail frame has been taken.
    EXPECT_EQ(reader.stream.pendingBytes(), 0u);
}

TEST(DhavReader, GarbageCutsAndShortBuffers)
{
    Bytes frame = makeFrame({ 'P' }, randomPayload(100, 3));
    Reader reader;
    // The "DH" in the garbage begins like a sync word and then breaks off, so a partial match has
    // to be given up without losing the real frame behind it.
    Bytes stream = { 'x', 'D', 'H', 0, 1, 2 };
    stream.insert(stream.end(), frame.begin(), frame.end());
    // The frame is 24 + 8 + 100 + 8 = 140 bytes long. The cut after 50 stream bytes leaves 44 of
    // them here, so the reader must keep this part until the next call.
    reader.feed(Bytes(stream.begin(), stream.begin() + 50));
    EXPECT_TRUE(reader.frames.empty());
    reader.feed(Bytes(stream.begin() + 50, stream.end()));
    ASSERT_EQ(reader.frames.size(), 1u);
    // frameStart counts from the start of the stream across both calls, so it equals the six
    // garbage bytes.
    EXPECT_EQ(reader.frames[0].frameStart, 6u);

    Reader small;
    Bytes tiny = makeFrame({ 'P' }, Bytes(4, 1));
    ASSERT_EQ(tiny.size(), 44u);
    small.feed(tiny);
    EXPECT_TRUE(small.frames.empty()) << "fewer than 48 bytes never start a frame";
    // Four zero bytes bring the 44 up to 48, and the frame already held is then reported.
    small.feed(Bytes(4, 0));
    EXPECT_EQ(small.frames.size(), 1u);
}

TEST(DhavReader, ErrorCodes)
{
    struct Case {
        const char* name;
        std::function<void(Bytes&)> damage;
        int error;
    };
    // The frame is 104 bytes long: payload from byte 32, tail word at 96, trailing length at 100.
    // Byte 6 lies under the header sum and byte 40 under the payload checksum. Changing the kind
    // at byte 31 makes the reader compare a byte XOR with the stored word sum.
    const Case cases[] = {
        { "header sum", [](Bytes& f) { f[6] ^= 1; }, DHAV_ERR_HEADER_SUM },
        { "payload checksum", [](Bytes& f) { f[40] ^= 0xFF; }, DHAV_ERR_CHECKSUM },
        { "trailer word", [](Bytes& f) { f[f.size() - 8] = 'x'; }, DHAV_ERR_LENGTH },
        { "trailer length", [](Bytes& f) { f[f.size() - 4] ^= 1; }, DHAV_ERR_TRAILER_LENGTH },
        { "byte xor kind", [](Bytes& f) { f[24 + 7] = 1; }, DHAV_ERR_CHECKSUM },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes frame = makeFrame({ 'P' }, randomPayload(64, 5));
        c.damage(frame);
        Reader reader;
        reader.feed(frame);
        // A damaged frame is still reported, once, with its error code.
        ASSERT_EQ(reader.frames.size(), 1u);
        EXPECT_EQ(reader.frames[0].error, c.error);
    }
}

TEST(DhavReader, LengthAndExtensionChecksComeBeforeReading)
{
    struct Case {
        const char* name;
        std::function<void(Bytes&)> damage;
    };
    // The header sum is renewed after the total changes. Without that the frame would fail as
    // DHAV_ERR_HEADER_SUM and never reach the length check.
    auto setTotal = [](Bytes& f, std::uint32_t total) {
        f[12] = static_cast<std::uint8_t>(total);
        f[13] = static_cast<std::uint8_t>(total >> 8);
        f[14] = static_cast<std::uint8_t>(total >> 16);
        f[15] = static_cast<std::uint8_t>(total >> 24);
        f[23] = DhavChecksum::sum8(f.data(), 23);
    };
    // An extension length of 200 needs 24 + 200 + 8 = 232 bytes, but the total says 104. The 0x9C
    // case leaves the header sum alone because bytes from 24 on are outside it; its length field
    // asks for far more than the 8-byte area holds.
    const Case cases[] = {
        { "zero total", [&](Bytes& f) { setTotal(f, 0); } },
        { "negative total", [&](Bytes& f) { setTotal(f, 0x80000000u); } },
        { "total above the cap", [&](Bytes& f) { setTotal(f, CDHAVStream::kMaxFrameLength + 1); } },
        { "total shorter than header, extensions and tail", [&](Bytes& f) {
             setExtensionLength(f, 200);
         } },
        { "extension past its area", [&](Bytes& f) {
             f[24] = 0x82; // an 8-byte extension in an 8-byte area that starts 4 bytes early
             setExtensionLength(f, 4);
         } },
        { "0x9C data past its area", [&](Bytes& f) {
             f[24] = 0x9C;
             f[28] = 0xFF;
             f[29] = 0x00;
         } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes frame = makeFrame({ 'P' }, randomPayload(64, 6));
        c.damage(frame);
        Reader reader;
        reader.feed(frame);
        // Only the first report is checked, so further reports from the rest of the damaged bytes
        // do not matter here.
        ASSERT_FALSE(reader.frames.empty());
        EXPECT_EQ(reader.frames[0].error, DHAV_ERR_LENGTH);
        EXPECT_EQ(reader.frames[0].payloadLength, 0u) << "nothing is read from a frame whose sizes do not hold";
    }
}

TEST(DhavReader, StrayTrailerAndLostFrames)
{
    Reader reader;
    Bytes stream = { 'd', 'h', 'a', 'v' };
    // The repeated 11 is no loss, but the step from 11 to 15 is. With the stray trailer and the
    // loss each reported as an entry of their own, four frames give six entries.
    for (std::uint32_t sequence : { 10u, 11u, 11u, 15u }) {
        Bytes frame = makeFrame({ 'P' }, Bytes(60, 2), sequence);
        stream.insert(stream.end(), frame.begin(), frame.end());
    }
    stream.insert(stream.end(), 48, 0);
    reader.feed(stream);
    ASSERT_EQ(reader.frames.size(), 6u);
    EXPECT_EQ(reader.frames[0].error, DHAV_ERR_STRAY_TRAILER);
    EXPECT_EQ(reader.frames[1].error, DHAV_OK);
    EXPECT_EQ(reader.frames[3].error, DHAV_OK);
    EXPECT_EQ(reader.frames[4].error, DHAV_ERR_FRAMES_LOST);
    // The loss entry comes before the frame that revealed it and carries the last missing number,
    // 14 out of 12 to 14.
    EXPECT_EQ(reader.frames[4].sequence, 14u);
    EXPECT_EQ(reader.frames[5].sequence, 15u);
}

TEST(DhavReader, PictureAndTextRecords)
{
    // A record is a four-character code, the CRC-32 and the length of the data, both
    // little-endian, and then the data. A delta of 1 spoils just one of the two fields.
    auto record = [](const char* code, const Bytes& data, std::uint32_t crcDelta, std::uint32_t lengthDelta) {
        Bytes payload(code, code + 4);
        std::uint32_t crc = DhavChecksum::crc32(data.data(), data.size()) + crcDelta;
        std::uint32_t length = static_cast<std::uint32_t>(data.size()) + lengthDelta;
        for (std::uint32_t v : { crc, length })
            for (int i = 0; i < 4; ++i)
                payload.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
        payload.insert(payload.end(), data.begin(), data.end());
        return payload;
    };
    Bytes data = randomPayload(100, 8);
    struct Case {
        const char* name;
        Bytes payload;
        int error;
        int subKind;
    };
    // The code in the record decides the subKind, and a bad CRC or length does not change it. Six
    // bytes cannot hold the 12-byte record header, so that case keeps subKind 0.
    const Case cases[] = {
        { "text", record("TEXT", data, 0, 0), DHAV_OK, 4 },
        { "jpeg", record("JPEG", data, 0, 0), DHAV_OK, 5 },
        { "bmp", record("BMP ", data, 0, 0), DHAV_OK, 6 },
        { "bad crc", record("TEXT", data, 1, 0), DHAV_ERR_RECORD, 4 },
        { "bad length", record("TEXT", data, 0, 1), DHAV_ERR_RECORD, 4 },
        { "short payload", Bytes { 'T', 'E', 'X', 'T', 0, 0 }, DHAV_ERR_RECORD, 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Reader reader;
        Bytes frame = makeFrame({ 'W', 0, 0, 6 }, c.payload);
        // The short payload makes a frame of only 24 + 8 + 6 + 8 = 46 bytes, and the reader takes
        // none below 48, so zeros are added.
        frame.insert(frame.end(), 48, 0);
        reader.feed(frame);
        ASSERT_FALSE(reader.frames.empty());
        EXPECT_EQ(reader.frames[0].error, c.error);
        EXPECT_EQ(reader.frames[0].subKind, c.subKind);
        if (c.error == DHAV_OK) {
            // The reported payload starts after the 12-byte record header.
            EXPECT_EQ(reader.payloads[0], data);
        }
    }
}

TEST(DhavReader, AudioValuesFromTheExtension)
{
    struct Case {
        std::uint8_t codec;
        std::uint8_t rateIndex;
        int reportedCodec;
        int bits;
        int rate;
    };
    // Codec 10 is reported as 22, while the other codecs keep their number. Rate index 10 has no
    // entry and gives a rate of 0.
    const Case cases[] = { { 10, 0, 22, 16, 8000 }, { 7, 9, 7, 8, 48000 }, { 34, 3, 34, 8, 11025 }, { 14, 10, 14, 16, 0 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.codec));
        Bytes frame = makeFrame({ 'A' }, Bytes(40, 0));
        // Bytes 26 and 27 are the codec and the rate index of the 0x83 extension. Neither the
        // header sum nor the payload checksum covers them, so they can be changed without renewing
        // anything.
        frame[26] = c.codec;
        frame[27] = c.rateIndex;
        Reader reader;
        reader.feed(frame);
        ASSERT_EQ(reader.frames.size(), 1u);
        EXPECT_EQ(reader.frames[0].audioCodec, c.reportedCodec);
        EXPECT_EQ(reader.frames[0].bitsPerSample, c.bits);
        EXPECT_EQ(reader.frames[0].sampleRate, c.rate);
    }
}

TEST(DhavHeader, CheckAndAssistSubType)
{
    Bytes frame = makeFrame({ 'W', 0, 0, 9 }, Bytes(20, 0));
    std::size_t payload = 0;
    // The return value is the payload's offset, 24 + 8 = 32, and the payload length comes back
    // through the last argument.
    EXPECT_EQ(DhavHeader::check(frame.data(), frame.size(), payload), 32);
    EXPECT_EQ(payload, 20u);
    // Thirty bytes end inside the extension area, so the check gives 0.
    EXPECT_EQ(DhavHeader::check(frame.data(), 30, payload), 0);
    Bytes other = frame;
    other[0] = 'X';
    EXPECT_EQ(DhavHeader::check(other.data(), other.size(), payload), 0);

    // The capture has to exist before the calls whose messages are checked below.
    test::LogCapture log;
    EXPECT_EQ(DhavHeader::assistSubType(frame.data(), frame.size()), 9);
    Bytes video = makeFrame({ 'P' }, Bytes(4, 0));
    EXPECT_EQ(DhavHeader::assistSubType(video.data(), video.size()), -1);
    EXPECT_TRUE(log.contains("this is not assist frame!\n"));
    EXPECT_EQ(DhavHeader::assistSubType(other.data(), other.size()), -1);
    EXPECT_TRUE(log.contains("this is not DHAV frame! hdr: X, H, A, V\n"));
    EXPECT_EQ(DhavHeader::assistSubType(nullptr, 0), -1);
    EXPECT_TRUE(log.contains("param is error!\n"));
}

TEST(DhavReader, SyncWordsAndKey)
{
    CDHAVStream stream;
    EXPECT_EQ(stream.typeCode(), 8);
    // A sync word is compared with its first character in the top byte: 0x44484156 is "DHAV" and
    // 0x64686176 is "dhav", the tail word.
    EXPECT_TRUE(stream.isSyncWord(0x44484156u));
    EXPECT_TRUE(stream.isSyncWord(0x64686176u));
    EXPECT_FALSE(stream.isSyncWord(0x44484157u));
    const std::uint8_t key[16] = {};
    EXPECT_EQ(stream.setDecryptionKey(1, key, 16), 6) << "no decryption facility";
    EXPECT_TRUE(stream.resync());
}

TEST(DhavReader, EncryptedPayloadIsNotChecksummed)
{
    Bytes frame = makeFrame({ 'A' }, randomPayload(64, 4));
    frame[28] = 0x89; // the 0x96 block becomes "whole payload encrypted", kind 0 -> 1
    frame[29] = 0;
    // In an audio frame the payload starts at 24 + 16 = 40. This change would fail the checksum if
    // it were compared, so DHAV_OK shows that it was skipped.
    frame[40] ^= 0xFF;
    Reader reader;
    reader.feed(frame);
    ASSERT_EQ(reader.frames.size(), 1u);
    EXPECT_EQ(reader.frames[0].encryptKind, 1);
    EXPECT_EQ(reader.frames[0].encryptLength, 64u);
    EXPECT_EQ(reader.frames[0].error, DHAV_OK);
}
