/*
 * Cuts the bytes collected in m_buffer into interleaved packets and RTSP text messages, each
 * copied into a slot of its own. An incomplete piece ends the loop, and its start goes to
 * keepFrom() so that a later call can finish it. The result is the number of slots, or -1 when the
 * stream cannot be continued.
 */
#include "platform/sdk/camerakit/RtspSeparator.h"

#include "platform/sdk/camerakit/KitLog.h"

namespace vorlo {

namespace {
constexpr const char* kRtspSeparatorModule = "Src/Transport/RtspSeparator";
}

int RtspSeparator::separate(std::size_t received)
{
    m_receivedLength += received;
    if (m_receivedLength > kBufferSize) {
        KIT_LOG(KitLogLevel::Err, kRtspSeparatorModule, "receive length %zu is larger than %zu\n", m_receivedLength, kBufferSize);
        return -1;
    }
    clearSlots();
    std::size_t at = 0;
    // Four bytes suffice to read the marker, channel and length of an interleaved packet.
    while (m_slotCount < kMaxSlots && m_receivedLength - at >= 4) {
        const std::uint8_t* p = m_buffer.data() + at;
        std::size_t left = m_receivedLength - at;
        if (p[0] == '$') {
            // Length bytes 0x01, 0x02 mean 258, so the packet is cut once 262 bytes are there.
            std::size_t length = (static_cast<std::size_t>(p[2]) << 8) | p[3];
            if (left < 4 + length)
                break;
            auto packet = MemoryPacket::copyOf(p + 4, length);
            if (!packet)
                return -1;
            putSlot(std::move(packet), p[1], static_cast<int>(length));
            at += 4 + length;
            continue;
        }
        long length = rtspMessageLength(p, left);
        if (length == 0)
            break;
        if (length < 0) {
            KIT_LOG(KitLogLevel::Err, kRtspSeparatorModule, "stream error at a cut point\n");
            return -1;
        }
        auto packet = MemoryPacket::allocate(static_cast<std::size_t>(length) + 1);
        if (!packet)
            return -1;
        static constexpr std::uint8_t zero = 0;
        packet->append(p, static_cast<std::size_t>(length));
        // The zero ends the text for string functions; the slot's length leaves it out.
        packet->append(&zero, 1);
        putSlot(std::move(packet), -1, static_cast<int>(length));
        at += static_cast<std::size_t>(length);
    }
    keepFrom(at);
    return m_slotCount;
}

}
