#include "platform/media/CaptureSession.h"

#include "platform/foundation/Format.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/WorkerPool.h"
#include "platform/media/GstSupport.h"

#include <cmath>
#include <mutex>

namespace vorlo {

namespace {

constexpr int kFramesPerSecond = 30;
constexpr int kAudioRate = 44100;
constexpr int kAudioBuffersPerSecond = 100;

std::mutex g_devicesMutex;
CaptureDevices g_devices;

}

std::shared_ptr<CaptureSession> CaptureSession::create()
{
    auto session = std::shared_ptr<CaptureSession>(new CaptureSession);
    session->m_devices = devices();
    return session;
}

CaptureDevices CaptureSession::devices()
{
    std::lock_guard lock(g_devicesMutex);
    return g_devices;
}

void CaptureSession::setDevices(CaptureDevices devices)
{
    std::lock_guard lock(g_devicesMutex);
    g_devices = devices;
}

void CaptureSession::setPresetSize(Size pixels)
{
    auto even = [](double v) { return std::max(2.0, 2 * std::floor(v / 2)); };
    m_presetSize = { even(pixels.width), even(pixels.height) };
}

void CaptureSession::startRunning()
{
    m_running = m_devices.backCamera;
}

void CaptureSession::stopRunning()
{
    m_running = false;
}

bool CaptureSession::setUsingFrontCamera(bool front)
{
    if (front == m_front)
        return true;
    if (!m_devices.backCamera || (front && !m_devices.frontCamera))
        return false;
    m_torchOn = false;
    m_front = front;
    return true;
}

bool CaptureSession::setTorchOn(bool on)
{
    if (on && (m_front || !m_devices.backTorch))
        return false;
    m_torchOn = on;
    return true;
}

void CaptureSession::focusAt(Point pointOfInterest, FocusMode focus, ExposureMode exposure, bool monitorSubjectAreaChange)
{
    auto clamp01 = [](double v) { return std::clamp(v, 0.0, 1.0); };
    m_focusPoint = m_exposurePoint = { clamp01(pointOfInterest.x), clamp01(pointOfInterest.y) };
    m_focusMode = focus;
    m_exposureMode = exposure;
    m_monitorSubjectArea = monitorSubjectAreaChange;
}

void CaptureSession::reportFailure(const std::filesystem::path& path, std::weak_ptr<CaptureRecordingDelegate> delegate, std::string why)
{
    Log::warning("CaptureSession", why);
    auto self = shared_from_this();
    RunLoop::main().post([self, path, delegate, why] {
        MediaError error { MediaErrorCode::DataUnavailable, why };
        if (auto d = delegate.lock())
            d->didFinishRecording(*self, path, &error);
    });
}

void CaptureSession::startRecording(const std::filesystem::path& path, std::weak_ptr<CaptureRecordingDelegate> delegate)
{
    if (!m_running || m_recording) {
        reportFailure(path, std::move(delegate), m_recording ? "already recording" : "the session is not running");
        return;
    }
    m_recording = true;
    m_path = path;
    m_delegate = std::move(delegate);
    m_startedAt = Clock::current().now();
    auto self = shared_from_this();
    RunLoop::main().post([self, path] {
        if (auto d = self->m_delegate.lock())
            d->didStartRecording(*self, path);
    });
}

void CaptureSession::stopRecording()
{
    if (!m_recording)
        return;
    m_recording = false;
    double length = toSeconds(Clock::current().now() - m_startedAt);
    auto self = shared_from_this();
    auto path = m_path;
    auto delegate = m_delegate;
    Size size = m_presetSize;
    bool front = m_front, sound = m_devices.microphone;
    auto error = std::make_shared<std::string>();
    WorkerPool::shared().submit(
        [path, length, size, front, sound, error] { encode(path, length, size, front, sound, *error); },
        [self, path, delegate, error] {
            MediaError failure { MediaErrorCode::WriteFailed, *error };
            if (auto d = delegate.lock())
                d->didFinishRecording(*self, path, error->empty() ? nullptr : &failure);
        });
}

bool CaptureSession::encode(const std::filesystem::path& path, double seconds, Size size, bool front, bool sound, std::string& error)
{
    int frames = std::max(1, int(std::lround(seconds * kFramesPerSecond)));
    int audioBuffers = std::max(1, int(std::lround(seconds * kAudioBuffersPerSecond)));
    // Only numbers of our own go into the description; the file name is set as a property.
    std::string description = format(
        "videotestsrc pattern=%@ num-buffers=%d ! video/x-raw,width=%d,height=%d,framerate=%d/1 ! videoconvert ! video/x-raw,format=I420"
        " ! x264enc speed-preset=ultrafast key-int-max=%d ! h264parse ! mp4mux name=mux ! filesink name=out",
        front ? "ball" : "smpte", frames, int(size.width), int(size.height), kFramesPerSecond, kFramesPerSecond);
    if (sound)
        description += format(" audiotestsrc wave=sine freq=440 volume=0.2 samplesperbuffer=%d num-buffers=%d"
                              " ! audio/x-raw,rate=%d,channels=1 ! audioconvert ! voaacenc ! mux.",
            kAudioRate / kAudioBuffersPerSecond, audioBuffers, kAudioRate);
    auto pipeline = GstSupport::parse(description);
    if (!pipeline) {
        error = "the recording pipeline cannot be built";
        return false;
    }
    GstSupport::setLocation(pipeline.get(), "out", path);
    if (!GstSupport::runToEnd(pipeline.get(), &error)) {
        std::error_code ec;
        std::filesystem::remove(path, ec);
        if (error.empty())
            error = "the recording cannot be written";
        return false;
    }
    return true;
}

}
