// RTP to DHAV conversion: frame completion by marker and by timestamp, the media clock, losses,
// the private time extension, shared payload types, bound checks on hostile packets, and the data
// sink's configuration from a description.
#include "camerastream/CDHAVStream.h"
#include "camerastream/CStreamDecRtp.h"
#include "camerastream/CTransformatRtpRaw.h"
#include "camerastream/DhavTime.h"
#include "camerastream/RtpEncoding.h"
#include "platform/sdk/camerakit/media/H264Assembler.h"
#include "platform/sdk/camerakit/media/JoinedPayloadAssembler.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <optional>

// The packets below are written as designated initializers that name only the fields they change.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

using namespace vorlo;

namespace {

// Describes one RTP packet field by field. The default payload starts with 0x41, an H.264 non-IDR
// slice, and payload type 96 is the one the decoder helper sets up.
struct Rtp {
    std::uint16_t seq { 0 };
    std::uint32_t ts { 0 };
    bool marker { false };
    int pt { 96 };
    std::vector<std::uint8_t> payload { 0x41, 0x9A, 0x01, 0x02 };
    std::vector<std::uint8_t> extension; // words after the 4-byte extension header
    std::uint16_t profile { 0 };
    std::uint32_t ssrc { 0x11223344 };

    MemoryPacketRef packet() const
    {
        // 0x80 is RTP version 2 and 0x10 the extension bit, which is set when either the profile
        // or the extension data is given. The marker shares its byte with the payload type, so pt
        // must stay below 128.
        std::vector<std::uint8_t> b { static_cast<std::uint8_t>(0x80 | (extension.empty() && profile == 0 ? 0 : 0x10)),
            static_cast<std::uint8_t>((marker ? 0x80 : 0) | pt), static_cast<std::uint8_t>(seq >> 8), static_cast<std::uint8_t>(seq),
            static_cast<std::uint8_t>(ts >> 24), static_cast<std::uint8_t>(ts >> 16), static_cast<std::uint8_t>(ts >> 8),
            static_cast<std::uint8_t>(ts), static_cast<std::uint8_t>(ssrc >> 24), static_cast<std::uint8_t>(ssrc >> 16),
            static_cast<std::uint8_t>(ssrc >> 8), static_cast<std::uint8_t>(ssrc) };
        if (!extension.empty() || profile != 0) {
            // RTP counts the extension in 32-bit words, so the data has to be a multiple of 4
            // bytes long: the 4 bytes of the time extension give 1.
            auto words = static_cast<std::uint16_t>(extension.size() / 4);
            b.insert(b.end(), { static_cast<std::uint8_t>(profile >> 8), static_cast<std::uint8_t>(profile),
                                  static_cast<std::uint8_t>(words >> 8), static_cast<std::uint8_t>(words) });
            b.insert(b.end(), extension.begin(), extension.end());
        }
        b.insert(b.end(), payload.begin(), payload.end());
        return MemoryPacket::copyOf(b.data(), b.size());
    }
};

// Builds a decoder that outputs DHAV frames for payload type 96. The assembler may be null, as in
// the H.265 test. The default index 255 is no valid sample rate.
std::unique_ptr<CStreamDecRtp> decoder(int type, std::unique_ptr<RtpPayloadAssembler> assembler, int sampleRateIndex = 255)
{
    auto made = std::make_unique<CStreamDecRtp>(STREAM_PRIVATE_FRAME);
    RtpMediaDescription description;
    description.encodingType = type;
    description.payloadType = 96;
    description.codec = 2;
    description.rateOrAudioCount = 25;
    description.audioPair().sampleRateIndex = static_cast<std::uint8_t>(sampleRateIndex);
    made->setAssembler(std::move(assembler));
    made->SetMediaDescription(description);
    return made;
}

std::unique_ptr<CStreamDecRtp> h264() { return decoder(ENC_H264, std::make_unique<H264Assembler>()); }

// Uses a new reader for each frame, so a jump in frame numbers is not reported as a loss between
// calls. The result is empty if there is no frame or the reader reports none; with several reports
// the last one stays.
std::optional<DhavFrameInfo> readDhav(const MemoryPacketRef& frame)
{
    if (!frame)
        return std::nullopt;
    std::optional<DhavFrameInfo> info;
    CDHAVStream reader;
    reader.setFrameCallback([&](const DhavFrameInfo& read, const std::uint8_t*) { info = read; });
    reader.input(frame->data(), frame->length());
    return info;
}

// Makes an H.264 FU-A fragment: the low five bits of 0x7C are 28. In the header 0x80 marks the
// first fragment, 0x40 the last, and the low five bits are the slice type. So 0x85, 0x05 and 0x45
// are the start, middle and end of an IDR slice.
std::vector<std::uint8_t> fu(std::uint8_t header) { return { 0x7C, header, 0xAA, 0xBB }; }

// A non-IDR slice long enough for a frame the reader takes on its own.
std::vector<std::uint8_t> slice(std::uint8_t mark) { return { 0x41, mark, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14 }; }

}

