// CRtp2Frame: collects the RTP packets of one media into frames (by timestamp change and marker
// bit), watches sequence numbers, SSRC and shared payload types, and has the frame's payload made
// by the media's assembler. Entries point into the caller's packets, which must outlive them.
#pragma once

#include "camerastream/RtpMediaDescription.h"
#include "platform/sdk/camerakit/media/RtpPayloadAssembler.h"
#include "platform/sdk/camerakit/media/TsDemuxer.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

namespace vorlo {

class CRtp2Frame {
public:
    // PutPacket results: taken; a frame is complete with this packet; a frame is complete and this
    // packet (not taken) begins the next one; -1 an error.
    enum Result : int { TAKEN = 0, FRAME_WITH_PACKET = 1, FRAME_BEFORE_PACKET = 2, PUT_ERROR = -1 };

    CRtp2Frame() = default;
    CRtp2Frame(const CRtp2Frame&) = delete;
    CRtp2Frame& operator=(const CRtp2Frame&) = delete;

    std::function<void(std::uint32_t from, std::uint32_t to)> onSsrcChanged;
    std::function<void(std::uint16_t last, std::uint16_t now)> onPacketsLost;

    void init(int encodingType, int payloadType, int clockRate, int channels);
    void setAssembler(std::unique_ptr<RtpPayloadAssembler> assembler) { m_assembler = std::move(assembler); }
    void setCodecConfig(std::span<const std::uint8_t> config);
    void setDropAfterLoss(bool drop) { m_dropAfterLoss = drop; }

    int PutPacket(std::span<const std::uint8_t> packet);
    // Drops the pending entries and the made frame.
    void clear();

    std::size_t entryCount() const { return m_entries.size(); }
    const AssembledFrame& frame() const { return m_frame; }
    char tsFrameType() const { return m_tsFrameType; }
    TsDemuxer* demuxer() { return m_demuxer.get(); }
    int encodingType() const { return m_encodingType; }
    int clockRate() const { return m_clockRate; }
    bool hasNtp() const { return m_hasNtp; }
    std::uint32_t ntpSeconds() const { return m_ntpSeconds; }
    std::int64_t mediaClock() const { return m_mediaClock; }
    std::uint32_t ssrc() const { return m_ssrc; }
    std::uint16_t lastSequence() const { return m_lastSequence; }
    std::uint64_t lostTotal() const { return m_lostTotal; }
    std::uint32_t takeLostRecent();
    std::uint8_t assistSubType() const { return m_assistSubType; }
    bool inLossState() const { return m_lossState; }

private:
    bool checkSequence(std::uint16_t sequence, std::uint32_t timestamp, std::span<const std::uint8_t> packet);
    bool beginsDecodableUnit(std::span<const std::uint8_t> packet) const;
    void enterLoss(std::uint16_t sequence);
    void detectSharing(bool ownType, std::uint16_t sequence);
    void addEntry(std::span<const std::uint8_t> packet, std::uint16_t sequence, std::uint32_t timestamp);
    void advanceClock(std::uint32_t timestamp);
    int makeFrame();
    int makeTransportStream();
    int makeAssist();

    int m_encodingType { ENC_UNKNOWN };
    int m_payloadType { -1 };
    int m_clockRate { 8000 };
    int m_channels { 1 };
    std::unique_ptr<RtpPayloadAssembler> m_assembler;
    std::unique_ptr<TsDemuxer> m_demuxer;
    std::vector<RtpPayloadEntry> m_entries;
    AssembledFrame m_frame;
    char m_tsFrameType { 'P' };
    bool m_hasNtp { false };
    std::uint32_t m_ntpSeconds { 0 };
    std::uint32_t m_lastTimestamp { 0 };
    std::uint32_t m_ssrc { 0 };
    std::uint16_t m_lastSequence { 0 };
    std::uint64_t m_packetsTaken { 0 };
    std::int64_t m_mediaClock { 0 };
    bool m_lossState { false };
    bool m_dropAfterLoss { true };
    std::uint64_t m_lostTotal { 0 };
    std::uint32_t m_lostRecent { 0 };
    bool m_sharingDecided { false };
    bool m_sharing { false };
    bool m_sharingArmed { false };
    std::uint16_t m_sharingSequence { 0 };
    std::uint8_t m_assistSubType { 255 };
};

}
