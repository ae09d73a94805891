// LiveStream: one play of a play-window cell. It opens the camera through the stream client's C
// interface in the stream reader's calling order (user agent, start with transport 0, on state 2 set
// up every media and play from the start), cuts the delivered bytes into DHAV frames, decodes the
// H.264 video and counts the audio frames that reach the audio output while the sound is on. It
// reports to the listener through a gate: once close() has been asked for, no listener call starts,
// and none is under way when closeGate() returns.
//
//     auto stream = std::make_shared<LiveStream>(0, listener);
//     KitTaskQueue::shared().post([stream, url] { stream->open(url); });
//     ...
//     stream->closeGate();
//     KitTaskQueue::shared().post([stream] { stream->close(); });
#pragma once

#include "cameraplay/H264Decoder.h"
#include "cameraplay/IEventListener.h"

#include "camerastream/CDHAVStream.h"
#include "camerastream/StreamClient.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace vorlo {

class LiveStream : public std::enable_shared_from_this<LiveStream> {
public:
    static constexpr const char* userAgent = "Rtsp Client/2.0 XQVM";
    // Reported through onPlayerResult when the stream client refuses the address at once.
    static constexpr int startRefused = -1;

    LiveStream(int index, std::weak_ptr<IPlayerListenerWithIndex> listener);
    ~LiveStream();
    LiveStream(const LiveStream&) = delete;
    LiveStream& operator=(const LiveStream&) = delete;

    // Kit task thread.
    void open(const std::string& url);
    // Kit task thread: stops and frees the stream client, then the decoder.
    void close();

    // Any thread: no listener call starts after it, and none is running when it returns.
    void closeGate();

    void setSoundOn(bool on) { m_soundOn = on; }
    bool isSoundOn() const { return m_soundOn; }
    std::uint64_t audioFramesPlayed() const { return m_audioFrames.load(); }

    // Runs on a decoder thread after each new picture; set before open().
    void setPictureHandler(std::function<void()> handler) { m_pictureHandler = std::move(handler); }
    SurfacePtr newestPicture() const { return m_decoder.newestPicture(); }
    SurfacePtr pictureAt(int width, int height) const { return m_decoder.pictureAt(width, height); }
    bool pictureSize(int* width, int* height) const { return m_decoder.pictureSize(width, height); }
    std::uint64_t pictureCount() const { return m_decoder.pictureCount(); }

private:
    static int onData(const void* data, std::uint32_t length, void* user);
    static int onState(std::int32_t state, void* user);
    void frameArrived(const DhavFrameInfo& info, const std::uint8_t* frame);
    void stateArrived(int state);
    void setUpAndPlay();
    void notify(const std::function<void(IPlayerListenerWithIndex&)>& call);

    const int m_index;
    std::weak_ptr<IPlayerListenerWithIndex> m_listener;
    std::mutex m_gateMutex;
    bool m_gateOpen { true };

    StreamClientHandle m_client { nullptr };
    std::atomic<bool> m_closing { false };

    std::mutex m_frameMutex;
    CDHAVStream m_reader;
    H264Decoder m_decoder;
    std::atomic<bool> m_firstPictureReported { false };
    std::function<void()> m_pictureHandler;
    std::atomic<bool> m_soundOn { false };
    std::atomic<std::uint64_t> m_audioFrames { 0 };
};

}
