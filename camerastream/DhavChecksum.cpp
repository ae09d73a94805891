/*
 * Computes the DHAV checksums, each a plain pass over the given bytes with no state kept between
 * calls; ofKind picks the payload checksum by its number.
 */
#include "camerastream/DhavChecksum.h"

#include <array>
#include <cstring>

namespace vorlo::DhavChecksum {

namespace {

std::array<std::uint32_t, 256> makeCrcTable()
{
    std::array<std::uint32_t, 256> table {};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t c = i;
        // Eight steps, one per bit, lowest bit first, to suit the right-shifting loop in crc32.
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[i] = c;
    }
    return table;
}

}

std::uint8_t sum8(const std::uint8_t* data, std::size_t length)
{
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i < length; ++i)
        sum += data[i];
    // Wrapping of the 32-bit sum does no harm, since 2^32 is a multiple of 256.
    return static_cast<std::uint8_t>(sum);
}

std::uint32_t wordSum32(const std::uint8_t* data, std::size_t length)
{
    std::uint32_t sum = 0;
    std::size_t words = length / 4;
    for (std::size_t i = 0; i < words; ++i) {
        const std::uint8_t* p = data + i * 4;
        // Built byte by byte, so the result depends on neither the host's byte order nor the
        // alignment of data.
        sum += static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8)
            | (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
    }
    std::uint32_t tail = 0;
    // For 01 02 03 04 05 the word is 0x04030201 and the tail 5, giving 0x04030206.
    for (std::size_t i = words * 4, shift = 0; i < length; ++i, shift += 8)
        tail |= static_cast<std::uint32_t>(data[i]) << shift;
    return sum + tail;
}

std::uint32_t byteXor(const std::uint8_t* data, std::size_t length)
{
    if (length < 2)
        return 0;
    std::uint8_t value = 0;
    for (std::size_t i = 0; i < length; ++i)
        value ^= data[i];
    return value;
}

std::uint32_t crc32(const std::uint8_t* data, std::size_t length)
{
    // Built once, on the first call; C++ makes that initialisation thread-safe.
    static const auto table = makeCrcTable();
    if (length == 0)
        return 0;
    std::uint32_t c = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < length; ++i)
        c = table[(c ^ data[i]) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

std::uint32_t ofKind(int kind, const std::uint8_t* data, std::size_t length)
{
    switch (kind) {
    case 0: return wordSum32(data, length);
    case 1: return byteXor(data, length);
    case 2: return crc32(data, length);
    default: return 0;
    }
}

}
