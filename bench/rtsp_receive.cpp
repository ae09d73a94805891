// Receiving 20 s of 1080p H.264 at about 8 Mbit/s from GStreamer's RTSP server (snow pattern,
// ultrafast x264) into DHAV frames: the CPU seconds of our stream client beside those of
// "gst-launch-1.0 rtspsrc ! rtph264depay ! h264parse ! fakesink" on the same server, one after the
// other. Counters: client and GStreamer CPU seconds, their ratio (goal at most 0.5), frames, Mbit/s.
#include "bench/RtspBenchSupport.h"
#include "camerastream/StreamClient.h"
#include "platform/sdk/camerakit/NetFramework.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

using namespace vorlo;

namespace {

constexpr int kSeconds = 20;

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
            double before = bench::processCpuSeconds();
            std::this_thread::sleep_for(std::chrono::seconds(kSeconds));
            cpu = bench::processCpuSeconds() - before;
        }
    }
    StreamClient_Stop(handle);
    StreamClient_Free(handle);
    NetFramework::instance().flush();
    return cpu;
}

void BM_RtspReceive1080p(benchmark::State& state)
{
    for (auto _ : state) {
        bench::RtspBenchServer server;
        if (!server.start(bench::kRtsp1080pPipeline)) {
            state.SkipWithError("the RTSP server did not start");
            return;
        }
        Receiver receiver;
        double client = runClient(server.url(), receiver);
        double gst = bench::gstLaunchCpuSeconds({ "rtspsrc", "location=" + server.url(), "protocols=tcp", "!", "rtph264depay", "!", "h264parse", "!", "fakesink" }, kSeconds);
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
