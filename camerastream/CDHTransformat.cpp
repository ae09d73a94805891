/*
 * Holds at most one frame between input and output: input returns 1 when it has stored one, 0 for
 * a bare interleave header and -1 for an empty packet or a failed allocation, and output returns
 * -1 until a frame is there. Going out, input builds the 6-byte prefix that output attaches as
 * header part; coming in, the frame passes on without it. In both directions output runs tag on
 * the frame before returning.
 */
#include "camerastream/CDHTransformat.h"
#include "camerastream/LittleEndian.h"

#include "camerastream/DhavTime.h"
#include "platform/sdk/camerakit/KitLog.h"

namespace vorlo {

namespace {
constexpr const char* kDHTransformatModule = "Src/Rtsp/DHTransformat";

}

CDHTransformat::CDHTransformat(int sourceType, int destinationType)
    : m_source(sourceType)
    , m_destination(destinationType)
{
    KIT_LOG(KitLogLevel::Info, kDHTransformatModule, "CDHTransformat create! src_type:%d >> dst_type:%d\n", sourceType, destinationType);
}

// 0xF1 alone needs the sub-type: 6 and 0 have letters, and other values give None like an unknown
// type byte.
char CDHTransformat::frameTypeLetter(std::uint8_t typeByte, std::uint8_t subType)
{
    switch (typeByte) {
    case 0xF0: return FrameType::Audio;
    case 0xFC: return FrameType::PredictedFrame;
    case 0xFD: return FrameType::KeyFrame;
    case 0xFB: return FrameType::Jpeg;
    case 0xF1: return subType == 6 ? FrameType::Assist : subType == 0 ? FrameType::Metadata : FrameType::None;
    default: return FrameType::None;
    }
}

int CDHTransformat::input(int mediaIndex, const MemoryPacketRef& packet)
{
    if (!packet || packet->length() == 0) {
        KIT_LOG(KitLogLevel::Err, kDHTransformatModule, "frame is invalid\n");
        return -1;
    }
    if (m_frame)
        KIT_LOG(KitLogLevel::Warn, kDHTransformatModule, "frame has't been fetched yet, will be dropped\n");
    if (m_source == DH_PACKET_DHAV) {
        auto header = MemoryPacket::allocate(6);
        if (!header) {
            KIT_LOG(KitLogLevel::Err, kDHTransformatModule, "frame is invalid, Packet Memory is unsufficient\n");
            return -1;
        }
        // Four length bytes, highest first: 70000 is sent as 00 01 11 70. The channel is twice the
        // media index, so index 3 gives 6.
        auto length = static_cast<std::uint32_t>(packet->length());
        const std::uint8_t bytes[6] = { '$', static_cast<std::uint8_t>(mediaIndex * 2), static_cast<std::uint8_t>(length >> 24),
            static_cast<std::uint8_t>(length >> 16), static_cast<std::uint8_t>(length >> 8), static_cast<std::uint8_t>(length) };
        header->append(bytes, 6);
        m_header = std::move(header);
        m_frame = packet;
        return 1;
    }
    // CDHSeparator delivers the 6-byte header as a packet of its own; it holds no media and is
    // passed over.
    if (packet->data()[0] == '$' && packet->length() == 6)
        return 0;
    m_frame = packet;
    return 1;
}

void CDHTransformat::tag(MemoryPacket& frame) const
{
    // Bytes up to 21 are read below, so a frame shorter than the DHAV header goes out untagged.
    if (frame.length() < 24)
        return;
    const std::uint8_t* h = frame.data();
    frame.setFrameType(frameTypeLetter(h[4], h[5]));
    frame.setSequence(le32(h + 8));
    if (m_destination != DH_PACKET_DHAV)
        return;
    std::int64_t seconds = DhavTime::unpack(le32(h + 16));
    std::uint64_t milliseconds = static_cast<std::uint64_t>(h[20] | (h[21] << 8));
    // Finds the latest stamp within or before this second whose low 16 bits equal the header's
    // milliseconds. With second 100 and milliseconds 35000, 100999 - 35000 = 65999 is masked to
    // 65536, and adding 35000 gives 100536.
    std::uint64_t stamp = ((static_cast<std::uint64_t>(seconds) * 1000 + 999 - milliseconds) & ~static_cast<std::uint64_t>(0xFFFF)) + milliseconds;
    frame.setTimeSeconds(seconds);
    frame.setTimeStamp(stamp);
}

int CDHTransformat::output(MemoryPacketRef& packet)
{
    if (!m_frame)
        return -1;
    packet = std::move(m_frame);
    m_frame = nullptr;
    if (m_source == DH_PACKET_DHAV) {
        packet->setHeaderPart(std::move(m_header));
        m_header = nullptr;
    }
    tag(*packet);
    return 0;
}

std::unique_ptr<Transformat> DHTransformatFactory::create(int sourceType, int destinationType)
{
    bool supported = (sourceType == DH_PACKET_DHAV && destinationType == DH_PACKET_INTERLEAVED)
        || (sourceType == DH_PACKET_INTERLEAVED && destinationType == DH_PACKET_DHAV);
    if (!supported) {
        KIT_LOG(KitLogLevel::Err, kDHTransformatModule, "UNSUPPORTED!,src=%d, dst=%d\n", sourceType, destinationType);
        return nullptr;
    }
    KIT_LOG(KitLogLevel::Info, kDHTransformatModule, "create transformat, src=%d, dst=%d\n", sourceType, destinationType);
    return std::make_unique<CDHTransformat>(sourceType, destinationType);
}

}
