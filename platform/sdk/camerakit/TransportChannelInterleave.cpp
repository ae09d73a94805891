/*
 * Runs one RTSP connection in both directions over a single socket. For input, handleInput()
 * receives into the separator's buffer, cut() turns the bytes into slots and dispatch() hands each
 * slot to the command callback or the media sink. For output, sendCommand() and sendFrame() write
 * under m_sendMutex, which keeps messages whole. m_mutex guards the descriptor, callbacks,
 * separator and channel set, and is released before a callback runs. A failure ends the watch and
 * is reported through the exception callback, while the descriptor stays open until stop().
 */
#include "platform/sdk/camerakit/TransportChannelInterleave.h"

#include "platform/sdk/camerakit/KitLog.h"
#include "platform/sdk/camerakit/NetFramework.h"
#include "platform/sdk/camerakit/Socket.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <utility>

namespace vorlo {

namespace {
constexpr const char* kTransportChannelInterleaveModule = "Src/Transport/TransportChannelInterleave";
// The limit applies to each wait for buffer space, not to a whole message.
constexpr int kSendWaitMilliseconds = 2000;
}

std::shared_ptr<TransportChannelInterleave> TransportChannelInterleave::create()
{
    // The constructor is private, so std::make_shared cannot be used here.
    std::shared_ptr<TransportChannelInterleave> channel(new TransportChannelInterleave());
    NetFramework::instance().add(channel);
    return channel;
}

int TransportChannelInterleave::setInterleaveChannelSock(int fd, int /*flag*/)
{
    std::lock_guard lock(m_mutex);
    // A channel holds one socket at a time; another is accepted only after stop().
    if (fd < 0 || m_fd >= 0)
        return -1;
    // Reads run on the network thread and must never block it.
    int flags = fcntl(fd, F_GETFL, 0);
    if (flags < 0 || fcntl(fd, F_SETFL, flags | O_NONBLOCK) != 0)
        return -1;
    // m_mutex is held across the registration, so an event that arrives at once waits in
    // handleInput() until m_fd is set and is not mistaken for one of a stopped channel.
    if (!NetFramework::instance().registerSocket(id(), fd, NetFramework::Read))
        return -1; // the socket stays the caller's
    m_fd = fd;
    return 0;
}

int TransportChannelInterleave::setCommandCallback(CommandCallback callback)
{
    std::lock_guard lock(m_mutex);
    m_command = std::move(callback);
    return 0;
}

int TransportChannelInterleave::setStreamSeparator(std::shared_ptr<StreamSeparator> separator, int /*flag*/)
{
    if (!separator)
        return -1;
    std::lock_guard lock(m_mutex);
    // A read in progress holds its own reference to the old separator, which therefore lives until
    // its slots have been dispatched.
    m_separator = std::move(separator);
    return 0;
}

int TransportChannelInterleave::setExceptionCallback(ExceptionCallback callback)
{
    std::lock_guard lock(m_mutex);
    m_exception = std::move(callback);
    return 0;
}

void TransportChannelInterleave::setMediaSink(MediaSink sink)
{
    std::lock_guard lock(m_mutex);
    m_media = std::move(sink);
}

int TransportChannelInterleave::addInterleaveChannel(int channel)
{
    std::lock_guard lock(m_mutex);
    m_channels.insert(channel);
    return 0;
}

int TransportChannelInterleave::setOption(std::string_view name, const void* data, int length)
{
    std::lock_guard lock(m_mutex);
    if (name != "TransportOptRecvBuffer" || length != 4 || !data || m_fd < 0)
        return -1;
    return setsockopt(m_fd, SOL_SOCKET, SO_RCVBUF, data, 4) == 0 ? 0 : -1;
}

int TransportChannelInterleave::sendAll(const std::uint8_t* data, std::size_t length)
{
    // Sending has its own mutex, so a sender waiting for a slow peer does not keep the network
    // thread from taking m_mutex to read.
    std::lock_guard sendLock(m_sendMutex);
    return sendLocked(data, length);
}

int TransportChannelInterleave::sendLocked(const std::uint8_t* data, std::size_t length)
{
    int fd;
    {
        std::lock_guard lock(m_mutex);
        fd = m_fd;
    }
    while (fd >= 0 && length) {
        ssize_t sent = Socket::send(fd, data, length);
        if (sent > 0) {
            // A non-blocking send may take only part of the data: if 600 of 1000 bytes go out, the
            // next round sends the last 400.
            data += sent;
            length -= static_cast<std::size_t>(sent);
            continue;
        }
        if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
            // The socket's send buffer is full, or a signal interrupted the call; wait until the
            // socket can take more. A timeout gives -1, possibly after part of the data has been
            // sent.
            pollfd wait { fd, POLLOUT, 0 };
            if (::poll(&wait, 1, kSendWaitMilliseconds) > 0)
                continue;
        }
        return -1;
    }
    return fd >= 0 ? 0 : -1;
}

