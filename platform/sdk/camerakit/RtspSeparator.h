// RtspSeparator: the standard stream separator of an RTSP TCP connection. It cuts RTSP messages
// (channel -1, the packet holding the message and a zero byte) and RTP interleaved packets ('$',
// channel, 16-bit big-endian length; one slot holding the packet without its 4-byte header).
#pragma once

#include "platform/sdk/camerakit/StreamSeparator.h"

namespace vorlo {

class RtspSeparator final : public StreamSeparator {
public:
    int separate(std::size_t received) override;
};

}
