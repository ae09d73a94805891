/*
 * Strips the four-byte header from each payload and joins the audio bytes, refusing a frame whose
 * fragment offsets leave a gap.
 */
#include "platform/sdk/camerakit/media/MpegAudioAssembler.h"

#include "platform/sdk/camerakit/media/RtpPacket.h"

namespace vorlo {

int MpegAudioAssembler::assemble(std::span<const RtpPayloadEntry> entries, AssembledFrame& out)
{
    constexpr std::size_t kHeaderSize = 4;
    std::size_t expected = 0;
    for (const auto& entry : entries) {
        auto payload = entry.payload;
        // The first offset must be 0, and after 1000 audio bytes the next must be 1000. The modulo
        // follows the 16-bit field when it wraps.
        if (payload.size() <= kHeaderSize || readBe16(payload.data() + 2) != expected % 65536)
            return kBroken;
        out.data.insert(out.data.end(), payload.begin() + kHeaderSize, payload.end());
        expected += payload.size() - kHeaderSize;
    }
    if (out.data.empty())
        return kBroken;
    out.timestamp = entries.front().timestamp;
    return kFrame;
}

}