TEST(RtpToDhav, MarkerCompletesAFrameAnd3600TicksAre40Milliseconds)
{
    auto dec = h264();
    // 0x65 is an IDR slice, so the first frame becomes a key frame with type byte 0xFD, while the
    // default 0x41 gives 0xFC.
    Rtp first { .seq = 1, .ts = 0, .marker = true, .payload = { 0x65, 0x88, 0x01 } };
    ASSERT_EQ(dec->Input(first.packet()), CStreamDec::FRAME_READY);
    EXPECT_EQ(dec->readyState(), CStreamDecRtp::READY_WITH_PACKET);
    auto one = readDhav(dec->Output());
    Rtp second { .seq = 2, .ts = 3600, .marker = true };
    ASSERT_EQ(dec->Input(second.packet()), CStreamDec::FRAME_READY);
    auto two = readDhav(dec->Output());
    ASSERT_TRUE(one && two);
    EXPECT_EQ(one->typeByte, 0xFD);
    EXPECT_EQ(two->typeByte, 0xFC);
    // Video runs on a 90000 Hz clock: 3600 / 90000 s = 40 ms.
    EXPECT_EQ(two->milliseconds - one->milliseconds, 40);
    EXPECT_EQ(two->sequence, one->sequence + 1);
}

TEST(RtpToDhav, WithoutMarkersTheNextTimestampCompletesAndBeginsTheNextFrame)
{
    auto dec = h264();
    EXPECT_EQ(dec->Input(Rtp { .seq = 1, .ts = 0, .payload = slice(1) }.packet()), CStreamDec::TAKEN);
    // The packet with the new timestamp ends the frame before it and is itself the start of the
    // next one. READY_BEFORE_PACKET marks this case, in which the frame that is ready does not
    // contain the packet just given.
    ASSERT_EQ(dec->Input(Rtp { .seq = 2, .ts = 3600, .payload = slice(2) }.packet()), CStreamDec::FRAME_READY);
    EXPECT_EQ(dec->readyState(), CStreamDecRtp::READY_BEFORE_PACKET);
    auto first = dec->Output();
    ASSERT_TRUE(first);
    auto info = readDhav(first);
    ASSERT_TRUE(info);
    const std::uint8_t* payload = first->data() + info->payloadStart;
    auto expected = slice(1);
    // The assembler puts a four-byte start code before each slice.
    expected.insert(expected.begin(), { 0, 0, 0, 1 });
    EXPECT_EQ(std::vector<std::uint8_t>(payload, payload + info->payloadLength), expected);
    ASSERT_EQ(dec->Input(Rtp { .seq = 3, .ts = 7200, .payload = slice(3) }.packet()), CStreamDec::FRAME_READY);
    auto second = dec->Output();
    auto again = readDhav(second);
    ASSERT_TRUE(again);
    // Index 5 skips the start code and the 0x41 byte, which leaves the mark. A 2 here proves that
    // the packet that completed the first frame was kept for the second.
    EXPECT_EQ(second->data()[again->payloadStart + 5], 0x02);
}

