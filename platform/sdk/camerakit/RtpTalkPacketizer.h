// RtpTalkPacketizer: turns talk-back audio packets into RTP packets (RFC 3550) behind the 4-byte
// interleave header of an RTSP TCP connection ('$', channel, length). Sequence numbers run on by
// one; the time stamp of a packet counts the samples sent before it for the G.711 codecs (one byte
// per sample and channel), and the kit time since the first packet at the clock rate for others. Sequence,
// time stamp and SSRC start at random values; the first packet carries the marker bit.
//
//     RtpTalkPacketizer packetizer(description, channel);
//     transport->sendFrame(packetizer.packetize(*audio));
#pragma once

#include "platform/sdk/camerakit/MemoryPacket.h"
#include "platform/sdk/camerakit/TalkDescription.h"

#include <cstdint>

namespace vorlo {

class RtpTalkPacketizer {
public:
    static constexpr std::size_t kHeaderSize = 4 + 12;
    // The interleave header's length field limits one RTP packet.
    static constexpr std::size_t kMaxPayload = 0xffff - 12;

    RtpTalkPacketizer(const TalkDescription& description, int channel);
    // Sets the first sequence number, time stamp and SSRC (tests; the defaults are random).
    void setStart(std::uint16_t sequence, std::uint32_t timestamp, std::uint32_t ssrc);

    // One interleaved RTP packet carrying `audio`; none when it is empty or too big.
    MemoryPacketRef packetize(const MemoryPacket& audio);

    std::uint16_t nextSequence() const { return m_sequence; }
    std::uint32_t ssrc() const { return m_ssrc; }

private:
    std::uint32_t timestampOf(std::size_t length);
    bool isSampleCounted() const;

    TalkDescription m_description;
    int m_channel { 0 };
    std::uint16_t m_sequence { 0 };
    std::uint32_t m_start { 0 };
    std::uint32_t m_ssrc { 0 };
    bool m_first { true };
    std::uint64_t m_samplesSent { 0 };
    std::int64_t m_firstMicroseconds { -1 };
};

}
