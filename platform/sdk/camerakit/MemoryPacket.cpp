/*
 * Creates packets whose room is fixed at allocation and fills them from the front, refusing any
 * step that would take the data length beyond that room.
 */
#include "platform/sdk/camerakit/MemoryPacket.h"

#include <cstring>
#include <new>

namespace vorlo {

MemoryPacket::MemoryPacket(std::size_t capacity)
    : m_bytes(capacity)
{
}

MemoryPacketRef MemoryPacket::allocate(std::size_t capacity)
{
    if (capacity > kMaxSize)
        return nullptr;
    MemoryPacket* packet = new (std::nothrow) MemoryPacket(capacity);
    return MemoryPacketRef(packet);
}

MemoryPacketRef MemoryPacket::copyOf(const std::uint8_t* data, std::size_t length)
{
    auto packet = allocate(length);
    if (packet)
        packet->append(data, length);
    return packet;
}

bool MemoryPacket::setLength(std::size_t length)
{
    if (length > m_bytes.size())
        return false;
    m_length = length;
    return true;
}

bool MemoryPacket::append(const void* bytes, std::size_t count)
{
    // Comparing with the free space, not m_length + count with the capacity, cannot overflow for a
    // huge count.
    if (count > freeSpace())
        return false;
    // memcpy does not allow a null pointer even for zero bytes.
    if (count)
        std::memcpy(m_bytes.data() + m_length, bytes, count);
    m_length += count;
    return true;
}

}
