// AacAssembler: MPEG-4 audio over RTP (RFC 3640, "mpeg4-generic", modes AAC-hbr and AAC-lbr).
// It reads the AU headers, joins fragmented access units, and gives every access unit out behind
// a seven-byte ADTS header built from the AudioSpecificConfig or the clock rate and channel count.
#pragma once

#include "platform/sdk/camerakit/media/RtpPayloadAssembler.h"

namespace vorlo {

// The fmtp parameters that shape the AU header section (bit lengths; 0 = field absent).
struct AacParameters {
    int sizeLength { 13 };
    int indexLength { 3 };
    int indexDeltaLength { 3 };
    int ctsDeltaLength { 0 };
    int dtsDeltaLength { 0 };
    bool randomAccessIndication { false };
    int streamStateIndication { 0 };
};

class AacAssembler final : public RtpPayloadAssembler {
public:
    AacAssembler(int clockRate, int channels);

    int assemble(std::span<const RtpPayloadEntry> entries, AssembledFrame& out) override;
    // The AudioSpecificConfig (fmtp "config", as bytes): object type, rate index and channels.
    void setCodecConfig(std::span<const std::uint8_t> config) override;
    void setParameters(const AacParameters& parameters) { m_parameters = parameters; }
    // A payload whose access units are all whole (not the first fragment of a longer one).
    bool beginsFrame(std::span<const std::uint8_t> payload) const override;

    // The sampling-frequency index of ISO/IEC 14496-3 for a rate, or -1.
    static int frequencyIndex(int rate);

private:
    struct AuHeader {
        std::size_t size { 0 };
    };

    bool readHeaders(std::span<const std::uint8_t> payload, std::vector<AuHeader>& headers, std::size_t& dataStart) const;
    bool writeAdts(std::span<const std::uint8_t> unit, std::vector<std::uint8_t>& out) const;

    AacParameters m_parameters;
    int m_objectType { 2 }; // AAC LC
    int m_frequencyIndex { 4 };
    int m_channels { 1 };
};

}
