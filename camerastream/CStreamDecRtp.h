// CStreamDecRtp: the RTP stream decoder: collects one media's RTP packets into frames with
// CRtp2Frame, holds the packets the entries point into, and gives each frame out wrapped as a DHAV
// frame (CDHFrame), raw, or packet by packet.
#pragma once

#include "camerastream/CDHFrame.h"
#include "camerastream/CRtp2Frame.h"
#include "camerastream/CStreamDec.h"

#include <vector>

namespace vorlo {

class RtpPayloadAssembler;

class CStreamDecRtp final : public CStreamDec {
public:
    static constexpr std::size_t kMaxHeldPackets = 1024;
    enum ReadyState : int { NOT_READY = 0, READY_WITH_PACKET = 1, READY_BEFORE_PACKET = 2 };

    explicit CStreamDecRtp(int destinationType);

    // The payload assembler of the media (made by the data sink from the description).
    void setAssembler(std::unique_ptr<RtpPayloadAssembler> assembler);
    int SetMediaDescription(const RtpMediaDescription& description) override;
    int Input(const MemoryPacketRef& packet) override;
    MemoryPacketRef Output() override;
    void Reset() override;
    int GetStatistics(StreamDecStatistics& out) override;

    std::uint32_t frameSequence() const { return m_frameSequence; }
    int readyState() const { return m_ready; }
    const RtpMediaDescription& description() const { return m_description; }

private:
    int putHeld(const MemoryPacketRef& packet);
    MemoryPacketRef dhavFrame();
    MemoryPacketRef rawFrame();
    void describeFrame(char letter);
    void updateRate(std::uint64_t stamp, std::size_t bytes, std::uint32_t sequence);
    void finishOutput();

    int m_destination;
    CRtp2Frame m_collector;
    std::vector<MemoryPacketRef> m_held;
    int m_ready { NOT_READY };
    CDHFrame m_builder;
    RtpMediaDescription m_description;
    std::uint32_t m_frameSequence { 0 };

    struct Rate {
        float frameRate { 0 };
        float bitRate { 0 };
        bool open { false };
        std::uint64_t windowStart { 0 };
        int frames { 0 };
        std::uint64_t bytes { 0 };
        std::uint32_t lastSequence { 0 };
        int integerRate { 0 };
        float fraction { 0 };
    } m_rate;
};

}
