/*
 * Decodes an RTP header in place, without copying. parse() adds up the variable header parts in
 * wire order, checking the size before each read, and sets the fields once all checks have passed,
 * so a refused packet leaves the view empty. The views last as long as the caller's bytes.
 */
#include "platform/sdk/camerakit/media/RtpPacket.h"

namespace vorlo {

bool RtpPacket::parse(std::span<const std::uint8_t> bytes)
{
    *this = RtpPacket {};
    if (bytes.size() < kFixedHeaderSize)
        return false;
    const std::uint8_t* p = bytes.data();
    int version = p[0] >> 6;
    if (version != 2)
        return false;
    bool padding = p[0] & 0x20;
    bool hasExtension = p[0] & 0x10;
    int csrcCount = p[0] & 0x0F;
    // Two CSRC entries give 12 + 4 * 2 = 20 bytes.
    std::size_t header = kFixedHeaderSize + 4 * std::size_t(csrcCount);
    std::span<const std::uint8_t> extension;
    if (hasExtension) {
        if (bytes.size() < header + 4)
            return false;
        // The length field counts 32-bit words after the extension's own 4-byte header: 3 gives 4
        // + 12 = 16 bytes.
        std::size_t extensionSize = 4 + 4 * std::size_t(readBe16(p + header + 2));
        if (bytes.size() < header + extensionSize)
            return false;
        extension = bytes.subspan(header, extensionSize);
        header += extensionSize;
    }
    // This must precede the padding check, whose unsigned subtraction would otherwise wrap.
    if (bytes.size() < header)
        return false;
    std::uint8_t paddingSize = 0;
    if (padding) {
        paddingSize = bytes.back();
        // The count includes itself, so 0 is malformed; it may not reach into the header.
        if (paddingSize == 0 || paddingSize > bytes.size() - header)
            return false;
    }
    m_bytes = bytes;
    m_version = version;
    m_padding = padding;
    m_hasExtension = hasExtension;
    m_csrcCount = csrcCount;
    m_marker = p[1] & 0x80;
    m_payloadType = p[1] & 0x7F;
    m_sequence = readBe16(p + 2);
    m_timestamp = readBe32(p + 4);
    m_ssrc = readBe32(p + 8);
    m_extension = extension;
    if (!extension.empty()) {
        m_extensionProfile = readBe16(extension.data());
        m_extensionData = extension.subspan(4);
    }
    m_headerSize = header;
    m_paddingSize = paddingSize;
    // A 100-byte packet with a 20-byte header and 4 padding bytes leaves 76. The payload may be
    // empty.
    m_payload = bytes.subspan(header, bytes.size() - header - paddingSize);
    return true;
}

std::uint32_t RtpPacket::csrc(int index) const
{
    // A bad index gives 0, which a real entry may also hold.
    if (index < 0 || index >= m_csrcCount)
        return 0;
    return readBe32(m_bytes.data() + kFixedHeaderSize + 4 * std::size_t(index));
}

}