TEST(RtpToDhav, AGapInsideAFrameDropsItAndTheSequenceJumps)
{
    auto dec = h264();
    EXPECT_EQ(dec->Input(Rtp { .seq = 100, .ts = 0, .payload = fu(0x85) }.packet()), CStreamDec::TAKEN);
    EXPECT_EQ(dec->Input(Rtp { .seq = 101, .ts = 0, .payload = fu(0x05) }.packet()), CStreamDec::TAKEN);
    // Packet 102 is missing, so the marker on 103 completes nothing. The frame is dropped, yet it
    // uses up number 0, and the next good frame is number 1. A reader can see the loss from that.
    EXPECT_EQ(dec->Input(Rtp { .seq = 103, .ts = 0, .marker = true, .payload = fu(0x45) }.packet()), CStreamDec::TAKEN);
    EXPECT_EQ(dec->frameSequence(), 1u);
    ASSERT_EQ(dec->Input(Rtp { .seq = 104, .ts = 3600, .marker = true }.packet()), CStreamDec::FRAME_READY);
    auto info = readDhav(dec->Output());
    ASSERT_TRUE(info);
    EXPECT_EQ(info->sequence, 1u);
    StreamDecStatistics statistics;
    dec->GetStatistics(statistics);
    EXPECT_EQ(statistics.lostTotal, 2u);
    EXPECT_EQ(statistics.lastSequence, 104);
}

TEST(RtpToDhav, AfterALossAFirstFragmentOfANewTimestampStartsCleanly)
{
    auto dec = h264();
    dec->Input(Rtp { .seq = 10, .ts = 0, .payload = fu(0x85) }.packet());
    // Packet 11 is missing, but this fragment has both the start bit and a new timestamp, so it
    // does not depend on what was lost. The old frame is dropped and this one is built normally.
    EXPECT_EQ(dec->Input(Rtp { .seq = 12, .ts = 3600, .payload = fu(0x85) }.packet()), CStreamDec::TAKEN);
    ASSERT_EQ(dec->Input(Rtp { .seq = 13, .ts = 3600, .marker = true, .payload = fu(0x45) }.packet()), CStreamDec::FRAME_READY);
    auto info = readDhav(dec->Output());
    ASSERT_TRUE(info);
    EXPECT_EQ(info->typeByte, 0xFD);
    EXPECT_EQ(info->sequence, 1u); // the dropped frame left one gap
}

