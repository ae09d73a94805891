// RtpAssemblerFactory: picks and configures the payload assembler for a media of a session
// description by its rtpmap encoding name, with the codec configuration from its fmtp line.
#pragma once

#include "platform/sdk/camerakit/media/RtpDepacketizer.h"

#include <memory>

namespace vorlo {

struct SdpMedia;

class RtpAssemblerFactory {
public:
    // None for an encoding without an RTP assembler (such as "MP2T", which goes to the
    // transport-stream demultiplexer).
    static std::unique_ptr<RtpPayloadAssembler> create(const SdpMedia& media);
    static MediaKind kindOf(const SdpMedia& media);
    // A depacketizer for the media's first payload type, or none.
    static std::unique_ptr<RtpDepacketizer> depacketizer(const SdpMedia& media);
};

}
