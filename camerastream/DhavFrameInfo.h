// DhavFrameInfo: what the DHAV reader reports to the player for one frame (kinds, positions, time,
// codec and audio values, encryption, the values of the other extensions, and an error code).
#pragma once

#include <cstdint>
#include <vector>

namespace vorlo {

enum DhavFrameKind : int { DHAV_KIND_UNKNOWN = 0, DHAV_KIND_VIDEO = 1, DHAV_KIND_AUDIO = 2, DHAV_KIND_DATA = 3 };

enum DhavError : int {
    DHAV_OK = 0,
    DHAV_ERR_LENGTH = 2,
    DHAV_ERR_HEADER_SUM = 3,
    DHAV_ERR_CHECKSUM = 4,
    DHAV_ERR_STRAY_TRAILER = 5,
    DHAV_ERR_FRAMES_LOST = 7,
    DHAV_ERR_RECORD = 8,
    DHAV_ERR_TRAILER_LENGTH = 11,
};

struct DhavFrameInfo {
    int kind { DHAV_KIND_UNKNOWN };
    int subKind { -1 };
    int formatCode { 8 };
    std::size_t frameStart { 0 };
    std::uint32_t frameLength { 0 };
    std::size_t payloadStart { 0 };
    std::uint32_t payloadLength { 0 };
    std::uint32_t sequence { 0 };
    std::int64_t timeSeconds { 0 };
    std::uint16_t milliseconds { 0 };
    std::uint8_t typeByte { 0 };
    std::uint8_t subType { 0 };
    std::uint8_t channel { 0 };

    int videoCodec { 0 };
    bool videoCodecKnown { false };
    int frameRate { 0 };
    int width { 0 };
    int height { 0 };
    int frameStructure { 0 };

    int audioCodec { 0 };
    int audioChannels { 0 };
    int bitsPerSample { 0 };
    int sampleRate { 0 };
    int audioTrackCount { 0 };
    int audioTrackIndex { 0 };

    int encryptKind { 0 };
    std::uint32_t encryptLength { 0 };
    std::uint32_t encryptOffset { 0 };

    bool hasChecksum { false };
    std::uint32_t checksum { 0 };
    int checksumKind { 0 };

    // Values of the other extensions, carried to the player unchanged.
    bool has84 { false };
    std::uint8_t ext85[3] {};
    std::uint16_t ext8A[2] {};
    std::uint8_t ext8B { 0 };
    std::uint8_t ext91[3] {};
    std::uint16_t ext92[2] {};
    bool has93 { false };
    std::uint8_t ext93[4] {};
    std::uint8_t ext94[2] {};
    std::uint8_t ext99[2] {};
    std::uint16_t ext99Values[2] {};
    std::uint8_t ext9A { 0 };
    std::uint16_t ext9AValues[3] {};
    std::uint8_t ext9B[4] {};
    std::uint32_t ext9CValue { 0 };
    std::uint8_t ext9CFlags[2] {};
    std::vector<std::uint8_t> ext9CData;

    int error { DHAV_OK };
};

}
