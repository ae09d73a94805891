/*
 * Writes 4 interleave bytes and 12 RTP bytes in front of a copy of the audio, then moves the
 * stream state on. Size check and allocation come before timestampOf(), which counts samples, so a
 * refused packet uses up neither samples nor a sequence number. The state has no lock, so packets
 * must be passed one at a time and in stream order.
 */
#include "platform/sdk/camerakit/RtpTalkPacketizer.h"

#include "platform/sdk/camerakit/KitClock.h"

#include <random>

namespace vorlo {

namespace {

// Network byte order: 0x1234 is stored as 0x12, 0x34. Higher bits are dropped.
void put16(std::uint8_t* at, std::uint32_t value)
{
    at[0] = static_cast<std::uint8_t>(value >> 8);
    at[1] = static_cast<std::uint8_t>(value);
}

void put32(std::uint8_t* at, std::uint32_t value)
{
    put16(at, value >> 16);
    put16(at + 2, value);
}

}

RtpTalkPacketizer::RtpTalkPacketizer(const TalkDescription& description, int channel)
    : m_description(description)
    , m_channel(channel)
{
    std::random_device random;
    m_sequence = static_cast<std::uint16_t>(random());
    m_start = static_cast<std::uint32_t>(random());
    m_ssrc = static_cast<std::uint32_t>(random());
}

void RtpTalkPacketizer::setStart(std::uint16_t sequence, std::uint32_t timestamp, std::uint32_t ssrc)
{
    m_sequence = sequence;
    m_start = timestamp;
    m_ssrc = ssrc;
}

std::uint32_t RtpTalkPacketizer::timestampOf(std::size_t length)
{
    if (isSampleCounted()) {
        // A packet's time stamp is that of its first sample: the samples sent before it.
        std::uint32_t stamp = m_start + static_cast<std::uint32_t>(m_samplesSent);
        int channels = m_description.channels > 0 ? m_description.channels : 1;
        // 320 bytes in two channels advance the next stamp by 160.
        m_samplesSent += length / static_cast<std::size_t>(channels);
        return stamp;
    }
    std::int64_t now = KitClock::microseconds();
    if (m_firstMicroseconds < 0)
        m_firstMicroseconds = now;
    std::int64_t rate = m_description.clockRate > 0 ? m_description.clockRate : 0;
    // Multiplying first keeps fractions of a second: 20000 microseconds at 16000 Hz give 320. The
    // 32-bit sum wraps, as RTP time stamps do.
    return m_start + static_cast<std::uint32_t>((now - m_firstMicroseconds) * rate / 1000000);
}

bool RtpTalkPacketizer::isSampleCounted() const
{
    return m_description.codec == TalkDescription::Pcmu || m_description.codec == TalkDescription::Pcma;
}

MemoryPacketRef RtpTalkPacketizer::packetize(const MemoryPacket& audio)
{
    std::size_t length = audio.length();
    if (length == 0 || length > kMaxPayload)
        return nullptr;
    MemoryPacketRef packet = MemoryPacket::allocate(kHeaderSize + length);
    if (!packet)
        return nullptr;
    std::uint32_t timestamp = timestampOf(length);
    std::uint8_t* at = packet->data();
    at[0] = '$';
    at[1] = static_cast<std::uint8_t>(m_channel);
    // Counts the RTP header but not the interleave bytes: 160 audio bytes give 172.
    put16(at + 2, static_cast<std::uint32_t>(12 + length));
    // RTP version 2, without padding, extension or contributing sources.
    at[4] = 0x80;
    at[5] = static_cast<std::uint8_t>((m_first ? 0x80 : 0) | (m_description.payloadType & 0x7f));
    put16(at + 6, m_sequence);
    put32(at + 8, timestamp);
    put32(at + 12, m_ssrc);
    // The header was written past the packet's length counter, so without this the append would
    // overwrite it.
    packet->setLength(kHeaderSize);
    packet->append(audio.data(), length);
    packet->setFrameType(audio.frameType());
    packet->setFrameKind(audio.frameKind());
    ++m_sequence;
    m_first = false;
    return packet;
}

}
