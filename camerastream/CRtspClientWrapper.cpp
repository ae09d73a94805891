/*
 * Drives one RTSP client session on behalf of a caller who supplies a state callback and a data
 * callback. start() builds the session and stores it in m_session, which play, setup, talk and SDP
 * queries then work on. Notices come back through handleMessage(), which installs the frame sink
 * once the stream is described, then reports a state code; frames flow from that sink through
 * deliverFrame() to the data callback. m_mutex guards the session and its settings, while
 * m_callbackMutex is held around the caller's callbacks. User agent and encryption option must be
 * set before the start() that creates the session.
 */
#include "camerastream/CRtspClientWrapper.h"

#include "camerastream/StreamClientNotices.h"
#include "platform/sdk/camerakit/KitLog.h"
#include "platform/sdk/camerakit/NetFramework.h"

#include <array>
#include <cstring>

namespace vorlo {

namespace {

constexpr const char* kRtspClientWrapperModule = "Src/Rtsp/Client/RtspClientWrapper";
constexpr int kTalkMode = 2;

// Gives 0 for video, 1 for audio, 2 for application, and 3 for a null entry or any other type.
int mediaTypeOf(const SdpMedia* media)
{
    if (!media)
        return 3;
    if (media->type == "audio")
        return 1;
    if (media->type == "video")
        return 0;
    return media->type == "application" ? 2 : 3;
}

int directionOf(const SdpMedia* media)
{
    if (!media)
        return 3;
    // A media entry with no direction counts as send-receive, the default in SDP.
    if (!media->direction || *media->direction == SdpDirection::SendRecv)
        return 0;
    if (*media->direction == SdpDirection::SendOnly)
        return 2;
    return *media->direction == SdpDirection::RecvOnly ? 1 : 0;
}

}

std::shared_ptr<CRtspClientWrapper> CRtspClientWrapper::create(const StreamClientParam& param, void* user)
{
    // The constructor is private, so std::make_shared could not call it. Shared ownership is also
    // what lets handleMessage() use shared_from_this().
    std::shared_ptr<CRtspClientWrapper> wrapper(new CRtspClientWrapper(param, user));
    NetFramework::instance().add(wrapper);
    return wrapper;
}

CRtspClientWrapper::CRtspClientWrapper(const StreamClientParam& param, void* user)
    : m_user(user)
    , m_stateCallback(param.stateCallback)
    , m_dataCallback(param.dataCallback)
    , m_mode(param.mode)
{
}

int CRtspClientWrapper::start(const StreamClientStartParam& param)
{
    std::lock_guard lock(m_mutex);
    // A session left from an earlier start() is reused, so the headers and encryption option below
    // are applied only when a new one is created.
    if (!m_session) {
        // The two numberings are swapped: transport 0 becomes protocol 1, 1 becomes 0, and
        // anything else becomes 3.
        int protocol = param.transport == 0 ? 1 : param.transport == 1 ? 0 : 3;
        m_session = CRtspClientSession::create(protocol, false);
        if (!m_session) {
            KIT_LOG(KitLogLevel::Err, kRtspClientWrapperModule, "param is error!this: %p\n", static_cast<void*>(this));
            return -1;
        }
        if (!m_userAgent.empty())
            m_session->SetHeader(9, "User-Agent", m_userAgent.c_str(), 'r');
        if (!m_connectType.empty())
            m_session->SetHeader(9, "Connect-Type", m_connectType.c_str(), 'r');
        if (!m_encryptOption.empty())
            m_session->SetConfig(4, m_encryptOption.data(), static_cast<int>(m_encryptOption.size()));
    }
    if (m_mode == kTalkMode)
        m_session->SetConfig(3, nullptr, 0);
    RtspStartParam start;
    // strnlen stops at the end of the field, so a URL that fills it without a terminator is not
    // read past.
    start.url = std::string(param.url, strnlen(param.url, sizeof param.url));
    start.transport = param.transport;
    start.sockHandle = param.sockHandle;
    if (m_session->Init(&start, id(), param.sockHandle, false, nullptr) != 0) {
        // Dropping the session makes the next start() build a new one instead of reusing one whose
        // Init failed.
        m_session->close();
        m_session.reset();
        KIT_LOG(KitLogLevel::Err, kRtspClientWrapperModule, "m_client: %p start failed!this: %p\n", nullptr, static_cast<void*>(this));
        return -1;
    }
    return 0;
}

int CRtspClientWrapper::play(const StreamClientPlayParam& param)
{
    std::lock_guard lock(m_mutex);
    if (!m_session)
        return -1;
    RtspRange range;
    // Zero is a real start position: 0 to 60 asks for that range, while a start of -1 sends no
    // range and ignores the end.
    if (param.start >= 0)
        range = RtspRange::npt(static_cast<double>(param.start), static_cast<double>(param.end));
    else
        range.type = RTSP_RANGE_NONE;
    m_session->SetPlayRange(range, param.useScale != 0, static_cast<double>(param.speed));
    return m_session->Play(-1);
}

void CRtspClientWrapper::pause()
{
    std::lock_guard lock(m_mutex);
    if (m_session)
        m_session->Pause();
}

int CRtspClientWrapper::setUserAgent(const char* text)
{
    std::lock_guard lock(m_mutex);
    m_userAgent = text ? text : "";
    return 0;
}

int CRtspClientWrapper::setEncryptOption(const void* data, int size)
{
    std::lock_guard lock(m_mutex);
    m_encryptOption.clear();
    // Null data or a size of zero or less leaves the option empty, and start() then skips it.
    if (data && size > 0)
        m_encryptOption.assign(static_cast<const std::uint8_t*>(data), static_cast<const std::uint8_t*>(data) + size);
    return 0;
}

void CRtspClientWrapper::sendTalkData(const void* data, int length)
{
    std::lock_guard lock(m_mutex);
    // Talk data that arrives before the playing notice is dropped without an error.
    if (!m_session || !m_playing || !data || length <= 0)
        return;
    if (auto packet = MemoryPacket::copyOf(static_cast<const std::uint8_t*>(data), static_cast<std::size_t>(length)))
        m_session->SendTalkData(packet);
}

bool CRtspClientWrapper::readSdp()
{
    // Under the lock: the session may be closed by another thread at any moment otherwise.
    if (!m_sdp)
        m_sdp = std::make_unique<SdpParser>();
    if (!m_session)
        return false;
    std::array<char, kSdpBufferSize> buffer {};
    // Goes in as the buffer's capacity; its value after the call bounds the text that is parsed.
    int length = static_cast<int>(buffer.size());
    if (m_session->GetSdp(buffer.data(), length) != 0)
        return false;
    return m_sdp->parse(std::string_view(buffer.data(), static_cast<std::size_t>(length)));
}

int CRtspClientWrapper::getMediaCount()
{
    std::lock_guard lock(m_mutex);
    if (!readSdp())
        return -1;
    return static_cast<int>(m_sdp->mediaCount());
}

int CRtspClientWrapper::getMediaInfo(int index, StreamClientMediaInfo* out)
{
    std::lock_guard lock(m_mutex);
    if (!out || !readSdp())
        return -1;
    // The sign is checked before the cast, since -1 would turn into a huge index. With a null
    // entry the call still returns 0 and reports 3 for both fields.
    const SdpMedia* media = index >= 0 ? m_sdp->media(static_cast<std::size_t>(index)) : nullptr;
    out->mediaType = mediaTypeOf(media);
    out->direction = directionOf(media);
    return 0;
}

int CRtspClientWrapper::setupMedia(int index)
{
    std::lock_guard lock(m_mutex);
    if (!m_session)
        return -1;
    return m_session->SetupMedia(index);
}

void CRtspClientWrapper::deliverFrame(const MemoryPacketRef& frame)
{
    std::lock_guard guard(m_callbackMutex);
    if (!m_callbacksOpen || !m_dataCallback || !frame)
        return;
    m_dataCallback(frame->data(), static_cast<std::uint32_t>(frame->length()), m_user);
}

// m_mutex is released before m_callbackMutex is taken, so a callback running on another thread can
// still call into the wrapper and finish; holding both here could deadlock. Called from within a
// callback, the recursive mutex lets this thread through without waiting for that callback to end.
void CRtspClientWrapper::close()
{
    {
        std::lock_guard lock(m_mutex);
        m_playing = false;
        if (m_session) {
            m_session->RemoveDataCallback(0);
            m_session->close();
            m_session.reset();
        }
        m_stateCallback = nullptr;
    }
    {
        // Waits for a callback running on another thread; none starts afterwards.
        std::lock_guard guard(m_callbackMutex);
        m_callbacksOpen = false;
    }
    NetFramework::instance().close(id());
}

int CRtspClientWrapper::stateOf(unsigned notice, long param)
{
    // The position in the table is the state code, so MSG_RTSP_PLAYING gives 4; the -1 entries
    // only fill positions 0 and 7.
    static constexpr std::array<long, 8> table = { -1, MSG_RTSP_ERROR, MSG_RTSP_DESCRIBED, MSG_RTSP_AUTH_FAILED, MSG_RTSP_PLAYING,
        MSG_RTSP_FILE_OVER, MSG_RTSP_PAUSED, -1 };
    // Must come before the table search, which would report this error as plain 1.
    if (notice == MSG_RTSP_ERROR && param == RTSP_ERR_STATUS_503)
        return 99;
    for (std::size_t i = 0; i < table.size(); ++i)
        if (table[i] == static_cast<long>(notice))
            return static_cast<int>(i);
    // User messages carry their own number: a param of 5 becomes state 105.
    return notice == MSG_RTSP_USRMSG ? static_cast<int>(100 + param) : -1;
}

void CRtspClientWrapper::handleMessage(long /*fromId*/, unsigned message, long param)
{
    StreamClientStateCallback callback;
    {
        std::lock_guard lock(m_mutex);
        if (message == MSG_RTSP_DESCRIBED && m_session) {
            // The session belongs to this wrapper and keeps the lambda, so capturing a shared_ptr
            // would form a cycle and keep both alive.
            std::weak_ptr<CRtspClientWrapper> weak = std::static_pointer_cast<CRtspClientWrapper>(shared_from_this());
            m_session->SetDataCallback(m_sinkPacketType, [weak](const MemoryPacketRef& frame) {
                if (auto self = weak.lock())
                    self->deliverFrame(frame);
            });
        }
        if (message == MSG_RTSP_PLAYING)
            m_playing = true;
        // Copied so that the callback runs without m_mutex held.
        callback = m_stateCallback;
    }
    int state = stateOf(message, param);
    if (state < 0 || !callback)
        return;
    std::lock_guard guard(m_callbackMutex);
    // close() may have run since the copy was taken, so the copied pointer alone does not permit
    // the call.
    if (m_callbacksOpen)
        callback(state, m_user);
}

}
