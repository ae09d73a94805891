// MediaConfig: how one media of a MediaSession is received: its index, direction, transport type,
// channel pair, the stream description and the transformat factories of a DH transport.
#pragma once

#include "platform/sdk/camerakit/Transformat.h"

#include <cstdint>
#include <memory>
#include <string>

namespace vorlo {

struct MediaConfig {
    // Transport types: DH frames over TCP, DH over UDP, RTP.
    enum Transport : int { DhTcp = 1, Rtp = 2, DhUdp = 5 };
    enum Direction : int { Receive = 1, Send = 2 };
    static constexpr std::size_t kMaxSdpLength = 32767;

    int mediaIndex { 0 };
    int flags { Receive };
    int transportType { Rtp };
    int channels[2] { 0, 1 };
    std::string sdp;
    std::uint8_t udpOption { 0 };
    std::shared_ptr<TransformatFactory> receiveFactory;
    std::shared_ptr<TransformatFactory> sendFactory;
};

}
