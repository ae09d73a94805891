// CDHSeparator: cuts the byte stream of an RTSP TCP connection under DH packetization into RTSP
// messages (channel -1) and DH interleaved frames ('$', channel, 32-bit big-endian length), each
// frame as two slots: its 6-byte header and the frame, gathered in its own packet across reads.
#pragma once

#include "platform/sdk/camerakit/StreamSeparator.h"

namespace vorlo {

class CDHSeparator final : public StreamSeparator {
public:
    static constexpr std::size_t kHeaderSize = 6;
    // Fewer unprocessed bytes than this always wait for the next read.
    static constexpr std::size_t kMinimumCut = 13;
    // A DH frame longer than this is a stream error; a peer's length is never allocated as given.
    static constexpr std::uint32_t kMaxFrameLength = 8u << 20;

    CDHSeparator();
    int separate(std::size_t received) override;

    bool hasPendingFrame() const { return m_pending != nullptr; }

private:
    // Appends what is present of the pending frame; true when the frame is complete (and slotted).
    bool takeFrameBytes(std::size_t& at);
    bool cutFrameHeader(std::size_t& at);
    bool cutMessage(std::size_t& at, bool& wait);

    MemoryPacketRef m_pending;
    int m_pendingChannel { 0 };
    std::uint32_t m_pendingLength { 0 };
};

}
