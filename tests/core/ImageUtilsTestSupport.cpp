/*
 * Supplies the image helper tests with pictures, a screen setting and a small HTTP server. The
 * server runs one thread that accepts a connection, reads the request head, records the hit,
 * answers and closes, one connection at a time. Tests add resources and read hits from other
 * threads, so one mutex guards both containers. The listening socket is ready before the thread
 * starts, and destruction wakes and joins that thread before closing the socket.
 */
#include "tests/core/ImageUtilsTestSupport.h"

#include "core/media/ImageUtilsScreen.h"
#include "platform/media/CairoSurface.h"
#include "platform/media/ImageContext.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <strings.h>

namespace vorlo::imgtest {

std::shared_ptr<Image> blank(int width, int height, double scale, ImageOrientation orientation)
{
    return Image::withSurface(makeSurface(width, height), scale, orientation);
}

std::shared_ptr<Image> testPicture(int width, int height)
{
    ImageContext context({ double(width), double(height) }, true, 1);
    // Horizontal bands whose colour drifts slowly, so each quarter of the picture looks different.
    for (int y = 0; y < height; y += 4) {
        // Runs from 0 to just under 1 down the picture, so red climbs from 0.2 towards 0.8. When
        // the height is no multiple of 4, the last band reaches past the bottom edge and is cut
        // there.
        double t = double(y) / height;
        context.fillRect({ 0, double(y), double(width), 4 }, Color { 0.2 + 0.6 * t, 0.8 - 0.5 * t, 0.3 + 0.4 * t, 1 });
    }
    context.fillRect({ width * 0.1, height * 0.1, width * 0.3, height * 0.25 }, Color::rgb(250, 80, 116));
    context.fillRect({ width * 0.55, height * 0.6, width * 0.35, height * 0.3 }, Color::rgb(70, 210, 219));
    return context.image();
}

ScreenScope::ScreenScope(double width, double height, double scale) { ImageUtilsScreen::set({ width, height }, scale); }

// Restores fixed values rather than the previous ones, so scopes should not be nested: the inner
// one's end would also undo the outer one.
ScreenScope::~ScreenScope() { ImageUtilsScreen::set({ 375, 667 }, 2); }

PictureServer::PictureServer()
{
    m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(m_listener, 16);
    ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length);
    // The port was left at zero for the system to choose a free one, and getsockname has now
    // filled it in. url() depends on it.
    m_port = ntohs(address.sin_port);
    m_thread = std::thread([this] { serve(); });
}

PictureServer::~PictureServer()
{
    ::shutdown(m_listener, SHUT_RDWR);
    // The shutdown above makes a blocked accept() fail, which ends the loop. Closing comes after
    // the join so that the thread cannot use a descriptor that has been freed.
    m_thread.join();
    ::close(m_listener);
}

void PictureServer::add(const std::string& path, Resource resource)
{
    std::lock_guard lock(m_mutex);
    m_resources[path] = std::move(resource);
}

std::string PictureServer::url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(m_port) + path; }

std::vector<PictureServer::Hit> PictureServer::hits() const
{
    // Returns a copy, so a test can go through it while the server thread appends further hits.
    std::lock_guard lock(m_mutex);
    return m_hits;
}

void PictureServer::serve()
{
    while (true) {
        int connection = ::accept(m_listener, nullptr, nullptr);
        if (connection < 0)
            return;
        answer(connection);
        ::close(connection);
    }
}

void PictureServer::answer(int connection)
{
    std::string request;
    char buffer[4096];
    // The head may arrive in pieces. A client that closes before the blank line is dropped without
    // a recorded hit.
    while (request.find("\r\n\r\n") == std::string::npos) {
        ssize_t n = ::recv(connection, buffer, sizeof buffer, 0);
        if (n <= 0)
            return;
        request.append(buffer, std::size_t(n));
    }
    std::istringstream lines(request);
    std::string method, path, line, range;
    lines >> method >> path;
    path = path.substr(0, path.find('?'));
    // Consumes the rest of the request line, so the loop starts at the first header.
    std::getline(lines, line);
    while (std::getline(lines, line) && line != "\r") {
        if (strncasecmp(line.c_str(), "Range: ", 7) == 0)
            range = line.substr(7, line.find('\r') - 7);
    }
    Resource resource { {}, false, 404 };
    {
        // The hit is recorded before anything is sent, so a client holding its answer finds it in
        // hits(). The resource is copied to keep the sending outside the lock.
        std::lock_guard lock(m_mutex);
        m_hits.push_back({ path, range });
        if (auto it = m_resources.find(path); it != m_resources.end())
            resource = it->second;
    }
    std::size_t first = 0, last = resource.body.empty() ? 0 : resource.body.size() - 1;
    int status = resource.status;
    if (resource.honoursRange && status == 200 && !range.empty()
        && std::sscanf(range.c_str(), "bytes=%zu-%zu", &first, &last) == 2 && first < resource.body.size()) {
        // A range past the end is clipped: "bytes=0-209" on a 150-byte body gives bytes 0 to 149.
        last = std::min(last, resource.body.size() - 1);
        status = 206;
    } else {
        // sscanf may have changed the bounds before a later check failed, so they are set again
        // for the whole body. With an empty body the subtraction wraps around, which the length
        // below avoids by testing for empty first.
        first = 0, last = resource.body.size() - 1;
    }
    std::size_t length = resource.body.empty() ? 0 : last - first + 1;
    std::string head = "HTTP/1.1 " + std::to_string(status) + (status < 300 ? " OK" : " Error") + "\r\nContent-Length: "
        + std::to_string(length) + "\r\nConnection: close\r\n\r\n";
    ::send(connection, head.data(), head.size(), MSG_NOSIGNAL);
    std::size_t sent = 0;
    while (sent < length) {
        // send() may take fewer bytes than offered, hence the loop. MSG_NOSIGNAL turns a client
        // that hangs up early into an error return instead of a signal that would end the test
        // process.
        ssize_t n = ::send(connection, resource.body.data() + first + sent, length - sent, MSG_NOSIGNAL);
        if (n <= 0)
            return;
        sent += std::size_t(n);
    }
}

}
