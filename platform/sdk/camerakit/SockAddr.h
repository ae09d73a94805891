// SockAddr: an IPv4 or IPv6 socket address (numeric host and port) as the camera kit's sockets and
// the RTSP URL reader use it.
#pragma once

#include <cstdint>
#include <string>
#include <sys/socket.h>

namespace vorlo {

class SockAddr {
public:
    enum class Family { None = 0, IPv4 = 4, IPv6 = 6 };

    SockAddr() = default;
    // False (and the address left unchanged) when `host` is no numeric IPv4 or IPv6 address.
    bool setHost(const std::string& host);
    void setPort(std::uint16_t port) { m_port = port; }

    Family family() const { return m_family; }
    const std::string& host() const { return m_host; }
    std::uint16_t port() const { return m_port; }
    bool isValid() const { return m_family != Family::None; }
    // The address as the socket calls take it; returns its length (0 when not valid).
    socklen_t toSockaddr(sockaddr_storage& out) const;
    bool fromSockaddr(const sockaddr* address, socklen_t length);

    static bool isIPv4(const std::string& text);
    static bool isIPv6(const std::string& text);

private:
    Family m_family { Family::None };
    std::string m_host;
    std::uint16_t m_port { 0 };
};

}
