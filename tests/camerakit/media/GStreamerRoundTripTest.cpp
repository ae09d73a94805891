// Reference streams from GStreamer's encoders and payloaders are reassembled by the camera kit,
// and GStreamer's parsers and decoders must then decode every frame.
#include "platform/sdk/camerakit/media/RtpAssemblerFactory.h"
#include "platform/sdk/camerakit/media/RtpPacket.h"
#include "platform/sdk/camerakit/media/SdpParser.h"
#include "platform/sdk/camerakit/media/TsDemuxer.h"

#include "tests/camerakit/media/RtpTestSupport.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace vorlo::test {

namespace {

// Pairs one GStreamer encoder and payloader with the SDP section that describes its packets and
// with the parser and decoder that must accept the reassembled stream.
struct RoundTrip {
    const char* name;
    // Elements this case needs; the test is skipped when one of them is not installed.
    std::vector<const char*> elements;
    std::string source; // up to the payloader, without the sink
    std::string media; // the SDP media section that describes it
    std::string decoder; // from the parsed file to the decoder
    // Compared for video only, which is why the audio case can leave it at 0.
    std::size_t frames; // frames the source makes
    bool video;
};

// The video cases set small packet sizes of 400 to 600 bytes, so that larger frames are split over
// several packets and have to be put together again.
const RoundTrip kCases[] = {
    { "H264", { "x264enc", "rtph264pay", "h264parse", "avdec_h264" },
        "videotestsrc num-buffers=30 ! video/x-raw,width=320,height=240 ! x264enc key-int-max=10 ! rtph264pay mtu=500",
        "m=video 0 RTP/AVP 96\r\na=rtpmap:96 H264/90000\r\n", "h264parse ! avdec_h264", 30, true },
    { "H265", { "x265enc", "rtph265pay", "h265parse", "avdec_h265" },
        "videotestsrc num-buffers=20 ! video/x-raw,width=320,height=240 ! x265enc ! rtph265pay mtu=400",
        "m=video 0 RTP/AVP 96\r\na=rtpmap:96 H265/90000\r\n", "h265parse ! avdec_h265", 20, true },
    { "JPEG", { "jpegenc", "rtpjpegpay", "jpegparse", "jpegdec" },
        "videotestsrc num-buffers=10 ! video/x-raw,width=320,height=240,format=I420 ! jpegenc ! rtpjpegpay mtu=600",
        "m=video 0 RTP/AVP 26\r\na=rtpmap:26 JPEG/90000\r\n", "jpegparse ! jpegdec", 10, true },
    { "MPEG4", { "avenc_mpeg4", "rtpmp4vpay", "mpeg4videoparse", "avdec_mpeg4" },
        "videotestsrc num-buffers=20 ! video/x-raw,width=320,height=240 ! avenc_mpeg4 ! rtpmp4vpay mtu=500",
        // The VOL header travels only in the description, as rtpmp4vpay announces it.
        "m=video 0 RTP/AVP 96\r\na=rtpmap:96 MP4V-ES/90000\r\n"
        "a=fmtp:96 profile-level-id=1;config=000001b001000001b58913000001000000012000c48d8ffffd0a041e1463000001b24c61766335392e33372e313030\r\n", "mpeg4videoparse ! avdec_mpeg4", 20, true },
    { "AAC", { "avenc_aac", "rtpmp4gpay", "aacparse", "avdec_aac" },
        "audiotestsrc num-buffers=20 ! audio/x-raw,rate=48000,channels=1 ! avenc_aac ! rtpmp4gpay",
        "m=audio 0 RTP/AVP 96\r\na=rtpmap:96 MPEG4-GENERIC/48000/1\r\n"
        "a=fmtp:96 streamtype=5;profile-level-id=1;mode=AAC-hbr;sizelength=13;indexlength=3;indexdeltalength=3;config=1188\r\n",
        "aacparse ! avdec_aac", 0, false },
};

std::filesystem::path makeFolder(const std::filesystem::path& root, const std::string& name)
{
    auto folder = root / name;
    std::filesystem::create_directories(folder);
    return folder;
}

// Lets GStreamer decode the file and write each decoded buffer to a numbered file of its own, so
// the number of files is the number of buffers. A pipeline that fails counts as 0 decoded buffers.
// The output folder must exist already, which is why callers pass it through makeFolder().
std::size_t decodedBuffers(const std::filesystem::path& file, const std::string& decoder, const std::filesystem::path& out)
{
    if (!runPipeline("filesrc location=" + file.string() + " ! " + decoder + " ! multifilesink location=" + (out / "%05d").string()))
        return 0;
    return readFilesInOrder(out).size();
}

}

class GStreamerRoundTrip : public ::testing::TestWithParam<RoundTrip> { };

