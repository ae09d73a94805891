/*
 * Joins the payloads of one MPEG-4 frame and scans the result for start codes that reveal key
 * frames and the picture size. The stored configuration goes in front of a key frame without a VOL
 * header, so a decoder can start there. setCodecConfig runs the same scan, which makes the size
 * known before the first frame; size and scan type then persist until another VOL is read
 * successfully.
 */
#include "platform/sdk/camerakit/media/Mpeg4VideoAssembler.h"

#include "platform/sdk/camerakit/media/BitReader.h"

namespace vorlo {

namespace {

constexpr std::uint8_t kVop = 0xB6;

bool isVolCode(std::uint8_t code) { return code >= 0x20 && code <= 0x2F; }

// Width of the fixed time increment field: the smallest count, at least 1, whose power of two
// reaches resolution. 25 gives 5 bits, 30000 gives 15.
int bitsFor(std::uint32_t resolution)
{
    int bits = 1;
    while (bits < 16 && (1u << bits) < resolution)
        ++bits;
    return bits;
}

}

void Mpeg4VideoAssembler::setCodecConfig(std::span<const std::uint8_t> config)
{
    m_config.assign(config.begin(), config.end());
    bool key = false;
    bool hasVol = false;
    scan(config, key, hasVol);
}

void Mpeg4VideoAssembler::scan(std::span<const std::uint8_t> bytes, bool& key, bool& hasVol)
{
    for (std::size_t i = 0; i + 4 <= bytes.size(); ++i) {
        if (bytes[i] != 0 || bytes[i + 1] != 0 || bytes[i + 2] != 1)
            continue;
        std::uint8_t code = bytes[i + 3];
        // The top two bits after the VOP start code are the coding type, and 0 means intra.
        if (code == kVop && i + 4 < bytes.size() && (bytes[i + 4] >> 6) == 0)
            key = true;
        if (isVolCode(code)) {
            hasVol = true;
            readVol(bytes.subspan(i), m_width, m_height, m_progressive);
        }
    }
}

int Mpeg4VideoAssembler::assemble(std::span<const RtpPayloadEntry> entries, AssembledFrame& out)
{
    std::vector<std::uint8_t> body;
    // Joining comes before scanning so that a start code split between two payloads is still
    // found.
    for (const auto& entry : entries)
        body.insert(body.end(), entry.payload.begin(), entry.payload.end());
    if (body.empty())
        return kBroken;
    bool hasVol = false;
    scan(body, out.keyFrame, hasVol);
    if (out.keyFrame && !hasVol)
        out.data.insert(out.data.end(), m_config.begin(), m_config.end());
    out.data.insert(out.data.end(), body.begin(), body.end());
    out.timestamp = entries.front().timestamp;
    out.width = m_width;
    out.height = m_height;
    out.progressive = m_progressive;
    return kFrame;
}

bool Mpeg4VideoAssembler::readVol(std::span<const std::uint8_t> vol, int& width, int& height, bool& progressive)
{
    if (vol.size() < 5)
        return false;
    BitReader r(vol.subspan(4));
    r.skip(1 + 8);
    int verid = 1;
    if (r.flag()) {
        verid = static_cast<int>(r.bits(4));
        r.skip(3);
    }
    if (r.bits(4) == 0xF)
        r.skip(16);
    if (r.flag()) {
        r.skip(3);
        // The optional buffer parameters take 79 bits, marker bits included.
        if (r.flag())
            r.skip(15 + 1 + 15 + 1 + 15 + 1 + 3 + 11 + 1 + 15 + 1);
    }
    std::uint32_t shape = r.bits(2);
    if (shape == 3 && verid != 1)
        r.skip(4);
    r.skip(1);
    std::uint32_t resolution = r.bits(16);
    r.skip(1);
    if (r.flag())
        r.skip(static_cast<std::size_t>(bitsFor(resolution)));
    // Only a rectangular shape (0) has the size fields at this position.
    if (shape != 0)
        return false;
    r.skip(1);
    std::uint32_t w = r.bits(13);
    r.skip(1);
    std::uint32_t h = r.bits(13);
    r.skip(1);
    bool interlaced = r.flag();
    if (r.failed() || w == 0 || h == 0)
        return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    progressive = !interlaced;
    return true;
}

}
