/*
 * Reads bit fields and exponential-Golomb codes, with the position counted in bits. Failure is
 * never reset, so a caller can read a run of fields and check failed() once.
 */
#include "platform/sdk/camerakit/media/BitReader.h"

namespace vorlo {

std::uint32_t BitReader::bits(int count)
{
    std::uint32_t value = 0;
    for (int i = 0; i < count; ++i) {
        value <<= 1;
        if (m_position >= m_bytes.size() * 8) {
            m_failed = true;
            continue;
        }
        value |= (m_bytes[m_position / 8] >> (7 - m_position % 8)) & 1;
        ++m_position;
    }
    return value;
}

void BitReader::skip(std::size_t count)
{
    if (count > remaining()) {
        m_failed = true;
        m_position = m_bytes.size() * 8;
        return;
    }
    m_position += count;
}

std::uint32_t BitReader::ue()
{
    int zeros = 0;
    while (!failed() && bits(1) == 0) {
        // 32 leading zeros cannot encode a value that fits; treat as corrupt.
        if (++zeros > 31) {
            m_failed = true;
            return 0;
        }
    }
    if (failed())
        return 0;
    // The bits 00101 have two leading zeros, giving 3 plus the two-bit suffix 1, which is 4.
    return ((1u << zeros) - 1) + bits(zeros);
}

std::int32_t BitReader::se()
{
    std::uint32_t code = ue();
    std::int32_t magnitude = static_cast<std::int32_t>((code + 1) / 2);
    // Odd codes are positive: 1, 2, 3, 4 become 1, -1, 2, -2.
    return (code & 1) ? magnitude : -magnitude;
}

}
