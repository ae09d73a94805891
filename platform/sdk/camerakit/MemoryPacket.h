// MemoryPacket: the camera kit's reference-counted byte buffer (shared through MemoryPacketRef) with
// the tags a frame carries on its way to the player: frame-type letter, sequence, time and time stamp,
// and an optional header part sent in front of it.
//
//     auto packet = MemoryPacket::allocate(6);
//     packet->append(header, 6);
//     packet->setFrameType(FrameType::KeyFrame);
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace vorlo {

// The frame-type letters of the kit's packets.
namespace FrameType {
inline constexpr char None = 0;
inline constexpr char KeyFrame = 'I';
inline constexpr char PredictedFrame = 'P';
inline constexpr char BidirectionalFrame = 'B';
inline constexpr char Jpeg = 'J';
inline constexpr char Audio = 'A';
inline constexpr char Assist = 'W';
inline constexpr char Metadata = 'M';
}

class MemoryPacket;
using MemoryPacketRef = std::shared_ptr<MemoryPacket>;

class MemoryPacket {
public:
    // Largest packet the kit hands out; a bigger request fails like an exhausted pool.
    static constexpr std::size_t kMaxSize = 64u << 20;

    // A packet with `capacity` bytes of room and data length 0; none when the size cannot be had.
    static MemoryPacketRef allocate(std::size_t capacity);
    static MemoryPacketRef copyOf(const std::uint8_t* data, std::size_t length);

    MemoryPacket(const MemoryPacket&) = delete;
    MemoryPacket& operator=(const MemoryPacket&) = delete;

    std::uint8_t* data() { return m_bytes.data(); }
    const std::uint8_t* data() const { return m_bytes.data(); }
    std::size_t capacity() const { return m_bytes.size(); }
    std::size_t length() const { return m_length; }
    // Fails (false) when `length` exceeds the capacity.
    bool setLength(std::size_t length);
    // Appends at the data length; false (nothing written) when it would not fit.
    bool append(const void* bytes, std::size_t count);
    std::size_t freeSpace() const { return m_bytes.size() - m_length; }

    char frameType() const { return m_frameType; }
    void setFrameType(char letter) { m_frameType = letter; }
    std::uint32_t sequence() const { return m_sequence; }
    void setSequence(std::uint32_t sequence) { m_sequence = sequence; }
    std::int64_t timeSeconds() const { return m_timeSeconds; }
    void setTimeSeconds(std::int64_t seconds) { m_timeSeconds = seconds; }
    std::uint64_t timeStamp() const { return m_timeStamp; }
    void setTimeStamp(std::uint64_t stamp) { m_timeStamp = stamp; }
    int frameKind() const { return m_frameKind; }
    void setFrameKind(int kind) { m_frameKind = kind; }

    // A packet sent in front of this one (the DH interleave header of an outgoing frame).
    const MemoryPacketRef& headerPart() const { return m_headerPart; }
    void setHeaderPart(MemoryPacketRef header) { m_headerPart = std::move(header); }

private:
    explicit MemoryPacket(std::size_t capacity);

    std::vector<std::uint8_t> m_bytes;
    std::size_t m_length { 0 };
    char m_frameType { FrameType::None };
    std::uint32_t m_sequence { 0 };
    std::int64_t m_timeSeconds { 0 };
    std::uint64_t m_timeStamp { 0 };
    int m_frameKind { 0 };
    MemoryPacketRef m_headerPart;
};

}
