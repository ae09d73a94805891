#include "platform/sdk/camerakit/media/MpegVideoAssembler.h"

#include "platform/sdk/camerakit/media/RtpPacket.h"

namespace vorlo {

namespace {
constexpr int kIntraPicture = 1;
}

void MpegVideoAssembler::readSequenceHeader(std::span<const std::uint8_t> bytes)
{
    for (std::size_t i = 0; i + 7 <= bytes.size(); ++i) {
        if (bytes[i] == 0 && bytes[i + 1] == 0 && bytes[i + 2] == 1 && bytes[i + 3] == 0xB3) {
            // Width and height are 12 bits each: 2D0240 gives 720 by 576.
            std::uint32_t size = readBe24(bytes.data() + i + 4);
            m_width = static_cast<int>(size >> 12);
            m_height = static_cast<int>(size & 0xFFF);
            return;
        }
    }
}

int MpegVideoAssembler::assemble(std::span<const RtpPayloadEntry> entries, AssembledFrame& out)
{
    for (const auto& entry : entries) {
        auto payload = entry.payload;
        if (payload.size() < 4)
            return kBroken;
        // The T bit announces the four-byte MPEG-2 extension, so 8 bytes are removed instead of 4.
        bool mpeg2 = payload[0] & 0x04;
        std::size_t header = mpeg2 ? 8 : 4;
        if (payload.size() <= header)
            return kBroken;
        if ((payload[2] & 0x07) == kIntraPicture)
            out.keyFrame = true;
        if (payload[2] & 0x20) // S: a sequence header is in this payload
            readSequenceHeader(payload.subspan(header));
        out.data.insert(out.data.end(), payload.begin() + static_cast<std::ptrdiff_t>(header), payload.end());
    }
    if (out.data.empty())
        return kBroken;
    out.timestamp = entries.front().timestamp;
    out.width = m_width;
    out.height = m_height;
    return kFrame;
}

}
