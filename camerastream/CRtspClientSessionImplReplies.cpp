// CRtspClientSessionImpl: the replies (redirects, description, set-up, play, pause, teardown), the
// media layer and talk-back, the silence and keep-alive checks, and closing once every resource has
// let go. The start, requests and received messages are in CRtspClientSessionImpl.cpp.
#include "camerastream/CRtspClientSessionImpl.h"

#include "camerastream/CDHSeparator.h"
#include "camerastream/CDHTransformat.h"
#include "camerastream/CRtspRspParser.h"
#include "camerastream/DhSdpAttributes.h"
#include "camerastream/RtspText.h"
#include "camerastream/StreamClientNotices.h"
#include "platform/sdk/camerakit/KitClock.h"
#include "platform/sdk/camerakit/KitLog.h"
#include "platform/sdk/camerakit/NetFramework.h"

#include <algorithm>
#include <cstring>

namespace vorlo {

namespace {

// The macro names a protected static member, so it can be used only inside members of this class
// or of a class derived from it, not in the free helper below.
#define SESSION_LOG(level, ...) KIT_LOG(KitLogLevel::level, CRtspClientSessionImpl::kModule, __VA_ARGS__)

// Compares parsed host and port, so the same host on another port is a different server. A URL
// that can't be parsed also counts as different, which makes checkRedirect() drop the credentials
// in doubt.
bool sameServer(const std::string& a, const std::string& b)
{
    SockAddr first;
    SockAddr second;
    if (CRtspParser::parseRtspUrlAddress(a.c_str(), static_cast<int>(a.size()), first) != 0
        || CRtspParser::parseRtspUrlAddress(b.c_str(), static_cast<int>(b.size()), second) != 0)
        return false;
    return first.host() == second.host() && first.port() == second.port();
}

}

// ---- replies ----

void CRtspClientSessionImpl::on_response(std::uint32_t cseq, int status, int method, const std::string& text)
{
    SESSION_LOG(Info, " seq %d res_code %d method(RtspMethod) %d \n", static_cast<int>(cseq), status, method);
    MessageObserver observer;
    {
        // The observer is copied under the lock and called after it is released, so the callback
        // doesn't run with m_mutex held by this function. close() clears the member under the same
        // lock.
        std::lock_guard lock(m_mutex);
        observer = m_messageObserver;
    }
    // Runs before the status is judged and the text parsed, so the observer also sees error
    // replies and replies that fail to parse.
    if (observer)
        observer(text);
    // Replies from 400 up end here: they are not parsed into m_info, and no handler below sees
    // them. Only 503 has its own code; a 404, for example, is posted as RTSP_ERR_STATUS_403.
    if (status >= 400) {
        const char* phrase = CRtspRspParser::reasonPhrase(status);
        SESSION_LOG(Err, "Rtsp response code error : %s!\n", phrase ? phrase : "");
        postNotice(MSG_RTSP_ERROR, status == 503 ? RTSP_ERR_STATUS_503 : RTSP_ERR_STATUS_403);
        return;
    }
    {
        // parseReply() stores what it reads in m_info, and the handlers called below take their
        // data from there rather than from the text. It must therefore succeed before any of them
        // runs.
        std::lock_guard lock(m_mutex);
        if (m_requestParser.parseReply(cseq, method, text.c_str(), &m_info) != 0) {
            SESSION_LOG(Err, "Rtsp response parse error!\n");
            postNotice(MSG_RTSP_ERROR, RTSP_ERR_MESSAGE);
            return;
        }
    }
    touch();
    // Dispatched with m_mutex released, because several handlers queue requests or reset
    // m_machine, and the lock must not be held on the way into the state machine.
    switch (method) {
    case RTSP_OPTIONS: deal_options_rsp(status); break;
    case RTSP_DESCRIBE: deal_describe_rsp(status); break;
    case RTSP_SETUP: deal_setup_rsp(status); break;
    case RTSP_PLAY: deal_play_rsp(); break;
    case RTSP_PAUSE: deal_pause_rsp(status); break;
    case RTSP_TEARDOWN: deal_teardown_rsp(); break;
    default: break;
    }
}

void CRtspClientSessionImpl::deal_options_rsp(int status)
{
    if (status != 200) {
        SESSION_LOG(Err, "options response code error!\n");
        postNotice(MSG_RTSP_ERROR, RTSP_ERR_STATUS_400);
        return;
    }
    // OPTIONS is also the initial keep-alive method, so its replies can arrive in the middle of a
    // session. Only while the requested state is still S_INIT does a reply lead on to DESCRIBE;
    // without the test a keep-alive reply would ask for the description again.
    if (m_machine.requestedState() == S_INIT)
        queueRequest(RTSP_DESCRIBE);
}

// Follows a 301 or 302 by resetting the session and running Init() again with the new URL. Any
// other status returns 1 untouched. The describe and set-up handlers stop on both 0 and -1, since
// after either the reply no longer belongs to a usable dialogue.
int CRtspClientSessionImpl::checkRedirect(int status)
{
    if (status != 301 && status != 302)
        return 1;
    std::string url;
    std::string before;
    {
        std::lock_guard lock(m_mutex);
        // Both URLs are copied before session_reset() resets m_info. The new one is cut to 255
        // characters; the old one has to come from m_startUrl because m_info.url already holds the
        // target.
        url = m_info.url.substr(0, kUrlLimit);
        before = m_startUrl;
        // Incremented before the comparison: with a limit of 5, the count of 5 still passes and 6
        // fails. session_reset() leaves this counter alone.
        if (++m_redirects > kMaxRedirects) {
            SESSION_LOG(Err, "redirect fail! url:%s\n", urlWithoutCredentials(url).c_str());
            postNotice(MSG_RTSP_ERROR, RTSP_ERR_REDIRECT);
            return -1;
        }
    }
    SESSION_LOG(Info, "redirect to %s\n", urlWithoutCredentials(url).c_str());
    if (session_reset() != 0)
        return -1;
    {
        // Credentials belong to the server they were given for.
        std::lock_guard lock(m_mutex);
        // Credentials live in two places, m_auth and a ready-made Authorization entry among the
        // common headers. Both must go before Init() starts on another server, or the old login
        // could travel with the new requests.
        if (!sameServer(before, url)) {
            m_auth.setCredentials("", "");
            std::erase_if(m_info.commonHeaders, [](const RtspHeaderEntry& e) { return e.name == "Authorization"; });
        }
    }
    long target;
    {
        std::lock_guard lock(m_noticeMutex);
        target = m_noticeTarget;
    }
    // Only the URL is filled in; transport and sockHandle stay 0. The transport in use is the
    // constant m_transProtocol, which a redirect can't change.
    RtspStartParam param;
    param.url = url;
    if (Init(&param, target, 0, false, nullptr) != 0) {
        SESSION_LOG(Err, "redirect fail! url:%s\n", urlWithoutCredentials(url).c_str());
        postNotice(MSG_RTSP_ERROR, RTSP_ERR_REDIRECT);
        return -1;
    }
    return 0;
}

// Returns the session to a state from which Init() can start again. The state machine goes first:
// if it reports S_FINISH, the function leaves before the channel, the description or the media
// have been touched.
int CRtspClientSessionImpl::session_reset()
{
    if (m_machine.reset() == S_FINISH) {
        SESSION_LOG(Err, "session_reset failed. \n");
        return -1;
    }
    std::shared_ptr<TransportChannelInterleave> old;
    {
        std::lock_guard lock(m_mutex);
        // The channel is taken out of the member under the lock but destroyed after it is
        // released, so other threads stop finding it through the member before destroy() runs.
        old = std::move(m_channel);
        m_channel.reset();
        m_info.resetForStart();
        m_sdp.clear();
        m_authAttempts = 0;
    }
    // The next description has to choose its packet type afresh; choosePacketization() keeps
    // whatever is already decided.
    m_packetType = PACKET_UNDECIDED;
    // Left true, this would make deal_setup_rsp() start each media of the new dialogue before its
    // own PLAY was sent.
    m_playSent = false;
    if (old)
        old->destroy();
    stop_media();
    return 0;
}

// Takes the session from the description to MSG_RTSP_DESCRIBED: redirect check, parsing, talk
// media, packet type, then the transport's hook. The first step that fails ends the sequence, so
// the success notice is posted only when all of them passed. No SETUP is queued in this function
// itself; SetupMedia() or Play() does that.
void CRtspClientSessionImpl::deal_describe_rsp(int status)
{
    if (checkRedirect(status) != 1) {
        SESSION_LOG(Err, "deal describe rsp failed.\n");
        return;
    }
    if (status >= 303 && status <= 399) {
        SESSION_LOG(Err, "describe response code between 300 and 400 is not supported temporarily!\n");
        postNotice(MSG_RTSP_ERROR, RTSP_ERR_STATUS_400);
        return;
    }
    {
        std::lock_guard lock(m_mutex);
        if (m_info.describe.sdp.empty()) {
            SESSION_LOG(Err, "sdp len is 0. \n");
            postNotice(MSG_RTSP_ERROR, RTSP_ERR_STATUS_400);
            return;
        }
        m_sdp.parse(m_info.describe.sdp);
        // The media layer gets a copy cut to its own maximum length. The full text stays in
        // m_info.describe.sdp, which is what GetSdp() returns.
        m_mediaSdp = m_info.describe.sdp.substr(0, MediaConfig::kMaxSdpLength);
    }
    if (create_media() != 0) {
        SESSION_LOG(Err, "create_media failed. \n");
        postNotice(MSG_RTSP_ERROR, RTSP_ERR_SESSION);
        return;
    }
    // No notice is posted here because choosePacketization() has already posted its own.
    if (choosePacketization() != 0)
        return;
    if (on_describe_rsp() != 0) {
        SESSION_LOG(Err, "on_describe_rsp failed \n");
        postNotice(MSG_RTSP_ERROR, RTSP_ERR_MESSAGE);
        return;
    }
    postNotice(MSG_RTSP_DESCRIBED, 0);
}

// Settles how media data is packed before any SETUP is sent. It posts its own error notice on
// failure.
int CRtspClientSessionImpl::choosePacketization()
{
    // A type set earlier, for example through forceRtp(), wins over the description's attributes.
    if (m_packetType.load() == PACKET_UNDECIDED) {
        std::lock_guard lock(m_mutex);
        int chosen = dhPacketizationOf(m_sdp.attributes());
        // On transports other than 1, PACKET_DH is kept only if the description's payload
        // attribute yields 1. With transport 0 and a value of 0, for instance, PACKET_DH becomes
        // PACKET_RTP.
        if (m_transProtocol != 1 && chosen == PACKET_DH && dhRtpPayloadOf(m_sdp.attributes()) != 1)
            chosen = PACKET_RTP;
        m_packetType = chosen;
    }
    int type = m_packetType.load();
    if (type != PACKET_DH && type != PACKET_RTP) {
        SESSION_LOG(Err, "unsupported packet type %d \n", type);
        postNotice(MSG_RTSP_ERROR, RTSP_ERR_SESSION);
        return -1;
    }
    // PACKET_DH needs a separator on the channel, so a missing channel is an error here, whereas
    // PACKET_RTP passes without one.
    if (type == PACKET_DH) {
        auto transport = channel();
        if (!transport || transport->setStreamSeparator(std::make_shared<CDHSeparator>(), 1) != 0) {
            SESSION_LOG(Err, "setStreamSeparator failed. \n");
            postNotice(MSG_RTSP_ERROR, RTSP_ERR_SESSION);
            return -1;
        }
    }
    return 0;
}

// Doesn't construct the media layer, which must already exist; it sets its direction flags and
// picks the talk media from the parsed description. Without a back channel, or without a send-only
// media, it succeeds as receive-only.
int CRtspClientSessionImpl::create_media()
{
    if (!m_media) {
        SESSION_LOG(Err, "CRtspClientSessionImpl::create_media >>> not initialized. \n");
        return -1;
    }
    TalkDescription talk;
    TalkCallback callback;
    std::size_t mediaCount;
    {
        std::lock_guard lock(m_mutex);
        // A new description (after a redirect) chooses its talk media afresh.
        m_talkMediaIndex = -1;
        m_talkSource.reset();
        m_media->setFlags(MediaConfig::Receive);
        if (!m_backChannel)
            return 0;
        mediaCount = m_sdp.mediaCount();
        // The loop ends as soon as talk.mediaIndex is no longer negative, so the first send-only
        // media wins and later ones are ignored.
        for (std::size_t i = 0; i < mediaCount && talk.mediaIndex < 0; ++i)
            if (const SdpMedia* media = m_sdp.media(i); media->direction == SdpDirection::SendOnly)
                talk = talkDescriptionOf(*media, static_cast<int>(i));
        if (talk.mediaIndex < 0)
            return 0;
        m_talkMediaIndex = talk.mediaIndex;
        m_talkDescription = talk;
        // A description whose single media is the talk media makes the session send-only. With two
        // or more, it both receives and sends.
        m_media->setFlags(mediaCount == 1 ? MediaConfig::Send : MediaConfig::Receive | MediaConfig::Send);
        callback = m_talkCallback;
    }
    // Called on a copy with the lock released, so the callback may take its time or call back into
    // the session. A non-zero result makes deal_describe_rsp() post RTSP_ERR_SESSION.
    if (callback && callback(talk) != 0) {
        SESSION_LOG(Err, "CRtspClientSessionImpl::create_media >>> onvif talk callback failed. \n");
        return -1;
    }
    // The source is made only when the talk media is the sole media, and only after the callback
    // has accepted it. Otherwise m_talkSource stays empty and startTalkStream() has nothing to
    // start.
    if (mediaCount == 1) {
        std::lock_guard lock(m_mutex);
        m_talkSource = std::make_shared<TalkStreamSource>(talk);
    }
    return 0;
}

TalkDescription CRtspClientSessionImpl::talkDescriptionOf(const SdpMedia& media, int index)
{
    TalkDescription talk;
    talk.mediaIndex = index;
    // The comparison is exact, so any other spelling, including lower case, becomes Other. A
    // channel count of 0 or less is taken as one channel.
    talk.codec = media.encodingName == "PCMU" ? TalkDescription::Pcmu
        : media.encodingName == "PCMA"        ? TalkDescription::Pcma
                                              : TalkDescription::Other;
    talk.clockRate = media.clockRate;
    talk.channels = media.channels > 0 ? media.channels : 1;
    talk.payloadType = media.payloadType;
    return talk;
}

// create_media() copies the callback while handling the DESCRIBE reply, so one set later is first
// asked at the next description.
void CRtspClientSessionImpl::SetTalkCallback(TalkCallback callback)
{
    std::lock_guard lock(m_mutex);
    m_talkCallback = std::move(callback);
}

std::string CRtspClientSessionImpl::sdpControl(int mediaIndex) const
{
    // Returns a copy, not a reference, because session_reset() clears m_sdp under this lock. An
    // index for which the description has no media gives an empty string.
    std::lock_guard lock(m_mutex);
    const SdpMedia* media = m_sdp.media(static_cast<std::size_t>(mediaIndex));
    return media ? media->control : std::string();
}

// These entries record which media have been set up: send_setup_request() uses them to refuse
// duplicates, Play() to decide whether to set up everything, and the PLAY and TEARDOWN replies are
// matched against them.
void CRtspClientSessionImpl::addSetupEntry(RtspMediaSetup entry)
{
    std::lock_guard lock(m_mutex);
    m_info.setup.media.push_back(std::move(entry));
}

// The base accepts every media without recording anything; a transport overrides this to prepare
// its part of the SETUP.
int CRtspClientSessionImpl::set_setup_info(int /*mediaIndex*/) { return 0; }

int CRtspClientSessionImpl::stop_media()
{
    if (m_media)
        m_media->stopMedia(-1);
    return 0;
}

int CRtspClientSessionImpl::SetupMedia(int mediaIndex) { return send_setup_request(mediaIndex); }

// Validates the index, lets the transport prepare and then queues the SETUP. A -1 means that
// nothing was queued.
int CRtspClientSessionImpl::send_setup_request(int mediaIndex)
{
    if (mediaIndex == -1) {
        SESSION_LOG(Err, "invalid mediaIndex %d \n", mediaIndex);
        return -1;
    }
    {
        std::lock_guard lock(m_mutex);
        bool recorded = false;
        for (const auto& entry : m_info.setup.media)
            recorded = recorded || entry.mediaIndex == mediaIndex;
        // Needs a parsed description, an index inside it and a media not yet recorded. With two
        // media, 0 and 1 are accepted and 2 is refused; asking again for a recorded one fails
        // instead of sending a second SETUP.
        if (m_sdp.mediaCount() == 0 || mediaIndex < 0 || static_cast<std::size_t>(mediaIndex) >= m_sdp.mediaCount() || recorded) {
            SESSION_LOG(Err, "CRtspClientSessionImpl::send_setup_request >>> check media index failed. \n");
            return -1;
        }
    }
    // An undecided type is logged but is no failure: the session falls back to RTP and goes on.
    if (m_packetType.load() == PACKET_UNDECIDED) {
        SESSION_LOG(Err, "CRtspClientSessionImpl::send_setup_request >>> packet_type error. \n");
        m_packetType = PACKET_RTP;
    }
    // Must come before the request is queued, so that a refusal by the transport leaves no SETUP
    // behind.
    if (set_setup_info(mediaIndex) != 0) {
        SESSION_LOG(Err, "CRtspClientSessionImpl::send_setup_request >>> set setup info failed. \n");
        return -1;
    }
    queueRequest(RTSP_SETUP);
    return 0;
}

// Turns the newest SETUP reply into a MediaConfig, hands it to the media layer and, on transport
// 1, registers its channels. The config is gathered under the lock and applied after it is
// released.
int CRtspClientSessionImpl::deal_setup_rsp(int status)
{
    if (checkRedirect(status) != 1) {
        SESSION_LOG(Err, "deal setup rsp failed.\n");
        return -1;
    }
    int packetType = m_packetType.load();
    SESSION_LOG(Info, "deal_setup_rsp packet_type %d \n", packetType);
    MediaConfig config;
    std::uint32_t cseq = 0;
    {
        std::lock_guard lock(m_mutex);
        if (m_info.setup.replies.empty())
            return -1;
        const RtspMediaSetupReply& reply = m_info.setup.replies.back();
        cseq = reply.cseq;
        config.mediaIndex = reply.mediaIndex;
        // A negative index would turn into a huge unsigned number in the cast, so it is clamped to
        // 0 for this lookup; config.mediaIndex keeps the original value.
        const SdpMedia* media = m_sdp.media(static_cast<std::size_t>(std::max(reply.mediaIndex, 0)));
        bool sending = m_backChannel && media && media->direction == SdpDirection::SendOnly;
        config.flags = sending ? MediaConfig::Send : MediaConfig::Receive;
        config.transportType = MediaConfig::Rtp;
        config.channels[0] = static_cast<int>(reply.transport.serverPair[0]);
        config.channels[1] = static_cast<int>(reply.transport.serverPair[1]);
        // Off transport 1 the channel numbers are derived from the index, two per media: index 1
        // gives 2 and 3. On transport 1 the pair from the server's reply stands.
        if (m_transProtocol != 1) {
            config.channels[0] = reply.mediaIndex * 2;
            config.channels[1] = reply.mediaIndex * 2 + 1;
        } else if (sending) {
            // For talk media on transport 1 the index follows the channel the server assigned:
            // first channel 4 gives index 2. m_talkMediaIndex has to move with it so both name the
            // same media.
            config.mediaIndex = config.channels[0] / 2;
            m_talkMediaIndex = config.mediaIndex;
        }
        config.sdp = m_mediaSdp;
    }
    // PACKET_RTP keeps the Rtp type set above. PACKET_DH replaces it according to the transport,
    // and a transport other than 0, 1 or 2 fails before anything is configured.
    if (packetType == PACKET_DH) {
        if (m_transProtocol == 1) {
            config.transportType = MediaConfig::DhTcp;
        } else if (m_transProtocol == 0 || m_transProtocol == 2) {
            config.transportType = MediaConfig::DhUdp;
        } else {
            SESSION_LOG(Err, "deal setup rsp trans_type = %d failed.\n", m_transProtocol);
            return -1;
        }
        // One factory object serves both directions and is shared by the two pointers.
        auto factory = std::make_shared<DHTransformatFactory>();
        config.receiveFactory = factory;
        config.sendFactory = factory;
    }
    // The option needs a receiving media, a transport other than 2 and a type other than DhTcp;
    // m_udpMediaOption can still switch it off.
    bool udpOption = m_transProtocol != 2 && config.flags != MediaConfig::Send
        && (config.transportType == MediaConfig::DhUdp || config.transportType == MediaConfig::Rtp);
    config.udpOption = udpOption && m_udpMediaOption ? 1 : 0;
    if (!m_media) {
        SESSION_LOG(Err, "CRtspClientSessionImpl::deal_setup_rsp >>> not initialized. \n");
        return -1;
    }
    // Has to come before playMedia() below, which is given only an index and relies on the media
    // being configured.
    if (m_media->configMedia(config) != 0) {
        SESSION_LOG(Err, "CRtspClientSessionImpl::deal_setup_rsp >>> configMedia failed. \n");
        return -1;
    }
    // The PLAY may have gone out before this reply came (it waits for the first SETUP only): the
    // media it started did not include this one yet.
    if (m_playSent && m_media->playMedia(config.mediaIndex) != 0) {
        SESSION_LOG(Err, "CRtspClientSessionImpl::deal_setup_rsp >>> playMedia failed. \n");
        return -1;
    }
    // Only transport 1 shares its connection between replies and media, so both channel numbers
    // are registered there, after the media they belong to has been configured.
    if (auto transport = channel(); transport && m_transProtocol == 1) {
        transport->addInterleaveChannel(config.channels[0]);
        transport->addInterleaveChannel(config.channels[1]);
    }
    // The index passed on is the one actually configured, which for talk media may differ from the
    // one in the reply.
    return on_setup_done(cseq, config.mediaIndex);
}

// Only stores the values and sends nothing. Pause() later clears the range type but leaves scale
// and speed as set here.
int CRtspClientSessionImpl::SetPlayRange(const RtspRange& range, bool scale, double speed)
{
    std::lock_guard lock(m_mutex);
    m_info.play.range = range;
    m_info.play.scale = scale;
    m_info.play.speed = speed;
    return 0;
}

// The index is ignored and the whole session is played. If no SETUP has been recorded yet, one is
// requested for each media in the description first.
int CRtspClientSessionImpl::Play(int /*mediaIndex*/)
{
    if (!m_media) {
        SESSION_LOG(Err, "CRtspClientSessionImpl::Play >>> not initialized. \n");
        return -1;
    }
    std::size_t count;
    bool none;
    {
        std::lock_guard lock(m_mutex);
        count = m_sdp.mediaCount();
        none = m_info.setup.media.empty();
    }
    // Results of the single SETUP requests are not looked at, so one refused media doesn't keep
    // the others from being requested. A session that already has entries is not extended, which
    // leaves a choice made through SetupMedia() intact.
    if (none) {
        if (count == 0) {
            SESSION_LOG(Err, "invalid sdp, media num is 0!\n");
            return -1;
        }
        for (std::size_t i = 0; i < count; ++i)
            send_setup_request(static_cast<int>(i));
    }
    // Queued without waiting here for the SETUP replies; deal_setup_rsp() uses m_playSent to start
    // media whose reply is handled after the PLAY went out.
    queueRequest(RTSP_PLAY);
    return 0;
}

// Completes the start of playback, and runs again after a resume, so its one-time steps are
// guarded: the keep-alive interval and timer are set up once and then kept.
void CRtspClientSessionImpl::deal_play_rsp()
{
    std::vector<std::pair<int, std::uint16_t>> tracks;
    bool unknown = false;
    {
        std::lock_guard lock(m_mutex);
        for (const auto& entry : m_info.play.rtpInfo) {
            // Entries that could not be tied to a media carry -1 and are skipped; every other
            // entry must match a recorded SETUP.
            if (entry.mediaIndex == -1)
                continue;
            bool found = false;
            for (const auto& setup : m_info.setup.media) {
                SESSION_LOG(Debug, " deal_play_rsp index is %d mediaIndex is %d\n", entry.mediaIndex, setup.mediaIndex);
                if (setup.mediaIndex == entry.mediaIndex) {
                    tracks.emplace_back(setup.mediaIndex, entry.seq);
                    found = true;
                    break;
                }
            }
            unknown = unknown || !found;
        }
    }
    // One unmatched track rejects the whole reply before on_play_track() has been called for any
    // track. A reply with no track entries passes.
    if (unknown) {
        SESSION_LOG(Err, "can not find this trackid in setup requset!\n");
        postNotice(MSG_RTSP_ERROR, RTSP_ERR_STATUS_400);
        return;
    }
    // Works on the list collected above, so the transport's hook runs without the lock. Only a
    // negative result is an error.
    for (auto& [value, sequence] : tracks)
        if (on_play_track(value, sequence) < 0) {
            SESSION_LOG(Err, "handle play response msg failed \n");
            postNotice(MSG_RTSP_ERROR, RTSP_ERR_MESSAGE);
            return;
        }
    if (m_encrypted.load()) {
        // The kit has no media adapter for encrypted streams: such a session cannot play.
        SESSION_LOG(Err, "createMediaAdapter failed, m_session_encrypt:%d \n", 1);
        postNotice(MSG_RTSP_ERROR, 0);
        return;
    }
    startTalkStream();
    // -1 marks an interval not yet chosen. The server's session timeout is used when positive,
    // otherwise 30.
    if (m_keepAliveInterval.load() == -1) {
        std::lock_guard lock(m_mutex);
        m_keepAliveInterval = m_info.sessionTimeout > 0 ? static_cast<int>(m_info.sessionTimeout) : kDefaultKeepAlive;
    }
    std::shared_ptr<CSessionAliveTimer> created;
    std::shared_ptr<CSessionAliveTimer> message;
    {
        std::lock_guard lock(m_mutex);
        if (!m_aliveTimer && m_keepAliveMethod.load() != -1) {
            m_aliveTimer = CSessionAliveTimer::create(id());
            created = m_aliveTimer;
        }
        message = m_messageTimer;
    }
    if (created) {
        // The timer's callback holds a weak pointer, so the timer, which the session itself owns,
        // doesn't keep the session alive in a cycle.
        std::weak_ptr<CRtspClientSessionImpl> weak = self();
        int interval = m_keepAliveInterval.load();
        // Fires at two thirds of the interval, so a keep-alive goes out before the session runs
        // out: 60 gives 40, the default 30 gives 20. Multiplying first matters, as 2 / 3 alone is
        // 0 in integers.
        created->start(interval * 2 / 3, [weak] {
            if (auto session = weak.lock())
                session->keepAliveCheck();
        });
        SESSION_LOG(Info, "alive_timerid:%ld, alive_interval:%d \n", created->id(), interval);
    }
    // Stopped but not released: m_messageTimer still owns it, and close() later closes it and
    // counts it among the resources to wait for.
    if (message)
        message->stop();
    postNotice(MSG_RTSP_PLAYING, 0);
}

int CRtspClientSessionImpl::Pause()
{
    {
        std::lock_guard lock(m_mutex);
        // Clears the range type before the request is queued, so the range of the earlier PLAY is
        // not kept for a resume; SetPlayRange() can supply a new one.
        m_info.play.range.type = RTSP_RANGE_NONE;
    }
    queueRequest(RTSP_PAUSE);
    return 0;
}

void CRtspClientSessionImpl::deal_pause_rsp(int status)
{
    if (status == 200) {
        postNotice(MSG_RTSP_PAUSED, 0);
        return;
    }
    SESSION_LOG(Err, "pause response code error!\n");
    postNotice(MSG_RTSP_ERROR, RTSP_ERR_STATUS_400);
}

// Decides whether one media or the whole session was torn down by looking for a media's control
// string in the TEARDOWN URL.
void CRtspClientSessionImpl::deal_teardown_rsp()
{
    bool resetMachine;
    {
        std::lock_guard lock(m_mutex);
        bool matched = false;
        for (std::size_t i = 0; i < m_sdp.mediaCount() && !matched; ++i) {
            const std::string& control = m_sdp.media(i)->control;
            if (!control.empty() && m_info.teardown.url.find(control) != std::string::npos) {
                std::erase_if(m_info.setup.media, [i](const RtspMediaSetup& e) { return e.mediaIndex == static_cast<int>(i); });
                matched = true;
            }
        }
        // With media 0 and 1 set up and a URL naming media 0, entry 1 remains and the machine
        // carries on. No match, or no entry left, means the session as a whole has ended.
        resetMachine = !matched || m_info.setup.media.empty();
    }
    // Done after the lock is released, as the state machine must not be entered with it held.
    if (resetMachine && m_machine.reset() == S_FINISH)
        SESSION_LOG(Info, "deal_teardown_rsp RtspState::S_FINISH!\n");
}

// On entry length is the buffer's size, on success the text's length without the terminator. On
// failure neither the buffer nor length is changed.
int CRtspClientSessionImpl::GetSdp(char* buffer, int& length)
{
    std::lock_guard lock(m_mutex);
    const std::string& text = m_info.describe.sdp;
    if (text.empty() || !buffer) {
        SESSION_LOG(Err, "get sdp fail,sdp is null!\n");
        return -1;
    }
    // The terminator needs a byte of its own, so equal sizes fail: a text of 100 bytes needs a
    // length of at least 101.
    if (length <= 0 || text.size() >= static_cast<std::size_t>(length)) {
        SESSION_LOG(Err, "get sdp fail,The sdp length %d longer than bufSize %d!\n", static_cast<int>(text.size()), length);
        return -1;
    }
    std::memcpy(buffer, text.data(), text.size());
    buffer[text.size()] = 0;
    length = static_cast<int>(text.size());
    return 0;
}

int CRtspClientSessionImpl::SetDataCallback(int kind, DataCallback callback)
{
    if (!m_media) {
        SESSION_LOG(Err, "media layer not initialized \n");
        return -1;
    }
    return m_media->setDataCallback(kind, std::move(callback));
}

int CRtspClientSessionImpl::RemoveDataCallback(int kind)
{
    if (!m_media) {
        SESSION_LOG(Err, "not initialized yet\n");
        return -1;
    }
    return m_media->removeDataCallback(kind);
}

// Needs a talk media chosen from the description, a packet and a talk source; lacking any of them
// it returns -1.
int CRtspClientSessionImpl::SendTalkData(const MemoryPacketRef& packet)
{
    int index;
    {
        std::lock_guard lock(m_mutex);
        index = m_talkMediaIndex;
    }
    if (index < 0) {
        SESSION_LOG(Err, "Invalid onvif talk media index %d \n", index);
        return -1;
    }
    if (!packet)
        return -1;
    // Marks the caller's own packet, not a copy, and does so before the source is checked, so the
    // marks remain even if the call then fails.
    packet->setFrameKind(65);
    packet->setFrameType(FrameType::Audio);
    std::shared_ptr<TalkStreamSource> source;
    {
        std::lock_guard lock(m_mutex);
        // The copied pointer keeps the source alive through input() even if create_media() drops
        // the member meanwhile.
        source = m_talkSource;
    }
    if (!source) {
        SESSION_LOG(Err, "talk stream source not available\n");
        return -1;
    }
    return source->input(packet);
}

// A failure is only logged, so deal_play_rsp() still goes on to report that the session is
// playing.
void CRtspClientSessionImpl::startTalkStream()
{
    std::shared_ptr<TalkStreamSource> source;
    {
        std::lock_guard lock(m_mutex);
        source = m_talkSource;
    }
    // A later PLAY (a resume) finds the stream already running towards the same source.
    if (source && !source->isStreaming() && m_media && m_media->startTalkStream(source) != 0)
        SESSION_LOG(Err, "start talk stream failed\n");
}

// ---- silence, keep-alive, media events ----

void CRtspClientSessionImpl::messageCheck()
{
    // Silence of 9999 ms still passes and 10000 ms posts the timeout.
    if (sinceLastReceive() < kSilenceMs)
        return;
    SESSION_LOG(Err, "Message alive failed!\n");
    postNotice(MSG_RTSP_ERROR, RTSP_ERR_TIMEOUT);
}

void CRtspClientSessionImpl::keepAliveCheck()
{
    // The interval is in seconds and the silence in milliseconds: with 30 the limit is 30000 ms,
    // and exactly 30000 still passes. Past it, the timeout is posted and no further keep-alive is
    // queued.
    if (sinceLastReceive() > static_cast<std::int64_t>(m_keepAliveInterval.load()) * 1000) {
        SESSION_LOG(Err, "wait_rsp_timeout!\n");
        SESSION_LOG(Err, "keep alive failed!\n");
        postNotice(MSG_RTSP_ERROR, RTSP_ERR_TIMEOUT);
        return;
    }
    int method = m_keepAliveMethod.load();
    if (method == -1) {
        SESSION_LOG(Info, "Request no keepalive. \n");
        return;
    }
    // Armed before the request is queued, so media data arriving from now on can count as a sign
    // of life through on_media_event().
    m_waiting = true;
    m_keepAliveCseq = queueRequest(method);
}

void CRtspClientSessionImpl::on_media_event(int type, const void* /*data*/)
{
    switch (type) {
    case IMediaEventObserver::Exception:
        SESSION_LOG(Err, "receive event exception. \n");
        postNotice(MSG_RTSP_ERROR, RTSP_ERR_MESSAGE);
        break;
    case IMediaEventObserver::RtcpBye:
        SESSION_LOG(Err, "receive rtcp bye. \n");
        postNotice(MSG_RTSP_ERROR, RTSP_ERR_STATUS_500);
        break;
    case IMediaEventObserver::Report: touch(); break;
    case IMediaEventObserver::None: break;
    case IMediaEventObserver::DataArrived:
        // The exchange lets only the first data event after each keep-alive call touch(), so the
        // frequent data path stays cheap while a stream that still delivers keeps the session from
        // timing out.
        if (m_waiting.exchange(false))
            touch();
        break;
    default:
        SESSION_LOG(Info, "receive other event %d. \n", type);
        touch();
        break;
    }
}

// ---- close ----

void CRtspClientSessionImpl::closeTimer(std::shared_ptr<CSessionAliveTimer>& timer, int bit, std::atomic<long>& closingId)
{
    // Moving the pointer out under the lock makes the call repeatable: a second one finds it empty
    // and returns without closing the timer again.
    std::shared_ptr<CSessionAliveTimer> closing;
    {
        std::lock_guard lock(m_mutex);
        closing = std::move(timer);
        timer.reset();
    }
    if (!closing)
        return;
    closing->stop();
    // The id and the resource bit must be in place before closing->close(), because
    // handleMessage() compares the sender with this id and clears this bit; a release arriving
    // earlier would not be recognised.
    closingId = closing->id();
    m_resources |= bit;
    closing->close();
}

// Starts the shutdown but doesn't finish it: each timer and the session add a bit to m_resources,
// and handleMessage() closes the handler once all bits are cleared.
void CRtspClientSessionImpl::close()
{
    // Queued first, while the channel is still there to carry it; without a channel closing goes
    // on with a log entry alone.
    if (channel())
        queueRequest(RTSP_TEARDOWN);
    else
        SESSION_LOG(Err, "CRtspClientSessionImpl::SendRequest >>> trans_chn_tcp is NULL!\n");
    closeTimer(m_aliveTimer, RES_ALIVE_TIMER, m_aliveTimerId);
    closeTimer(m_messageTimer, RES_MESSAGE_TIMER, m_messageTimerId);
    {
        std::lock_guard lock(m_mutex);
        m_messageObserver = nullptr;
    }
    {
        std::lock_guard lock(m_noticeMutex);
        m_noticeTarget = 0;
    }
    // A connect still under way ends with the handler: the framework removes its socket then.
    m_resources |= RES_SESSION;
    // Comes after the session's bit is set, so a release reported by the transport finds a bit to
    // clear.
    close_transport();
}

void CRtspClientSessionImpl::handleMessage(long fromId, unsigned message, long /*param*/)
{
    if (message != kResourceMessage)
        return;
    // A sender that matches none of the ids leaves bit at 0, and the mask ~0 then changes nothing.
    int bit = 0;
    if (fromId == id())
        bit = RES_SESSION;
    else if (fromId == m_messageTimerId.load())
        bit = RES_MESSAGE_TIMER;
    else if (fromId == m_aliveTimerId.load())
        bit = RES_ALIVE_TIMER;
    // The atomic operation returns the new value, so whichever release clears the last bit sees 0.
    // With all three held, the message timer takes 7 to 5, the alive timer 5 to 1 and the session
    // 1 to 0.
    int left = m_resources &= ~bit;
    SESSION_LOG(Info, "from_id:%ld, session_resource:%#x \n", fromId, left);
    if (left == 0)
        NetFramework::instance().close(id());
}

void CRtspClientSessionImpl::handleClose()
{
    // Last step, reached when the framework closes the handler; destroy() is empty in the base,
    // leaving the final clean-up to the derived transport.
    destroy();
}

}
