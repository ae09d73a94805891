// H265Assembler: the H.265 payload format (RFC 7798): single NAL units, aggregation packets and
// fragmentation units, written out behind 4-byte start codes. Key frames are IRAP pictures.
#pragma once

#include "platform/sdk/camerakit/media/RtpPayloadAssembler.h"

namespace vorlo {

class NalUnitCollector;

class H265Assembler final : public RtpPayloadAssembler {
public:
    int assemble(std::span<const RtpPayloadEntry> entries, AssembledFrame& out) override;

    bool beginsFrame(std::span<const std::uint8_t> payload) const override;

    // Set when the stream description gives "sprop-max-don-diff" above 0: every aggregated unit
    // and every first fragment then carries a decoding-order number, which is skipped.
    void setDonPresent(bool present) { m_donPresent = present; }

    // Reads the picture size from an SPS unit (with its two-byte header); false if it cannot.
    static bool readPictureSize(std::span<const std::uint8_t> nal, int& width, int& height);

private:
    bool addPayload(std::span<const std::uint8_t> payload, NalUnitCollector& units);
    bool addAggregation(std::span<const std::uint8_t> payload, NalUnitCollector& units);

    bool m_donPresent { false };
    int m_width { 0 };
    int m_height { 0 };
};

}
