#include "tests/support/rtsp/RtspTestServer.h"

#include "tests/support/TestEnvironment.h"

#include <csignal>
#include <cstdio>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vorlo::test {

namespace {
constexpr int kStartMilliseconds = 30000;
constexpr int kStopPolls = 50;
}

RtspTestServer::RtspTestServer(const std::string& pipeline, int port, const std::vector<std::string>& options)
{
    int in[2], out[2];
    if (pipe(in) != 0)
        return;
    if (pipe(out) != 0) {
        close(in[0]);
        close(in[1]);
        return;
    }
    std::string script = (TestEnvironment::sourceDir() / "tests/support/rtsp/rtsp_server.py").string();
    std::string portText = std::to_string(port);
    m_pid = fork();
    if (m_pid == 0) {
        dup2(in[0], STDIN_FILENO);
        dup2(out[1], STDOUT_FILENO);
        close(in[0]);
        close(in[1]);
        close(out[0]);
        close(out[1]);
        std::vector<const char*> argv { "python3", script.c_str(), "--port", portText.c_str(), "--pipeline", pipeline.c_str() };
        for (const auto& option : options)
            argv.push_back(option.c_str());
        argv.push_back(nullptr);
        execv("/usr/bin/python3", const_cast<char* const*>(argv.data()));
        _exit(127);
    }
    close(in[0]);
    close(out[1]);
    m_stdin = in[1];
    m_stdout = out[0];
    if (m_pid < 0)
        return;
    // Read the "READY <port>" line; the server needs a moment to load GStreamer.
    std::string line;
    pollfd wait { m_stdout, POLLIN, 0 };
    while (line.find('\n') == std::string::npos && ::poll(&wait, 1, kStartMilliseconds) > 0) {
        char buffer[128];
        ssize_t got = read(m_stdout, buffer, sizeof buffer);
        if (got <= 0)
            break;
        line.append(buffer, static_cast<std::size_t>(got));
    }
    int bound = 0;
    if (std::sscanf(line.c_str(), "READY %d", &bound) == 1)
        m_port = bound;
}

RtspTestServer::~RtspTestServer()
{
    if (m_stdin >= 0)
        close(m_stdin);
    if (m_pid > 0) {
        int status = 0;
        bool exited = false;
        pollfd wait { m_stdout, POLLIN, 0 };
        for (int i = 0; i < kStopPolls && !exited; ++i) {
            exited = waitpid(m_pid, &status, WNOHANG) == m_pid;
            if (!exited)
                ::poll(&wait, 1, 100);
        }
        if (!exited) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, &status, 0);
        }
    }
    if (m_stdout >= 0)
        close(m_stdout);
}

}
