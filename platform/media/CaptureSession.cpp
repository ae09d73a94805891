/*
 * Records by noting the settings and the start time, then generating a test picture and tone of
 * the same length when the recording stops. startRecording stores a Take, stopRecording adds the
 * duration and hands copies to the worker pool, and encode runs a GStreamer pipeline that writes
 * the MP4 file. For a turned orientation, encode then rewrites the matrix in the track header
 * instead of rotating pixels. Results go to a weakly held delegate. The session must be owned by a
 * shared_ptr, because its callbacks keep it alive that way.
 */
#include "platform/media/CaptureSession.h"

#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/WorkerPool.h"
#include "platform/media/GstSupport.h"
#include "platform/media/VideoAsset.h"

#include <cmath>
#include <cstdint>
#include <optional>

namespace vorlo {

namespace {

constexpr int kFramesPerSecond = 30;
constexpr int kAudioRate = 44100;
// The audio rate must divide evenly by this: 44100 / 100 gives 441 samples, or 10 ms, per buffer.
constexpr int kAudioBuffersPerSecond = 100;

// The big-endian 32-bit word at `at`.
std::uint32_t word(const std::string& bytes, std::size_t at)
{
    std::uint32_t value = 0;
    // The cast to unsigned char stops bytes of 0x80 and above from being sign-extended into the
    // higher bits. The caller makes sure that four bytes are there.
    for (std::size_t i = 0; i < 4; ++i)
        value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

void putWord(std::string& bytes, std::size_t at, std::int32_t value)
{
    // Negative values are stored in two's complement: -65536 is written as FF FF 00 00.
    const auto bits = static_cast<std::uint32_t>(value);
    for (std::size_t i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<char>(bits >> (24 - 8 * i) & 0xFF);
}

// Writes `transform` as the matrix of every picture track's header ("tkhd" with a width) in the
// boxes of [begin, end); the file is one the recording pipeline has just written.
void writeTrackMatrices(std::string& bytes, std::size_t begin, std::size_t end, const AffineTransform& transform)
{
    std::size_t at = begin;
    while (at + 8 <= end) {
        std::uint64_t size = word(bytes, at);
        const std::string type = bytes.substr(at + 4, 4);
        std::size_t header = 8;
        // In MP4 a size of 1 means that the real size follows as 64 bits, and a size of 0 that the
        // box runs to the end of its container.
        if (size == 1 && at + 16 <= end) {
            size = std::uint64_t(word(bytes, at + 8)) << 32 | word(bytes, at + 12);
            header = 16;
        } else if (size == 0) {
            size = end - at;
        }
        // A box smaller than its own header would stall the loop, and one larger than the
        // remaining range would lead reads and writes past it. Either ends the walk, with any
        // matrices already written left in place.
        if (size < header || size > end - at)
            return;
        // Track headers sit inside trak, which sits inside moov, so only these two are entered;
        // other boxes, media data included, are stepped over.
        if (type == "moov" || type == "trak")
            writeTrackMatrices(bytes, at + header, at + std::size_t(size), transform);
        if (type == "tkhd" && at + header + 4 <= end) {
            const bool wide = bytes[at + header] == 1;
            const std::size_t matrix = at + header + 4 + (wide ? 28 : 20) + 16;
            // The matrix takes 36 bytes and the width and height another 8, which makes the 44. A
            // zero width marks a track without a picture, such as sound, whose matrix stays as it
            // is.
            if (matrix + 44 <= at + size && word(bytes, matrix + 36) != 0) {
                // Matrix entries are 16.16 fixed point, so 1.0 becomes 65536 and -1.0 becomes
                // -65536. The last entry is 2.30 fixed point instead, where 1 << 30 stands for
                // 1.0.
                auto fixed = [](double v) { return static_cast<std::int32_t>(std::lround(v * 65536)); };
                const std::int32_t values[9] { fixed(transform.a), fixed(transform.b), 0, fixed(transform.c), fixed(transform.d), 0,
                    fixed(transform.tx), fixed(transform.ty), 1 << 30 };
                for (std::size_t i = 0; i < 9; ++i)
                    putWord(bytes, matrix + 4 * i, values[i]);
            }
        }
        at += std::size_t(size);
    }
}

int quarterTurnsOf(CaptureVideoOrientation orientation)
{
    // LandscapeRight is the orientation of the generated picture itself, so it needs no turn and
    // encode leaves such a file untouched.
    switch (orientation) {
    case CaptureVideoOrientation::Portrait: return 1;
    case CaptureVideoOrientation::LandscapeLeft: return 2;
    case CaptureVideoOrientation::PortraitUpsideDown: return 3;
    case CaptureVideoOrientation::LandscapeRight: break;
    }
    return 0;
}

}

std::shared_ptr<CaptureSession> CaptureSession::create()
{
    auto session = createWithoutInputs();
    // A missing camera or microphone comes back as null, which addInput refuses, so the session is
    // still created, just without that input.
    session->addInput(CaptureDevice::defaultDeviceWithMediaType(CaptureMediaType::Video));
    session->addInput(CaptureDevice::defaultDeviceWithMediaType(CaptureMediaType::Audio));
    return session;
}

std::shared_ptr<CaptureSession> CaptureSession::createWithoutInputs()
{
    return std::shared_ptr<CaptureSession>(new CaptureSession);
}

bool CaptureSession::canAddInput(const std::shared_ptr<CaptureDevice>& device) const
{
    if (!device)
        return false;
    // There is one slot per kind: to switch cameras, the current one has to be removed before the
    // other can be added.
    return device->mediaType() == CaptureMediaType::Video ? !m_videoDevice : !m_audioDevice;
}

bool CaptureSession::addInput(const std::shared_ptr<CaptureDevice>& device)
{
    if (!canAddInput(device))
        return false;
    (device->mediaType() == CaptureMediaType::Video ? m_videoDevice : m_audioDevice) = device;
    return true;
}

void CaptureSession::removeInput(const std::shared_ptr<CaptureDevice>& device)
{
    // Only the very object that was added is removed; a different device of the same kind leaves
    // the slot alone.
    if (device && device == m_videoDevice)
        m_videoDevice.reset();
    if (device && device == m_audioDevice)
        m_audioDevice.reset();
}

void CaptureSession::setPresetSize(Size pixels)
{
    // Sides are rounded down to even numbers because I420 halves the colour planes in both
    // directions: 641 becomes 640, and anything below 2 becomes 2.
    auto even = [](double v) { return std::max(2.0, 2 * std::floor(v / 2)); };
    m_presetSize = { even(pixels.width), even(pixels.height) };
}

void CaptureSession::startRunning()
{
    m_running = true;
}

void CaptureSession::stopRunning()
{
    m_running = false;
}

void CaptureSession::reportFailure(const std::filesystem::path& path, std::weak_ptr<CaptureRecordingDelegate> delegate, std::string why)
{
    Log::warning("CaptureSession", why);
    auto self = shared_from_this();
    // The failure is posted, so the delegate is not called from inside startRecording. The error
    // object lives only for the duration of the callback.
    RunLoop::main().post([self, path, delegate, why] {
        MediaError error { MediaErrorCode::DataUnavailable, why };
        if (auto d = delegate.lock())
            d->didFinishRecording(*self, path, &error);
    });
}

void CaptureSession::startRecording(const std::filesystem::path& path, std::weak_ptr<CaptureRecordingDelegate> delegate)
{
    if (!m_running || m_recording || !m_videoDevice) {
        reportFailure(path, std::move(delegate),
            m_recording ? "already recording" : !m_running ? "the session is not running" : "the session has no camera");
        return;
    }
    m_recording = true;
    m_path = path;
    // This is a snapshot: changing the preset size, inputs or orientation during a recording does
    // not affect its file. The leading 0 is the duration, filled in by stopRecording.
    m_take = { 0, m_presetSize, isUsingFrontCamera(), m_audioDevice != nullptr, m_orientation };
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
    // Cleared before the encoding starts, so a new recording may begin while this one is still
    // being written. That is why the path, delegate and take are copied to locals rather than read
    // from the members later.
    m_recording = false;
    Take take = m_take;
    take.seconds = toSeconds(Clock::current().now() - m_startedAt);
    auto self = shared_from_this();
    auto path = m_path;
    auto delegate = m_delegate;
    // Both functions below share this string: encode puts the reason for a failure in it, and the
    // completion takes an empty one to mean success.
    auto error = std::make_shared<std::string>();
    WorkerPool::shared().submit(
        [path, take, error] { encode(path, take, *error); },
        [self, path, delegate, error] {
            MediaError failure { MediaErrorCode::WriteFailed, *error };
            if (auto d = delegate.lock())
                d->didFinishRecording(*self, path, error->empty() ? nullptr : &failure);
        });
}

bool CaptureSession::encode(const std::filesystem::path& path, const Take& take, std::string& error)
{
    const Size size = take.size;
    // Even the shortest recording gets one frame and one sound buffer. A take of 2.5 seconds gives
    // 75 frames and 250 buffers, and 250 x 441 samples at 44100 Hz is again 2.5 seconds.
    int frames = std::max(1, int(std::lround(take.seconds * kFramesPerSecond)));
    int audioBuffers = std::max(1, int(std::lround(take.seconds * kAudioBuffersPerSecond)));
    // Only numbers of our own go into the description; the file name is set as a property.
    std::string description = format(
        "videotestsrc pattern=%@ num-buffers=%d ! video/x-raw,width=%d,height=%d,framerate=%d/1 ! videoconvert ! video/x-raw,format=I420"
        " ! x264enc speed-preset=ultrafast key-int-max=%d ! h264parse ! mp4mux name=mux ! filesink name=out",
        take.front ? "ball" : "smpte", frames, int(size.width), int(size.height), kFramesPerSecond, kFramesPerSecond);
    // The sound branch joins the same muxer through its name, mux. Without a microphone the file
    // has a picture track only.
    if (take.sound)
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
        // A partly written file is removed. The result of the removal is ignored so that the
        // pipeline's own error is the one reported.
        std::error_code ec;
        std::filesystem::remove(path, ec);
        // The completion in stopRecording looks only at this text, not at the returned bool, so a
        // failure must not leave it empty.
        if (error.empty())
            error = "the recording cannot be written";
        return false;
    }
    const int turns = quarterTurnsOf(take.orientation);
    if (turns == 0)
        return true;
    std::optional<std::string> bytes = AtomicFile::read(path);
    if (!bytes) {
        error = "the recording cannot be read back";
        return false;
    }
    // The matrix is overwritten in place and the file keeps its length, so the media offsets
    // stored in it remain valid. The size passed is that of the unturned picture.
    writeTrackMatrices(*bytes, 0, bytes->size(), VideoAsset::turnTransform(turns, size));
    if (!AtomicFile::write(path, *bytes)) {
        error = "the recording cannot be written";
        return false;
    }
    return true;
}

}
