// BitReader: reads bits most significant first from a byte span, including the exponential-Golomb
// codes of H.264/H.265 parameter sets. Reading past the end sets failed() and yields zeros.
#pragma once

#include <cstdint>
#include <span>

namespace vorlo {

class BitReader {
public:
    explicit BitReader(std::span<const std::uint8_t> bytes) : m_bytes(bytes) { }

    std::uint32_t bits(int count);
    bool flag() { return bits(1) != 0; }
    void skip(std::size_t count);
    std::uint32_t ue();
    std::int32_t se();

    bool failed() const { return m_failed; }
    std::size_t position() const { return m_position; }
    std::size_t remaining() const { return m_bytes.size() * 8 > m_position ? m_bytes.size() * 8 - m_position : 0; }

private:
    std::span<const std::uint8_t> m_bytes;
    std::size_t m_position { 0 };
    bool m_failed { false };
};

}
