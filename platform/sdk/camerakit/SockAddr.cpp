/*
 * Converts between numeric address text and the sockaddr structures of the socket calls, with no
 * name lookup. setHost() or fromSockaddr() sets the family, and toSockaddr() uses it to choose
 * which structure to fill. The port is held in host byte order and swapped only in these
 * conversions.
 */
#include "platform/sdk/camerakit/SockAddr.h"

#include <arpa/inet.h>
#include <cstring>
#include <netinet/in.h>

namespace vorlo {

bool SockAddr::isIPv4(const std::string& text)
{
    in_addr a {};
    return inet_pton(AF_INET, text.c_str(), &a) == 1;
}

bool SockAddr::isIPv6(const std::string& text)
{
    in6_addr a {};
    return inet_pton(AF_INET6, text.c_str(), &a) == 1;
}

bool SockAddr::setHost(const std::string& host)
{
    // The family is recorded along with the text, so m_host is text that inet_pton has accepted
    // for that family. The port is not touched.
    if (isIPv4(host))
        m_family = Family::IPv4;
    else if (isIPv6(host))
        m_family = Family::IPv6;
    else
        return false;
    m_host = host;
    return true;
}

socklen_t SockAddr::toSockaddr(sockaddr_storage& out) const
{
    // Clears the fields that are not set below, such as the IPv6 flow information and scope id.
    std::memset(&out, 0, sizeof out);
    if (m_family == Family::IPv4) {
        auto* a = reinterpret_cast<sockaddr_in*>(&out);
        a->sin_family = AF_INET;
        a->sin_port = htons(m_port);
        inet_pton(AF_INET, m_host.c_str(), &a->sin_addr);
        return sizeof(sockaddr_in);
    }
    if (m_family == Family::IPv6) {
        auto* a = reinterpret_cast<sockaddr_in6*>(&out);
        a->sin6_family = AF_INET6;
        a->sin6_port = htons(m_port);
        inet_pton(AF_INET6, m_host.c_str(), &a->sin6_addr);
        return sizeof(sockaddr_in6);
    }
    return 0;
}

bool SockAddr::fromSockaddr(const sockaddr* address, socklen_t length)
{
    char text[INET6_ADDRSTRLEN] = {};
    // The length is checked along with the family, so a truncated address is refused before the
    // cast reads past its end. On refusal the object keeps its previous value.
    if (address->sa_family == AF_INET && length >= static_cast<socklen_t>(sizeof(sockaddr_in))) {
        auto* a = reinterpret_cast<const sockaddr_in*>(address);
        inet_ntop(AF_INET, &a->sin_addr, text, sizeof text);
        m_family = Family::IPv4;
        m_port = ntohs(a->sin_port);
    } else if (address->sa_family == AF_INET6 && length >= static_cast<socklen_t>(sizeof(sockaddr_in6))) {
        auto* a = reinterpret_cast<const sockaddr_in6*>(address);
        inet_ntop(AF_INET6, &a->sin6_addr, text, sizeof text);
        m_family = Family::IPv6;
        m_port = ntohs(a->sin6_port);
    } else {
        return false;
    }
    m_host = text;
    return true;
}

}
