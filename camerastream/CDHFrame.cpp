/*
 * Builds a frame around a payload in the layout that CDHAVStream reads. reset lays down the tags,
 * the setters fill fixed positions in the header and extension blocks, prepare fixes the lengths,
 * and write copies everything but the payload into the caller's buffer. Frame type and video size
 * decide which extensions are used, so they must not change between prepare and write. The payload
 * has to lie in the buffer at the prepared header length before write runs, because its checksum
 * is taken from there.
 */
#include "camerastream/CDHFrame.h"

#include "camerastream/DhavChecksum.h"
#include "camerastream/DhavTime.h"

#include <cstring>

namespace vorlo {

namespace {

void putLe32(std::uint8_t* p, std::uint32_t v)
{
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
    p[2] = static_cast<std::uint8_t>(v >> 16);
    p[3] = static_cast<std::uint8_t>(v >> 24);
}

void putLe16(std::uint8_t* p, std::uint16_t v)
{
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}

template<std::size_t N>
std::uint8_t* append(std::uint8_t* at, const std::array<std::uint8_t, N>& block)
{
    std::memcpy(at, block.data(), N);
    return at + N;
}

}

std::uint8_t CDHFrame::typeByte(char letter)
{
    switch (letter) {
    case 'I': return 0xFD;
    case 'P': return 0xFC;
    case 'B': return 0xFE;
    case 'J': return 0xFB;
    case 'A': return 0xF0;
    case 'W': return 0xF1;
    default: return 0x00;
    }
}

std::uint8_t CDHFrame::sampleRateIndex(int hertz)
{
    static constexpr int rates[] = { 4000, 8000, 11025, 16000, 20000, 22050, 32000, 44100, 48000 };
    for (int i = 0; i < 9; ++i) {
        if (rates[i] == hertz)
            return static_cast<std::uint8_t>(i + 1);
    }
    // The result is the table position plus one, so 48000 gives 9; a rate not listed falls back to
    // 2, the index of 8000.
    return 2;
}

void CDHFrame::reset()
{
    m_header.fill(0);
    std::memcpy(m_header.data(), "DHAV", 4);
    m_ext81.fill(0);
    m_ext81[0] = 0x81;
    m_ext82.fill(0);
    m_ext82[0] = 0x82;
    m_ext83.fill(0);
    m_ext83[0] = 0x83;
    m_ext88.fill(0);
    m_ext88[0] = 0x88;
    m_ext96.fill(0);
    m_ext96[0] = 0x96;
    m_trailer.fill(0);
    std::memcpy(m_trailer.data(), "dhav", 4);
    m_width = m_height = 0;
    m_payloadLength = 0;
    m_headerLength = kHeaderSize;
}

void CDHFrame::setFrameType(char letter) { m_header[4] = typeByte(letter); }
void CDHFrame::setSequence(std::uint32_t sequence) { putLe32(&m_header[8], sequence); }
void CDHFrame::setMilliseconds(std::uint16_t milliseconds) { putLe16(&m_header[20], milliseconds); }
void CDHFrame::setTime(std::int64_t secondsSince1970) { putLe32(&m_header[16], DhavTime::pack(secondsSince1970)); }

void CDHFrame::setVideoSize(std::uint16_t width, std::uint16_t height)
{
    m_width = width;
    m_height = height;
    putLe16(&m_ext82[4], width);
    putLe16(&m_ext82[6], height);
}

void CDHFrame::setCodec(std::uint8_t codec)
{
    // The frame type must be set first, since it picks the block: a codec set before the type
    // becomes 'A' lands in the video extension.
    if (m_header[4] == 0xF0)
        m_ext83[2] = codec;
    else
        m_ext81[2] = codec;
}

void CDHFrame::setAudioFormat(std::uint8_t channels, std::uint8_t sampleRateIndex)
{
    m_ext83[1] = channels;
    m_ext83[3] = sampleRateIndex;
}

void CDHFrame::setAudioTrack(std::uint8_t count, std::uint8_t index)
{
    m_ext96[1] = count;
    m_ext96[2] = index;
}

// The short 0x80 form keeps each side divided by 8 in one byte. 2048 / 8 = 256 no longer fits, and
// a side such as 1366 would lose its remainder; 1920 x 1080 fits as 240 and 135.
bool CDHFrame::needsLargeSize() const
{
    return m_width >= 2048 || m_height >= 2048 || m_width % 8 != 0 || m_height % 8 != 0;
}

int CDHFrame::extensionLength() const
{
    // The 8 bytes are the 0x88 extension, which every frame gets. The sums must match what write
    // appends: 16 or 20 for video, 16 for audio, 8 otherwise.
    int length = 8;
    if (hasVideoExtensions())
        length += 4 + (needsLargeSize() ? 8 : 4);
    else if (m_header[4] == 0xF0)
        length += 8;
    return length;
}

std::uint32_t CDHFrame::prepare(std::uint32_t payloadLength, int& headerLength)
{
    int extensions = extensionLength();
    m_headerLength = kHeaderSize + extensions;
    m_payloadLength = payloadLength;
    std::uint32_t total = static_cast<std::uint32_t>(m_headerLength) + payloadLength + kTrailerSize;
    m_header[22] = static_cast<std::uint8_t>(extensions);
    putLe32(&m_header[12], total);
    headerLength = m_headerLength;
    return total;
}

int CDHFrame::write(std::uint8_t* frame)
{
    // Covers the 23 bytes before it, so it is computed only now, after prepare has stored the
    // lengths.
    m_header[23] = DhavChecksum::sum8(m_header.data(), 23);
    std::uint8_t* at = append(frame, m_header);
    if (hasVideoExtensions()) {
        at = append(at, m_ext81);
        if (needsLargeSize()) {
            at = append(at, m_ext82);
        } else {
            std::array<std::uint8_t, 4> ext80 { 0x80, m_ext82[1], static_cast<std::uint8_t>(m_width / 8),
                static_cast<std::uint8_t>(m_height / 8) };
            at = append(at, ext80);
        }
    } else if (m_header[4] == 0xF0) {
        at = append(at, m_ext83);
        at = append(at, m_ext96);
    }
    // The 0x88 block itself goes at this position, so the payload starts 8 bytes further on.
    putLe32(&m_ext88[1], DhavChecksum::wordSum32(at + 8, m_payloadLength));
    m_ext88[5] = m_ext88[6] = m_ext88[7] = 0;
    at = append(at, m_ext88);
    putLe32(&m_trailer[4], static_cast<std::uint32_t>(m_headerLength) + m_payloadLength + kTrailerSize);
    append(at + m_payloadLength, m_trailer);
    return m_headerLength;
}

}
