/*
 * Plays one camera stream from address to decoded pictures. open(), setUpAndPlay() and close() run
 * on the kit task thread and own m_client, while the client's callbacks bring states and bytes.
 * Bytes pass through the DHAV reader to frameArrived(), which feeds video to the decoder. Reports
 * to the listener go through notify() and stop once the gate is closed. close() has to run before
 * the last reference goes, since the destructor closes only the gate.
 */
#include "cameraplay/LiveStream.h"

#include "platform/sdk/camerakit/NetFramework.h"
#include "cameraplay/KitTaskQueue.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/LogMask.h"
#include "platform/foundation/RunLoop.h"

#include <cstring>

namespace vorlo {

namespace {

constexpr const char* liveStreamTag = "PlayWindow";
// The DHAV video codec of H.264.
constexpr int h264Codec = 2;
constexpr int describedState = 2;

}

LiveStream::LiveStream(int index, std::weak_ptr<IPlayerListenerWithIndex> listener)
    : m_index(index)
    , m_listener(std::move(listener))
{
    m_reader.setFrameCallback([this](const DhavFrameInfo& info, const std::uint8_t* frame) { frameArrived(info, frame); });
    m_decoder.setPictureCallback([this] {
        if (m_pictureHandler)
            m_pictureHandler();
        // The exchange returns the old value, so only the first picture is reported, while the
        // handler above runs for each one.
        if (!m_firstPictureReported.exchange(true))
            notify([this](IPlayerListenerWithIndex& listener) { listener.onStreamPlayed(m_index); });
    });
}

LiveStream::~LiveStream() { closeGate(); }

void LiveStream::open(const std::string& url)
{
    // m_closing is never reset: a closed stream cannot be opened again, and a new play needs a new
    // object.
    if (m_closing)
        return;
    if (!m_decoder.start())
        Log::error(liveStreamTag, "the H.264 decoder could not start");
    StreamClientParam param { &LiveStream::onData, &LiveStream::onState, 0 };
    m_client = StreamClient_New(&param, this);
    StreamClient_SetUserAgent(m_client, userAgent);
    StreamClientStartParam start {};
    // The structure is zeroed and one byte must remain for the terminator: a 256-byte field would
    // take at most 255 characters. Too long an address ends in the same refusal path as a failed
    // start.
    if (url.size() >= sizeof start.url) {
        Log::error(liveStreamTag, "address too long: " + LogMask::url(url));
    } else {
        std::memcpy(start.url, url.data(), url.size());
        start.transport = 0;
        start.sockHandle = 0;
        start.playParam.speed = 1.0f;
        if (StreamClient_Start(m_client, &start) == 0) {
            Log::info(liveStreamTag, "opening " + LogMask::url(url));
            return;
        }
    }
    Log::warning(liveStreamTag, "the stream client refused " + LogMask::url(url));
    StreamClient_Free(m_client);
    m_client = nullptr;
    notify([this](IPlayerListenerWithIndex& listener) { listener.onPlayerResult(startRefused, m_index, 0); });
}

void LiveStream::close()
{
    // Set before the client is stopped, so data, states and a set-up task that still arrive return
    // early.
    m_closing = true;
    closeGate();
    if (m_client) {
        StreamClient_Stop(m_client);
        StreamClient_Free(m_client);
        m_client = nullptr;
        // Callbacks already queued on the network thread run before the stream goes.
        NetFramework::instance().flush();
    }
    // onData() holds this lock while it feeds the reader, so the decoder is not taken down in the
    // middle of a delivery.
    std::lock_guard lock(m_frameMutex);
    m_decoder.stop();
}

void LiveStream::closeGate()
{
    // notify() keeps this mutex for the whole listener call, so taking it waits for a running call
    // to end. For the same reason a listener must not close the gate from inside its call, on the
    // same thread.
    std::lock_guard lock(m_gateMutex);
    m_gateOpen = false;
}

void LiveStream::notify(const std::function<void(IPlayerListenerWithIndex&)>& call)
{
    // The strong reference outlives the gate's lock and is let go on the main loop: were it the last
    // one, the listener (a screen) would otherwise be destroyed here, on the kit's thread, under the
    // lock that its destructor takes again to close this stream.
    std::shared_ptr<IPlayerListenerWithIndex> listener;
    {
        std::lock_guard lock(m_gateMutex);
        if (!m_gateOpen)
            return;
        listener = m_listener.lock();
        if (listener)
            call(*listener);
    }
    if (listener)
        RunLoop::main().post([listener = std::move(listener)] { });
}

int LiveStream::onData(const void* data, std::uint32_t length, void* user)
{
    auto* self = static_cast<LiveStream*>(user);
    if (self->m_closing)
        return 0;
    std::lock_guard lock(self->m_frameMutex);
    self->m_reader.input(static_cast<const std::uint8_t*>(data), length);
    return 0;
}

int LiveStream::onState(std::int32_t state, void* user)
{
    static_cast<LiveStream*>(user)->stateArrived(state);
    return 0;
}

void LiveStream::stateArrived(int state)
{
    if (m_closing)
        return;
    if (state == describedState) {
        // The set-up waits for the server's replies, which arrive on the thread that called us.
        KitTaskQueue::shared().post([weak = weak_from_this()] {
            // Only a weak reference waits in the queue, so a stream released before the task runs
            // is skipped rather than kept alive.
            if (auto self = weak.lock())
                self->setUpAndPlay();
        });
    }
    notify([this, state](IPlayerListenerWithIndex& listener) { listener.onPlayerResult(state, m_index, 0); });
}

void LiveStream::setUpAndPlay()
{
    // m_client is null when the start was refused or the stream closed. Since close() runs on this
    // same thread, the client cannot be freed during the set-up.
    if (m_closing || !m_client)
        return;
    int count = StreamClient_GetMediaCount(m_client);
    for (int media = 0; media < count; ++media)
        StreamClient_SetupMedia(m_client, media);
    StreamClientPlayParam play { 0, 0.0f, 0.0f, 1.0f };
    if (StreamClient_Play(m_client, &play) != 0)
        Log::warning(liveStreamTag, "play refused");
}

void LiveStream::frameArrived(const DhavFrameInfo& info, const std::uint8_t* frame)
{
    // Frames with an error are dropped before their payload offset and length are used.
    if (info.error != DHAV_OK)
        return;
    const std::uint8_t* payload = frame + info.payloadStart;
    // Video of another codec or sub-kind matches neither branch and is ignored.
    if (info.kind == DHAV_KIND_VIDEO && info.subKind >= 0 && info.subKind <= 2 && info.videoCodec == h264Codec) {
        m_decoder.push(payload, info.payloadLength);
    } else if (info.kind == DHAV_KIND_AUDIO && m_soundOn) {
        // Only counted while the sound is on; frames that arrive with it off are not made up for
        // later.
        ++m_audioFrames;
    }
}

}
