/*
 * Holds the receive buffer and output slots that the concrete separators share, and measures RTSP
 * messages for them. Received bytes gather at the front of the buffer; a separator cuts whole
 * items into slots, then calls keepFrom() to move the unfinished rest back to the start.
 */
#include "platform/sdk/camerakit/StreamSeparator.h"

#include "platform/sdk/camerakit/StrParser.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace vorlo {

StreamSeparator::StreamSeparator()
    : m_buffer(kBufferSize)
{
}

void StreamSeparator::clearSlots()
{
    // Assigning an empty slot drops its packet reference now, not when the slot is next filled.
    for (int i = 0; i < m_slotCount; ++i)
        m_slots[static_cast<std::size_t>(i)] = Slot {};
    m_slotCount = 0;
}

void StreamSeparator::putSlot(MemoryPacketRef packet, int channel, int length)
{
    // There is no bound check here: the caller must stop at kMaxSlots.
    m_slots[static_cast<std::size_t>(m_slotCount++)] = Slot { std::move(packet), channel, length };
}

void StreamSeparator::adopt(StreamSeparator& from)
{
    // Bytes that do not fit stay in the other separator, where keepFrom() moves them to the front.
    std::size_t count = std::min(from.m_receivedLength, freeSpaceSize());
    std::memcpy(freeSpace(), from.m_buffer.data(), count);
    m_receivedLength += count;
    from.keepFrom(count);
}

void StreamSeparator::keepFrom(std::size_t consumed)
{
    // consumed must not exceed m_receivedLength, or this unsigned difference wraps.
    std::size_t left = m_receivedLength - consumed;
    if (left && consumed)
        std::memmove(m_buffer.data(), m_buffer.data() + consumed, left);
    m_receivedLength = left;
}

long StreamSeparator::rtspMessageLength(const std::uint8_t* data, std::size_t length)
{
    static constexpr std::string_view words[] = { "RTSP/", "OPTIONS", "GET_PARAMETER", "DESCRIBE", "SETUP",
        "PLAY", "PAUSE", "TEARDOWN", "SET_PARAMETER", "ANNOUNCE" };
    std::string_view text(reinterpret_cast<const char*>(data), length);
    bool isMessage = false;
    for (auto word : words)
        isMessage = isMessage || StrParser::startsWithNoCase(text, word);
    if (!isMessage)
        return -1;
    std::size_t end = text.find("\r\n\r\n");
    if (end == std::string_view::npos)
        return 0;
    std::size_t headerLength = end + 4;
    std::string_view header = text.substr(0, end);
    std::size_t body = 0;
    std::size_t name = StrParser::findNoCase(header, "Content-Length");
    if (name != std::string_view::npos) {
        // 14 is the length of "Content-Length", so the search for digits starts right after the
        // name.
        std::size_t i = header.find_first_of("0123456789", name + 14);
        // Values beyond the buffer can never complete; stop counting there.
        while (i != std::string_view::npos && i < header.size() && header[i] >= '0' && header[i] <= '9' && body <= kBufferSize)
            body = body * 10 + static_cast<std::size_t>(header[i++] - '0');
    }
    std::size_t total = headerLength + body;
    // With the blank line ending at byte 44 and a body of 10, the total is 54; 50 received bytes
    // give 0 and the caller waits for more.
    if (total > length)
        return 0;
    return static_cast<long>(total);
}

}
