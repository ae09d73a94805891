/*
 * Turns 188-byte transport packets into whole audio and video frames, held in a queue of limited
 * length. input() sorts packets by PID: PID 0 leads to the PMT's PID, the PMT names the video and
 * audio PIDs, and only then do packets on those PIDs reach readPes(), so media arriving ahead of
 * the tables is dropped. readPes() gathers a PES in its Stream until finish() strips the header,
 * works out the frame type and queues the result for takeFrame(). A gap in the continuity counter
 * marks the PES in progress as broken, and finish() then discards it.
 */
#include "platform/sdk/camerakit/media/TsDemuxer.h"

#include "platform/sdk/camerakit/media/RtpPacket.h"

namespace vorlo {

namespace {

constexpr std::uint8_t kSync = 0x47;
constexpr int kPatPid = 0;
constexpr std::size_t kMaxPes = 4 * 1024 * 1024;
// Frames completed while this many are waiting are dropped, so a caller that stops taking them
// cannot make the queue grow.
constexpr std::size_t kMaxFramesReady = 64;

TsDemuxer::VideoKind videoKindOf(int streamType)
{
    switch (streamType) {
    case 0x10:
        return TsDemuxer::VideoKind::Mpeg4;
    case 0x1B:
        return TsDemuxer::VideoKind::H264;
    case 0x01:
    case 0x02:
        return TsDemuxer::VideoKind::Mpeg2;
    default:
        return TsDemuxer::VideoKind::None;
    }
}

bool isAudio(int streamType)
{
    return streamType == 0x03 || streamType == 0x04 || streamType == 0x0F || streamType == 0x11;
}

// The PES payload (after its header), or empty when the header does not fit.
std::span<const std::uint8_t> pesPayload(std::span<const std::uint8_t> pes, std::uint32_t& pts)
{
    if (pes.size() < 9 || pes[0] != 0 || pes[1] != 0 || pes[2] != 1)
        return {};
    // Byte 8 holds the length of the optional header fields: with 5 there, the payload begins at
    // byte 14.
    std::size_t headerSize = 9 + std::size_t(pes[8]);
    if (pes.size() < headerSize)
        return {};
    // The 33-bit PTS is spread over five bytes with marker bits between, which the masks and
    // shifts remove; the cast then drops its top bit. Without a PTS the caller's value stays as it
    // was.
    if ((pes[7] & 0x80) && pes[8] >= 5) {
        const std::uint8_t* p = pes.data() + 9;
        std::uint64_t value = (std::uint64_t(p[0] & 0x0E) << 29) | (std::uint64_t(p[1]) << 22) | (std::uint64_t(p[2] & 0xFE) << 14)
            | (std::uint64_t(p[3]) << 7) | (p[4] >> 1);
        pts = static_cast<std::uint32_t>(value);
    }
    return pes.subspan(headerSize);
}

}

std::uint32_t TsDemuxer::crc32(std::span<const std::uint8_t> bytes)
{
    std::uint32_t crc = 0xFFFFFFFF;
    for (std::uint8_t b : bytes) {
        crc ^= std::uint32_t(b) << 24;
        for (int i = 0; i < 8; ++i)
            crc = (crc & 0x80000000) ? (crc << 1) ^ 0x04C11DB7 : crc << 1;
    }
    return crc;
}

void TsDemuxer::reset()
{
    m_video = {};
    m_audio = {};
    m_ready.clear();
}

std::optional<std::span<const std::uint8_t>> TsDemuxer::section(std::span<const std::uint8_t> payload, int tableId)
{
    // Tables here are short enough for one packet; a section that does not fit is ignored.
    if (payload.empty() || std::size_t(payload[0]) + 1 > payload.size())
        return std::nullopt;
    auto table = payload.subspan(1 + std::size_t(payload[0]));
    if (table.size() < 3 || table[0] != tableId)
        return std::nullopt;
    std::size_t length = readBe16(table.data() + 1) & 0x0FFF;
    // The length counts what follows the first three bytes: at least five more header bytes and
    // the four of the CRC. What is returned therefore has at least 8 bytes.
    if (length < 9 || length > table.size() - 3)
        return std::nullopt;
    auto whole = table.first(3 + length);
    // Running the CRC over a section together with its own stored CRC gives zero when it is
    // intact, so no separate comparison is needed.
    if (crc32(whole) != 0)
        return std::nullopt;
    return whole.first(whole.size() - 4);
}

void TsDemuxer::readPat(std::span<const std::uint8_t> payload)
{
    auto table = section(payload, 0x00);
    if (!table)
        return;
    // Entries of four bytes follow the 8-byte header. Program 0 names the network PID, not a PMT,
    // so the first other program is the one followed.
    for (std::size_t at = 8; at + 4 <= table->size(); at += 4) {
        int program = readBe16(table->data() + at);
        if (program != 0) {
            m_pmtPid = readBe16(table->data() + at + 2) & 0x1FFF;
            return;
        }
    }
}

void TsDemuxer::readPmt(std::span<const std::uint8_t> payload)
{
    auto table = section(payload, 0x02);
    if (!table || table->size() < 12)
        return;
    // The 12 fixed bytes end with the length of the program descriptors, which are skipped to
    // reach the first stream entry.
    std::size_t at = 12 + (readBe16(table->data() + 10) & 0x0FFF);
    int video = -1;
    int audio = -1;
    VideoKind kind = VideoKind::None;
    while (at + 5 <= table->size()) {
        int type = (*table)[at];
        int pid = readBe16(table->data() + at + 1) & 0x1FFF;
        std::size_t info = readBe16(table->data() + at + 3) & 0x0FFF;
        if (video < 0 && videoKindOf(type) != VideoKind::None) {
            video = pid;
            kind = videoKindOf(type);
        } else if (audio < 0 && isAudio(type)) {
            audio = pid;
        }
        at += 5 + info;
    }
    // All three are replaced together, so a stream missing from a new PMT is no longer read: -1
    // matches no 13-bit PID.
    m_videoPid = video;
    m_videoKind = kind;
    m_audioPid = audio;
}

char TsDemuxer::frameType(std::span<const std::uint8_t> data, bool& key) const
{
    key = false;
    for (std::size_t i = 0; i + 5 <= data.size(); ++i) {
        if (data[i] != 0 || data[i + 1] != 0 || data[i + 2] != 1)
            continue;
        std::uint8_t code = data[i + 3];
        switch (m_videoKind) {
        case VideoKind::H264:
            // The low five bits are the NAL unit type, and 5 is an IDR slice: 0x65 gives 5. The
            // scan goes on past other units; B frames are not told apart here.
            if ((code & 0x1F) == 5)
                key = true;
            break;
        case VideoKind::Mpeg4:
            if (code == 0xB6)
                return (key = (data[i + 4] >> 6) == 0) ? 'I' : ((data[i + 4] >> 6) == 2 ? 'B' : 'P');
            break;
        case VideoKind::Mpeg2:
            if (code == 0x00 && i + 6 <= data.size()) {
                // The ten-bit temporal reference fills data[i + 4] and the top two bits of data[i
                // + 5], so the picture type is the next three bits.
                int type = (data[i + 5] >> 3) & 0x07;
                key = type == 1;
                return key ? 'I' : (type == 3 ? 'B' : 'P');
            }
            break;
        case VideoKind::None:
            break;
        }
    }
    return key ? 'I' : 'P';
}

void TsDemuxer::finish(Stream& stream, int pid)
{
    if (stream.pes.empty() || stream.broken) {
        stream.pes.clear();
        stream.broken = false;
        return;
    }
    MediaFrame frame;
    auto payload = pesPayload(stream.pes, frame.timestamp);
    if (!payload.empty() && m_ready.size() < kMaxFramesReady) {
        frame.data.assign(payload.begin(), payload.end());
        if (pid == m_audioPid)
            frame.type = 'A';
        else
            frame.type = frameType(frame.data, frame.keyFrame);
        m_ready.push_back(std::move(frame));
    }
    stream.pes.clear();
}

void TsDemuxer::readPes(Stream& stream, int pid, std::span<const std::uint8_t> payload, bool unitStart, int continuity)
{
    // The counter has four bits, so 0 follows 15. The same number again is taken as a repeat, not
    // a gap, and -1 means no packet has been seen yet.
    if (stream.continuity >= 0 && continuity != ((stream.continuity + 1) & 0x0F) && continuity != stream.continuity) {
        ++m_discontinuities;
        stream.broken = true;
    }
    bool repeated = continuity == stream.continuity;
    stream.continuity = continuity;
    if (repeated && !unitStart)
        return;
    if (unitStart) {
        // A new start is what shows that the previous PES is complete, so that one is given out
        // before its buffer is reused.
        finish(stream, pid);
        stream.broken = false;
    } else if (stream.pes.empty()) {
        return; // the middle of a PES whose start we never saw
    }
    if (stream.pes.size() + payload.size() > kMaxPes) {
        stream.broken = true;
        return;
    }
    stream.pes.insert(stream.pes.end(), payload.begin(), payload.end());
}

int TsDemuxer::input(std::span<const std::uint8_t> packet, bool endOfFrame)
{
    if (packet.size() != kPacketSize || packet[0] != kSync)
        return -1;
    bool unitStart = packet[1] & 0x40;
    int pid = readBe16(packet.data() + 1) & 0x1FFF;
    int control = (packet[3] >> 4) & 0x03;
    int continuity = packet[3] & 0x0F;
    std::size_t offset = 4;
    // An adaptation field of length 7 moves the payload to byte 12. A length that runs past the
    // packet fails the offset test below, so nothing is read from it.
    if (control & 0x02)
        offset += 1 + std::size_t(packet[4]);
    bool transportError = packet[1] & 0x80;
    if (!transportError && (control & 0x01) && offset < kPacketSize) {
        auto payload = packet.subspan(offset);
        if (pid == kPatPid && unitStart)
            readPat(payload);
        else if (pid == m_pmtPid && unitStart)
            readPmt(payload);
        else if (pid == m_videoPid)
            readPes(m_video, pid, payload, unitStart, continuity);
        else if (pid == m_audioPid)
            readPes(m_audio, pid, payload, unitStart, continuity);
    }
    if (endOfFrame) {
        finish(m_video, m_videoPid);
        finish(m_audio, m_audioPid);
    }
    return static_cast<int>(m_ready.size());
}

std::optional<MediaFrame> TsDemuxer::takeFrame()
{
    if (m_ready.empty())
        return std::nullopt;
    MediaFrame frame = std::move(m_ready.front());
    m_ready.pop_front();
    return frame;
}

}
