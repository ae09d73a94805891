// CDHFrame: the DHAV frame builder. It keeps one media stream's header and prepared extensions;
// values set on it persist from frame to frame. prepare sizes the frame, write fills it around a
// payload that the caller has placed at the header length.
//
//     CDHFrame frame;
//     frame.setFrameType('P');
//     frame.setSequence(n);
//     int headerLength = 0;
//     std::vector<std::uint8_t> out(frame.prepare(payload.size(), headerLength));
//     std::memcpy(out.data() + headerLength, payload.data(), payload.size());
//     frame.write(out.data());
#pragma once

#include <array>
#include <cstdint>

namespace vorlo {

class CDHFrame {
public:
    static constexpr int kHeaderSize = 24;
    static constexpr int kTrailerSize = 8;

    CDHFrame() { reset(); }

    void reset();
    void setChannel(std::uint8_t channel) { m_header[6] = channel; }
    void setFrameType(char letter);
    void setSequence(std::uint32_t sequence);
    void setMilliseconds(std::uint16_t milliseconds);
    void setTime(std::int64_t secondsSince1970);
    void setVideoSize(std::uint16_t width, std::uint16_t height);
    void setFrameRate(std::uint8_t rate) { m_ext81[3] = rate; }
    void setCodec(std::uint8_t codec);
    void setFrameStructure(std::uint8_t structure) { m_ext82[1] = structure; }
    void setSubType(std::uint8_t subType) { m_header[5] = subType; }
    void setAudioFormat(std::uint8_t channels, std::uint8_t sampleRateIndex);
    void setAudioTrack(std::uint8_t count, std::uint8_t index);

    // Returns the total frame length and gives the header length (24 + extension length).
    std::uint32_t prepare(std::uint32_t payloadLength, int& headerLength);
    // The payload must already stand at the header length of a buffer of the prepared total length.
    int write(std::uint8_t* frame);

    const std::array<std::uint8_t, kHeaderSize>& header() const { return m_header; }
    std::uint8_t frameTypeByte() const { return m_header[4]; }

    // The type byte of a frame-type letter ('I', 'P', 'B', 'J', 'A', 'W'); 0 for any other.
    static std::uint8_t typeByte(char letter);
    // The sample-rate index the writer uses for a rate (1 to 9; 2 for a rate not in the table).
    static std::uint8_t sampleRateIndex(int hertz);

private:
    bool hasVideoExtensions() const { return m_header[4] == 0xFD || m_header[4] == 0xFB; }
    bool needsLargeSize() const;
    int extensionLength() const;

    std::array<std::uint8_t, kHeaderSize> m_header {};
    std::array<std::uint8_t, 4> m_ext81 {};
    std::array<std::uint8_t, 8> m_ext82 {};
    std::array<std::uint8_t, 4> m_ext83 {};
    std::array<std::uint8_t, 8> m_ext88 {};
    std::array<std::uint8_t, 4> m_ext96 {};
    std::array<std::uint8_t, kTrailerSize> m_trailer {};
    std::uint16_t m_width { 0 };
    std::uint16_t m_height { 0 };
    std::uint32_t m_payloadLength { 0 };
    int m_headerLength { kHeaderSize };
};

}
