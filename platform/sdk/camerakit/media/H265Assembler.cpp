/*
 * Turns the RTP payloads of one H.265 frame into a start-code byte stream and reports its picture
 * facts. assemble passes each payload to addPayload, which unpacks it by NAL type into a
 * NalUnitCollector that writes straight into the frame's data. Once all payloads are in, a second
 * pass over the collected units looks for key pictures and an SPS. The size read from an SPS stays
 * in the object, so later frames without one still report it.
 */
#include "platform/sdk/camerakit/media/H265Assembler.h"

#include "platform/sdk/camerakit/media/BitReader.h"
#include "platform/sdk/camerakit/media/H264Sps.h"
#include "platform/sdk/camerakit/media/NalUnitCollector.h"
#include "platform/sdk/camerakit/media/RtpPacket.h"

namespace vorlo {

namespace {

enum { kHevcIrapFirst = 16, kHevcIrapLast = 21, kHevcSps = 33, kHevcAggregation = 48, kHevcFragmentation = 49 };

int hevcNalType(std::span<const std::uint8_t> nal) { return (nal[0] >> 1) & 0x3F; }

}

// A fragment counts only with its S bit (0x80) set. Later slices of the same frame return true as
// well, since the test sees unit starts.
bool H265Assembler::beginsFrame(std::span<const std::uint8_t> payload) const
{
    if (payload.size() < 3)
        return false;
    int type = hevcNalType(payload);
    return type < kHevcFragmentation || (type == kHevcFragmentation && (payload[2] & 0x80));
}

bool H265Assembler::addAggregation(std::span<const std::uint8_t> payload, NalUnitCollector& units)
{
    std::size_t offset = 2;
    bool first = true;
    // Units of 10 and 20 bytes without order numbers move offset through 2, 4, 14, 16 and 36, the
    // end of a 36-byte payload. Leftover bytes too few for a size field fail the packet.
    while (offset < payload.size()) {
        // DONL (2 bytes) before the first unit, DOND (1 byte) before each later one.
        std::size_t skip = m_donPresent ? (first ? 2 : 1) : 0;
        if (payload.size() - offset < skip + 2)
            return false;
        offset += skip;
        std::size_t size = readBe16(payload.data() + offset);
        offset += 2;
        if (size < 2 || size > payload.size() - offset)
            return false;
        units.addUnit(payload.subspan(offset, size));
        offset += size;
        first = false;
    }
    return !first;
}

bool H265Assembler::addPayload(std::span<const std::uint8_t> payload, NalUnitCollector& units)
{
    if (payload.size() < 3)
        return false;
    int type = hevcNalType(payload);
    if (type == kHevcAggregation)
        return addAggregation(payload, units);
    if (type == kHevcFragmentation) {
        std::uint8_t fu = payload[2];
        bool start = fu & 0x80;
        std::size_t dataStart = 3 + (m_donPresent && start ? 2 : 0);
        if (payload.size() <= dataStart)
            return false;
        // The unit type comes from the FU byte, the other header bits from the payload header: 62
        // 01 with FU byte 93 gives 26 01, a start of type 19.
        std::uint8_t header[2] = { static_cast<std::uint8_t>((payload[0] & 0x81) | ((fu & 0x3F) << 1)), payload[1] };
        return units.addFragment(header, payload.subspan(dataStart), start, fu & 0x40);
    }
    if (type > kHevcFragmentation) // PACI and reserved types
        return false;
    units.addUnit(payload);
    return true;
}

int H265Assembler::assemble(std::span<const RtpPayloadEntry> entries, AssembledFrame& out)
{
    NalUnitCollector units(out.data);
    for (const auto& entry : entries)
        if (!addPayload(entry.payload, units))
            return kBroken;
    if (units.inFragment() || units.units().empty())
        return kBroken;
    out.timestamp = entries.front().timestamp;
    // Units are read back only now because appending can reallocate out.data and invalidate spans
    // into it.
    for (std::size_t i = 0; i < units.units().size(); ++i) {
        auto nal = units.unit(i);
        int type = hevcNalType(nal);
        out.keyFrame |= type >= kHevcIrapFirst && type <= kHevcIrapLast;
        if (type == kHevcSps)
            readPictureSize(nal, m_width, m_height);
    }
    out.width = m_width;
    out.height = m_height;
    return kFrame;
}

bool H265Assembler::readPictureSize(std::span<const std::uint8_t> nal, int& width, int& height)
{
    if (nal.size() < 3)
        return false;
    std::vector<std::uint8_t> rbsp = removeEmulationPrevention(nal.subspan(2));
    BitReader r(rbsp);
    r.skip(4);
    int subLayers = static_cast<int>(r.bits(3));
    r.skip(1);
    r.skip(88 + 8); // general profile, tier and level
    bool profilePresent[8] = {};
    bool levelPresent[8] = {};
    for (int i = 0; i < subLayers; ++i) {
        profilePresent[i] = r.flag();
        levelPresent[i] = r.flag();
    }
    // The flag pairs are padded to eight: 2 sub-layers read 4 bits and skip 12.
    if (subLayers > 0)
        r.skip(2 * (8 - subLayers));
    for (int i = 0; i < subLayers; ++i)
        r.skip((profilePresent[i] ? 88 : 0) + (levelPresent[i] ? 8 : 0));
    r.ue();
    std::uint32_t chroma = r.ue();
    if (chroma > 3)
        return false;
    if (chroma == 3)
        r.skip(1);
    std::uint32_t w = r.ue();
    std::uint32_t h = r.ue();
    std::uint32_t crop[4] = { 0, 0, 0, 0 };
    if (r.flag())
        for (auto& c : crop)
            c = r.ue();
    if (r.failed() || w == 0 || h == 0 || w > 16888 || h > 16888)
        return false;
    std::uint32_t subWidth = (chroma == 1 || chroma == 2) ? 2 : 1;
    std::uint32_t subHeight = chroma == 1 ? 2 : 1;
    // Crop offsets count chroma units, so 4:2:0 doubles them: height 1088 with bottom offset 4
    // gives 1080. The 64-bit sums cannot wrap, and a crop that leaves nothing is refused before
    // the subtraction.
    std::uint64_t cropW = std::uint64_t(subWidth) * (std::uint64_t(crop[0]) + crop[1]);
    std::uint64_t cropH = std::uint64_t(subHeight) * (std::uint64_t(crop[2]) + crop[3]);
    if (cropW >= w || cropH >= h)
        return false;
    width = static_cast<int>(w - cropW);
    height = static_cast<int>(h - cropH);
    return true;
}

}
