/*
 * Cuts one receive buffer into packet slots: separate walks it from the front, sends a '$' to
 * cutFrameHeader and anything else to cutMessage, and hands the uncut rest to keepFrom. A frame
 * longer than the bytes at hand stays in m_pending with its channel and length, and takeFrameBytes
 * continues it on the following calls before a new item is looked at. Slots are cleared as a call
 * begins to cut, so the caller must take them before the next one.
 */
#include "camerastream/CDHSeparator.h"

#include "platform/sdk/camerakit/KitLog.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace vorlo {

namespace {

constexpr const char* kDHSeparatorModule = "Src/Rtsp/DHSeparator";

// A bounded, printable excerpt of the bytes at a bad cut point.
std::string excerpt(const std::uint8_t* data, std::size_t length)
{
    // The bytes are unsigned, so std::isprint gets no negative value, which it does not accept.
    std::string text;
    for (std::size_t i = 0; i < std::min<std::size_t>(length, 64); ++i)
        text += std::isprint(data[i]) ? static_cast<char>(data[i]) : '.';
    return text;
}

}

CDHSeparator::CDHSeparator()
{
    KIT_LOG(KitLogLevel::Info, kDHSeparatorModule, "CDHSeparator create \n");
}

bool CDHSeparator::takeFrameBytes(std::size_t& at)
{
    std::size_t missing = m_pendingLength - m_pending->length();
    std::size_t present = m_receivedLength - at;
    std::size_t take = std::min(missing, present);
    m_pending->append(m_buffer.data() + at, take);
    at += take;
    if (take < missing)
        return false;
    // Full length reached: the frame gets its slot now, behind its header's slot, which may
    // already have gone out with an earlier call.
    putSlot(std::move(m_pending), m_pendingChannel, static_cast<int>(m_pendingLength));
    m_pending = nullptr;
    return true;
}

bool CDHSeparator::cutFrameHeader(std::size_t& at)
{
    const std::uint8_t* p = m_buffer.data() + at;
    // kMinimumCut guarantees that the six header bytes are present. Big-endian: 00 00 04 10 gives
    // 1040.
    std::uint32_t length = (static_cast<std::uint32_t>(p[2]) << 24) | (static_cast<std::uint32_t>(p[3]) << 16)
        | (static_cast<std::uint32_t>(p[4]) << 8) | p[5];
    if (length < 1 || length > kMaxFrameLength) {
        KIT_LOG(KitLogLevel::Err, kDHSeparatorModule, "invalid DH frame length:%u\n", length);
        return false;
    }
    // Both packets are obtained before any member changes, so a failed allocation leaves no
    // half-begun frame behind.
    auto frame = MemoryPacket::allocate(length);
    if (!frame) {
        KIT_LOG(KitLogLevel::Err, kDHSeparatorModule, "get packet failed, size:%d\n", static_cast<int>(length));
        return false;
    }
    auto header = MemoryPacket::copyOf(p, kHeaderSize);
    if (!header) {
        KIT_LOG(KitLogLevel::Err, kDHSeparatorModule, "get packet failed, size:%d\n", static_cast<int>(kHeaderSize));
        return false;
    }
    m_pending = std::move(frame);
    m_pendingChannel = p[1];
    m_pendingLength = length;
    putSlot(std::move(header), m_pendingChannel, static_cast<int>(kHeaderSize));
    at += kHeaderSize;
    return true;
}

bool CDHSeparator::cutMessage(std::size_t& at, bool& wait)
{
    const std::uint8_t* p = m_buffer.data() + at;
    long length = rtspMessageLength(p, m_receivedLength - at);
    if (length < 0) {
        KIT_LOG(KitLogLevel::Err, kDHSeparatorModule, "stream error, buf:%s \n\n", excerpt(p, m_receivedLength - at).c_str());
        return false;
    }
    if (length == 0) {
        wait = true;
        return true;
    }
    // One byte more than the message holds the closing zero; the slot is still given the length
    // without it.
    auto packet = MemoryPacket::allocate(static_cast<std::size_t>(length) + 1);
    if (!packet) {
        KIT_LOG(KitLogLevel::Err, kDHSeparatorModule, "get packet failed, size:%d\n", static_cast<int>(length + 1));
        return false;
    }
    static constexpr std::uint8_t zero = 0;
    packet->append(p, static_cast<std::size_t>(length));
    packet->append(&zero, 1);
    putSlot(std::move(packet), -1, static_cast<int>(length));
    at += static_cast<std::size_t>(length);
    return true;
}

int CDHSeparator::separate(std::size_t received)
{
    m_receivedLength += received;
    if (m_receivedLength > kBufferSize) {
        KIT_LOG(KitLogLevel::Err, kDHSeparatorModule, "m_recv_len:%d is larger than %d, this: %p\n", static_cast<int>(m_receivedLength),
            static_cast<int>(kBufferSize), static_cast<void*>(this));
        return -1;
    }
    clearSlots();
    std::size_t at = 0;
    while (m_receivedLength - at >= kMinimumCut && m_slotCount < kMaxSlots) {
        if (m_pending) {
            if (!takeFrameBytes(at))
                break;
            continue;
        }
        if (m_buffer[at] == '$') {
            if (!cutFrameHeader(at))
                return -1;
            // When the header took the last slot, the frame waits in m_pending and the next call
            // begins with it.
            if (m_slotCount < kMaxSlots && !takeFrameBytes(at))
                break;
            continue;
        }
        bool wait = false;
        if (!cutMessage(at, wait))
            return -1;
        if (wait)
            break;
    }
    keepFrom(at);
    return m_slotCount;
}

}
