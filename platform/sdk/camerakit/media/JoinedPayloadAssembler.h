// JoinedPayloadAssembler: payload formats whose frame is its payloads joined in order: G.711
// A-law and mu-law, L16 and other sample-based audio, application data and DHAV carried in RTP.
#pragma once

#include "platform/sdk/camerakit/media/RtpPayloadAssembler.h"

namespace vorlo {

class JoinedPayloadAssembler final : public RtpPayloadAssembler {
public:
    int assemble(std::span<const RtpPayloadEntry> entries, AssembledFrame& out) override;
    bool beginsFrame(std::span<const std::uint8_t> payload) const override { return !payload.empty(); }
};

}
