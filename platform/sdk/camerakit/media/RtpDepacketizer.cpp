/*
 * Groups the packets of one RTP source into frames and gives each assembled frame to onFrame.
 * input() parses a packet, filters it by payload type and source, checks its sequence number and
 * then stores a copy in m_pending. A marker bit, a new timestamp or flush() leads to complete(),
 * which runs the assembler over the pending entries. After a loss, m_brokenTimestamp marks the
 * frame whose remaining packets are to be skipped.
 */
#include "platform/sdk/camerakit/media/RtpDepacketizer.h"

#include "platform/sdk/camerakit/media/RtpPacket.h"

namespace vorlo {

namespace {
// Packets held for one frame at most; a stream that never ends a frame cannot grow without bound.
constexpr std::size_t kMaxPendingPackets = 1024;
}

RtpDepacketizer::RtpDepacketizer(std::unique_ptr<RtpPayloadAssembler> assembler, MediaKind kind, int payloadType)
    : m_assembler(std::move(assembler))
    , m_kind(kind)
    , m_payloadType(payloadType)
{
}

// The counters and m_ssrc keep their values; the next packet is taken as the first of a sequence.
void RtpDepacketizer::reset()
{
    m_pending.clear();
    m_lastSequence.reset();
    m_brokenTimestamp.reset();
    m_lastTimestamp.reset();
    m_assembler->reset();
}

void RtpDepacketizer::dropPending()
{
    if (!m_pending.empty())
        ++m_framesDropped;
    m_pending.clear();
}

bool RtpDepacketizer::checkSequence(const RtpPacket& packet)
{
    std::uint16_t sequence = packet.sequence();
    std::uint32_t timestamp = packet.timestamp();
    if (!m_lastSequence) {
        m_lastSequence = sequence;
        return true;
    }
    // The signed 16-bit difference survives wrap-around: after 65535, packet 0 gives 0, the
    // expected next one. After 10, packet 13 gives 2 lost packets and a repeated 10 gives -1.
    auto distance = static_cast<std::int16_t>(static_cast<std::uint16_t>(sequence - *m_lastSequence - 1));
    if (distance < 0) // late or repeated: its frame was already given out or dropped
        return false;
    m_lastSequence = sequence;
    if (distance > 0) {
        m_packetsLost += static_cast<std::uint64_t>(distance);
        // The loss broke the pending frame, and the frame of this packet too unless this packet
        // plainly begins a new one.
        bool begins = timestamp != m_lastTimestamp.value_or(timestamp) && m_assembler->beginsFrame(packet.payload());
        dropPending();
        if (begins)
            m_brokenTimestamp.reset();
        else
            m_brokenTimestamp = timestamp;
    }
    return true;
}

bool RtpDepacketizer::input(std::span<const std::uint8_t> bytes)
{
    RtpPacket packet;
    if (!packet.parse(bytes))
        return false;
    // True means valid RTP, not that the packet was used.
    if (m_payloadType >= 0 && packet.payloadType() != m_payloadType)
        return true;
    // A new source numbers its packets independently, so comparing with the old sequence would
    // report false losses.
    if (packet.ssrc() != m_ssrc) {
        if (m_lastSequence)
            dropPending();
        m_ssrc = packet.ssrc();
        m_lastSequence.reset();
        m_brokenTimestamp.reset();
    }
    if (!checkSequence(packet))
        return true;
    // Set after checkSequence(), which needs the previous packet's timestamp to see whether a new
    // frame starts.
    m_lastTimestamp = packet.timestamp();
    if (!m_pending.empty() && m_pending.back()->entry.timestamp != packet.timestamp())
        complete();
    if (m_brokenTimestamp) {
        if (*m_brokenTimestamp == packet.timestamp())
            return true;
        m_brokenTimestamp.reset();
    }
    if (m_pending.size() >= kMaxPendingPackets)
        dropPending();
    auto pending = std::make_unique<Pending>();
    pending->bytes.assign(bytes.begin(), bytes.end());
    // The copy is parsed again so that the entry's views point into bytes that Pending owns, not
    // into the caller's buffer.
    RtpPacket view;
    view.parse(pending->bytes);
    pending->entry = { view.payload(), view.extension(), view.sequence(), view.timestamp(), view.marker() };
    m_pending.push_back(std::move(pending));
    if (packet.marker())
        complete();
    return true;
}

void RtpDepacketizer::flush()
{
    if (!m_pending.empty())
        complete();
}

char RtpDepacketizer::frameType(bool keyFrame) const
{
    switch (m_kind) {
    case MediaKind::Audio:
        return 'A';
    case MediaKind::Data:
        return 'W';
    case MediaKind::Picture:
        return keyFrame ? 'J' : 'P';
    case MediaKind::Video:
        break;
    }
    return keyFrame ? 'I' : 'P';
}

void RtpDepacketizer::complete()
{
    std::vector<RtpPayloadEntry> entries;
    entries.reserve(m_pending.size());
    for (const auto& pending : m_pending)
        entries.push_back(pending->entry);
    AssembledFrame assembled;
    int result = m_assembler->assemble(entries, assembled);
    // The unit stays in m_pending, so the next complete() sees it in front of the following
    // packets.
    if (result == RtpPayloadAssembler::kSupplementalOnly && entries.size() == 1)
        return; // a lone SEI unit: joined to the next frame
    if (result != RtpPayloadAssembler::kFrame && result != RtpPayloadAssembler::kSupplementalOnly) {
        dropPending();
        return;
    }
    MediaFrame frame;
    frame.data = std::move(assembled.data);
    frame.keyFrame = assembled.keyFrame;
    frame.type = frameType(assembled.keyFrame);
    // The last packet is used because a joined SEI unit at the front may carry an older timestamp.
    frame.timestamp = m_pending.back()->entry.timestamp;
    frame.width = assembled.width;
    frame.height = assembled.height;
    frame.progressive = assembled.progressive;
    m_pending.clear();
    ++m_framesGiven;
    if (onFrame)
        onFrame(frame);
}

}
