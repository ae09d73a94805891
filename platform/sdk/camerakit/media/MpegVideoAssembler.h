// MpegVideoAssembler: MPEG-1/2 video over RTP (RFC 2250, payload type "MPV"): the video-specific
// header (and its MPEG-2 extension) is stripped, the picture type marks I pictures as key frames,
// and a sequence header gives the picture size.
#pragma once

#include "platform/sdk/camerakit/media/RtpPayloadAssembler.h"

namespace vorlo {

class MpegVideoAssembler final : public RtpPayloadAssembler {
public:
    int assemble(std::span<const RtpPayloadEntry> entries, AssembledFrame& out) override;

private:
    void readSequenceHeader(std::span<const std::uint8_t> bytes);

    int m_width { 0 };
    int m_height { 0 };
};

}
