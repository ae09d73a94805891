/*
 * Rebuilds a decodable JPEG image from RTP payloads that carry scan data behind a compact header.
 * readFirst takes type, size, restart interval and quantisers from the first payload, writeHeaders
 * turns them into marker segments, and assemble then appends the scan bytes of the payloads while
 * checking their offsets. Tables that arrive in the stream are cached with their Q value, so a
 * later frame can reuse them only if the frame that brought them was assembled first; reset()
 * drops that link. A frame that fails midway leaves the bytes already written in out.data.
 */
#include "platform/sdk/camerakit/media/JpegAssembler.h"

#include "platform/sdk/camerakit/media/RtpPacket.h"

#include <algorithm>
#include <cstring>

namespace vorlo {

namespace {

// Annex K tables of ITU-T T.81, quantisers in zigzag order as RFC 2435 uses them.
constexpr std::uint8_t kLumaQuantizer[64] = {
    16, 11, 12, 14, 12, 10, 16, 14, 13, 14, 18, 17, 16, 19, 24, 40,
    26, 24, 22, 22, 24, 49, 35, 37, 29, 40, 58, 51, 61, 60, 57, 51,
    56, 55, 64, 72, 92, 78, 64, 68, 87, 69, 55, 56, 80, 109, 81, 87,
    95, 98, 103, 104, 103, 62, 77, 113, 121, 112, 100, 120, 92, 101, 103, 99 };
constexpr std::uint8_t kChromaQuantizer[64] = {
    17, 18, 18, 24, 21, 24, 47, 26, 26, 47, 99, 66, 56, 66, 99, 99,
    99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99,
    99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99,
    99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99 };

constexpr std::uint8_t kLumaDcLengths[16] = { 0, 1, 5, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0 };
constexpr std::uint8_t kChromaDcLengths[16] = { 0, 3, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0 };
constexpr std::uint8_t kDcSymbols[12] = { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11 };
constexpr std::uint8_t kLumaAcLengths[16] = { 0, 2, 1, 3, 3, 2, 4, 3, 5, 5, 4, 4, 0, 0, 1, 0x7d };
constexpr std::uint8_t kLumaAcSymbols[162] = {
    0x01, 0x02, 0x03, 0x00, 0x04, 0x11, 0x05, 0x12, 0x21, 0x31, 0x41, 0x06, 0x13, 0x51, 0x61, 0x07,
    0x22, 0x71, 0x14, 0x32, 0x81, 0x91, 0xa1, 0x08, 0x23, 0x42, 0xb1, 0xc1, 0x15, 0x52, 0xd1, 0xf0,
    0x24, 0x33, 0x62, 0x72, 0x82, 0x09, 0x0a, 0x16, 0x17, 0x18, 0x19, 0x1a, 0x25, 0x26, 0x27, 0x28,
    0x29, 0x2a, 0x34, 0x35, 0x36, 0x37, 0x38, 0x39, 0x3a, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49,
    0x4a, 0x53, 0x54, 0x55, 0x56, 0x57, 0x58, 0x59, 0x5a, 0x63, 0x64, 0x65, 0x66, 0x67, 0x68, 0x69,
    0x6a, 0x73, 0x74, 0x75, 0x76, 0x77, 0x78, 0x79, 0x7a, 0x83, 0x84, 0x85, 0x86, 0x87, 0x88, 0x89,
    0x8a, 0x92, 0x93, 0x94, 0x95, 0x96, 0x97, 0x98, 0x99, 0x9a, 0xa2, 0xa3, 0xa4, 0xa5, 0xa6, 0xa7,
    0xa8, 0xa9, 0xaa, 0xb2, 0xb3, 0xb4, 0xb5, 0xb6, 0xb7, 0xb8, 0xb9, 0xba, 0xc2, 0xc3, 0xc4, 0xc5,
    0xc6, 0xc7, 0xc8, 0xc9, 0xca, 0xd2, 0xd3, 0xd4, 0xd5, 0xd6, 0xd7, 0xd8, 0xd9, 0xda, 0xe1, 0xe2,
    0xe3, 0xe4, 0xe5, 0xe6, 0xe7, 0xe8, 0xe9, 0xea, 0xf1, 0xf2, 0xf3, 0xf4, 0xf5, 0xf6, 0xf7, 0xf8,
    0xf9, 0xfa };
constexpr std::uint8_t kChromaAcLengths[16] = { 0, 2, 1, 2, 4, 4, 3, 4, 7, 5, 4, 4, 0, 1, 2, 0x77 };
constexpr std::uint8_t kChromaAcSymbols[162] = {
    0x00, 0x01, 0x02, 0x03, 0x11, 0x04, 0x05, 0x21, 0x31, 0x06, 0x12, 0x41, 0x51, 0x07, 0x61, 0x71,
    0x13, 0x22, 0x32, 0x81, 0x08, 0x14, 0x42, 0x91, 0xa1, 0xb1, 0xc1, 0x09, 0x23, 0x33, 0x52, 0xf0,
    0x15, 0x62, 0x72, 0xd1, 0x0a, 0x16, 0x24, 0x34, 0xe1, 0x25, 0xf1, 0x17, 0x18, 0x19, 0x1a, 0x26,
    0x27, 0x28, 0x29, 0x2a, 0x35, 0x36, 0x37, 0x38, 0x39, 0x3a, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48,
    0x49, 0x4a, 0x53, 0x54, 0x55, 0x56, 0x57, 0x58, 0x59, 0x5a, 0x63, 0x64, 0x65, 0x66, 0x67, 0x68,
    0x69, 0x6a, 0x73, 0x74, 0x75, 0x76, 0x77, 0x78, 0x79, 0x7a, 0x82, 0x83, 0x84, 0x85, 0x86, 0x87,
    0x88, 0x89, 0x8a, 0x92, 0x93, 0x94, 0x95, 0x96, 0x97, 0x98, 0x99, 0x9a, 0xa2, 0xa3, 0xa4, 0xa5,
    0xa6, 0xa7, 0xa8, 0xa9, 0xaa, 0xb2, 0xb3, 0xb4, 0xb5, 0xb6, 0xb7, 0xb8, 0xb9, 0xba, 0xc2, 0xc3,
    0xc4, 0xc5, 0xc6, 0xc7, 0xc8, 0xc9, 0xca, 0xd2, 0xd3, 0xd4, 0xd5, 0xd6, 0xd7, 0xd8, 0xd9, 0xda,
    0xe2, 0xe3, 0xe4, 0xe5, 0xe6, 0xe7, 0xe8, 0xe9, 0xea, 0xf2, 0xf3, 0xf4, 0xf5, 0xf6, 0xf7, 0xf8,
    0xf9, 0xfa };

// One DHT entry. lengths points at 16 counts, the number of codes of 1 to 16 bits, and their sum
// must equal symbolCount because a decoder reads that many symbols after them: 12 for the DC
// tables, 162 for the AC tables.
struct HuffmanTable {
    std::uint8_t classAndId;
    const std::uint8_t* lengths;
    const std::uint8_t* symbols;
    std::size_t symbolCount;
};

// The high digit of classAndId is 0 for DC and 1 for AC, the low digit is the table id. The scan
// header in writeHeaders refers to these ids, so both must change together.
constexpr HuffmanTable kHuffmanTables[] = {
    { 0x00, kLumaDcLengths, kDcSymbols, sizeof kDcSymbols },
    { 0x10, kLumaAcLengths, kLumaAcSymbols, sizeof kLumaAcSymbols },
    { 0x01, kChromaDcLengths, kDcSymbols, sizeof kDcSymbols },
    { 0x11, kChromaAcLengths, kChromaAcSymbols, sizeof kChromaAcSymbols },
};

constexpr std::size_t kMainHeaderSize = 8;
constexpr std::size_t kRestartHeaderSize = 4;

void put16(std::vector<std::uint8_t>& out, int value)
{
    out.push_back(static_cast<std::uint8_t>(value >> 8));
    out.push_back(static_cast<std::uint8_t>(value));
}

// length counts its own two bytes and the segment body, but not the FF and code bytes in front.
void marker(std::vector<std::uint8_t>& out, std::uint8_t code, int length)
{
    out.push_back(0xFF);
    out.push_back(code);
    put16(out, length);
}

}

// Scales both base tables by a percentage derived from q. At q 50 the factor is 100 and the tables
// stay as they are. At q 10 it is 500, so 16 becomes 8050 / 100 = 80, while 99 would become 495
// and is held at 255. At q 99 it is 2, so 16 would fall to 0 and is raised to 1, because a
// quantiser step of zero is invalid.
std::array<std::uint8_t, 128> JpegAssembler::tablesForQuality(int q)
{
    q = std::clamp(q, 1, 99);
    int factor = q < 50 ? 5000 / q : 200 - q * 2;
    std::array<std::uint8_t, 128> tables {};
    for (int i = 0; i < 64; ++i) {
        tables[i] = static_cast<std::uint8_t>(std::clamp((kLumaQuantizer[i] * factor + 50) / 100, 1, 255));
        tables[64 + i] = static_cast<std::uint8_t>(std::clamp((kChromaQuantizer[i] * factor + 50) / 100, 1, 255));
    }
    return tables;
}

// Reads the table header at offset and moves offset past it and the tables, so that the caller
// finds the scan there. offset must not exceed payload.size(), or the unsigned subtraction wraps.
bool JpegAssembler::readTables(std::span<const std::uint8_t> payload, std::size_t& offset, Header& header)
{
    if (payload.size() - offset < 4)
        return false;
    int precision = payload[offset + 1];
    std::size_t length = readBe16(payload.data() + offset + 2);
    offset += 4;
    if (length == 0) {
        // Tables sent with an earlier frame of the same Q.
        if (m_cachedQ != header.q)
            return false;
        header.tables = m_cachedTables;
        header.tableCount = m_cachedTableCount;
        return true;
    }
    // Only 8-bit tables fit a baseline image; one table serves both components, two are usual.
    if (precision != 0 || (length != 64 && length != 128) || length > payload.size() - offset)
        return false;
    std::memcpy(header.tables.data(), payload.data() + offset, length);
    header.tableCount = static_cast<int>(length / 64);
    offset += length;
    // The cache is filled only after the checks have passed, so a rejected header leaves the
    // earlier tables usable.
    m_cachedTables = header.tables;
    m_cachedTableCount = header.tableCount;
    m_cachedQ = header.q;
    return true;
}

bool JpegAssembler::readFirst(std::span<const std::uint8_t> payload, Header& header, std::size_t& dataStart)
{
    if (payload.size() < kMainHeaderSize || readBe24(payload.data() + 1) != 0)
        return false;
    header.type = payload[4];
    header.q = payload[5];
    // Sizes arrive as one byte in units of 8 pixels: 240 means 1920, and 255 gives the maximum of
    // 2040.
    header.width = payload[6] * 8;
    header.height = payload[7] * 8;
    std::size_t offset = kMainHeaderSize;
    int baseType = header.type & 0x3F;
    if (header.type > 127 || baseType > 1 || header.width == 0 || header.height == 0)
        return false;
    // Only types 0, 1, 64 and 65 get past the check above. The last two carry a restart header, of
    // which the interval is used and the other two bytes are skipped.
    if (header.type >= 64) {
        if (payload.size() - offset < kRestartHeaderSize)
            return false;
        header.restartInterval = readBe16(payload.data() + offset);
        offset += kRestartHeaderSize;
    }
    // These Q values name no table source: 1 to 99 are computed, 128 and up come from the stream.
    if (header.q == 0 || (header.q >= 100 && header.q < 128))
        return false;
    if (header.q >= 128) {
        if (!readTables(payload, offset, header))
            return false;
    } else {
        header.tables = tablesForQuality(header.q);
    }
    dataStart = offset;
    return true;
}

void JpegAssembler::writeHeaders(const Header& header, std::vector<std::uint8_t>& out)
{
    out.push_back(0xFF);
    out.push_back(0xD8);
    // Each table takes 65 bytes, one for precision and id and 64 for the entries, so two tables
    // give 2 + 130 = 132.
    marker(out, 0xDB, 2 + 65 * header.tableCount);
    for (int t = 0; t < header.tableCount; ++t) {
        out.push_back(static_cast<std::uint8_t>(t));
        out.insert(out.end(), header.tables.begin() + 64 * t, header.tables.begin() + 64 * (t + 1));
    }
    // With a single table, chroma has to select table 0, since no table 1 is written.
    int chromaTable = header.tableCount > 1 ? 1 : 0;
    marker(out, 0xC0, 17);
    out.push_back(8);
    put16(out, header.height);
    put16(out, header.width);
    out.push_back(3);
    // Type 0 is 4:2:2 (luma two blocks wide), type 1 is 4:2:0 (two wide and two high).
    std::uint8_t lumaSampling = (header.type & 0x3F) == 0 ? 0x21 : 0x22;
    const std::uint8_t components[3][3] = { { 1, lumaSampling, 0 }, { 2, 0x11, std::uint8_t(chromaTable) }, { 3, 0x11, std::uint8_t(chromaTable) } };
    for (const auto& c : components)
        out.insert(out.end(), std::begin(c), std::end(c));
    if (header.restartInterval > 0) {
        marker(out, 0xDD, 4);
        put16(out, header.restartInterval);
    }
    for (const auto& table : kHuffmanTables) {
        // Two length bytes, one class byte, 16 counts and the symbols: 31 for a DC table, 181 for
        // an AC table.
        marker(out, 0xC4, static_cast<int>(3 + 16 + table.symbolCount));
        out.push_back(table.classAndId);
        out.insert(out.end(), table.lengths, table.lengths + 16);
        out.insert(out.end(), table.symbols, table.symbols + table.symbolCount);
    }
    marker(out, 0xDA, 12);
    out.push_back(3);
    // Pairs of component id and table choice, DC id in the high digit and AC id in the low one.
    // The component ids must match those written in SOF0.
    const std::uint8_t scan[6] = { 1, 0x00, 2, 0x11, 3, 0x11 };
    out.insert(out.end(), std::begin(scan), std::end(scan));
    // A baseline scan covers coefficients 0 to 63 in one pass without successive approximation.
    out.push_back(0);
    out.push_back(63);
    out.push_back(0);
}

int JpegAssembler::assemble(std::span<const RtpPayloadEntry> entries, AssembledFrame& out)
{
    if (entries.empty())
        return kBroken;
    Header header;
    std::size_t dataStart = 0;
    if (!readFirst(entries.front().payload, header, dataStart))
        return kBroken;
    writeHeaders(header, out.data);
    std::size_t expected = 0;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        auto payload = entries[i].payload;
        // Later payloads repeat the main header, and the restart header for types from 64, but no
        // tables; the first one may hold tables, so its scan begins at dataStart.
        std::size_t start = kMainHeaderSize + (header.type >= 64 ? kRestartHeaderSize : 0);
        if (i == 0)
            start = dataStart;
        // Offsets count scan bytes without headers: after a first payload with 1000 of them, the
        // second must say 1000. A lost, repeated or swapped payload breaks the match.
        if (payload.size() < start || readBe24(payload.data() + 1) != expected)
            return kBroken;
        out.data.insert(out.data.end(), payload.begin() + static_cast<std::ptrdiff_t>(start), payload.end());
        expected += payload.size() - start;
    }
    std::size_t size = out.data.size();
    // Some senders leave out the EOI marker, so it is added only when the scan does not already
    // end with FF D9.
    if (size < 2 || out.data[size - 2] != 0xFF || out.data[size - 1] != 0xD9) {
        out.data.push_back(0xFF);
        out.data.push_back(0xD9);
    }
    out.timestamp = entries.front().timestamp;
    out.keyFrame = true;
    out.width = header.width;
    out.height = header.height;
    out.progressive = true;
    return kFrame;
}

}
