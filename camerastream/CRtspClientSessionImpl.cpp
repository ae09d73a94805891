// CRtspClientSessionImpl: the start (connect, transport channel, first command), the options, the
// requests it sends and the messages it receives (authorisation, server requests and notices).
// Replies, media set-up, keep-alive and close are in CRtspClientSessionImplReplies.cpp.
#include "camerastream/CRtspClientSessionImpl.h"

#include "camerastream/CDHSeparator.h"
#include "camerastream/CDHTransformat.h"
#include "camerastream/CRtspRspParser.h"
#include "camerastream/CTransformatRtpRaw.h"
#include "camerastream/DhSdpAttributes.h"
#include "camerastream/RtspText.h"
#include "camerastream/StreamClientNotices.h"
#include "platform/sdk/camerakit/KitClock.h"
#include "platform/sdk/camerakit/KitLog.h"
#include "platform/sdk/camerakit/NetFramework.h"
#include "platform/sdk/camerakit/RtspSeparator.h"
#include "platform/sdk/camerakit/StrParser.h"

#include <cstdlib>
#include <cstring>

namespace vorlo {

const char* CRtspClientSessionImpl::kModule = "Src/Rtsp/Client/RtspClientSessionImpl";

namespace {

constexpr const char* kFacadeModule = "Src/Rtsp/Client/RtspClientSession";
constexpr Duration kConnectTimeout { 5'000'000 };

#define SESSION_LOG(level, ...) KIT_LOG(KitLogLevel::level, CRtspClientSessionImpl::kModule, __VA_ARGS__)
#define FACADE_LOG(level, ...) KIT_LOG(KitLogLevel::level, kFacadeModule, __VA_ARGS__)

// The test runs from the field to the word, so a shortened field matches: "Off" fits "OffLine",
// while "OffLine2" is too long. handleServerNotice relies on this for the texts a server sends.
bool prefixOfNoCase(std::string_view field, std::string_view word)
{
    return field.size() <= word.size() && StrParser::startsWithNoCase(word, field);
}

// Takes the first header whose whole name matches in any case; the length test keeps out a longer
// name with the same beginning. The result is empty when there is none, which retryAuthorization
// then meets as an empty challenge.
std::string firstHeader(const std::string& text, std::string_view name)
{
    RtspHeaderList headers;
    CRtspParser::collectHeaderLines(text, headers);
    for (const auto& header : headers)
        if (header.name.size() == name.size() && StrParser::startsWithNoCase(header.name, name))
            return header.value;
    return {};
}

std::mutex channelFactoryMutex;
CRtspClientSessionImpl::ChannelFactory channelFactory;

// The factory runs with the mutex held, so it must not call setChannelFactory, which would lock
// the same std::mutex again and deadlock.
std::shared_ptr<TransportChannelInterleave> makeChannel()
{
    std::lock_guard lock(channelFactoryMutex);
    return channelFactory ? channelFactory() : TransportChannelInterleave::create();
}


}

CRtspClientSessionImpl::CRtspClientSessionImpl(int transProtocol)
    : m_transProtocol(transProtocol)
{
    m_lastReceive = KitClock::milliseconds();
}

CRtspClientSessionImpl::~CRtspClientSessionImpl() = default;

void CRtspClientSessionImpl::setChannelFactory(ChannelFactory factory)
{
    std::lock_guard lock(channelFactoryMutex);
    channelFactory = std::move(factory);
}

std::shared_ptr<CRtspClientSessionImpl> CRtspClientSessionImpl::self()
{
    return std::static_pointer_cast<CRtspClientSessionImpl>(shared_from_this());
}

// Gives a counted copy, so the caller can use the channel without the lock even if setChannel
// replaces it meanwhile.
std::shared_ptr<TransportChannelInterleave> CRtspClientSessionImpl::channel() const
{
    std::lock_guard lock(m_mutex);
    return m_channel;
}

void CRtspClientSessionImpl::setChannel(std::shared_ptr<TransportChannelInterleave> channel)
{
    std::lock_guard lock(m_mutex);
    m_channel = std::move(channel);
}

bool CRtspClientSessionImpl::hasChannel() const { return channel() != nullptr; }

int CRtspClientSessionImpl::talkMediaIndex() const
{
    std::lock_guard lock(m_mutex);
    return m_talkMediaIndex;
}

TalkDescription CRtspClientSessionImpl::talkDescription() const
{
    std::lock_guard lock(m_mutex);
    return m_talkDescription;
}

bool CRtspClientSessionImpl::hasTalkSource() const
{
    std::lock_guard lock(m_mutex);
    return m_talkSource != nullptr;
}

std::size_t CRtspClientSessionImpl::mediaCount() const
{
    std::lock_guard lock(m_mutex);
    return m_sdp.mediaCount();
}

RtspInfo CRtspClientSessionImpl::infoSnapshot() const
{
    std::lock_guard lock(m_mutex);
    return m_info;
}

void CRtspClientSessionImpl::touch() { m_lastReceive = KitClock::milliseconds(); }

std::int64_t CRtspClientSessionImpl::sinceLastReceive() const { return KitClock::milliseconds() - m_lastReceive.load(); }

// Sends a notice to the current target. MSG_RTSP_ERROR takes the target away under the lock, so it
// is the last notice until Init sets a new one: if a failed send and a channel exception both
// report, just the first gets through. The separate m_noticeMutex lets SendRequest and
// retryAuthorization call this while they hold m_mutex.
void CRtspClientSessionImpl::postNotice(unsigned code, long param)
{
    long target;
    {
        std::lock_guard lock(m_noticeMutex);
        target = m_noticeTarget;
        if (code == MSG_RTSP_ERROR)
            m_noticeTarget = 0;
    }
    if (target != 0)
        NetFramework::instance().post(id(), target, code, param);
}

// ---- start ----

int CRtspClientSessionImpl::Init(const RtspStartParam* param, long noticeTarget, int sockHandle, bool /*internal*/, MessageObserver observer)
{
    if (!param) {
        SESSION_LOG(Err, "invalid parameter\n");
        return -1;
    }
    // Made on the first Init and kept for a later one. The observer and the owner need self(),
    // which the constructor cannot call, so they are set here.
    if (!m_media) {
        m_media = MediaSession::create(std::static_pointer_cast<IMediaEventObserver>(self()), MediaConfig::Receive);
        if (!m_media) {
            SESSION_LOG(Err, "CRtspClientSessionImpl::Init >>> create media session failed. \n");
            return -1;
        }
        m_media->setTransformatFactory(MediaSession::RtpPacket, std::make_shared<RtpRawTransformatFactory>());
        m_media->setTransformatFactory(MediaSession::DhInRtp, std::make_shared<RtpRawTransformatFactory>());
        m_machine.setOwner(std::static_pointer_cast<ClientStateMachineOwner>(self()));
    }
    // Credentials inside the URL are split off before it is stored, so m_info.url and m_startUrl
    // do not hold them. SetAuthrization locks m_mutex itself and therefore runs before the block
    // below.
    std::string url = param->url.substr(0, kUrlLimit);
    UrlCredentials credentials;
    if (splitUrlCredentials(url, credentials)) {
        if (!credentials.user.empty())
            SetAuthrization(credentials.user.c_str(), credentials.password.c_str());
        url = credentials.url;
    }
    {
        std::lock_guard lock(m_mutex);
        m_messageObserver = std::move(observer);
        m_info.url = url;
        m_startUrl = url;
        m_info.userAgent = "Rtsp Client/3.0";
    }
    // A handle of 1 or more is taken as a connected socket: it goes straight to the channel and
    // the first command is sent at once, with no wait for handleOutput.
    if (sockHandle >= 1) {
        if (!m_socket.attach(sockHandle)) {
            SESSION_LOG(Err, "attach sockhandle(%d) failed\n", sockHandle);
            return -1;
        }
        // detach gives the descriptor up, since create_trans_channel takes it over and closes it
        // on failure.
        if (create_trans_channel(m_socket.detach(), 1) != 0) {
            SESSION_LOG(Err, "CRtspClientSessionImpl::Init >>> create_trans_channel failed. \n");
            return -1;
        }
        {
            // Set before SendFirstCmd, so that a failure of the first request reaches the user;
            // failures before this point are told by the return value.
            std::lock_guard lock(m_noticeMutex);
            m_noticeTarget = noticeTarget;
        }
        SendFirstCmd();
        return 0;
    }
    SockAddr address;
    if (CRtspParser::parseRtspUrlAddress(url.c_str(), static_cast<int>(url.size()), address) != 0 || !address.isValid()) {
        SESSION_LOG(Err, "getIPFromUrl failed. \n");
        return -1;
    }
    if (m_socket.connect(address) != 0) {
        SESSION_LOG(Err, "Connect failed. \n");
        return -1;
    }
    {
        // handleOutput does nothing while the target is 0, so it must be set before the socket is
        // registered; the framework could report the connection right away.
        std::lock_guard lock(m_noticeMutex);
        m_noticeTarget = noticeTarget;
    }
    NetFramework::instance().registerSocket(id(), m_socket.fd(), NetFramework::Write, kConnectTimeout);
    return 0;
}

void CRtspClientSessionImpl::handleOutput(int fd)
{
    {
        // With no target left, for example after a reported error, the connection is not taken
        // further.
        std::lock_guard lock(m_noticeMutex);
        if (m_noticeTarget == 0)
            return;
    }
    if (fd != m_socket.fd())
        return;
    int error = m_socket.pendingError();
    if (error == EINPROGRESS || error == EALREADY) {
        SESSION_LOG(Info, "socket is connecting...!\n");
        return;
    }
    // The watch ends before the descriptor changes hands; otherwise the framework would go on
    // calling this session for a socket that belongs to the channel.
    NetFramework::instance().removeSocket(fd);
    if (error != 0) {
        SESSION_LOG(Err, "rtsp connect failed! url: %s\n", urlWithoutCredentials(infoSnapshot().url).c_str());
        m_socket.close();
        postNotice(MSG_RTSP_ERROR, RTSP_ERR_SOCKET);
        return;
    }
    int connected = m_socket.detach();
    m_socket.close();
    if (create_trans_channel(connected, 1) != 0) {
        // Nothing can be sent on this connection: the user is told now, not after the silence time.
        SESSION_LOG(Err, "CRtspClientSessionImpl::handleOutput >>> create_trans_channel failed. \n");
        postNotice(MSG_RTSP_ERROR, RTSP_ERR_SESSION);
        return;
    }
    SendFirstCmd();
}

// The connect did not end within kConnectTimeout. The error notice also clears the target, so a
// late handleOutput returns at its first test.
void CRtspClientSessionImpl::handleTimeout(int fd)
{
    if (fd != m_socket.fd())
        return;
    SESSION_LOG(Err, "rtsp connect timeout! url: %s\n", urlWithoutCredentials(infoSnapshot().url).c_str());
    NetFramework::instance().removeSocket(fd);
    postNotice(MSG_RTSP_ERROR, RTSP_ERR_TIMEOUT);
}

void CRtspClientSessionImpl::handleException(int fd)
{
    if (fd != m_socket.fd())
        return;
    SESSION_LOG(Err, "rtsp_socket exception!\n");
    NetFramework::instance().removeSocket(fd);
    postNotice(MSG_RTSP_ERROR, RTSP_ERR_SOCKET);
}

// Gives a connected descriptor to the channel, creating the channel on first use. From the call
// on, fd belongs to this method: each return of -1 has closed it, so callers must not. A refused
// exception callback is only logged, and the set-up goes on.
int CRtspClientSessionImpl::create_trans_channel(int fd, int flag)
{
    FACADE_LOG(Info, "create_trans_channel with fd %d \n", fd);
    auto created = channel();
    if (!created) {
        created = makeChannel();
        if (!created) {
            ::close(fd);
            FACADE_LOG(Err, "CRtspClientSession::create_trans_channel >>> create  failed.\n");
            return -1;
        }
        setChannel(created);
    }
    // Weak, because the session holds the channel: a strong pointer in the channel's callbacks
    // would keep both alive for good.
    std::weak_ptr<CRtspClientSessionImpl> weak = self();
    // Callbacks and separator go in before the socket, so that nothing read is missed.
    if (created->setCommandCallback([weak](const MemoryPacketRef& message) {
            if (auto session = weak.lock())
                session->onCommand(message);
        }) != 0) {
        ::close(fd);
        FACADE_LOG(Err, "CRtspClientSession::create_trans_channel >>> setCommandCallback failed.\n");
        return -1;
    }
    if (created->setStreamSeparator(std::make_shared<RtspSeparator>(), 1) != 0) {
        ::close(fd);
        FACADE_LOG(Err, "CRtspClientSession::create_trans_channel >>> setStreamSeparator failed.\n");
        return -1;
    }
    if (created->setExceptionCallback([weak] {
            if (auto session = weak.lock())
                session->exception_callback();
        }) != 0)
        FACADE_LOG(Err, "CRtspClientSession::create_trans_channel >>> setExceptionCallback failed.\n");
    if (m_recvBufferSize != 0)
        created->setOption("TransportOptRecvBuffer", &m_recvBufferSize, 4);
    on_trans_chn_create();
    if (created->setInterleaveChannelSock(fd, flag) != 0) {
        // A channel that refuses the socket does not keep it.
        ::close(fd);
        FACADE_LOG(Err, "CRtspClientSession::create_trans_channel >>> setInterleaveChannelSock failed.\n");
        return -1;
    }
    return 0;
}

// Opens the dialogue with OPTIONS and starts the timer behind messageCheck. The timer is made once
// under the lock and started outside it; a second call finds it and starts none.
void CRtspClientSessionImpl::SendFirstCmd()
{
    queueRequest(RTSP_OPTIONS);
    std::shared_ptr<CSessionAliveTimer> timer;
    {
        std::lock_guard lock(m_mutex);
        if (!m_messageTimer) {
            m_messageTimer = CSessionAliveTimer::create(id());
            timer = m_messageTimer;
        }
    }
    if (timer) {
        std::weak_ptr<CRtspClientSessionImpl> weak = self();
        timer->start(2, [weak] {
            if (auto session = weak.lock())
                session->messageCheck();
        });
        SESSION_LOG(Info, "SendFirstCmd, message_timeoutid:%ld \n", timer->id());
    }
    touch();
}

// ---- options ----

int CRtspClientSessionImpl::SetAuthrization(const char* user, const char* password)
{
    if (!user) {
        SESSION_LOG(Err, "CRtspClientSessionImpl::SetAuthrization >>> invalid parameter.\n");
        return -1;
    }
    std::lock_guard lock(m_mutex);
    m_auth.setCredentials(user, password ? password : "");
    return 0;
}

// The entry goes into the list of its method, or into commonHeaders for a number without a case of
// its own, and reaches getRequest through m_info when a request is built.
int CRtspClientSessionImpl::SetHeader(int methodList, const char* name, const char* value, char mode)
{
    if (!name) {
        SESSION_LOG(Err, "invalid param!\n");
        return -1;
    }
    if (methodList == RTSP_SET_PARAMETER || methodList == RTSP_ANNOUNCE) {
        SESSION_LOG(Err, "rtspclient session do not support this method:%d!\n", methodList);
        return -1;
    }
    if (methodList < 0 || methodList > 9)
        return -1;
    RtspHeaderEntry entry { name, value ? value : "", mode };
    std::lock_guard lock(m_mutex);
    switch (methodList) {
    case RTSP_OPTIONS: m_info.options.requestHeaders.push_back(entry); break;
    case RTSP_DESCRIBE: m_info.describe.requestHeaders.push_back(entry); break;
    // The header goes only to the media listed so far; with none listed, the call succeeds and
    // adds nothing.
    case RTSP_SETUP:
        for (auto& media : m_info.setup.media)
            media.headers.push_back(entry);
        break;
    case RTSP_PLAY: m_info.play.requestHeaders.push_back(entry); break;
    case RTSP_PAUSE: break; // the request builder writes no extra list into PAUSE
    case RTSP_TEARDOWN: m_info.teardown.requestHeaders.push_back(entry); break;
    case RTSP_GET_PARAMETER: m_info.parameter.requestHeaders.push_back(entry); break;
    default: m_info.commonHeaders.push_back(entry); break;
    }
    return 0;
}

int CRtspClientSessionImpl::SetConfig(int option, const void* data, int length)
{
    // Tests the exact size and a non-null pointer before any cast or copy.
    auto needLength = [&](int required) {
        if (length == required && data)
            return true;
        SESSION_LOG(Err, "invalid optLen:%d, need %d bytes!\n", length, required);
        return false;
    };
    std::int32_t value = 0;
    switch (option) {
    case 0:
        if (!needLength(1))
            return -1;
        m_udpMediaOption = *static_cast<const std::uint8_t*>(data) != 0;
        return 0;
    case 1:
        if (!needLength(4))
            return -1;
        std::memcpy(&value, data, 4);
        if (value != RTSP_OPTIONS && value != RTSP_GET_PARAMETER && value != -1) {
            SESSION_LOG(Err, "rtsp client session support OPTION and GET_PARAMETER only!\n");
            return -1;
        }
        m_keepAliveMethod = value;
        return 0;
    case 2:
        if (length != 4 || !data) {
            SESSION_LOG(Err, "invalid optLen:%d, KeepAliveInterval need %d bytes!\n", length, 4);
            return -1;
        }
        std::memcpy(&value, data, 4);
        if (value < 10000) {
            SESSION_LOG(Err, "invalid KeepAliveInterval %d !\n", value);
            return -1;
        }
        m_keepAliveInterval = value;
        return 0;
    case 3:
        m_backChannel = true;
        SetHeader(RTSP_DESCRIBE, "Require", "www.onvif.org/ver20/backchannel", 'r');
        return 0;
    case 4: {
        // The exact size comes first, because offsets 1036 and 1040 are read below. The whole
        // block is then kept as given, and the log gets only a few numbers from it.
        if (length != kEncryptOptionSize || !data) {
            SESSION_LOG(Err, "Invalid parameter, optLen=%d, need %d bytes \n", length, kEncryptOptionSize);
            return -1;
        }
        const auto* bytes = static_cast<const std::uint8_t*>(data);
        std::int32_t fields[3];
        std::int32_t pskLength = 0;
        std::memcpy(fields, bytes, sizeof fields);
        std::memcpy(&pskLength, bytes + 1036, 4);
        SESSION_LOG(Info, "encryptLevel=%d, dhEncryptAlg=%d, keyExchangeType=%d, pskLen=%d, dataUnvarnished=%d \n", fields[0],
            fields[1], fields[2], pskLength, bytes[1040]);
        std::lock_guard lock(m_mutex);
        m_encryptOption.assign(bytes, bytes + length);
        m_encrypted = true;
        return 0;
    }
    case 5:
        if (length <= 0 || !data) {
            SESSION_LOG(Err, "invalid udp buf parameter: len = %d\n", length);
            return -1;
        }
        // The size sits in the second four bytes, so a block shorter than 8 is accepted but
        // changes nothing. create_trans_channel reads the value, so it must be set before the
        // connection is made.
        if (length >= 8)
            std::memcpy(&m_recvBufferSize, static_cast<const std::uint8_t*>(data) + 4, 4);
        return 0;
    default:
        SESSION_LOG(Err, "invalid config:%d\n", option);
        return -1;
    }
}

// ---- requests ----

std::uint32_t CRtspClientSessionImpl::queueRequest(int method)
{
    std::uint32_t cseq;
    {
        // The lock covers just the taking of the number, so that two concurrent callers get
        // different ones; the state machine is called without it.
        std::lock_guard lock(m_mutex);
        cseq = static_cast<std::uint32_t>(m_info.nextCseq++);
    }
    if (m_machine.send(cseq, method) != 0) {
        SESSION_LOG(Err, "state machine fail! seq:%u, method:%d last_state:%d\n", cseq, method, static_cast<int>(m_machine.requestedState()));
        postNotice(MSG_RTSP_ERROR, RTSP_ERR_SESSION);
    }
    return cseq;
}

// Signs the finished text, taking method and URI from its request line because the digest covers
// both and must match what is sent. In "PLAY a/b RTSP/1.0" the spaces are at 4 and 8, so the
// method has 4 characters and the URI 3. The caller holds m_mutex, which guards m_auth.
bool CRtspClientSessionImpl::addDigestAuthorization(std::string& request)
{
    std::size_t firstSpace = request.find(' ');
    std::size_t secondSpace = firstSpace == std::string::npos ? std::string::npos : request.find(' ', firstSpace + 1);
    std::size_t end = request.find("\r\n\r\n");
    if (secondSpace == std::string::npos || end == std::string::npos)
        return false;
    std::string value = m_auth.authorization(request.substr(0, firstSpace), request.substr(firstSpace + 1, secondSpace - firstSpace - 1));
    if (value.empty())
        return false;
    // Inserted in front of the blank line: the new header follows the last one, and the existing
    // CR LF CR LF ends it.
    request.insert(end, "\r\nAuthorization: " + value);
    return true;
}

void CRtspClientSessionImpl::SendRequest(std::uint32_t cseq, int method)
{
    auto transport = channel();
    if (!transport) {
        SESSION_LOG(Err, "CRtspClientSessionImpl::SendRequest >>> trans_chn_tcp is NULL!\n");
        return;
    }
    std::string text;
    MessageObserver observer;
    {
        // Text and authorisation are made under one lock; the observer is copied out and called
        // after it, so that it can use session methods that lock m_mutex.
        std::lock_guard lock(m_mutex);
        auto built = m_requestParser.getRequest(cseq, method, &m_info);
        if (!built) {
            SESSION_LOG(Err, "req is NULL.\n");
            postNotice(MSG_RTSP_ERROR, RTSP_ERR_SESSION);
            return;
        }
        text = std::move(*built);
        // handleUnauthorized answers a 401 by repeating this method, so it is noted before
        // sending.
        m_info.lastMethod = method;
        // A digest depends on method and URI, so it is made afresh for each request; for other
        // schemes retryAuthorization puts one fixed header into commonHeaders. TEARDOWN goes out
        // without a digest.
        if (m_auth.type() == RtspAuthorization::Type::Digest && method != RTSP_TEARDOWN && !addDigestAuthorization(text)) {
            FACADE_LOG(Err, "CRtspClientSession::SendRequest >>> add_digest_auth failed.\n");
            postNotice(MSG_RTSP_ERROR, RTSP_ERR_SESSION);
            return;
        }
        observer = m_messageObserver;
    }
    if (method == RTSP_PLAY)
        m_playSent = true;
    // The media are set playing before PLAY leaves, so that they are ready when the server starts
    // sending. If that fails, nothing is sent and this branch posts no notice.
    if (method == RTSP_PLAY && (!m_media || m_media->playMedia(-1) != 0)) {
        SESSION_LOG(Err, "CRtspClientSessionImpl::Play >>> playMedia failed. \n");
        return;
    }
    if (observer)
        observer(text);
    FACADE_LOG(Debug, "CRtspClientSession::SendRequest >>> \n%s \n", messageForLog(text).c_str());
    if (transport->sendCommand(text) != 0) {
        FACADE_LOG(Err, "CRtspClientSession::SendRequest >>> m_trans_chn_tcp is nil or sendCommand failed.\n");
        postNotice(MSG_RTSP_ERROR, RTSP_ERR_SESSION);
    }
}

// ---- received messages ----

void CRtspClientSessionImpl::onCommand(const MemoryPacketRef& message)
{
    if (!message || message->length() == 0) {
        SESSION_LOG(Warn, "recv invalid frame, igored...\n");
        return;
    }
    // The separator ends each message with a zero byte.
    std::size_t length = message->length();
    if (message->data()[length - 1] == 0)
        --length;
    std::string text(reinterpret_cast<const char*>(message->data()), length);
    SESSION_LOG(Debug, "RtspClient recv message:\n%s\n", messageForLog(text).c_str());
    recv_rtsp_msg(text);
}

// Sorts a message by its head. A 401 is taken out before the state machine, since it leads to a
// repeat and not to the next step; other replies are matched by CSeq in onReply, and what is left
// is a server request. Only a malformed message returns -1; a refused reply posts the error and
// returns 0.
int CRtspClientSessionImpl::recv_rtsp_msg(const std::string& text)
{
    if (text.empty())
        return 0;
    RtspMessageHead head;
    int length = static_cast<int>(text.size());
    int kind = m_receiveParser.preParse(text.c_str(), length, head);
    if (kind == PRE_PARSE_NONE) {
        SESSION_LOG(Info, "In CRtspClientSessionImpl::recv_rtsp_msg >>> preParse return NONE. \n");
        return 0;
    }
    if (kind == PRE_PARSE_WRONG) {
        FACADE_LOG(Err, "CRtspClientSession::recv_rtsp_msg >>> preParse return WRONG.\n");
        postNotice(MSG_RTSP_ERROR, RTSP_ERR_MESSAGE);
        return -1;
    }
    if (kind == PRE_PARSE_REPLY && head.status == 401) {
        handleUnauthorized(text);
        return 0;
    }
    if (kind == PRE_PARSE_REPLY) {
        if (m_machine.onReply(head.cseq, static_cast<int>(head.status), text) != 0) {
            FACADE_LOG(Err, "CRtspClientSession::recv_rtsp_msg >>> response is not valid\n ");
            postNotice(MSG_RTSP_ERROR, RTSP_ERR_MESSAGE);
        }
        return 0;
    }
    handleServerRequest(head.method, text);
    return 0;
}

// The first 401 is the usual demand for credentials and passes without a notice; a later one means
// that an answer was refused and posts MSG_RTSP_AUTH_FAILED. Unlike MSG_RTSP_ERROR, that notice
// leaves the target in place.
void CRtspClientSessionImpl::handleUnauthorized(const std::string& text)
{
    int method;
    {
        std::lock_guard lock(m_mutex);
        if (m_authAttempts >= 1)
            postNotice(MSG_RTSP_AUTH_FAILED, 0);
        method = m_info.lastMethod;
        // A 401 carries no description: its headers are all that is read (a full DESCRIBE reading
        // would refuse the missing body and end every authorisation).
        if (method == RTSP_OPTIONS || method == RTSP_DESCRIBE)
            m_challenge = firstHeader(text, "WWW-Authenticate");
    }
    // Called outside the block, as retryAuthorization locks m_mutex itself. After a 401 to SETUP
    // or PLAY it works with the challenge kept from OPTIONS or DESCRIBE.
    retryAuthorization(method);
}

int CRtspClientSessionImpl::retryAuthorization(int method)
{
    {
        std::lock_guard lock(m_mutex);
        // Two repeats at most: the first 401 leads to attempt 1, the second to attempt 2, and the
        // third ends here.
        if (m_authAttempts >= 2) {
            SESSION_LOG(Err, "Authenticate failed! aready tried %d times, this:%p\n", m_authAttempts, static_cast<void*>(this));
            return -1;
        }
        if (method == RTSP_TEARDOWN) {
            SESSION_LOG(Info, "now is teardown, no need to get auth..\n");
            return -1;
        }
        m_auth.setChallenge(m_challenge);
        // For Digest this value only shows that an answer is possible; addDigestAuthorization
        // makes the one that is sent. Otherwise this same value goes into the header list below.
        std::string authorization = m_auth.authorization(kRtspMethodNames[static_cast<std::size_t>(method)], m_info.url);
        if (authorization.empty()) {
            // No user, or a challenge that cannot be answered: asking again cannot succeed, and the
            // user would otherwise wait for the silence time-out.
            SESSION_LOG(Err, "RtspClient get Authorization failed!\n");
            // After one attempt handleUnauthorized has posted the notice already, so the test
            // avoids a second one. Setting the count to 2 then stops further repeats.
            if (m_authAttempts == 0)
                postNotice(MSG_RTSP_AUTH_FAILED, 0);
            m_authAttempts = 2;
            return -1;
        }
        if (m_auth.type() != RtspAuthorization::Type::Digest) {
            // The old header goes first, so that repeated attempts do not pile up Authorization
            // lines in the following requests.
            std::erase_if(m_info.commonHeaders, [](const RtspHeaderEntry& e) { return e.name == "Authorization"; });
            m_info.commonHeaders.push_back({ "Authorization", authorization, 'r' });
        }
        ++m_authAttempts;
    }
    queueRequest(method);
    return 0;
}

// Uses a parser and an RtspInfo of its own, so a server's request does not disturb m_receiveParser
// or m_info. OPTIONS is answered with 405, GET_PARAMETER may carry a notice, and other methods are
// dropped silently.
void CRtspClientSessionImpl::handleServerRequest(int method, const std::string& text)
{
    CRtspRspParser parser;
    RtspMessageHead head;
    int length = static_cast<int>(text.size());
    if (parser.preParse(text.c_str(), length, head) != PRE_PARSE_REQUEST) {
        SESSION_LOG(Info, "In CRtspClientSessionImpl::recv_rtsp_msg >>> preParse return Fail. \n");
        return;
    }
    RtspInfo request;
    if (method == RTSP_OPTIONS) {
        auto reply = parser.getReply(head.cseq, 405, request);
        auto transport = channel();
        if (!reply)
            SESSION_LOG(Err, "alloc frame failed reslen = %d\n", 0);
        else if (transport)
            transport->sendCommand(*reply);
        return;
    }
    if (method != RTSP_GET_PARAMETER)
        return;
    if (parser.parseRequest(head.cseq, method, text.c_str(), request) != 200) {
        FACADE_LOG(Err, "CRtspClientSession::recv_rtsp_msg >>> request is not valid\n ");
        postNotice(MSG_RTSP_ERROR, RTSP_ERR_MESSAGE);
        return;
    }
    if (request.parameter.contentType == "text/parameters")
        handleServerNotice(request.parameter.body);
}

// Splits the body at the first colon and reads on up to a semicolon or line end.
// "OffLine:UserCode:42;" gives "OffLine" and "UserCode:42"; the digits start nine characters in,
// and 42 is posted with MSG_RTSP_USRMSG. No blanks are stripped, and the two parts are cut at 126
// and 254 characters.
void CRtspClientSessionImpl::handleServerNotice(const std::string& body)
{
    std::size_t colon = body.find(':');
    std::string first = body.substr(0, std::min<std::size_t>(colon, 126));
    std::string second;
    if (colon != std::string::npos) {
        std::size_t from = colon + 1;
        std::size_t end = body.find_first_of(";\r\n", from);
        second = body.substr(from, std::min<std::size_t>(end == std::string::npos ? body.size() - from : end - from, 254));
    }
    if (!prefixOfNoCase(first, "OffLine"))
        return;
    if (prefixOfNoCase(second, "File Over")) {
        postNotice(MSG_RTSP_FILE_OVER, 0);
        return;
    }
    if (prefixOfNoCase(second, "Internal Error")) {
        postNotice(MSG_RTSP_ERROR, RTSP_ERR_STATUS_500);
        return;
    }
    if (second.size() < 9 || !StrParser::startsWithNoCase(second, "UserCode:"))
        return;
    const char* digits = second.c_str() + 9;
    char* end = nullptr;
    long code = std::strtol(digits, &end, 10);
    // Without a digit strtol leaves end at the start. Text after the number is ignored, and a
    // number too large for long is clamped by strtol and fails the upper limit.
    if (end == digits || code < 0 || code > 999) {
        FACADE_LOG(Warn, "CRtspClientSession::MSG_RTSP_USRMSG >>> usrcode: %d is not valid \n", static_cast<int>(code));
        return;
    }
    FACADE_LOG(Info, "CRtspClientSession::MSG_RTSP_USRMSG >>> usrcode: %d \n", static_cast<int>(code));
    postNotice(MSG_RTSP_USRMSG, code);
}

// Reached through the callback set in create_trans_channel. If a failed send has already posted an
// error, the target is gone and this notice is dropped.
void CRtspClientSessionImpl::exception_callback()
{
    SESSION_LOG(Err, "CRtspClientSessionImpl::exception_callback:url:%s\n", urlWithoutCredentials(infoSnapshot().url).c_str());
    postNotice(MSG_RTSP_ERROR, RTSP_ERR_SESSION);
}

}
