// RtspTestServer: starts tests/support/rtsp/rtsp_server.py (a GStreamer RTSP server) on 127.0.0.1 on
// a free port with a launch pipeline, and stops it when destroyed.
//
//     test::RtspTestServer server("videotestsrc ! x264enc tune=zerolatency ! rtph264pay name=pay0");
//     ASSERT_TRUE(server.isRunning());
//     std::string url = server.url();   // rtsp://127.0.0.1:<port>/test
//     test::RtspTestServer guarded(pipeline, 0, { "--auth", "digest", "--user", "u", "--password", "p" });
#pragma once

#include <string>
#include <vector>
#include <sys/types.h>

namespace vorlo::test {

class RtspTestServer {
public:
    static constexpr const char* kDefaultPipeline
        = "videotestsrc is-live=true ! video/x-raw,width=320,height=240,framerate=10/1 ! x264enc tune=zerolatency ! rtph264pay name=pay0 pt=96";

    explicit RtspTestServer(const std::string& pipeline = kDefaultPipeline, int port = 0,
        const std::vector<std::string>& options = {});
    ~RtspTestServer();
    RtspTestServer(const RtspTestServer&) = delete;
    RtspTestServer& operator=(const RtspTestServer&) = delete;

    bool isRunning() const { return m_port > 0; }
    int port() const { return m_port; }
    std::string url() const { return "rtsp://127.0.0.1:" + std::to_string(m_port) + "/test"; }

private:
    pid_t m_pid { -1 };
    int m_stdin { -1 };
    int m_stdout { -1 };
    int m_port { 0 };
};

}
