/*
 * Wraps one TCP descriptor that is always put in non-blocking mode, whether connect() opens it or
 * attach() takes it over. The object owns the descriptor until detach() or close(), and -1 marks
 * an empty socket.
 */
#include "platform/sdk/camerakit/Socket.h"

#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

namespace vorlo {

namespace {
bool makeNonBlocking(int fd)
{
    int flags = fcntl(fd, F_GETFL, 0);
    // The existing flags are read first and kept, since F_SETFL replaces the whole set.
    return flags >= 0 && fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0;
}
}

int Socket::connect(const SockAddr& address)
{
    close();
    sockaddr_storage storage;
    socklen_t length = address.toSockaddr(storage);
    if (length == 0)
        return -1;
    m_fd = ::socket(storage.ss_family, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_fd < 0 || !makeNonBlocking(m_fd)) {
        close();
        return -1;
    }
    int one = 1;
    setsockopt(m_fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    // EINPROGRESS is the usual answer of a non-blocking connect; the real outcome comes later
    // through pendingError().
    if (::connect(m_fd, reinterpret_cast<sockaddr*>(&storage), length) == 0 || errno == EINPROGRESS)
        return 0;
    close();
    return -1;
}

bool Socket::attach(int fd)
{
    // On failure the caller still owns fd, and the socket already held here stays open.
    if (fd < 0 || !makeNonBlocking(fd))
        return false;
    close();
    m_fd = fd;
    return true;
}

int Socket::detach()
{
    int fd = m_fd;
    m_fd = -1;
    return fd;
}

void Socket::close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

int Socket::pendingError() const
{
    int error = 0;
    socklen_t length = sizeof error;
    // Reading SO_ERROR also clears it, so a second call can return 0 after a failed connect.
    if (m_fd < 0 || getsockopt(m_fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0)
        return EBADF;
    return error;
}

ssize_t Socket::send(int fd, const void* data, std::size_t length)
{
    // With MSG_NOSIGNAL a closed peer gives EPIPE instead of a SIGPIPE that would end the process.
    return ::send(fd, data, length, MSG_NOSIGNAL);
}

ssize_t Socket::receive(int fd, void* buffer, std::size_t length)
{
    return ::recv(fd, buffer, length, 0);
}

}
