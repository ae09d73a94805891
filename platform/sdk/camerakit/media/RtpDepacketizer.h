// RtpDepacketizer: collects the RTP packets of one stream into frames (by timestamp and marker
// bit), hands each frame to its payload assembler and gives out the finished frames. A sequence
// gap, a late packet or an SSRC change drops the unit it broke; the next frame starts clean.
//
//     RtpDepacketizer video(std::make_unique<H264Assembler>(), MediaKind::Video, 96);
//     video.onFrame = [](const MediaFrame& frame) { decode(frame); };
//     video.input(packetBytes);
#pragma once

#include "platform/sdk/camerakit/media/MediaFrame.h"
#include "platform/sdk/camerakit/media/RtpPayloadAssembler.h"

#include <functional>
#include <memory>
#include <optional>

namespace vorlo {

class RtpPacket;

enum class MediaKind { Video, Picture, Audio, Data };

class RtpDepacketizer {
public:
    // `payloadType` -1 takes every payload type.
    RtpDepacketizer(std::unique_ptr<RtpPayloadAssembler> assembler, MediaKind kind, int payloadType = -1);
    RtpDepacketizer(const RtpDepacketizer&) = delete;
    RtpDepacketizer& operator=(const RtpDepacketizer&) = delete;

    std::function<void(const MediaFrame&)> onFrame;

    // One RTP packet (the bytes are copied). False when it is not a valid RTP packet.
    bool input(std::span<const std::uint8_t> packet);
    // Assembles what is pending, for a stream that ends without a marker bit.
    void flush();
    void reset();

    std::uint64_t packetsLost() const { return m_packetsLost; }
    std::uint64_t framesDropped() const { return m_framesDropped; }
    std::uint64_t framesGiven() const { return m_framesGiven; }
    RtpPayloadAssembler& assembler() { return *m_assembler; }

private:
    struct Pending {
        std::vector<std::uint8_t> bytes;
        RtpPayloadEntry entry;
    };

    bool checkSequence(const RtpPacket& packet);
    void dropPending();
    void complete();
    char frameType(bool keyFrame) const;

    std::unique_ptr<RtpPayloadAssembler> m_assembler;
    MediaKind m_kind;
    int m_payloadType;
    std::vector<std::unique_ptr<Pending>> m_pending;
    std::optional<std::uint16_t> m_lastSequence;
    std::optional<std::uint32_t> m_brokenTimestamp;
    std::optional<std::uint32_t> m_lastTimestamp;
    std::uint32_t m_ssrc { 0 };
    std::uint64_t m_packetsLost { 0 };
    std::uint64_t m_framesDropped { 0 };
    std::uint64_t m_framesGiven { 0 };
};

}
