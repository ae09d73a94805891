// DhSdpAttributes: the two tests on a description's session-level attributes (name, value, in their
// order) by which a client session decides for DH packetization.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace vorlo {

using SdpAttributes = std::vector<std::pair<std::string, std::string>>;

// 0 (DH) when the first attribute named "packetization-supported..." has a value beginning "DH",
// else 2 (RTP).
int dhPacketizationOf(const SdpAttributes& sessionAttributes);
// 1 when the first attribute named "rtppayload-supported..." has a value beginning "DH", else 0.
int dhRtpPayloadOf(const SdpAttributes& sessionAttributes);

}