TEST(RtpToDhav, PrivateExtensionGivesTheFrameTime)
{
    auto dec = h264();
    std::uint32_t ntp = 3'600'000'000u;
    // The extension holds one word with the time in seconds since 1900, highest byte first, under
    // profile 0xABAC.
    Rtp packet { .seq = 1, .ts = 0, .marker = true, .extension = { 0xD6, 0x93, 0xA4, 0x00 }, .profile = 0xABAC };
    ASSERT_EQ(ntp, 0xD693A400u);
    ASSERT_EQ(dec->Input(packet.packet()), CStreamDec::FRAME_READY);
    auto info = readDhav(dec->Output());
    ASSERT_TRUE(info);
    // The Unix epoch is 2208988800 s after 1900: 3600000000 - 2208988800 = 1391011200. The value
    // goes through pack and unpack because the frame stores its time in that form.
    EXPECT_EQ(info->timeSeconds, DhavTime::unpack(DhavTime::pack(1'391'011'200)));
}

TEST(RtpToDhav, SharedSequenceNumbersOfAnotherPayloadTypeAreNoGap)
{
    auto dec = h264();
    ASSERT_EQ(dec->Input(Rtp { .seq = 1, .ts = 0, .marker = true }.packet()), CStreamDec::FRAME_READY);
    dec->Output();
    // Payload type 97 takes number 2 from the same sequence. If it were ignored outright, packet 3
    // would look like the first one after a loss.
    dec->Input(Rtp { .seq = 2, .pt = 97 }.packet());
    ASSERT_EQ(dec->Input(Rtp { .seq = 3, .ts = 3600, .marker = true }.packet()), CStreamDec::FRAME_READY);
    dec->Output();
    // The same again inside a fragmented frame: start in packet 4, other type in 5, end in 6. A
    // false gap here would drop the frame.
    dec->Input(Rtp { .seq = 4, .ts = 7200, .payload = fu(0x81) }.packet());
    dec->Input(Rtp { .seq = 5, .pt = 97 }.packet());
    ASSERT_EQ(dec->Input(Rtp { .seq = 6, .ts = 7200, .marker = true, .payload = fu(0x41) }.packet()), CStreamDec::FRAME_READY);
    EXPECT_TRUE(readDhav(dec->Output()));
}

TEST(RtpToDhav, H265OverRtpMakesNoFrames)
{
    test::LogCapture log;
    auto dec = decoder(ENC_H265, nullptr);
    EXPECT_EQ(dec->Input(Rtp { .seq = 1, .ts = 0, .marker = true }.packet()), CStreamDec::FAILED);
    EXPECT_TRUE(log.contains("CRtp2Frame enc_type[11] not right!"));
}

TEST(RtpToDhav, UnknownAudioRateRunsAt8000)
{
    // 255 is no rate index, and the decoder replaces it with 2, so the clock has a usable rate of
    // 8000 Hz.
    auto dec = decoder(ENC_AUDIO, std::make_unique<JoinedPayloadAssembler>(), 255);
    EXPECT_EQ(dec->description().audioPair().sampleRateIndex, 2);
    // 8000 Hz: 160 samples are 20 ms.
    dec->Input(Rtp { .seq = 1, .ts = 0, .marker = true, .pt = 96 }.packet());
    auto one = readDhav(dec->Output());
    dec->Input(Rtp { .seq = 2, .ts = 160, .marker = true, .pt = 96 }.packet());
    auto two = readDhav(dec->Output());
    ASSERT_TRUE(one && two);
    EXPECT_EQ(two->milliseconds - one->milliseconds, 20);
    EXPECT_EQ(one->typeByte, 0xF0);
}

TEST(RtpToDhav, HostileLengthsAreRefusedWithoutReadingPastThePacket)
{
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        int result;
    };
    // Each length asks for more than is there: 15 CSRC entries need 60 bytes and 2 remain, 0xFFFF
    // words are 262140 bytes, the padding claims 255 of a 2-byte payload, and the interleaved
    // length is 256 with 13 bytes behind it. All set the marker, so a packet that was accepted
    // could complete a frame.
    const std::vector<Case> cases = {
        // 15 CSRC entries announced, none present.
        { "csrc", { 0x8F, 0xE0, 0, 1, 0, 0, 0, 0, 0x11, 0x22, 0x33, 0x44, 0x41, 0x01 }, CStreamDec::TAKEN },
        // An extension of 0xFFFF words.
        { "extension", { 0x90, 0xE0, 0, 1, 0, 0, 0, 0, 0x11, 0x22, 0x33, 0x44, 0xAB, 0xAC, 0xFF, 0xFF, 0x41 }, CStreamDec::TAKEN },
        // Padding longer than the payload.
        { "padding", { 0xA0, 0xE0, 0, 1, 0, 0, 0, 0, 0x11, 0x22, 0x33, 0x44, 0x41, 0xFF }, CStreamDec::TAKEN },
        // Twelve bytes: no payload at all.
        { "short", { 0x80, 0xE0, 0, 1, 0, 0, 0, 0, 0x11, 0x22, 0x33, 0x44 }, CStreamDec::FAILED },
        // An interleaved sub-packet whose length runs past the input.
        { "interleaved", { '$', 0, 0x01, 0x00, 0x80, 0xE0, 0, 1, 0, 0, 0, 0, 0x11, 0x22, 0x33, 0x44, 0x41 }, CStreamDec::FAILED },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new decoder for each case keeps one bad packet from affecting the next result.
        auto dec = h264();
        EXPECT_EQ(dec->Input(MemoryPacket::copyOf(c.bytes.data(), c.bytes.size())), c.result);
        EXPECT_FALSE(dec->Output());
    }
}

TEST(RtpToDhav, DataSinkConfiguresEachMediaFromTheDescription)
{
    const std::string sdp = "v=0\r\no=- 1 1 IN IP4 0.0.0.0\r\ns=x\r\nt=0 0\r\n"
                            "m=video 0 RTP/AVP 96\r\na=rtpmap:96 H264/90000\r\n"
                            "m=audio 0 RTP/AVP 8\r\na=rtpmap:8 PCMA/8000\r\n"
                            "m=audio 0 RTP/AVP 97\r\na=rtpmap:97 L16/12000/2\r\n";
    RtpRawTransformatFactory factory;
    // setParameter below reads the description and makes one decoder per media line, in the order
    // of the text.
    auto sink = factory.create(2, 0);
    ASSERT_TRUE(sink);
    ASSERT_EQ(sink->setParameter(0, sdp.data(), static_cast<int>(sdp.size())), 0);
    auto* raw = static_cast<CTransformatRtpRaw*>(sink.get());
    ASSERT_EQ(raw->decoderCount(), 3u);
    EXPECT_EQ(raw->decoder(0)->description().encodingType, ENC_H264);
    // The description names no frame rate, and 25 is used.
    EXPECT_EQ(raw->decoder(0)->description().rateOrAudioCount, 25);
    const auto& pcma = raw->decoder(1)->description();
    EXPECT_EQ(pcma.codec, 14);
    // For audio the same field holds the number of audio media, here 2, and audioIndex counts
    // within these only, so the third media has audio index 1.
    EXPECT_EQ(pcma.rateOrAudioCount, 2);
    EXPECT_EQ(pcma.audioIndex, 0);
    EXPECT_EQ(pcma.audioPair().sampleRateIndex, 1 + 1); // 8000 Hz is index 2
    const auto& l16 = raw->decoder(2)->description();
    EXPECT_EQ(l16.audioIndex, 1);
    // The two channels come from the "/2" at the end of the rtpmap line.
    EXPECT_EQ(l16.audioPair().channels, 2);
    EXPECT_EQ(l16.audioPair().sampleRateIndex, 2); // 12000 Hz is none of the nine
    EXPECT_EQ(l16.channel, 4);
    EXPECT_TRUE(l16.dropAfterLoss);
    RtpTrackInfo track;
    // There are only three tracks, so index 8 is refused.
    EXPECT_EQ(raw->trackInformation(8, track), -1);
    ASSERT_EQ(raw->trackInformation(1, track), 0);
    // For track 1 this is 1 + 0x1234 = 0x1235.
    EXPECT_EQ(track.ssrc, (1u & 0x7C3) + 0x1234);
}

TEST(RtpToDhav, AudioCodecTable)
{
    // Names match in either case, as "pcmu" shows, and L16 and PCM16 share one code. "opus" gives
    // 10, the same code as "pcmu".
    const std::vector<std::pair<std::string, int>> cases = { { "PCMA", 14 }, { "pcmu", 10 }, { "G726-32", 28 }, { "L16", 16 },
        { "PCM16", 16 }, { "G7221", 34 }, { "mpeg4-generic", 26 }, { "opus", 10 } };
    for (const auto& [name, codec] : cases)
        EXPECT_EQ(dhavAudioCodecOf(name), codec) << name;
}
