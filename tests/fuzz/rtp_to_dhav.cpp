// Fuzz target: RTP packets (each behind a 2-byte length, optionally interleaved with '$') through
// the RTP-to-DHAV data sink configured for H.264, JPEG, PCMA and AAC media.
#include "camerastream/CTransformatRtpRaw.h"

#include <cstddef>
#include <cstdint>
#include <string>

using namespace vorlo;

namespace {

// The order of the media sections matters: the two-bit index taken from each packet header selects
// 0 for H.264, 1 for JPEG, 2 for PCMA and 3 for AAC.
const std::string kSdp = "v=0\r\no=- 1 1 IN IP4 0.0.0.0\r\ns=f\r\nt=0 0\r\n"
                         "m=video 0 RTP/AVP 96\r\na=rtpmap:96 H264/90000\r\n"
                         "a=fmtp:96 packetization-mode=1;sprop-parameter-sets=Z0IAH5WoFAFuQA==,aM48gA==\r\n"
                         "m=video 0 RTP/AVP 26\r\na=rtpmap:26 JPEG/90000\r\n"
                         "m=audio 0 RTP/AVP 8\r\na=rtpmap:8 PCMA/8000\r\n"
                         "m=audio 0 RTP/AVP 97\r\na=rtpmap:97 MPEG4-GENERIC/48000/2\r\n"
                         "a=fmtp:97 streamtype=5;mode=AAC-hbr;config=1190;sizelength=13;indexlength=3;indexdeltalength=3\r\n";

}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CTransformatRtpRaw sink(0, 2);
    if (sink.setParameter(0, kSdp.data(), static_cast<int>(kSdp.size())) != 0)
        return 0;
    std::size_t at = 0;
    // Each record has a three-byte header, so one or two trailing bytes are ignored.
    while (at + 3 <= size) {
        // Only the low two bits count: '$' (0x24) gives media 0 and 0x26 gives media 2.
        int media = data[at] & 3;
        std::size_t length = static_cast<std::size_t>(data[at + 1] << 8 | data[at + 2]);
        at += 3;
        // The loop condition keeps at within size, so this subtraction cannot wrap.
        if (length > size - at)
            length = size - at;
        auto packet = MemoryPacket::copyOf(data + at, length);
        // Advances before the null check, so that skipping a packet still moves on.
        at += length;
        if (!packet)
            continue;
        sink.input(media, packet);
        MemoryPacketRef frame;
        // Takes every ready frame, releasing each before asking for the next.
        while (sink.output(frame) == 0)
            frame.reset();
    }
    return 0;
}
