// CDHTransformat: one media's converter between bare DHAV frames (packet type 0) and DH interleaved
// frames (type 1). Outgoing frames get their 6-byte interleave header as header part; every frame
// handed out is tagged from its DHAV header (frame-type letter, sequence; time on receiving).
#pragma once

#include "platform/sdk/camerakit/Transformat.h"

namespace vorlo {

enum DhPacketType : int { DH_PACKET_DHAV = 0, DH_PACKET_INTERLEAVED = 1 };

class CDHTransformat final : public Transformat {
public:
    CDHTransformat(int sourceType, int destinationType);

    int input(int mediaIndex, const MemoryPacketRef& packet) override;
    int output(MemoryPacketRef& packet) override;

    // The frame-type letter of a DHAV header (type byte and sub-type), 0 for none.
    static char frameTypeLetter(std::uint8_t typeByte, std::uint8_t subType);

private:
    void tag(MemoryPacket& frame) const;

    int m_source;
    int m_destination;
    MemoryPacketRef m_frame;
    MemoryPacketRef m_header;
};

// Makes CDHTransformat for (0 -> 1) and (1 -> 0); logs and gives none for any other pair.
class DHTransformatFactory final : public TransformatFactory {
public:
    std::unique_ptr<Transformat> create(int sourceType, int destinationType) override;
};

}
