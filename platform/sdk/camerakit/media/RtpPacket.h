// RtpPacket: a bound-checked view of one RTP packet (RFC 3550). It points into the caller's bytes;
// parse() refuses any packet whose CSRC list, header extension or padding does not fit.
//
//     RtpPacket packet;
//     if (packet.parse(bytes)) use(packet.payload());
#pragma once

#include <cstdint>
#include <span>

namespace vorlo {

class RtpPacket {
public:
    static constexpr std::size_t kFixedHeaderSize = 12;

    // Reads the header; false (and an empty view) for a packet that is not RTP version 2 or whose
    // lengths do not fit inside `bytes`.
    bool parse(std::span<const std::uint8_t> bytes);

    int version() const { return m_version; }
    bool padding() const { return m_padding; }
    bool hasExtension() const { return m_hasExtension; }
    int csrcCount() const { return m_csrcCount; }
    bool marker() const { return m_marker; }
    int payloadType() const { return m_payloadType; }
    std::uint16_t sequence() const { return m_sequence; }
    std::uint32_t timestamp() const { return m_timestamp; }
    std::uint32_t ssrc() const { return m_ssrc; }
    std::uint32_t csrc(int index) const;

    // The extension's 16-bit profile and its data words (without the 4-byte extension header).
    std::uint16_t extensionProfile() const { return m_extensionProfile; }
    std::span<const std::uint8_t> extensionData() const { return m_extensionData; }
    // The whole header extension, with its 4-byte header.
    std::span<const std::uint8_t> extension() const { return m_extension; }

    std::size_t headerSize() const { return m_headerSize; }
    std::uint8_t paddingSize() const { return m_paddingSize; }
    std::span<const std::uint8_t> payload() const { return m_payload; }
    std::span<const std::uint8_t> bytes() const { return m_bytes; }

private:
    std::span<const std::uint8_t> m_bytes;
    std::span<const std::uint8_t> m_payload;
    std::span<const std::uint8_t> m_extension;
    std::span<const std::uint8_t> m_extensionData;
    std::size_t m_headerSize { 0 };
    int m_version { 0 };
    bool m_padding { false };
    bool m_hasExtension { false };
    int m_csrcCount { 0 };
    bool m_marker { false };
    int m_payloadType { 0 };
    std::uint16_t m_sequence { 0 };
    std::uint32_t m_timestamp { 0 };
    std::uint32_t m_ssrc { 0 };
    std::uint16_t m_extensionProfile { 0 };
    std::uint8_t m_paddingSize { 0 };
};

// Big-endian readers over raw bytes; the caller has checked the bounds.
inline std::uint16_t readBe16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] << 8 | p[1]); }
inline std::uint32_t readBe24(const std::uint8_t* p) { return std::uint32_t(p[0]) << 16 | std::uint32_t(p[1]) << 8 | p[2]; }
inline std::uint32_t readBe32(const std::uint8_t* p) { return std::uint32_t(p[0]) << 24 | readBe24(p + 1); }

}
