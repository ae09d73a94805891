/*
 * Turns the RTP payloads of one frame into AAC with ADTS headers. assemble() has readHeaders()
 * decode the AU header section of each payload, cuts the data behind it into access units or joins
 * a unit spread over several payloads, and passes each whole unit to writeAdts(). The values in
 * the ADTS header come from the constructor until setCodecConfig() accepts a config. The field
 * widths in m_parameters have to match the sender before a payload is read. No fragment is kept
 * between calls, so a unit must begin and end within one call of assemble().
 */
#include "platform/sdk/camerakit/media/AacAssembler.h"

#include "platform/sdk/camerakit/media/BitReader.h"
#include "platform/sdk/camerakit/media/RtpPacket.h"

namespace vorlo {

namespace {

// The position in this table is the frequency index written to the stream, so the order is fixed:
// 44100 is index 4.
constexpr int kRates[] = { 96000, 88200, 64000, 48000, 44100, 32000, 24000, 22050, 16000, 12000, 11025, 8000, 7350 };
constexpr std::size_t kAdtsHeaderSize = 7;
// The ADTS length field has 13 bits and counts the header too, which leaves 8184 bytes for a unit.
constexpr std::size_t kMaxAdtsFrame = 8191;

}

AacAssembler::AacAssembler(int clockRate, int channels)
{
    int index = frequencyIndex(clockRate);
    // A rate outside the table falls back to index 11, which is 8000 Hz.
    m_frequencyIndex = index < 0 ? 11 : index;
    m_channels = channels > 0 && channels < 8 ? channels : 1;
}

int AacAssembler::frequencyIndex(int rate)
{
    for (int i = 0; i < int(std::size(kRates)); ++i)
        if (kRates[i] == rate)
            return i;
    return -1;
}

void AacAssembler::setCodecConfig(std::span<const std::uint8_t> config)
{
    BitReader r(config);
    int objectType = static_cast<int>(r.bits(5));
    int index = static_cast<int>(r.bits(4));
    // Index 15 announces an explicit 24-bit rate; the check below then refuses it, since ADTS can
    // only carry a table index.
    if (index == 15)
        r.skip(24);
    int channels = static_cast<int>(r.bits(4));
    // ADTS can only carry object types 1 to 4 and a rate from the table.
    if (r.failed() || objectType < 1 || objectType > 4 || index > 12)
        return;
    // The members change only after the checks, so a refused config leaves the former values. The
    // bytes 0x12 0x10 give object type 2, index 4 and 2 channels.
    m_objectType = objectType;
    m_frequencyIndex = index;
    if (channels > 0 && channels < 8)
        m_channels = channels;
}

bool AacAssembler::readHeaders(std::span<const std::uint8_t> payload, std::vector<AuHeader>& headers, std::size_t& dataStart) const
{
    const AacParameters& p = m_parameters;
    if (p.sizeLength <= 0 || p.sizeLength > 32 || p.indexLength > 32 || p.indexDeltaLength > 32
        || p.ctsDeltaLength > 32 || p.dtsDeltaLength > 32 || p.streamStateIndication > 32)
        return false;
    if (payload.size() < 2)
        return false;
    // The first two bytes give the length of the header section in bits, not bytes. With the
    // default widths a header takes 13 + 3 = 16 bits, so 32 means two units and data starting at
    // byte 6.
    std::size_t bits = readBe16(payload.data());
    std::size_t bytes = (bits + 7) / 8;
    if (bits == 0 || payload.size() - 2 < bytes)
        return false;
    BitReader r(payload.subspan(2, bytes));
    bool first = true;
    while (r.position() < bits) {
        AuHeader header;
        header.size = r.bits(p.sizeLength);
        // The first header holds an index and later ones a delta. Both are skipped, so units come
        // out in payload order.
        r.skip(static_cast<std::size_t>(first ? p.indexLength : p.indexDeltaLength));
        if (p.ctsDeltaLength > 0 && r.flag())
            r.skip(static_cast<std::size_t>(p.ctsDeltaLength));
        if (p.dtsDeltaLength > 0 && r.flag())
            r.skip(static_cast<std::size_t>(p.dtsDeltaLength));
        if (p.randomAccessIndication)
            r.skip(1);
        r.skip(static_cast<std::size_t>(p.streamStateIndication));
        // The reader knows only whole bytes; the comparison catches a header that runs into the
        // padding bits.
        if (r.failed() || r.position() > bits)
            return false;
        headers.push_back(header);
        first = false;
    }
    dataStart = 2 + bytes;
    return true;
}

bool AacAssembler::beginsFrame(std::span<const std::uint8_t> payload) const
{
    std::vector<AuHeader> headers;
    std::size_t offset = 0;
    if (!readHeaders(payload, headers, offset))
        return false;
    // A fragment states the size of its whole unit, so the sum exceeds the bytes present: 1000
    // stated with 600 there gives false.
    std::size_t total = 0;
    for (const auto& header : headers)
        total += header.size;
    return total <= payload.size() - offset;
}

bool AacAssembler::writeAdts(std::span<const std::uint8_t> unit, std::vector<std::uint8_t>& out) const
{
    std::size_t length = unit.size() + kAdtsHeaderSize;
    if (unit.empty() || length > kMaxAdtsFrame)
        return false;
    // The channel count is split over two bytes and the length over three. For AAC LC at index 4
    // with 2 channels, a 100-byte unit has length 107 and the header FF F1 50 80 0D 7F FC.
    const std::uint8_t header[kAdtsHeaderSize] = {
        0xFF, 0xF1,
        static_cast<std::uint8_t>(((m_objectType - 1) << 6) | (m_frequencyIndex << 2) | (m_channels >> 2)),
        static_cast<std::uint8_t>(((m_channels & 3) << 6) | (length >> 11)),
        static_cast<std::uint8_t>(length >> 3),
        static_cast<std::uint8_t>(((length & 7) << 5) | 0x1F),
        0xFC };
    out.insert(out.end(), std::begin(header), std::end(header));
    out.insert(out.end(), unit.begin(), unit.end());
    return true;
}

int AacAssembler::assemble(std::span<const RtpPayloadEntry> entries, AssembledFrame& out)
{
    std::vector<std::uint8_t> fragment;
    // Zero means that no unit is open; otherwise it is the full size of the unit being joined.
    std::size_t fragmentSize = 0;
    for (const auto& entry : entries) {
        std::vector<AuHeader> headers;
        std::size_t offset = 0;
        if (!readHeaders(entry.payload, headers, offset))
            return kBroken;
        auto data = entry.payload.subspan(offset);
        // While a unit is open, a payload with one header is taken as its continuation. A
        // 1000-byte unit sent as 600 and 400 bytes opens on the first payload and is written on
        // the second.
        bool fragmented = headers.size() == 1 && (headers[0].size > data.size() || fragmentSize > 0);
        if (fragmented) {
            // Every fragment repeats the AU header with the whole unit's size.
            if ((fragmentSize > 0 && headers[0].size != fragmentSize) || fragment.size() + data.size() > headers[0].size)
                return kBroken;
            fragmentSize = headers[0].size;
            fragment.insert(fragment.end(), data.begin(), data.end());
            if (fragment.size() == fragmentSize) {
                if (!writeAdts(fragment, out.data))
                    return kBroken;
                fragment.clear();
                fragmentSize = 0;
            }
            continue;
        }
        for (const auto& header : headers) {
            // Units written before a failure stay in out.data, so its content counts only when the
            // result is kFrame.
            if (header.size > data.size() || !writeAdts(data.first(header.size), out.data))
                return kBroken;
            data = data.subspan(header.size);
        }
    }
    // A unit still open here lacks its last fragment.
    if (fragmentSize > 0 || out.data.empty())
        return kBroken;
    out.timestamp = entries.front().timestamp;
    return kFrame;
}

}
