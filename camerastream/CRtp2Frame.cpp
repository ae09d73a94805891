/*
 * Turns RTP packets into frames. PutPacket checks sequence and SSRC, adds the payload as an entry
 * and calls makeFrame when the marker bit is set or when a packet with a new timestamp finds
 * entries still waiting. Making a frame does not remove its entries: after a frame result the
 * caller takes frame(), calls clear and, for FRAME_BEFORE_PACKET, puts the same packet again. init
 * comes first, and types other than transport stream and assist data also need setAssembler.
 */
#include "camerastream/CRtp2Frame.h"

#include "platform/sdk/camerakit/KitLog.h"
#include "platform/sdk/camerakit/media/RtpPacket.h"

namespace vorlo {

namespace {
constexpr const char* kRtp2FrameModule = "Src/StreamParser/Rtp2Frame";
constexpr std::size_t kInterleaveHeader = 4;
constexpr std::size_t kAssistHeader = 8;
}

void CRtp2Frame::init(int encodingType, int payloadType, int clockRate, int channels)
{
    m_encodingType = encodingType;
    m_payloadType = payloadType;
    // The fallback to 8000 keeps the divisor in advanceClock above zero.
    m_clockRate = clockRate > 0 ? clockRate : 8000;
    m_channels = channels > 0 ? channels : 1;
    m_demuxer = encodingType == ENC_MP2T ? std::make_unique<TsDemuxer>() : nullptr;
}

void CRtp2Frame::setCodecConfig(std::span<const std::uint8_t> config)
{
    // A configuration given before setAssembler is not kept for later.
    if (m_assembler)
        m_assembler->setCodecConfig(config);
}

void CRtp2Frame::clear()
{
    m_entries.clear();
    m_frame = AssembledFrame();
}

std::uint32_t CRtp2Frame::takeLostRecent()
{
    std::uint32_t recent = m_lostRecent;
    m_lostRecent = 0;
    return recent;
}

bool CRtp2Frame::beginsDecodableUnit(std::span<const std::uint8_t> packet) const
{
    if (m_encodingType != ENC_H264 && m_encodingType != ENC_H264_SVC)
        return false;
    RtpPacket rtp;
    if (!rtp.parse(packet) || rtp.payload().empty())
        return false;
    auto payload = rtp.payload();
    // Four of the five bits of the H.264 unit type are kept, so the fragment type 28 shows as 12.
    // A fragment counts only when its start bit, the top bit of the second byte, is set.
    int type = payload[0] & 0x0F;
    if (type == 1 || type == 5 || type == 7)
        return true;
    return type == 12 && payload.size() > 1 && (payload[1] & 0x80) != 0;
}

void CRtp2Frame::enterLoss(std::uint16_t sequence)
{
    if (onPacketsLost)
        onPacketsLost(m_lastSequence, sequence);
    m_lossState = true;
    // 16-bit arithmetic carries the distance over the wrap: from 65534 to 2 it is 4.
    std::uint16_t distance = static_cast<std::uint16_t>(sequence - m_lastSequence);
    m_lostRecent += distance;
    m_lostTotal += distance;
}

// True when the packet goes on to be collected.
bool CRtp2Frame::checkSequence(std::uint16_t sequence, std::uint32_t timestamp, std::span<const std::uint8_t> packet)
{
    if (sequence == static_cast<std::uint16_t>(m_lastSequence + 1))
        return true;
    bool newTimestamp = timestamp != m_lastTimestamp;
    if (newTimestamp) {
        if (!m_entries.empty() && onPacketsLost)
            onPacketsLost(m_lastSequence, sequence);
        // The gap lies between two timestamps, so the waiting frame may lack its end and is given
        // up. If this packet starts a unit that can be decoded, no loss state is entered and
        // collecting begins anew with it.
        m_entries.clear();
        if (beginsDecodableUnit(packet))
            return true;
    }
    enterLoss(sequence);
    return true;
}

// Decides once whether another payload type shares this sequence numbering: own packet 101 after
// foreign packet 100 means yes, own packet 57 means no. When shared, foreign packets move
// m_lastSequence on, as otherwise they would look like a gap to the next own packet.
void CRtp2Frame::detectSharing(bool ownType, std::uint16_t sequence)
{
    if (!m_sharingDecided) {
        if (!ownType) {
            m_sharingArmed = true;
            m_sharingSequence = sequence;
        } else if (m_sharingArmed) {
            m_sharingDecided = true;
            m_sharing = sequence == static_cast<std::uint16_t>(m_sharingSequence + 1);
        }
        return;
    }
    if (ownType || !m_sharing)
        return;
    if (sequence != static_cast<std::uint16_t>(m_lastSequence + 1))
        m_lossState = true;
    m_lastSequence = sequence;
}

void CRtp2Frame::addEntry(std::span<const std::uint8_t> packet, std::uint16_t sequence, std::uint32_t timestamp)
{
    // The view checks the CSRC list, the extension length and the padding against the packet.
    RtpPacket rtp;
    // An entry needs a payload; a packet without one still moves the sequence and the clock in
    // PutPacket.
    if (!rtp.parse(packet) || rtp.payload().empty())
        return;
    if (rtp.hasExtension() && rtp.extensionProfile() == 0xABAC && rtp.extensionData().size() >= 4) {
        m_ntpSeconds = readBe32(rtp.extensionData().data());
        m_hasNtp = true;
    }
    RtpPayloadEntry entry;
    entry.payload = rtp.payload();
    if (m_encodingType == ENC_JPEG)
        entry.extension = rtp.extension();
    entry.sequence = sequence;
    entry.timestamp = timestamp;
    entry.marker = rtp.marker();
    m_entries.push_back(entry);
}

void CRtp2Frame::advanceClock(std::uint32_t timestamp)
{
    // The signed difference survives the 32-bit wrap and may go backwards. For ENC_AUDIO 160 ticks
    // at 8000 Hz add 20 ms; other types count 90 ticks to a millisecond, so 3600 add 40.
    auto delta = static_cast<std::int32_t>(timestamp - m_lastTimestamp);
    std::int64_t step = m_encodingType == ENC_AUDIO ? static_cast<std::int64_t>(delta) * 1000 / m_clockRate : delta / 90;
    m_mediaClock += static_cast<std::int32_t>(step);
}

int CRtp2Frame::PutPacket(std::span<const std::uint8_t> packet)
{
    // An RTP version 2 packet starts with 0x80 to 0xBF, so a '$' here can only be an interleave
    // prefix.
    if (packet.size() >= kInterleaveHeader && packet[0] == '$')
        packet = packet.subspan(kInterleaveHeader);
    if (packet.size() <= RtpPacket::kFixedHeaderSize) {
        KIT_LOG(KitLogLevel::Err, kRtp2FrameModule, "CRtp2Frame::PutPacket input invalid. buf[%p] len[%d]\n",
            static_cast<const void*>(packet.data()), static_cast<int>(packet.size()));
        return PUT_ERROR;
    }
    std::uint16_t sequence = readBe16(packet.data() + 2);
    std::uint32_t timestamp = readBe32(packet.data() + 4);
    std::uint32_t ssrc = readBe32(packet.data() + 8);
    if ((packet[1] & 0x7F) != m_payloadType) {
        detectSharing(false, sequence);
        return TAKEN;
    }
    // A loss spoils just the frame it falls in; checkSequence can set the state again for this
    // packet.
    if (timestamp != m_lastTimestamp)
        m_lossState = false;
    if (ssrc != m_ssrc) {
        KIT_LOG(KitLogLevel::Info, kRtp2FrameModule, ">>> RTP SSRC CHANGES from [%08x] to [%08x]\n", m_ssrc, ssrc);
        if (onSsrcChanged)
            onSsrcChanged(m_ssrc, ssrc);
    } else {
        checkSequence(sequence, timestamp, packet);
    }
    // The first packet has no predecessor, so taking its own timestamp makes the clock step zero.
    if (m_packetsTaken == 0)
        m_lastTimestamp = timestamp;
    detectSharing(true, sequence);

    if (!m_entries.empty() && timestamp != m_lastTimestamp) {
        int made = makeFrame();
        if (made < 0) {
            KIT_LOG(KitLogLevel::Err, kRtp2FrameModule, "make frame failed, ret = %d\n", made);
            return PUT_ERROR;
        }
        // A lone supplemental entry is no frame of its own: it stays and joins the packets of the
        // new timestamp.
        if (!(made == RtpPayloadAssembler::kSupplementalOnly && m_entries.size() == 1))
            return FRAME_BEFORE_PACKET;
    }
    addEntry(packet, sequence, timestamp);
    advanceClock(timestamp);
    m_lastTimestamp = timestamp;
    m_ssrc = ssrc;
    m_lastSequence = sequence;
    ++m_packetsTaken;
    // While the loss state lasts, the rest of the damaged frame is discarded, though its sequence
    // numbers were still recorded above.
    if (m_lossState && m_dropAfterLoss) {
        m_entries.clear();
        return TAKEN;
    }
    if ((packet[1] & 0x80) == 0 || m_entries.empty())
        return TAKEN;
    int made = makeFrame();
    if (made < 0) {
        KIT_LOG(KitLogLevel::Err, kRtp2FrameModule, "make frame err for ret(%d)\n", made);
        return PUT_ERROR;
    }
    return made == RtpPayloadAssembler::kFrame ? FRAME_WITH_PACKET : TAKEN;
}

int CRtp2Frame::makeTransportStream()
{
    if (!m_demuxer)
        return PUT_ERROR;
    int result = 0;
    for (std::size_t e = 0; e < m_entries.size() && result <= 0; ++e) {
        auto payload = m_entries[e].payload;
        for (std::size_t at = 0; at + TsDemuxer::kPacketSize <= payload.size() && result <= 0; at += TsDemuxer::kPacketSize) {
            // True for the last whole packet of the last entry. With 1316 bytes and packets of
            // 188, offset 1128 gives 1504 > 1316, while offset 940 gives exactly 1316 and is not
            // the last.
            bool last = e + 1 == m_entries.size() && at + 2 * TsDemuxer::kPacketSize > payload.size();
            result = m_demuxer->input(payload.subspan(at, TsDemuxer::kPacketSize), last);
        }
    }
    if (result <= 0)
        return result < 0 ? PUT_ERROR : 0;
    auto made = m_demuxer->takeFrame();
    if (!made)
        return 0;
    m_frame.data = std::move(made->data);
    m_frame.keyFrame = made->keyFrame;
    m_frame.width = made->width;
    m_frame.height = made->height;
    m_frame.progressive = made->progressive;
    m_tsFrameType = made->type;
    return RtpPayloadAssembler::kFrame;
}

// Only the first entry carries the 8-byte header, whose first byte is the sub-type; later entries
// are appended whole.
int CRtp2Frame::makeAssist()
{
    auto first = m_entries.front().payload;
    if (first.size() < kAssistHeader)
        return PUT_ERROR;
    m_assistSubType = first[0];
    m_frame.data.assign(first.begin() + kAssistHeader, first.end());
    for (std::size_t e = 1; e < m_entries.size(); ++e)
        m_frame.data.insert(m_frame.data.end(), m_entries[e].payload.begin(), m_entries[e].payload.end());
    return RtpPayloadAssembler::kFrame;
}

int CRtp2Frame::makeFrame()
{
    m_frame = AssembledFrame();
    int result = PUT_ERROR;
    switch (m_encodingType) {
    case ENC_MP2T: result = makeTransportStream(); break;
    case ENC_ASSIST: result = makeAssist(); break;
    case ENC_H264: case ENC_H264_SVC: case ENC_MPEG4: case ENC_JPEG: case ENC_MPA: case ENC_AAC:
    case ENC_APPLICATION: case ENC_AUDIO: case ENC_DH_IN_RTP:
        if (!m_assembler)
            break;
        result = m_assembler->assemble(m_entries, m_frame);
        if (m_encodingType == ENC_APPLICATION)
            m_assistSubType = 13;
        break;
    default:
        KIT_LOG(KitLogLevel::Err, kRtp2FrameModule, "CRtp2Frame enc_type[%d] not right!\n", m_encodingType);
        return PUT_ERROR;
    }
    if (result < 0)
        KIT_LOG(KitLogLevel::Err, kRtp2FrameModule, "CRtp2Frame::PutPacket make_frame[enc_type=%d] fail, ret = %d.\n", m_encodingType, result);
    return result;
}

}
