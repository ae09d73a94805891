// StreamSeparator: cuts the bytes of one RTSP TCP connection into output slots (an RTSP message on
// channel -1, or an interleaved packet on its channel). The transport receives into freeSpace(), calls
// separate() with the count, then reads slots 0 to the result - 1.
#pragma once

#include "platform/sdk/camerakit/MemoryPacket.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace vorlo {

class StreamSeparator {
public:
    static constexpr std::size_t kBufferSize = 32768;
    static constexpr int kMaxSlots = 32;

    struct Slot {
        MemoryPacketRef packet;
        int channel { -1 };
        int length { 0 };
    };

    StreamSeparator();
    StreamSeparator(const StreamSeparator&) = delete;
    StreamSeparator& operator=(const StreamSeparator&) = delete;
    virtual ~StreamSeparator() = default;

    std::uint8_t* freeSpace() { return m_buffer.data() + m_receivedLength; }
    std::size_t freeSpaceSize() const { return m_receivedLength < kBufferSize ? kBufferSize - m_receivedLength : 0; }
    // Number of slots filled (0 to 32), or -1 on a stream error.
    virtual int separate(std::size_t received) = 0;
    const Slot& slot(int index) const { return m_slots[static_cast<std::size_t>(index)]; }
    std::size_t receivedLength() const { return m_receivedLength; }
    // Moves the bytes `from` holds but has not cut yet to the end of this one's buffer (as much as fits).
    void adopt(StreamSeparator& from);

    // The length of the RTSP message at `data` (start line, headers, blank line and a body of the
    // first run of digits after "Content-Length"), 0 while it is incomplete, -1 when the bytes do not
    // begin with an RTSP word ("RTSP/" or a method name, any case).
    static long rtspMessageLength(const std::uint8_t* data, std::size_t length);

protected:
    // Drops the previous call's slots.
    void clearSlots();
    void putSlot(MemoryPacketRef packet, int channel, int length);
    // Moves the bytes from `consumed` on to the start of the buffer.
    void keepFrom(std::size_t consumed);

    std::vector<std::uint8_t> m_buffer;
    std::size_t m_receivedLength { 0 };
    std::array<Slot, kMaxSlots> m_slots;
    int m_slotCount { 0 };
};

}
