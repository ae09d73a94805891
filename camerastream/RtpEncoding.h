// RtpEncoding: the encoding type and DHAV codec identifier of an SDP media, and the DHAV audio
// codec of an RTP encoding name, as the RTP-to-DHAV conversion assigns them.
#pragma once

#include <cstdint>
#include <string_view>

namespace vorlo {

struct SdpMedia;

int rtpEncodingTypeOf(const SdpMedia& media);
// 255 when the video name is unknown.
std::uint8_t dhavCodecOf(const SdpMedia& media, int encodingType);
// The audio table: case-insensitive prefix match in table order; 10 when nothing matches.
std::uint8_t dhavAudioCodecOf(std::string_view encodingName);

}
