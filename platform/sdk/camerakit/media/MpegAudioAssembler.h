// MpegAudioAssembler: MPEG audio over RTP (RFC 2250, payload type "MPA"): each payload carries a
// four-byte header whose fragment offset must continue the frame; the audio bytes are joined.
#pragma once

#include "platform/sdk/camerakit/media/RtpPayloadAssembler.h"

namespace vorlo {

class MpegAudioAssembler final : public RtpPayloadAssembler {
public:
    int assemble(std::span<const RtpPayloadEntry> entries, AssembledFrame& out) override;
    bool beginsFrame(std::span<const std::uint8_t> payload) const override { return payload.size() > 4 && payload[2] == 0 && payload[3] == 0; }
};

}
