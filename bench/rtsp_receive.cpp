// Receiving 20 s of 1080p H.264 at about 8 Mbit/s from GStreamer's RTSP server (snow pattern,
// ultrafast x264) into DHAV frames: the CPU seconds of our stream client beside those of
// "gst-launch-1.0 rtspsrc ! rtph264depay ! h264parse ! fakesink" on the same server, one after the
// other. Counters: client and GStreamer CPU seconds, their ratio (goal at most 0.5), frames, Mbit/s.
#include "camerastream/StreamClient.h"
#include "platform/sdk/camerakit/NetFramework.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <fcntl.h>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <mutex>
#include <poll.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include "vorlo/SourceDir.h"

using namespace vorlo;

namespace {

constexpr int kSeconds = 20;
constexpr const char* kPipeline = "videotestsrc is-live=true pattern=snow ! video/x-raw,width=1920,height=1080,framerate=25/1 ! "
                                  "x264enc speed-preset=ultrafast tune=zerolatency bitrate=8000 key-int-max=50 ! "
                                  "rtph264pay name=pay0 pt=96";

struct Server {
    pid_t pid { -1 };
    int input { -1 };
    int port { 0 };

    bool start()
    {
        std::string script = std::string(VORLO_SOURCE_DIR) + "/tests/support/rtsp/rtsp_server.py";
        int in[2], out[2];
        if (pipe(in) != 0 || pipe(out) != 0)
            return false;
        pid = fork();
        if (pid == 0) {
            dup2(in[0], 0);
            dup2(out[1], 1);
            execl("/usr/bin/python3", "python3", script.c_str(), "--port", "0", "--pipeline", kPipeline, static_cast<char*>(nullptr));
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
    ~Server()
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

double processCpuSeconds()
{
    timespec t {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

struct Receiver {
    std::mutex mutex;
    std::condition_variable changed;
    int state { 0 };
    std::atomic<std::uint64_t> frames { 0 };
    std::atomic<std::uint64_t> bytes { 0 };

    static int onData(const void*, std::uint32_t length, void* user)
    {
        auto* self = static_cast<Receiver*>(user);
        ++self->frames;
        self->bytes += length;
        return 0;
    }
    static int onState(std::int32_t state, void* user)
    {
        auto* self = static_cast<Receiver*>(user);
        std::lock_guard lock(self->mutex);
        self->state = state;
        self->changed.notify_all();
        return 0;
    }
    bool waitState(int wanted)
    {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(30), [&] { return state == wanted; });
    }
};

// CPU seconds our process spends receiving for kSeconds (the rest of the process is idle).
double runClient(const std::string& url, Receiver& receiver)
{
    StreamClientParam param { &Receiver::onData, &Receiver::onState, 0 };
    StreamClientHandle handle = StreamClient_New(&param, &receiver);
    StreamClientStartParam start {};
    std::strncpy(start.url, url.c_str(), sizeof start.url - 1);
    double cpu = -1;
    if (StreamClient_Start(handle, &start) == 0 && receiver.waitState(2)) {
        int count = StreamClient_GetMediaCount(handle);
        for (int i = 0; i < count; ++i)
            StreamClient_SetupMedia(handle, i);
        StreamClientPlayParam play { 0, 0.0f, 0.0f, 1.0f };
        StreamClient_Play(handle, &play);
        if (receiver.waitState(4)) {
            double before = processCpuSeconds();
            std::this_thread::sleep_for(std::chrono::seconds(kSeconds));
            cpu = processCpuSeconds() - before;
        }
    }
    StreamClient_Stop(handle);
    StreamClient_Free(handle);
    NetFramework::instance().flush();
    return cpu;
}

// CPU seconds of gst-launch receiving the same stream for kSeconds (user and system, from wait4).
double runGstreamer(const std::string& url)
{
    pid_t pid = fork();
    if (pid == 0) {
        int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(null, 2);
        std::string location = "location=" + url;
        execl("/usr/bin/timeout", "timeout", "-s", "INT", std::to_string(kSeconds + 2).c_str(), "/usr/bin/gst-launch-1.0", "-e",
            "rtspsrc", location.c_str(), "protocols=tcp", "!", "rtph264depay", "!", "h264parse", "!", "fakesink",
            static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    rusage usage {};
    wait4(pid, &status, 0, &usage);
    auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

void BM_RtspReceive1080p(benchmark::State& state)
{
    for (auto _ : state) {
        Server server;
        if (!server.start()) {
            state.SkipWithError("the RTSP server did not start");
            return;
        }
        Receiver receiver;
        double client = runClient(server.url(), receiver);
        double gst = runGstreamer(server.url());
        if (client < 0 || gst <= 0) {
            state.SkipWithError("no stream");
            return;
        }
        state.SetIterationTime(kSeconds);
        state.counters["client_cpu_s"] = client;
        state.counters["gst_cpu_s"] = gst;
        state.counters["ratio"] = client / gst;
        state.counters["frames"] = static_cast<double>(receiver.frames.load());
        state.counters["mbit_per_s"] = static_cast<double>(receiver.bytes.load()) * 8 / 1e6 / kSeconds;
    }
}
BENCHMARK(BM_RtspReceive1080p)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}
