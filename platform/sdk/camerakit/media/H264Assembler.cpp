/*
 * Rebuilds one H.264 frame from its RTP payloads. assemble() passes each payload to addPayload(),
 * which splits or joins it into NAL units in a collector over a local buffer; describe() then
 * derives the key frame flag and picture size, and the stored config and the buffer are appended
 * to the output. m_sps outlives a frame, so frames without a parameter set take their size from
 * the last one parsed. The scalable flag decides which unit types survive.
 */
#include "platform/sdk/camerakit/media/H264Assembler.h"

#include "platform/sdk/camerakit/media/NalUnitCollector.h"
#include "platform/sdk/camerakit/media/RtpPacket.h"

#include <cstdint>

namespace vorlo {

namespace {

enum NalType { kSlice = 1, kIdr = 5, kSei = 6, kSps = 7, kPps = 8, kPrefix = 14, kSubsetSps = 15,
    kSliceExtension = 20, kStapA = 24, kFuA = 28 };

// The type is the low five bits; the upper three hold the forbidden bit and the reference
// importance.
int nalType(std::uint8_t header) { return header & 0x1F; }

// Splits start-code-prefixed bytes into units without their start codes.
std::vector<std::span<const std::uint8_t>> splitAnnexB(std::span<const std::uint8_t> bytes)
{
    std::vector<std::span<const std::uint8_t>> units;
    constexpr std::size_t kNone = SIZE_MAX;
    std::size_t begin = kNone;
    std::size_t i = 0;
    // Bytes before the first start code are dropped, and adjacent start codes yield no empty unit.
    auto close = [&](std::size_t end) {
        if (begin != kNone && end > begin)
            units.push_back(bytes.subspan(begin, end - begin));
    };
    while (i + 3 <= bytes.size()) {
        if (bytes[i] == 0 && bytes[i + 1] == 0 && bytes[i + 2] == 1) {
            // A zero just before 00 00 01 belongs to a four-byte start code, not to the unit: 67
            // AA 00 00 00 01 68 gives 67 AA and 68.
            std::size_t end = (i > 0 && bytes[i - 1] == 0) ? i - 1 : i;
            close(end);
            begin = i + 3;
            i += 3;
        } else {
            ++i;
        }
    }
    close(bytes.size());
    return units;
}

}

void H264Assembler::setCodecConfig(std::span<const std::uint8_t> config)
{
    m_config.assign(config.begin(), config.end());
    // A set that does not parse leaves the former m_sps in place.
    for (auto unit : splitAnnexB(config))
        if (!unit.empty() && (nalType(unit[0]) == kSps || (m_scalable && nalType(unit[0]) == kSubsetSps)))
            if (auto sps = H264Sps::parse(unit))
                m_sps = sps;
}

bool H264Assembler::beginsFrame(std::span<const std::uint8_t> payload) const
{
    if (payload.empty())
        return false;
    int type = nalType(payload[0]);
    // Only the fragment with the start bit can begin a frame.
    if (type == kFuA)
        return payload.size() > 1 && (payload[1] & 0x80);
    return (type >= 1 && type <= 23) || type == kStapA;
}

bool H264Assembler::keepsType(int type) const
{
    // These types also lie within 1 to 23, so they must be tested before the general range.
    if (type == kPrefix || type == kSubsetSps || type == kSliceExtension)
        return m_scalable;
    return type >= 1 && type <= 23;
}

bool H264Assembler::addPayload(std::span<const std::uint8_t> payload, NalUnitCollector& units)
{
    if (payload.empty())
        return false;
    int type = nalType(payload[0]);
    if (type == kStapA) {
        std::size_t offset = 1;
        while (offset < payload.size()) {
            if (payload.size() - offset < 2)
                return false;
            // Each unit in a STAP-A follows its own two-byte size. A size of zero or past the end,
            // or a single leftover byte, breaks the payload.
            std::size_t size = readBe16(payload.data() + offset);
            offset += 2;
            if (size == 0 || size > payload.size() - offset)
                return false;
            auto nal = payload.subspan(offset, size);
            if (keepsType(nalType(nal[0])))
                units.addUnit(nal);
            offset += size;
        }
        return true;
    }
    if (type == kFuA) {
        // A fragment needs the indicator, the FU header and at least one byte of data.
        if (payload.size() < 3)
            return false;
        std::uint8_t fu = payload[1];
        // The NAL header is not sent as such: its upper bits come from the indicator and its type
        // from the FU header. 0x7C and 0x85 give 0x65, an IDR slice.
        std::uint8_t header = static_cast<std::uint8_t>((payload[0] & 0xE0) | (fu & 0x1F));
        // A type that is not kept is skipped with success, so it does not break the frame.
        if (!keepsType(nalType(header)))
            return true;
        return units.addFragment(std::span(&header, 1), payload.subspan(2), fu & 0x80, fu & 0x40);
    }
    if (type >= 1 && type <= 23) {
        if (keepsType(type))
            units.addUnit(payload);
        return true;
    }
    // STAP-B, MTAP and FU-B belong to the interleaved mode, which is not negotiated.
    return false;
}

int H264Assembler::assemble(std::span<const RtpPayloadEntry> entries, AssembledFrame& out)
{
    std::vector<std::uint8_t> body;
    NalUnitCollector units(body);
    for (const auto& entry : entries)
        if (!addPayload(entry.payload, units))
            return kBroken;
    // An open fragment lacks its end, and a frame whose units were all dropped has nothing to
    // decode.
    if (units.inFragment() || units.units().empty())
        return kBroken;
    if (!entries.empty())
        out.timestamp = entries.front().timestamp;
    // This must run before the output is written, because the key frame flag it sets decides
    // whether the config goes in.
    int result = describe(units, out);
    // The config goes ahead of the body so that a decoder has the parameter sets before the slices
    // that refer to them.
    if (out.keyFrame && !m_config.empty()) {
        bool hasSps = false;
        for (std::size_t i = 0; i < units.units().size(); ++i)
            hasSps |= nalType(units.unit(i)[0]) == kSps;
        if (!hasSps)
            out.data.insert(out.data.end(), m_config.begin(), m_config.end());
    }
    out.data.insert(out.data.end(), body.begin(), body.end());
    return result;
}

int H264Assembler::describe(const NalUnitCollector& units, AssembledFrame& out)
{
    bool onlySei = true;
    for (std::size_t i = 0; i < units.units().size(); ++i) {
        auto nal = units.unit(i);
        int type = nalType(nal[0]);
        // One unit of another type clears this. assemble() has already refused an empty collector,
        // which would otherwise count as SEI only.
        onlySei &= type == kSei;
        if (type == kIdr)
            out.keyFrame = true;
        // A slice extension's idr_flag is the second bit of its three-byte header extension.
        if (type == kSliceExtension && nal.size() > 1 && (nal[1] & 0x40))
            out.keyFrame = true;
        if (type == kSps || type == kSubsetSps)
            if (auto sps = H264Sps::parse(nal))
                m_sps = sps;
    }
    if (m_sps) {
        out.width = m_sps->width;
        out.height = m_sps->height;
        out.progressive = m_sps->progressive;
    }
    return onlySei ? kSupplementalOnly : kFrame;
}

}
