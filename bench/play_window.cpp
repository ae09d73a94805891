// Playing 20 s of 1080p H.264 at about 8 Mbit/s from GStreamer's RTSP server through the camera
// kit's play window (stream client, DHAV frames, GStreamer's H.264 decoder; pictures become BGRA
// only when drawn): our CPU seconds beside those of "gst-launch-1.0 rtspsrc protocols=tcp !
// rtph264depay ! h264parse ! avdec_h264 ! videoconvert ! video/x-raw,format=BGRA ! fakesink" on the
// same server, one after the other. Counters: both CPU seconds, their ratio (goal at most 0.7) and
// the pictures decoded. The second case also draws the window sixty times a second as the live
// screen shows it (375 x 211 points at scale 2).
#include "bench/RtspBenchSupport.h"

#include "cameraplay/KitTaskQueue.h"
#include "cameraplay/PlayWindow.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cairo.h>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

using namespace vorlo;

namespace {

constexpr int kSeconds = 20;

struct FirstPicture : IEventListener {
    std::mutex mutex;
    std::condition_variable shown;
    bool played { false };
    void onStreamPlayed(int) override
    {
        std::lock_guard lock(mutex);
        played = true;
        shown.notify_all();
    }
    bool wait()
    {
        std::unique_lock lock(mutex);
        return shown.wait_for(lock, std::chrono::seconds(30), [&] { return played; });
    }
};

// Draws the window's picture as a screen of `scale` would, every sixtieth of a second, until `stop`.
void drawAtDisplayRate(PlayWindow& window, double scale, const std::atomic<bool>& stop)
{
    Rect bounds = window.bounds();
    SurfacePtr target = makeSurface(static_cast<int>(bounds.width() * scale), static_cast<int>(bounds.height() * scale));
    auto next = std::chrono::steady_clock::now();
    while (!stop) {
        cairo_t* cr = cairo_create(target.get());
        cairo_scale(cr, scale, scale);
        window.drawRect(cr, bounds);
        cairo_destroy(cr);
        next += std::chrono::microseconds(16667);
        std::this_thread::sleep_until(next);
    }
}

void playWindow(benchmark::State& state, Rect frame, bool shown)
{
    for (auto _ : state) {
        bench::RtspBenchServer server;
        if (!server.start(bench::kRtsp1080pPipeline)) {
            state.SkipWithError("the RTSP server did not start");
            return;
        }
        auto listener = std::make_shared<FirstPicture>();
        auto window = std::make_shared<PlayWindow>(frame);
        window->init(1, 1, 1);
        window->setWindowListener(listener);
        auto camera = std::make_shared<RTSPCamera>();
        camera->setRtspURL(server.url());
        window->addCamera(camera, 0);
        window->playVideoAsync(0);
        double ours = -1;
        std::uint64_t pictures = 0;
        if (listener->wait()) {
            std::uint64_t before = window->pictureCount(0);
            double cpu = bench::processCpuSeconds();
            std::atomic<bool> stop { false };
            std::thread drawer;
            if (shown)
                drawer = std::thread([&] { drawAtDisplayRate(*window, 2, stop); });
            std::this_thread::sleep_for(std::chrono::seconds(kSeconds));
            stop = true;
            if (drawer.joinable())
                drawer.join();
            ours = bench::processCpuSeconds() - cpu;
            pictures = window->pictureCount(0) - before;
        }
        window->removeCamera(0);
        KitTaskQueue::shared().flush();
        double gst = bench::gstLaunchCpuSeconds({ "rtspsrc", "location=" + server.url(), "protocols=tcp", "!", "rtph264depay", "!",
                                                    "h264parse", "!", "avdec_h264", "!", "videoconvert", "!", "video/x-raw,format=BGRA", "!",
                                                    "fakesink" },
            kSeconds);
        if (ours < 0 || gst <= 0) {
            state.SkipWithError("no stream");
            return;
        }
        state.SetIterationTime(kSeconds);
        state.counters["ours_cpu_s"] = ours;
        state.counters["gst_cpu_s"] = gst;
        state.counters["ratio"] = ours / gst;
        state.counters["pictures"] = static_cast<double>(pictures);
    }
}
void BM_PlayWindow1080p(benchmark::State& state) { playWindow(state, { 0, 0, 1920, 1080 }, false); }
void BM_PlayWindow1080pShownOnThePhone(benchmark::State& state) { playWindow(state, { 0, 0, 375, 211 }, true); }
BENCHMARK(BM_PlayWindow1080p)->Iterations(1)->Repetitions(3)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_PlayWindow1080pShownOnThePhone)->Iterations(1)->Repetitions(3)->UseManualTime()->Unit(benchmark::kSecond);

}
