#include "tests/camerastream/ScriptedRtspServer.h"

#include <algorithm>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace vorlo::test {

namespace {

void sendAll(int fd, const std::string& bytes)
{
    std::size_t at = 0;
    while (at < bytes.size()) {
        ssize_t sent = ::send(fd, bytes.data() + at, bytes.size() - at, MSG_NOSIGNAL);
        if (sent <= 0)
            return;
        at += static_cast<std::size_t>(sent);
    }
}

// The length of the first whole message (or interleaved frame) in `buffer`, or 0.
std::size_t messageLength(const std::string& buffer)
{
    if (!buffer.empty() && buffer[0] == '$') {
        if (buffer.size() < 4)
            return 0;
        std::size_t length = 4 + (static_cast<std::uint8_t>(buffer[2]) << 8 | static_cast<std::uint8_t>(buffer[3]));
        return buffer.size() >= length ? length : 0;
    }
    std::size_t end = buffer.find("\r\n\r\n");
    if (end == std::string::npos)
        return 0;
    std::size_t length = end + 4;
    std::size_t at = buffer.find("Content-Length:");
    if (at != std::string::npos && at < end)
        length += static_cast<std::size_t>(std::stoul(buffer.substr(at + 15)));
    return buffer.size() >= length ? length : 0;
}

}

std::string ScriptedMessage::header(const std::string& name) const
{
    std::size_t at = text.find("\r\n" + name + ":");
    if (at == std::string::npos)
        return {};
    std::size_t start = at + name.size() + 3;
    while (start < text.size() && text[start] == ' ')
        ++start;
    return text.substr(start, text.find("\r\n", start) - start);
}

ScriptedRtspServer::ScriptedRtspServer(Responder responder)
    : m_responder(std::move(responder))
{
    m_listen = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (::bind(m_listen, reinterpret_cast<sockaddr*>(&address), size) != 0 || ::listen(m_listen, 4) != 0
        || ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&address), &size) != 0 || ::pipe(m_wake) != 0)
        return;
    m_port = ntohs(address.sin_port);
    m_thread = std::thread([this] { run(); });
}

ScriptedRtspServer::~ScriptedRtspServer()
{
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    if (m_wake[1] >= 0)
        (void)!::write(m_wake[1], "x", 1);
    if (m_thread.joinable())
        m_thread.join();
    for (int fd : { m_listen, m_wake[0], m_wake[1] })
        if (fd >= 0)
            ::close(fd);
}

void ScriptedRtspServer::push(const std::string& bytes)
{
    {
        std::lock_guard lock(m_mutex);
        m_outgoing.push_back(bytes);
    }
    (void)!::write(m_wake[1], "x", 1);
}

bool ScriptedRtspServer::waitFor(const std::string& method, std::size_t count, std::chrono::seconds timeout)
{
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(lock, timeout, [&] {
        auto answered = m_messages.begin() + static_cast<std::ptrdiff_t>(m_answered);
        return static_cast<std::size_t>(std::count_if(m_messages.begin(), answered, [&](const ScriptedMessage& m) {
            return m.method == method;
        })) >= count;
    });
}

std::vector<ScriptedMessage> ScriptedRtspServer::messages() const
{
    std::lock_guard lock(m_mutex);
    return m_messages;
}

bool ScriptedRtspServer::waitForFrames(std::size_t count, std::chrono::seconds timeout)
{
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(lock, timeout, [&] { return m_frames.size() >= count; });
}

std::vector<InterleavedFrame> ScriptedRtspServer::frames() const
{
    std::lock_guard lock(m_mutex);
    return m_frames;
}

int ScriptedRtspServer::connections() const
{
    std::lock_guard lock(m_mutex);
    return m_connections;
}

bool ScriptedRtspServer::waitForHangUps(int count, std::chrono::seconds timeout)
{
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(lock, timeout, [&] { return m_hangUps >= count; });
}

std::string ScriptedRtspServer::reply(const ScriptedMessage& message, int status, const std::string& headers, const std::string& body)
{
    std::string text = "RTSP/1.0 " + std::to_string(status) + " Scripted\r\nCSeq: " + std::to_string(message.cseq) + "\r\n" + headers;
    if (!body.empty())
        text += "Content-Length: " + std::to_string(body.size()) + "\r\n";
    return text + "\r\n" + body;
}

void ScriptedRtspServer::run()
{
    for (;;) {
        pollfd waits[2] = { { m_listen, POLLIN, 0 }, { m_wake[0], POLLIN, 0 } };
        ::poll(waits, 2, -1);
        {
            std::lock_guard lock(m_mutex);
            if (m_stop)
                return;
        }
        if (waits[1].revents) {
            char drain[64];
            (void)!::read(m_wake[0], drain, sizeof drain);
        }
        if (waits[0].revents) {
            int fd = ::accept(m_listen, nullptr, nullptr);
            if (fd >= 0)
                serve(fd);
        }
    }
}

void ScriptedRtspServer::serve(int fd)
{
    int connection;
    {
        std::lock_guard lock(m_mutex);
        connection = ++m_connections;
        m_outgoing.clear();
    }
    std::string buffer;
    for (;;) {
        pollfd waits[3] = { { fd, POLLIN, 0 }, { m_wake[0], POLLIN, 0 }, { m_listen, POLLIN, 0 } };
        ::poll(waits, 3, -1);
        std::vector<std::string> outgoing;
        {
            std::lock_guard lock(m_mutex);
            if (m_stop)
                break;
            outgoing.swap(m_outgoing);
        }
        if (waits[1].revents) {
            char drain[64];
            (void)!::read(m_wake[0], drain, sizeof drain);
        }
        for (const auto& bytes : outgoing)
            sendAll(fd, bytes);
        // A new connection replaces this one (the client reconnects after a redirect).
        if (waits[2].revents)
            break;
        if (!(waits[0].revents & (POLLIN | POLLHUP | POLLERR)))
            continue;
        char chunk[4096];
        ssize_t got = ::recv(fd, chunk, sizeof chunk, 0);
        if (got <= 0) {
            {
                std::lock_guard lock(m_mutex);
                ++m_hangUps;
            }
            m_changed.notify_all();
            break;
        }
        buffer.append(chunk, static_cast<std::size_t>(got));
        while (std::size_t length = messageLength(buffer)) {
            if (buffer[0] == '$') {
                InterleavedFrame frame { static_cast<std::uint8_t>(buffer[1]), { buffer.begin() + 4, buffer.begin() + static_cast<long>(length) } };
                buffer.erase(0, length);
                {
                    std::lock_guard lock(m_mutex);
                    m_frames.push_back(std::move(frame));
                }
                m_changed.notify_all();
                continue;
            }
            ScriptedMessage message;
            message.text = buffer.substr(0, length);
            buffer.erase(0, length);
            message.method = message.text.substr(0, message.text.find(' '));
            std::string cseq = message.header("CSeq");
            message.cseq = cseq.empty() ? 0 : std::stoi(cseq);
            message.connection = connection;
            std::string answer = m_responder(message);
            {
                std::lock_guard lock(m_mutex);
                m_messages.push_back(message);
            }
            if (!answer.empty())
                sendAll(fd, answer);
            // A waiter learns of the request only once its answer is on its way, so a test that
            // moves the clock on after seeing a request never outruns the answer.
            {
                std::lock_guard lock(m_mutex);
                ++m_answered;
            }
            m_changed.notify_all();
        }
    }
    ::close(fd);
}

}
