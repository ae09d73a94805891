// Mpeg4VideoAssembler: the MPEG-4 visual payload format (RFC 3016). Payloads of one frame are
// joined; the frame is a key frame when it holds an intra-coded VOP, and the VOL header (from the
// stream or from the configuration) gives the picture size.
#pragma once

#include "platform/sdk/camerakit/media/RtpPayloadAssembler.h"

namespace vorlo {

class Mpeg4VideoAssembler final : public RtpPayloadAssembler {
public:
    int assemble(std::span<const RtpPayloadEntry> entries, AssembledFrame& out) override;
    // A payload that begins with a start code (VOP, GOV or VOL header).
    bool beginsFrame(std::span<const std::uint8_t> payload) const override { return payload.size() > 3 && payload[0] == 0 && payload[1] == 0 && payload[2] == 1; }
    // The fmtp "config" bytes (visual object sequence and VOL headers), written in front of key
    // frames that carry no VOL header of their own.
    void setCodecConfig(std::span<const std::uint8_t> config) override;

    // Reads size and interlacing from a VOL header that starts at its 00 00 01 2x start code.
    static bool readVol(std::span<const std::uint8_t> vol, int& width, int& height, bool& progressive);

private:
    void scan(std::span<const std::uint8_t> bytes, bool& key, bool& hasVol);

    std::vector<std::uint8_t> m_config;
    int m_width { 0 };
    int m_height { 0 };
    bool m_progressive { true };
};

}
