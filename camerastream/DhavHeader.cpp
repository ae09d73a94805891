/*
 * Reads the few header fields needed to find a DHAV frame's payload or an assist frame's sub-type,
 * checking length and magic before using any other byte.
 */
#include "camerastream/DhavHeader.h"

#include "platform/sdk/camerakit/KitLog.h"

#include <cstring>

namespace vorlo::DhavHeader {

namespace {
constexpr const char* kDhavHeaderModule = "Src/StreamParser/DHAVStream";
}

int check(const std::uint8_t* buffer, std::size_t length, std::size_t& payloadLength)
{
    // Cleared first, so each refusal leaves 0 here.
    payloadLength = 0;
    if (!buffer || length < 24 || std::memcmp(buffer, "DHAV", 4) != 0)
        return 0;
    std::size_t headerLength = 24 + buffer[22];
    // The payload length is length - header - 8; a buffer too short for the trailer has none.
    if (headerLength + 8 > length)
        return 0;
    // With length 100 and byte 22 equal to 16, the header is 40 and the payload 52. A length of
    // exactly header plus 8 is accepted with an empty payload.
    payloadLength = length - headerLength - 8;
    return static_cast<int>(headerLength);
}

int assistSubType(const std::uint8_t* frame, std::size_t length)
{
    if (!frame || length < 6) {
        KIT_LOG(KitLogLevel::Err, kDhavHeaderModule, "param is error!\n");
        return -1;
    }
    if (std::memcmp(frame, "DHAV", 4) != 0) {
        KIT_LOG(KitLogLevel::Err, kDhavHeaderModule, "this is not DHAV frame! hdr: %c, %c, %c, %c\n", frame[0], frame[1], frame[2], frame[3]);
        return -1;
    }
    if (frame[4] != 0xF1) {
        KIT_LOG(KitLogLevel::Err, kDhavHeaderModule, "this is not assist frame!\n");
        return -1;
    }
    return frame[5];
}

}