TEST_P(GStreamerRoundTrip, EveryFrameDecodes)
{
    const RoundTrip& c = GetParam();
    std::vector<const char*> elements = c.elements;
    // These two are not part of any case's own list, but the pipelines below use them for every
    // codec.
    elements.push_back("multifilesink");
    elements.push_back("rtpstreampay");
    // An empty list asks for the launcher alone, so that its absence is reported as such and not
    // as a missing element.
    if (!gstreamerHas({}) )
        GTEST_SKIP() << "gst-launch-1.0 is not installed";
    for (const char* element : elements)
        if (!gstreamerHas({ element }))
            GTEST_SKIP() << element << " is not installed";
    TestEnvironment env;
    auto packets = env.root() / "packets.rtp";
    // A file has no packet boundaries, so rtpstreampay puts a length in front of each RTP packet.
    // readFramedPackets() relies on it to get the single packets back.
    ASSERT_TRUE(runPipeline(c.source + " ! rtpstreampay ! filesink location=" + packets.string()));

    SdpParser sdp;
    // The session lines are the same for each case; the media section appended to them decides
    // which depacketizer the factory returns.
    ASSERT_TRUE(sdp.parse("v=0\r\no=- 0 0 IN IP4 127.0.0.1\r\ns=test\r\n" + c.media));
    auto depacketizer = RtpAssemblerFactory::depacketizer(*sdp.media(0));
    ASSERT_TRUE(depacketizer);
    std::vector<MediaFrame> frames;
    // Frames are copied into the vector, since they are examined and joined only after all packets
    // have gone in.
    depacketizer->onFrame = [&](const MediaFrame& f) { frames.push_back(f); };
    for (const auto& packet : readFramedPackets(packets))
        ASSERT_TRUE(depacketizer->input(packet));
    // Ends the stream, so that a last frame still being assembled is delivered before anything is
    // counted.
    depacketizer->flush();
    EXPECT_EQ(depacketizer->packetsLost(), 0u);
    EXPECT_EQ(depacketizer->framesDropped(), 0u);

    Bytes stream;
    // The frames are joined without separators or lengths. The parser must find each frame from
    // the data alone, so this also checks that start codes or headers were put in place.
    for (const auto& f : frames)
        stream.insert(stream.end(), f.data.begin(), f.data.end());
    auto file = env.root() / "stream.bin";
    writeFile(file, stream);
    std::size_t decoded = decodedBuffers(file, c.decoder, makeFolder(env.root(), "decoded"));
    if (c.video) {
        // This has to be an ASSERT: with no frames at all, the front() calls below would be
        // undefined.
        ASSERT_EQ(frames.size(), c.frames);
        EXPECT_TRUE(frames.front().keyFrame);
        EXPECT_EQ(frames.front().width, 320);
        EXPECT_EQ(frames.front().height, 240);
        EXPECT_EQ(decoded, c.frames);
    } else {
        ASSERT_FALSE(frames.empty());
        EXPECT_EQ(frames.front().type, 'A');
        // The number of audio frames is not fixed in advance, so the decoder is measured against
        // the frames that were assembled and may return one buffer fewer.
        EXPECT_GE(decoded, frames.size() - 1);
    }
}

// Uses the codec name in place of an index, so a failure reads as EveryFrameDecodes/H264. Names
// must be unique and may not contain spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(Encoders, GStreamerRoundTrip, ::testing::ValuesIn(kCases),
    [](const ::testing::TestParamInfo<RoundTrip>& info) { return std::string(info.param.name); });

TEST(GStreamerRoundTrip, TransportStreamDemuxesToDecodableVideo)
{
    if (!gstreamerHas({ "x264enc", "mpegtsmux", "rtpmp2tpay", "h264parse", "avdec_h264", "multifilesink", "rtpstreampay" }))
        GTEST_SKIP() << "GStreamer elements missing";
    TestEnvironment env;
    auto packets = env.root() / "packets.rtp";
    ASSERT_TRUE(runPipeline("videotestsrc num-buffers=30 ! video/x-raw,width=320,height=240 ! x264enc ! mpegtsmux ! rtpmp2tpay ! rtpstreampay ! filesink location="
        + packets.string()));
    TsDemuxer demuxer;
    std::vector<MediaFrame> frames;
    auto files = readFramedPackets(packets);
    for (std::size_t i = 0; i < files.size(); ++i) {
        RtpPacket packet;
        ASSERT_TRUE(packet.parse(files[i]));
        auto payload = packet.payload();
        // An RTP payload has to hold whole transport stream packets, because the loop below cuts
        // it in fixed steps. A payload of 1316 bytes, for example, gives seven packets of 188.
        ASSERT_EQ(payload.size() % TsDemuxer::kPacketSize, 0u);
        for (std::size_t at = 0; at < payload.size(); at += TsDemuxer::kPacketSize) {
            // True only for the final transport packet of the final RTP packet. No later data
            // follows to mark the end of the last frame, so the demuxer is told that the input
            // ends here.
            bool last = i + 1 == files.size() && at + TsDemuxer::kPacketSize == payload.size();
            ASSERT_GE(demuxer.input(payload.subspan(at, TsDemuxer::kPacketSize), last), 0);
            // Finished frames are collected after every packet, in a loop because one input may
            // complete more than one.
            while (auto frame = demuxer.takeFrame())
                frames.push_back(std::move(*frame));
        }
    }
    EXPECT_EQ(demuxer.videoKind(), TsDemuxer::VideoKind::H264);
    ASSERT_EQ(frames.size(), 30u);
    EXPECT_EQ(frames.front().type, 'I');
    // Every packet of the recording is fed in order, so a counted discontinuity would mean the
    // demuxer misread the counters.
    EXPECT_EQ(demuxer.discontinuities(), 0u);
    Bytes stream;
    for (const auto& f : frames)
        stream.insert(stream.end(), f.data.begin(), f.data.end());
    auto file = env.root() / "stream.h264";
    writeFile(file, stream);
    // Decoding all 30 shows that the frames are complete and not merely counted correctly.
    EXPECT_EQ(decodedBuffers(file, "h264parse ! avdec_h264", makeFolder(env.root(), "decoded")), 30u);
}

}
