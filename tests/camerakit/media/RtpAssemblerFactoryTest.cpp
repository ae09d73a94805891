/*
 * Checks the choice of payload assembler from a parsed session description. Each test writes a
 * small SDP text, lets SdpParser read it and passes a media section to RtpAssemblerFactory. The
 * dynamic type of the result and the media kind are compared, as is the empty result for formats
 * without an assembler. The last test shows that H.264 parameter sets from the description reach
 * the assembler before any packet does.
 */
#include "platform/sdk/camerakit/media/RtpAssemblerFactory.h"

#include "platform/sdk/camerakit/media/AacAssembler.h"
#include "platform/sdk/camerakit/media/H264Assembler.h"
#include "platform/sdk/camerakit/media/H265Assembler.h"
#include "platform/sdk/camerakit/media/JoinedPayloadAssembler.h"
#include "platform/sdk/camerakit/media/JpegAssembler.h"
#include "platform/sdk/camerakit/media/Mpeg4VideoAssembler.h"
#include "platform/sdk/camerakit/media/MpegAudioAssembler.h"
#include "platform/sdk/camerakit/media/MpegVideoAssembler.h"
#include "platform/sdk/camerakit/media/SdpParser.h"

#include <gtest/gtest.h>

#include <typeindex>

namespace vorlo::test {

TEST(RtpAssemblerFactory, PicksTheAssemblerByEncodingName)
{
    // std::type_index is used because std::type_info cannot be copied into a table.
    struct Case {
        const char* type;
        const char* rtpmap;
        std::type_index assembler;
        MediaKind kind;
    };
    // Several names share a class, so the kind is checked separately: JPEG is a Picture although
    // its media type is video, and the application stream is Data.
    const Case cases[] = {
        { "video", "H264/90000", typeid(H264Assembler), MediaKind::Video },
        { "video", "H264-SVC/90000", typeid(H264Assembler), MediaKind::Video },
        { "video", "H265/90000", typeid(H265Assembler), MediaKind::Video },
        { "video", "MP4V-ES/90000", typeid(Mpeg4VideoAssembler), MediaKind::Video },
        { "video", "MPEG4/90000", typeid(Mpeg4VideoAssembler), MediaKind::Video },
        { "video", "JPEG/90000", typeid(JpegAssembler), MediaKind::Picture },
        { "video", "MPV/90000", typeid(MpegVideoAssembler), MediaKind::Video },
        { "audio", "MPA/90000", typeid(MpegAudioAssembler), MediaKind::Audio },
        { "audio", "mpeg4-generic/16000/2", typeid(AacAssembler), MediaKind::Audio },
        { "audio", "PCMA/8000", typeid(JoinedPayloadAssembler), MediaKind::Audio },
        { "audio", "PCMU/8000", typeid(JoinedPayloadAssembler), MediaKind::Audio },
        { "audio", "L16/16000/1", typeid(JoinedPayloadAssembler), MediaKind::Audio },
        { "application", "stream-assist-frame/90000", typeid(JoinedPayloadAssembler), MediaKind::Data },
    };
    for (const auto& c : cases) {
        SdpParser sdp;
        // Payload type 96 appears in both the m= line and the rtpmap; that number is what ties the
        // encoding name to the media section.
        ASSERT_TRUE(sdp.parse(std::string("v=0\r\nm=") + c.type + " 0 RTP/AVP 96\r\na=rtpmap:96 " + c.rtpmap + "\r\n"));
        auto assembler = RtpAssemblerFactory::create(*sdp.media(0));
        ASSERT_TRUE(assembler) << c.rtpmap;
        // typeid needs the object itself to give the dynamic type; applied to the pointer it would
        // name only the pointer type.
        auto& made = *assembler;
        EXPECT_EQ(std::type_index(typeid(made)), c.assembler) << c.rtpmap;
        EXPECT_EQ(RtpAssemblerFactory::kindOf(*sdp.media(0)), c.kind) << c.rtpmap;
    }
}

TEST(RtpAssemblerFactory, TransportStreamsAndUnmappedFormatsHaveNoAssembler)
{
    SdpParser sdp;
    // The first section maps its format to MP2T. The second lists format 98 without an rtpmap, so
    // there is no encoding name to choose by.
    ASSERT_TRUE(sdp.parse("v=0\r\nm=video 0 RTP/AVP 33\r\na=rtpmap:33 MP2T/90000\r\nm=video 0 RTP/AVP 98\r\n"));
    EXPECT_FALSE(RtpAssemblerFactory::create(*sdp.media(0)));
    EXPECT_FALSE(RtpAssemblerFactory::depacketizer(*sdp.media(1)));
}

TEST(RtpAssemblerFactory, H264ConfigurationComesFromTheDescription)
{
    SdpParser sdp;
    ASSERT_TRUE(sdp.parse("v=0\r\nm=video 0 RTP/AVP 96\r\na=rtpmap:96 H264/90000\r\n"
                          "a=fmtp:96 sprop-parameter-sets=Z0LAFdkBQfsBagwMDUoAAAMAAgAAAwB5HixckA==,aM48gA==\r\n"));
    auto assembler = RtpAssemblerFactory::create(*sdp.media(0));
    // The factory returns a base pointer, and sps() is reached through the concrete class. A wrong
    // choice gives null and stops the test here.
    auto* h264 = dynamic_cast<H264Assembler*>(assembler.get());
    ASSERT_TRUE(h264);
    // No payload has been assembled yet, so the size can only come from sprop-parameter-sets.
    ASSERT_TRUE(h264->sps());
    EXPECT_EQ(h264->sps()->width, 320);
    EXPECT_EQ(h264->sps()->height, 240);
}

}
