/*
 * Extracts profile, level, cropped picture size and the progressive flag from a sequence parameter
 * set. parse() drops the NAL header, removes the emulation bytes and walks the fields in stream
 * order. Fields it does not use must still be read, because variable-length codes make each later
 * position depend on them. Read errors build up in the BitReader and are checked before the size
 * is computed.
 */
#include "platform/sdk/camerakit/media/H264Sps.h"

#include "platform/sdk/camerakit/media/BitReader.h"

#include <algorithm>

namespace vorlo {

namespace {

bool hasChromaFormat(int profile)
{
    // These profiles carry the extra chroma and scaling fields; a wrong entry would shift the
    // fields that follow.
    static constexpr int kProfiles[] = { 100, 110, 122, 244, 44, 83, 86, 118, 128, 138, 139, 134, 135 };
    return std::find(std::begin(kProfiles), std::end(kProfiles), profile) != std::end(kProfiles);
}

void skipScalingList(BitReader& reader, int size)
{
    int lastScale = 8;
    int nextScale = 8;
    for (int j = 0; j < size && !reader.failed(); ++j) {
        // Once nextScale is 0 no more deltas are coded and the list repeats its last value. The
        // double modulo keeps the result in 0 to 255: 8 - 10 becomes 254.
        if (nextScale != 0)
            nextScale = static_cast<int>(((std::int64_t(lastScale) + reader.se()) % 256 + 256) % 256);
        lastScale = nextScale == 0 ? lastScale : nextScale;
    }
}

}

std::vector<std::uint8_t> removeEmulationPrevention(std::span<const std::uint8_t> bytes)
{
    std::vector<std::uint8_t> out;
    out.reserve(bytes.size());
    int zeros = 0;
    for (std::uint8_t b : bytes) {
        // The encoder puts a 3 after two zeros so that payload bytes cannot look like a start
        // code: 00 00 03 01 is read as 00 00 01.
        if (zeros >= 2 && b == 3) {
            zeros = 0;
            continue;
        }
        zeros = b == 0 ? zeros + 1 : 0;
        out.push_back(b);
    }
    return out;
}

std::optional<H264Sps> H264Sps::parse(std::span<const std::uint8_t> nal)
{
    if (nal.size() < 4)
        return std::nullopt;
    std::vector<std::uint8_t> rbsp = removeEmulationPrevention(nal.subspan(1));
    BitReader r(rbsp);
    H264Sps sps;
    sps.profile = static_cast<int>(r.bits(8));
    r.skip(8);
    sps.level = static_cast<int>(r.bits(8));
    if (r.ue() > 31)
        return std::nullopt;
    // Profiles without the field are 4:2:0, which is format 1.
    std::uint32_t chromaFormat = 1;
    bool separateColourPlane = false;
    if (hasChromaFormat(sps.profile)) {
        chromaFormat = r.ue();
        if (chromaFormat > 3)
            return std::nullopt;
        if (chromaFormat == 3)
            separateColourPlane = r.flag();
        r.ue();
        r.ue();
        r.skip(1);
        if (r.flag()) {
            int lists = chromaFormat == 3 ? 12 : 8;
            // The first six lists are 4x4 with 16 entries, the others 8x8 with 64.
            for (int i = 0; i < lists && !r.failed(); ++i)
                if (r.flag())
                    skipScalingList(r, i < 6 ? 16 : 64);
        }
    }
    r.ue();
    std::uint32_t pocType = r.ue();
    if (pocType == 0) {
        r.ue();
    } else if (pocType == 1) {
        r.skip(1);
        r.se();
        r.se();
        std::uint32_t cycle = r.ue();
        if (cycle > 255)
            return std::nullopt;
        for (std::uint32_t i = 0; i < cycle && !r.failed(); ++i)
            r.se();
    } else if (pocType != 2) {
        return std::nullopt;
    }
    r.ue();
    r.skip(1);
    std::uint32_t widthMbs = r.ue() + 1;
    std::uint32_t heightUnits = r.ue() + 1;
    bool frameMbsOnly = r.flag();
    if (!frameMbsOnly)
        r.skip(1);
    r.skip(1);
    std::uint32_t crop[4] = { 0, 0, 0, 0 };
    if (r.flag())
        for (auto& c : crop)
            c = r.ue();
    // The limit of 1024 units, or 16384 samples, keeps the products below within 32 bits.
    if (r.failed() || widthMbs > 1024 || heightUnits > 1024)
        return std::nullopt;
    std::uint32_t frameFactor = frameMbsOnly ? 1 : 2;
    std::uint32_t cropX = 1;
    std::uint32_t cropY = frameFactor;
    // Crop offsets count in chroma samples, and in pairs of rows when fields are allowed, so 4:2:0
    // frames crop in steps of 2.
    if (chromaFormat != 0 && !separateColourPlane) {
        cropX = chromaFormat == 3 ? 1 : 2;
        cropY = (chromaFormat == 1 ? 2 : 1) * frameFactor;
    }
    std::uint32_t width = widthMbs * 16;
    std::uint32_t height = heightUnits * 16 * frameFactor;
    std::uint32_t cropWidth = cropX * (crop[0] + crop[1]);
    // For 1080 lines, 68 units give 1088 rows and a bottom crop of 4 removes 2 * 4 = 8.
    std::uint32_t cropHeight = cropY * (crop[2] + crop[3]);
    if (cropWidth >= width || cropHeight >= height)
        return std::nullopt;
    sps.width = static_cast<int>(width - cropWidth);
    sps.height = static_cast<int>(height - cropHeight);
    sps.progressive = frameMbsOnly;
    return sps;
}

}
