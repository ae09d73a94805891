// Socket: a non-blocking TCP socket of the camera kit. connect() starts the connection; the owner
// registers the descriptor for the writable event and reads pendingError() when it fires.
#pragma once

#include "platform/sdk/camerakit/SockAddr.h"

#include <cstddef>
#include <sys/types.h>

namespace vorlo {

class Socket {
public:
    Socket() = default;
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    ~Socket() { close(); }

    // 0 when connected or connecting (EINPROGRESS), -1 on failure.
    int connect(const SockAddr& address);
    // Takes over an already connected descriptor (made non-blocking).
    bool attach(int fd);
    // Gives the descriptor away; the socket is then empty.
    int detach();
    void close();
    int fd() const { return m_fd; }
    // The connect result: 0 connected, an errno value otherwise.
    int pendingError() const;

    // Non-blocking send and receive; -1 with errno EAGAIN when nothing can move now.
    static ssize_t send(int fd, const void* data, std::size_t length);
    static ssize_t receive(int fd, void* buffer, std::size_t length);

private:
    int m_fd { -1 };
};

}
