// What the RTSP benchmarks share: GStreamer's RTSP test server started on a free port with a launch
// pipeline, the process's CPU seconds, and the CPU seconds of a gst-launch-1.0 run of a fixed length.
#pragma once

#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>
#include "vorlo/SourceDir.h"

namespace vorlo::bench {

// 1080p H.264 at about 8 Mbit/s (snow pattern, ultrafast x264, 25 pictures a second).
inline constexpr const char* kRtsp1080pPipeline
    = "videotestsrc is-live=true pattern=snow ! video/x-raw,width=1920,height=1080,framerate=25/1 ! "
      "x264enc speed-preset=ultrafast tune=zerolatency bitrate=8000 key-int-max=50 ! rtph264pay name=pay0 pt=96";

struct RtspBenchServer {
    pid_t pid { -1 };
    int input { -1 };
    int port { 0 };

    bool start(const char* pipeline)
    {
        std::string script = std::string(VORLO_SOURCE_DIR) + "/tests/support/rtsp/rtsp_server.py";
        int in[2], out[2];
        if (pipe(in) != 0 || pipe(out) != 0)
            return false;
        pid = fork();
        if (pid == 0) {
            dup2(in[0], 0);
            dup2(out[1], 1);
            execl("/usr/bin/python3", "python3", script.c_str(), "--port", "0", "--pipeline", pipeline, static_cast<char*>(nullptr));
            _exit(127);
        }
        close(in[0]);
        close(out[1]);
        input = in[1];
        std::string line;
        pollfd wait { out[0], POLLIN, 0 };
        char c;
        while (poll(&wait, 1, 20000) == 1 && read(out[0], &c, 1) == 1 && c != '\n')
            line += c;
        close(out[0]);
        if (line.rfind("READY ", 0) != 0)
            return false;
        port = std::stoi(line.substr(6));
        return true;
    }
    ~RtspBenchServer()
    {
        if (input >= 0)
            close(input);
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
    }
    std::string url() const { return "rtsp://127.0.0.1:" + std::to_string(port) + "/test"; }
};

inline double processCpuSeconds()
{
    timespec t {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// CPU seconds (user and system, from wait4) of gst-launch-1.0 with `elements` for `seconds`.
inline double gstLaunchCpuSeconds(const std::vector<std::string>& elements, int seconds)
{
    pid_t pid = fork();
    if (pid == 0) {
        int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(null, 2);
        std::string limit = std::to_string(seconds + 2);
        std::vector<const char*> argv { "timeout", "-s", "INT", limit.c_str(), "/usr/bin/gst-launch-1.0", "-e" };
        for (const auto& element : elements)
            argv.push_back(element.c_str());
        argv.push_back(nullptr);
        execv("/usr/bin/timeout", const_cast<char* const*>(argv.data()));
        _exit(127);
    }
    int status = 0;
    rusage usage {};
    wait4(pid, &status, 0, &usage);
    auto toSeconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
    return toSeconds(usage.ru_utime) + toSeconds(usage.ru_stime);
}

}
