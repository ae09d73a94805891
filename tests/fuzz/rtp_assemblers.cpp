// Fuzzes RTP parsing, every payload assembler behind the depacketizer, and the transport-stream
// demultiplexer. The first byte picks the assembler; the rest is a run of packets, each behind a
// 16-bit length.
#include "platform/sdk/camerakit/media/AacAssembler.h"
#include "platform/sdk/camerakit/media/H264Assembler.h"
#include "platform/sdk/camerakit/media/H265Assembler.h"
#include "platform/sdk/camerakit/media/JoinedPayloadAssembler.h"
#include "platform/sdk/camerakit/media/JpegAssembler.h"
#include "platform/sdk/camerakit/media/Mpeg4VideoAssembler.h"
#include "platform/sdk/camerakit/media/MpegAudioAssembler.h"
#include "platform/sdk/camerakit/media/MpegVideoAssembler.h"
#include "platform/sdk/camerakit/media/RtpDepacketizer.h"
#include "platform/sdk/camerakit/media/RtpPacket.h"
#include "platform/sdk/camerakit/media/TsDemuxer.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

namespace {

// The choice byte is used twice: its remainder by 9 picks the type, and single bits of the same
// byte set options. 0x80 is 128, remainder 2, so it gives H.265 with the DON flag on, while 0x02
// gives the same assembler with it off.
std::unique_ptr<vorlo::RtpPayloadAssembler> assemblerFor(std::uint8_t choice, std::span<const std::uint8_t> config)
{
    std::unique_ptr<vorlo::RtpPayloadAssembler> assembler;
    switch (choice % 9) {
    case 0: assembler = std::make_unique<vorlo::H264Assembler>(); break;
    case 1: assembler = std::make_unique<vorlo::H264Assembler>(true); break;
    case 2: {
        auto h265 = std::make_unique<vorlo::H265Assembler>();
        h265->setDonPresent(choice & 0x80);
        assembler = std::move(h265);
        break;
    }
    case 3: assembler = std::make_unique<vorlo::Mpeg4VideoAssembler>(); break;
    case 4: assembler = std::make_unique<vorlo::JpegAssembler>(); break;
    case 5: assembler = std::make_unique<vorlo::MpegAudioAssembler>(); break;
    case 6: assembler = std::make_unique<vorlo::MpegVideoAssembler>(); break;
    // Values with remainder 7 reach different settings: 0x10 sets an 8-bit CTS delta only, 0x22
    // sets random access only, and 0x07 sets neither.
    case 7: {
        auto aac = std::make_unique<vorlo::AacAssembler>(48000, 2);
        vorlo::AacParameters parameters;
        parameters.ctsDeltaLength = choice & 0x10 ? 8 : 0;
        parameters.randomAccessIndication = choice & 0x20;
        aac->setParameters(parameters);
        assembler = std::move(aac);
        break;
    }
    default: assembler = std::make_unique<vorlo::JoinedPayloadAssembler>(); break;
    }
    // The default case takes remainder 8, so the pointer is set on every path that gets here.
    assembler->setCodecConfig(config);
    return assembler;
}

}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    std::span<const std::uint8_t> input(data + 2, size - 2);
    // The second byte asks for up to 255 configuration bytes; the clamp keeps first() and
    // subspan() within a shorter input, where first() past the end would be undefined behaviour.
    std::size_t configSize = std::min<std::size_t>(data[1], input.size());
    vorlo::RtpDepacketizer depacketizer(assemblerFor(data[0], input.first(configSize)), vorlo::MediaKind::Video);
    std::size_t frames = 0;
    depacketizer.onFrame = [&](const vorlo::MediaFrame& frame) { frames += frame.data.size() > 0; };
    vorlo::TsDemuxer demuxer;
    input = input.subspan(configSize);
    while (input.size() >= 2) {
        // Big-endian length, cut to what follows it: bytes 01 02 ask for 258, but with 10 bytes
        // left the packet is those 10. A zero length still uses up its two bytes, so the loop
        // always ends.
        std::size_t length = std::min<std::size_t>(std::size_t(input[0]) << 8 | input[1], input.size() - 2);
        auto packet = input.subspan(2, length);
        depacketizer.input(packet);
        vorlo::RtpPacket rtp;
        // The payload is cut into whole transport packets, each passed with the RTP marker; a
        // shorter tail is dropped.
        if (rtp.parse(packet))
            for (auto payload = rtp.payload(); payload.size() >= vorlo::TsDemuxer::kPacketSize; payload = payload.subspan(vorlo::TsDemuxer::kPacketSize))
                demuxer.input(payload.first(vorlo::TsDemuxer::kPacketSize), rtp.marker());
        // Drains the demultiplexer after each packet so finished frames don't pile up.
        while (demuxer.takeFrame()) { }
        input = input.subspan(2 + length);
    }
    depacketizer.flush();
    return 0;
}