int TransportChannelInterleave::sendCommand(std::string_view text)
{
    return sendAll(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

int TransportChannelInterleave::sendFrame(const MemoryPacketRef& packet)
{
    if (!packet)
        return -1;
    // Header and packet go out together: a command from another thread must not fall between them.
    std::lock_guard sendLock(m_sendMutex);
    if (auto& header = packet->headerPart(); header && sendLocked(header->data(), header->length()) != 0)
        return -1;
    return sendLocked(packet->data(), packet->length());
}

void TransportChannelInterleave::stop()
{
    int fd;
    {
        std::lock_guard lock(m_mutex);
        // Taking the descriptor and leaving -1 in one step means that only one of several stop()
        // calls closes it. The lock ends here so that a read under way can still take it in
        // handleInput() and finish.
        fd = std::exchange(m_fd, -1);
    }
    if (fd < 0)
        return;
    // The network thread may be reading this descriptor: the watch ends and any read under way
    // finishes (it then finds the channel stopped) before the descriptor is closed and can be
    // given to another socket.
    NetFramework::instance().removeSocket(fd);
    ::close(fd);
}

void TransportChannelInterleave::destroy()
{
    stop();
    NetFramework::instance().close(id());
}

void TransportChannelInterleave::raiseException()
{
    ExceptionCallback callback;
    {
        std::lock_guard lock(m_mutex);
        // Only the watch ends here, so that the same failure is not reported over and over; m_fd
        // stays set for stop() to close.
        if (m_fd >= 0)
            NetFramework::instance().removeSocket(m_fd);
        callback = m_exception;
    }
    // Called on a copy and without this function's lock, so the callback may replace itself or
    // call stop().
    if (callback)
        callback();
}

void TransportChannelInterleave::dispatch(const std::shared_ptr<StreamSeparator>& separator, int slots)
{
    // The slots belong to the separator that cut them, even if a callback installs another one.
    for (int i = 0; i < slots; ++i) {
        CommandCallback command;
        MediaSink media;
        const auto& slot = separator->slot(i);
        bool known;
        {
            std::lock_guard lock(m_mutex);
            // The callbacks are fetched anew for each slot, so one that is replaced by a callback,
            // or a channel added by it, already counts for the next slot.
            command = m_command;
            media = m_media;
            known = m_channels.count(slot.channel) != 0;
        }
        // Messages carry channel -1. A packet on a channel that was not added is dropped: with
        // only channel 0 registered, one on channel 1 goes nowhere.
        if (slot.channel < 0 && command)
            command(slot.packet);
        else if (slot.channel >= 0 && known && media)
            media(slot.channel, slot.packet);
    }
}

bool TransportChannelInterleave::cut(const std::shared_ptr<StreamSeparator>& separator, std::size_t count)
{
    // A read that filled every slot may hold more items: cut again before reading on.
    int slots;
    do {
        slots = separator->separate(count);
        // The received bytes must be counted only once, so later rounds pass 0 and work on what is
        // still in the buffer. If a read completes 70 items, the rounds give 32, 32 and 6, and the
        // last ends the loop.
        count = 0;
        if (slots < 0) {
            KIT_LOG(KitLogLevel::Err, kTransportChannelInterleaveModule, "state_code:%d m_stream_separator->separate failed, this=%p\n", slots,
                static_cast<void*>(this));
            raiseException();
            return false;
        }
        dispatch(separator, slots);
    } while (slots == StreamSeparator::kMaxSlots);
    return true;
}

void TransportChannelInterleave::handleInput(int fd)
{
    for (;;) {
        std::shared_ptr<StreamSeparator> separator;
        {
            std::lock_guard lock(m_mutex);
            // Checked before each read, because a callback or another thread may have stopped the
            // channel since the last one.
            if (fd != m_fd)
                return;
            separator = m_separator;
        }
        // A full buffer here means that an unfinished item fills it. Receiving with size 0 would
        // return 0 and look like a closed connection.
        if (!separator || separator->freeSpaceSize() == 0) {
            KIT_LOG(KitLogLevel::Err, kTransportChannelInterleaveModule, "no receive space, this=%p\n", static_cast<void*>(this));
            raiseException();
            return;
        }
        ssize_t got = Socket::receive(fd, separator->freeSpace(), separator->freeSpaceSize());
        // Nothing more to read for now; the next readable event continues with the bytes kept in
        // the separator.
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
            return;
        // 0 means that the peer closed the connection, a negative value a real socket error.
        if (got <= 0) {
            KIT_LOG(KitLogLevel::Warn, kTransportChannelInterleaveModule, "connection closed, this=%p\n", static_cast<void*>(this));
            raiseException();
            return;
        }
        if (!cut(separator, static_cast<std::size_t>(got)))
            return;
        // A separator installed by a callback takes over the bytes the old one had not cut yet.
        std::shared_ptr<StreamSeparator> current;
        {
            std::lock_guard lock(m_mutex);
            current = m_separator;
        }
        // current cannot be null, since setStreamSeparator() refuses an empty pointer and
        // separator was set. adopt() has already counted the moved bytes, hence the 0 passed to
        // cut(); without this cut, complete items among them would wait for the next receive.
        if (current != separator && separator->receivedLength() > 0) {
            current->adopt(*separator);
            if (!cut(current, 0))
                return;
        }
    }
}

void TransportChannelInterleave::handleException(int /*fd*/)
{
    raiseException();
}

}
