// DhavChecksum: the four checksums of the DHAV frame format, over bytes as they stand in the frame.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vorlo::DhavChecksum {

// Sum of the bytes modulo 256 (the header's byte 23 over bytes 0 to 22).
std::uint8_t sum8(const std::uint8_t* data, std::size_t length);
// Sum modulo 2^32 of the whole little-endian 32-bit words, plus the last length % 4 bytes read as a
// little-endian number; 0 for an empty range (payload checksum kind 0).
std::uint32_t wordSum32(const std::uint8_t* data, std::size_t length);
// XOR of all bytes; 0 when fewer than 2 bytes (kind 1).
std::uint32_t byteXor(const std::uint8_t* data, std::size_t length);
// CRC-32 of IEEE 802.3 (reflected 0xEDB88320, initial all ones, final complement); 0 when empty (kind 2).
std::uint32_t crc32(const std::uint8_t* data, std::size_t length);
// The checksum of `kind` (0, 1, 2); any other kind computes 0.
std::uint32_t ofKind(int kind, const std::uint8_t* data, std::size_t length);

}
