// ScriptedRtspServer: a loopback RTSP peer for the roads no real server speaks (DH packetization,
// server notices, redirects, 503). It accepts connections one after another on 127.0.0.1, hands
// each received message to the responder and sends back what it returns; push() sends bytes of
// its own on the current connection. Interleaved frames from the client are kept apart.
//
//     test::ScriptedRtspServer server([](const auto& message) { return okReply(message); });
//     client.start(server.url());
//     server.waitFor("DESCRIBE");
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace vorlo::test {

// A frame the client sent behind the interleave header ('$', channel, 16-bit length).
struct InterleavedFrame {
    int channel { 0 };
    std::vector<std::uint8_t> bytes;
};

struct ScriptedMessage {
    std::string text;
    std::string method; // the first word ("RTSP/1.0" for a reply from the client)
    int cseq { 0 };
    int connection { 0 };
    std::string header(const std::string& name) const;
};

// How long a wait for the client gives it: generous, so that a busy machine only makes a test slower.
inline constexpr std::chrono::seconds kScriptedWait { 60 };

class ScriptedRtspServer {
public:
    using Responder = std::function<std::string(const ScriptedMessage& message)>;

    explicit ScriptedRtspServer(Responder responder);
    ~ScriptedRtspServer();
    ScriptedRtspServer(const ScriptedRtspServer&) = delete;
    ScriptedRtspServer& operator=(const ScriptedRtspServer&) = delete;

    int port() const { return m_port; }
    std::string url(const std::string& path = "/live") const { return "rtsp://127.0.0.1:" + std::to_string(m_port) + path; }
    void push(const std::string& bytes);
    // Waits until `count` requests of `method` have come in and their answers have been sent.
    bool waitFor(const std::string& method, std::size_t count = 1, std::chrono::seconds timeout = kScriptedWait);
    std::vector<ScriptedMessage> messages() const;
    bool waitForFrames(std::size_t count, std::chrono::seconds timeout = kScriptedWait);
    std::vector<InterleavedFrame> frames() const;
    int connections() const;
    // Waits until the client has closed `count` connections.
    bool waitForHangUps(int count, std::chrono::seconds timeout = kScriptedWait);

    // A reply with the CSeq of `message`, extra header lines (each ending "\r\n") and a body.
    static std::string reply(const ScriptedMessage& message, int status, const std::string& headers = "", const std::string& body = "");

private:
    void run();
    void serve(int fd);

    Responder m_responder;
    int m_listen { -1 };
    int m_port { 0 };
    int m_wake[2] { -1, -1 };
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<ScriptedMessage> m_messages;
    // How many of m_messages have had their answer sent (or needed none); waitFor counts only these.
    std::size_t m_answered { 0 };
    std::vector<InterleavedFrame> m_frames;
    std::vector<std::string> m_outgoing;
    int m_connections { 0 };
    int m_hangUps { 0 };
    bool m_stop { false };
    std::thread m_thread;
};

}
