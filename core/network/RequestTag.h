// RequestTag: the integer that a service chooses per server action and gets back with its answer;
// it is never sent. The tags that the request layer itself treats specially are named here.
#pragma once

#include <cstdint>

namespace vorlo {

using RequestTagValue = std::int32_t;

namespace RequestTag {
inline constexpr RequestTagValue login = 1000;
inline constexpr RequestTagValue socialLogin = 4110;
inline constexpr RequestTagValue heartBeat = 3043;
// Answers kept as received (signatures and escaped URLs): the charge, the two signing requests and a
// camera's RTSP address, whose password may hold escapes ("%2F") that the stream client decodes once.
inline constexpr RequestTagValue paymentCharge = 4031;
inline constexpr RequestTagValue ossSignPicture = 3037;
inline constexpr RequestTagValue ossSignVideo = 3039;
inline constexpr RequestTagValue cameraAddress = 3030;
// Storage PUTs, whose answer the layer makes up from the HTTP status.
inline constexpr RequestTagValue ossPutPicture = 3038;
inline constexpr RequestTagValue ossPutVideo = 4206;

inline bool keepsRawAnswer(RequestTagValue tag) { return tag == paymentCharge || tag == ossSignPicture || tag == ossSignVideo || tag == cameraAddress; }
inline bool isStoragePut(RequestTagValue tag) { return tag == ossPutPicture || tag == ossPutVideo; }
}

}
