// DhavHeader: the two small readers of a DHAV frame's header used on the sending side: the header
// check (header and payload length) and the assist sub-type read.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vorlo::DhavHeader {

// The header length (24 + byte 22) with the payload length; 0 when the buffer does not begin with
// "DHAV", when the header length exceeds `length`, or when no payload and trailer fit after it.
int check(const std::uint8_t* buffer, std::size_t length, std::size_t& payloadLength);
// Byte 5 of an assist frame (type 0xF1), or -1 (logged) for any other frame.
int assistSubType(const std::uint8_t* frame, std::size_t length);

}
