/*
 * Checks that a packet refuses writes beyond the capacity it was allocated with, that copies of
 * its handle share one object, and that a socket address takes numeric hosts only and survives a
 * round trip through sockaddr_storage.
 */
#include "platform/sdk/camerakit/MemoryPacket.h"
#include "platform/sdk/camerakit/SockAddr.h"

#include <gtest/gtest.h>

using namespace vorlo;

TEST(MemoryPacket, AppendsWithinItsCapacity)
{
    auto packet = MemoryPacket::allocate(4);
    ASSERT_TRUE(packet);
    EXPECT_TRUE(packet->append("ab", 2));
    // Two of the four bytes are in use, so three more would make five. The refused append leaves
    // the length at 2, which is why "cd" still fits afterwards.
    EXPECT_FALSE(packet->append("xyz", 3));
    EXPECT_EQ(packet->length(), 2u);
    EXPECT_TRUE(packet->append("cd", 2));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(packet->data()), 4), "abcd");
    EXPECT_FALSE(packet->setLength(5));
    EXPECT_TRUE(packet->setLength(1));
    EXPECT_FALSE(MemoryPacket::allocate(MemoryPacket::kMaxSize + 1));
    auto shared = packet;
    EXPECT_EQ(packet.use_count(), 2);
    packet->setFrameType(FrameType::KeyFrame);
    packet->setSequence(9);
    EXPECT_EQ(shared->frameType(), 'I');
    EXPECT_EQ(shared->sequence(), 9u);
}

TEST(SockAddr, NumericHostsOnly)
{
    SockAddr address;
    EXPECT_TRUE(address.setHost("10.0.0.5"));
    EXPECT_EQ(address.family(), SockAddr::Family::IPv4);
    address.setPort(554);
    sockaddr_storage storage;
    socklen_t length = address.toSockaddr(storage);
    SockAddr back;
    ASSERT_TRUE(back.fromSockaddr(reinterpret_cast<sockaddr*>(&storage), length));
    EXPECT_EQ(back.host(), "10.0.0.5");
    EXPECT_EQ(back.port(), 554);
    EXPECT_TRUE(address.setHost("::1"));
    EXPECT_EQ(address.family(), SockAddr::Family::IPv6);
    // A refused host name leaves the previous address in place.
    EXPECT_FALSE(address.setHost("camera.local"));
    EXPECT_EQ(address.host(), "::1");
}
