// TransportChannelInterleave: the camera kit's transport channel of one RTSP TCP connection. It owns
// the socket, feeds received bytes to its stream separator on the network thread, hands RTSP
// messages to the command callback and packets of the registered interleaved channels to the media
// sink, and writes commands and frames.
//
//     auto channel = TransportChannelInterleave::create();
//     channel->setStreamSeparator(std::make_shared<RtspSeparator>(), 1);
//     channel->setCommandCallback([](const MemoryPacketRef& message) { ... });
//     channel->setInterleaveChannelSock(fd, 1);
#pragma once

#include "platform/sdk/camerakit/MemoryPacket.h"
#include "platform/sdk/camerakit/NetHandler.h"
#include "platform/sdk/camerakit/StreamSeparator.h"

#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <string_view>

namespace vorlo {

class TransportChannelInterleave final : public NetHandler {
public:
    using CommandCallback = std::function<void(const MemoryPacketRef& message)>;
    using MediaSink = std::function<void(int channel, const MemoryPacketRef& packet)>;
    using ExceptionCallback = std::function<void()>;

    // A new channel, added to the network framework.
    static std::shared_ptr<TransportChannelInterleave> create();

    // Takes the connected descriptor (the channel closes it) and starts reading; 0 or -1.
    int setInterleaveChannelSock(int fd, int flag);
    int setCommandCallback(CommandCallback callback);
    // Replaces the separator (also from within a callback); the new one takes over the bytes the old
    // one had not cut yet. 0 or -1 (no separator).
    int setStreamSeparator(std::shared_ptr<StreamSeparator> separator, int flag);
    int setExceptionCallback(ExceptionCallback callback);
    void setMediaSink(MediaSink sink);
    int addInterleaveChannel(int channel);
    // "TransportOptRecvBuffer" (a 4-byte size) sets the socket's receive buffer; others are refused.
    int setOption(std::string_view name, const void* data, int length);

    // Writes the whole text; 0 or -1.
    int sendCommand(std::string_view text);
    // Writes the packet's header part (if any) and then the packet.
    int sendFrame(const MemoryPacketRef& packet);
    // Stops reading and closes the socket; the channel stays until destroy().
    void stop();
    // Stops and hands the channel to the framework for closing.
    void destroy();

    void handleInput(int fd) override;
    void handleException(int fd) override;

private:
    TransportChannelInterleave() = default;
    int sendAll(const std::uint8_t* data, std::size_t length);
    // Writes with the send lock already held.
    int sendLocked(const std::uint8_t* data, std::size_t length);
    void dispatch(const std::shared_ptr<StreamSeparator>& separator, int slots);
    bool cut(const std::shared_ptr<StreamSeparator>& separator, std::size_t count);
    void raiseException();

    std::recursive_mutex m_mutex;
    std::mutex m_sendMutex;
    int m_fd { -1 };
    std::shared_ptr<StreamSeparator> m_separator;
    CommandCallback m_command;
    MediaSink m_media;
    ExceptionCallback m_exception;
    std::set<int> m_channels;
};

}
