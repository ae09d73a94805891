// H264Assembler: the H.264 payload format (RFC 6184, non-interleaved mode): single NAL units,
// STAP-A and FU-A, written out behind 4-byte start codes. The scalable variant also keeps subset
// sequence parameter sets (type 15), prefix units (14) and slice extensions (20).
#pragma once

#include "platform/sdk/camerakit/media/H264Sps.h"
#include "platform/sdk/camerakit/media/RtpPayloadAssembler.h"

namespace vorlo {

class NalUnitCollector;

class H264Assembler final : public RtpPayloadAssembler {
public:
    explicit H264Assembler(bool scalable = false) : m_scalable(scalable) { }

    int assemble(std::span<const RtpPayloadEntry> entries, AssembledFrame& out) override;
    // Start-code-prefixed SPS and PPS (as from "sprop-parameter-sets"), written in front of key
    // frames that carry none of their own.
    void setCodecConfig(std::span<const std::uint8_t> config) override;

    bool beginsFrame(std::span<const std::uint8_t> payload) const override;

    const std::optional<H264Sps>& sps() const { return m_sps; }

private:
    bool addPayload(std::span<const std::uint8_t> payload, NalUnitCollector& units);
    bool keepsType(int type) const;
    int describe(const NalUnitCollector& units, AssembledFrame& out);

    std::vector<std::uint8_t> m_config;
    std::optional<H264Sps> m_sps;
    bool m_scalable { false };
};

}
