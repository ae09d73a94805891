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
constexpr std::size_t kUrlLimit = 255;

#define SESSION_LOG(level, ...) KIT_LOG(KitLogLevel::level, CRtspClientSessionImpl::kModule, __VA_ARGS__)
#define FACADE_LOG(level, ...) KIT_LOG(KitLogLevel::level, kFacadeModule, __VA_ARGS__)

bool prefixOfNoCase(std::string_view field, std::string_view word)
{
    return field.size() <= word.size() && StrParser::startsWithNoCase(word, field);
}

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

std::shared_ptr<TransportChannelInterleave> makeChannel()
{
    std::lock_guard lock(channelFactoryMutex);
    return channelFactory ? channelFactory() : TransportChannelInterleave::create();
}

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
    if (sockHandle >= 1) {
        if (!m_socket.attach(sockHandle)) {
            SESSION_LOG(Err, "attach sockhandle(%d) failed\n", sockHandle);
            return -1;
        }
        if (create_trans_channel(m_socket.detach(), 1) != 0) {
            SESSION_LOG(Err, "CRtspClientSessionImpl::Init >>> create_trans_channel failed. \n");
            return -1;
        }
        {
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
        std::lock_guard lock(m_noticeMutex);
        m_noticeTarget = noticeTarget;
    }
    NetFramework::instance().registerSocket(id(), m_socket.fd(), NetFramework::Write, kConnectTimeout);
    return 0;
}

void CRtspClientSessionImpl::handleOutput(int fd)
{
    {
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
        std::lock_guard lock(m_mutex);
        cseq = static_cast<std::uint32_t>(m_info.nextCseq++);
    }
    if (m_machine.send(cseq, method) != 0) {
        SESSION_LOG(Err, "state machine fail! seq:%u, method:%d last_state:%d\n", cseq, method, static_cast<int>(m_machine.requestedState()));
        postNotice(MSG_RTSP_ERROR, RTSP_ERR_SESSION);
    }
    return cseq;
}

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
        std::lock_guard lock(m_mutex);
        auto built = m_requestParser.getRequest(cseq, method, &m_info);
        if (!built) {
            SESSION_LOG(Err, "req is NULL.\n");
            postNotice(MSG_RTSP_ERROR, RTSP_ERR_SESSION);
            return;
        }
        text = std::move(*built);
        m_info.lastMethod = method;
        if (m_auth.type() == RtspAuthorization::Type::Digest && method != RTSP_TEARDOWN && !addDigestAuthorization(text)) {
            FACADE_LOG(Err, "CRtspClientSession::SendRequest >>> add_digest_auth failed.\n");
            postNotice(MSG_RTSP_ERROR, RTSP_ERR_SESSION);
            return;
        }
        observer = m_messageObserver;
    }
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
    retryAuthorization(method);
}

int CRtspClientSessionImpl::retryAuthorization(int method)
{
    {
        std::lock_guard lock(m_mutex);
        if (m_authAttempts >= 2) {
            SESSION_LOG(Err, "Authenticate failed! aready tried %d times, this:%p\n", m_authAttempts, static_cast<void*>(this));
            return -1;
        }
        if (method == RTSP_TEARDOWN) {
            SESSION_LOG(Info, "now is teardown, no need to get auth..\n");
            return -1;
        }
        m_auth.setChallenge(m_challenge);
        std::string authorization = m_auth.authorization(kRtspMethodNames[static_cast<std::size_t>(method)], m_info.url);
        if (authorization.empty()) {
            // No user, or a challenge that cannot be answered: asking again cannot succeed, and the
            // user would otherwise wait for the silence time-out.
            SESSION_LOG(Err, "RtspClient get Authorization failed!\n");
            if (m_authAttempts == 0)
                postNotice(MSG_RTSP_AUTH_FAILED, 0);
            m_authAttempts = 2;
            return -1;
        }
        if (m_auth.type() != RtspAuthorization::Type::Digest) {
            std::erase_if(m_info.commonHeaders, [](const RtspHeaderEntry& e) { return e.name == "Authorization"; });
            m_info.commonHeaders.push_back({ "Authorization", authorization, 'r' });
        }
        ++m_authAttempts;
    }
    queueRequest(method);
    return 0;
}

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
    if (end == digits || code < 0 || code > 999) {
        FACADE_LOG(Warn, "CRtspClientSession::MSG_RTSP_USRMSG >>> usrcode: %d is not valid \n", static_cast<int>(code));
        return;
    }
    FACADE_LOG(Info, "CRtspClientSession::MSG_RTSP_USRMSG >>> usrcode: %d \n", static_cast<int>(code));
    postNotice(MSG_RTSP_USRMSG, code);
}

void CRtspClientSessionImpl::exception_callback()
{
    SESSION_LOG(Err, "CRtspClientSessionImpl::exception_callback:url:%s\n", urlWithoutCredentials(infoSnapshot().url).c_str());
    postNotice(MSG_RTSP_ERROR, RTSP_ERR_SESSION);
}

// ---- replies ----

void CRtspClientSessionImpl::on_response(std::uint32_t cseq, int status, int method, const std::string& text)
{
    SESSION_LOG(Info, " seq %d res_code %d method(RtspMethod) %d \n", static_cast<int>(cseq), status, method);
    MessageObserver observer;
    {
        std::lock_guard lock(m_mutex);
        observer = m_messageObserver;
    }
    if (observer)
        observer(text);
    if (status >= 400) {
        const char* phrase = CRtspRspParser::reasonPhrase(status);
        SESSION_LOG(Err, "Rtsp response code error : %s!\n", phrase ? phrase : "");
        postNotice(MSG_RTSP_ERROR, status == 503 ? RTSP_ERR_STATUS_503 : RTSP_ERR_STATUS_403);
        return;
    }
    {
        std::lock_guard lock(m_mutex);
        if (m_requestParser.parseReply(cseq, method, text.c_str(), &m_info) != 0) {
            SESSION_LOG(Err, "Rtsp response parse error!\n");
            postNotice(MSG_RTSP_ERROR, RTSP_ERR_MESSAGE);
            return;
        }
    }
    touch();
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
    if (m_machine.requestedState() == S_INIT)
        queueRequest(RTSP_DESCRIBE);
}

int CRtspClientSessionImpl::checkRedirect(int status)
{
    if (status != 301 && status != 302)
        return 1;
    std::string url;
    std::string before;
    {
        std::lock_guard lock(m_mutex);
        url = m_info.url.substr(0, kUrlLimit);
        before = m_startUrl;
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
    RtspStartParam param;
    param.url = url;
    if (Init(&param, target, 0, false, nullptr) != 0) {
        SESSION_LOG(Err, "redirect fail! url:%s\n", urlWithoutCredentials(url).c_str());
        postNotice(MSG_RTSP_ERROR, RTSP_ERR_REDIRECT);
        return -1;
    }
    return 0;
}

int CRtspClientSessionImpl::session_reset()
{
    if (m_machine.reset() == S_FINISH) {
        SESSION_LOG(Err, "session_reset failed. \n");
        return -1;
    }
    std::shared_ptr<TransportChannelInterleave> old;
    {
        std::lock_guard lock(m_mutex);
        old = std::move(m_channel);
        m_channel.reset();
        m_info.resetForStart();
        m_sdp.clear();
        m_authAttempts = 0;
    }
    m_packetType = PACKET_UNDECIDED;
    if (old)
        old->destroy();
    stop_media();
    return 0;
}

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
        m_mediaSdp = m_info.describe.sdp.substr(0, MediaConfig::kMaxSdpLength);
    }
    if (create_media() != 0) {
        SESSION_LOG(Err, "create_media failed. \n");
        postNotice(MSG_RTSP_ERROR, RTSP_ERR_SESSION);
        return;
    }
    if (choosePacketization() != 0)
        return;
    if (on_describe_rsp() != 0) {
        SESSION_LOG(Err, "on_describe_rsp failed \n");
        postNotice(MSG_RTSP_ERROR, RTSP_ERR_MESSAGE);
        return;
    }
    postNotice(MSG_RTSP_DESCRIBED, 0);
}

int CRtspClientSessionImpl::choosePacketization()
{
    if (m_packetType.load() == PACKET_UNDECIDED) {
        std::lock_guard lock(m_mutex);
        int chosen = dhPacketizationOf(m_sdp.attributes());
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
        for (std::size_t i = 0; i < mediaCount && talk.mediaIndex < 0; ++i)
            if (const SdpMedia* media = m_sdp.media(i); media->direction == SdpDirection::SendOnly)
                talk = talkDescriptionOf(*media, static_cast<int>(i));
        if (talk.mediaIndex < 0)
            return 0;
        m_talkMediaIndex = talk.mediaIndex;
        m_talkDescription = talk;
        m_media->setFlags(mediaCount == 1 ? MediaConfig::Send : MediaConfig::Receive | MediaConfig::Send);
        callback = m_talkCallback;
    }
    if (callback && callback(talk) != 0) {
        SESSION_LOG(Err, "CRtspClientSessionImpl::create_media >>> onvif talk callback failed. \n");
        return -1;
    }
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
    talk.codec = media.encodingName == "PCMU" ? TalkDescription::Pcmu
        : media.encodingName == "PCMA"        ? TalkDescription::Pcma
                                              : TalkDescription::Other;
    talk.clockRate = media.clockRate;
    talk.channels = media.channels > 0 ? media.channels : 1;
    talk.payloadType = media.payloadType;
    return talk;
}

void CRtspClientSessionImpl::SetTalkCallback(TalkCallback callback)
{
    std::lock_guard lock(m_mutex);
    m_talkCallback = std::move(callback);
}

std::string CRtspClientSessionImpl::sdpControl(int mediaIndex) const
{
    std::lock_guard lock(m_mutex);
    const SdpMedia* media = m_sdp.media(static_cast<std::size_t>(mediaIndex));
    return media ? media->control : std::string();
}

void CRtspClientSessionImpl::addSetupEntry(RtspMediaSetup entry)
{
    std::lock_guard lock(m_mutex);
    m_info.setup.media.push_back(std::move(entry));
}

int CRtspClientSessionImpl::set_setup_info(int /*mediaIndex*/) { return 0; }

int CRtspClientSessionImpl::stop_media()
{
    if (m_media)
        m_media->stopMedia(-1);
    return 0;
}

int CRtspClientSessionImpl::SetupMedia(int mediaIndex) { return send_setup_request(mediaIndex); }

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
        if (m_sdp.mediaCount() == 0 || mediaIndex < 0 || static_cast<std::size_t>(mediaIndex) >= m_sdp.mediaCount() || recorded) {
            SESSION_LOG(Err, "CRtspClientSessionImpl::send_setup_request >>> check media index failed. \n");
            return -1;
        }
    }
    if (m_packetType.load() == PACKET_UNDECIDED) {
        SESSION_LOG(Err, "CRtspClientSessionImpl::send_setup_request >>> packet_type error. \n");
        m_packetType = PACKET_RTP;
    }
    if (set_setup_info(mediaIndex) != 0) {
        SESSION_LOG(Err, "CRtspClientSessionImpl::send_setup_request >>> set setup info failed. \n");
        return -1;
    }
    queueRequest(RTSP_SETUP);
    return 0;
}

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
        const SdpMedia* media = m_sdp.media(static_cast<std::size_t>(std::max(reply.mediaIndex, 0)));
        bool sending = m_backChannel && media && media->direction == SdpDirection::SendOnly;
        config.flags = sending ? MediaConfig::Send : MediaConfig::Receive;
        config.transportType = MediaConfig::Rtp;
        config.channels[0] = static_cast<int>(reply.transport.serverPair[0]);
        config.channels[1] = static_cast<int>(reply.transport.serverPair[1]);
        if (m_transProtocol != 1) {
            config.channels[0] = reply.mediaIndex * 2;
            config.channels[1] = reply.mediaIndex * 2 + 1;
        } else if (sending) {
            config.mediaIndex = config.channels[0] / 2;
            m_talkMediaIndex = config.mediaIndex;
        }
        config.sdp = m_mediaSdp;
    }
    if (packetType == PACKET_DH) {
        if (m_transProtocol == 1) {
            config.transportType = MediaConfig::DhTcp;
        } else if (m_transProtocol == 0 || m_transProtocol == 2) {
            config.transportType = MediaConfig::DhUdp;
        } else {
            SESSION_LOG(Err, "deal setup rsp trans_type = %d failed.\n", m_transProtocol);
            return -1;
        }
        auto factory = std::make_shared<DHTransformatFactory>();
        config.receiveFactory = factory;
        config.sendFactory = factory;
    }
    bool udpOption = m_transProtocol != 2 && config.flags != MediaConfig::Send
        && (config.transportType == MediaConfig::DhUdp || config.transportType == MediaConfig::Rtp);
    config.udpOption = udpOption && m_udpMediaOption ? 1 : 0;
    if (!m_media) {
        SESSION_LOG(Err, "CRtspClientSessionImpl::deal_setup_rsp >>> not initialized. \n");
        return -1;
    }
    if (m_media->configMedia(config) != 0) {
        SESSION_LOG(Err, "CRtspClientSessionImpl::deal_setup_rsp >>> configMedia failed. \n");
        return -1;
    }
    if (auto transport = channel(); transport && m_transProtocol == 1) {
        transport->addInterleaveChannel(config.channels[0]);
        transport->addInterleaveChannel(config.channels[1]);
    }
    return on_setup_done(cseq, config.mediaIndex);
}

int CRtspClientSessionImpl::SetPlayRange(const RtspRange& range, bool scale, double speed)
{
    std::lock_guard lock(m_mutex);
    m_info.play.range = range;
    m_info.play.scale = scale;
    m_info.play.speed = speed;
    return 0;
}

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
    if (none) {
        if (count == 0) {
            SESSION_LOG(Err, "invalid sdp, media num is 0!\n");
            return -1;
        }
        for (std::size_t i = 0; i < count; ++i)
            send_setup_request(static_cast<int>(i));
    }
    queueRequest(RTSP_PLAY);
    return 0;
}

void CRtspClientSessionImpl::deal_play_rsp()
{
    std::vector<std::pair<int, std::uint16_t>> tracks;
    bool unknown = false;
    {
        std::lock_guard lock(m_mutex);
        for (const auto& entry : m_info.play.rtpInfo) {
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
    if (unknown) {
        SESSION_LOG(Err, "can not find this trackid in setup requset!\n");
        postNotice(MSG_RTSP_ERROR, RTSP_ERR_STATUS_400);
        return;
    }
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
        std::weak_ptr<CRtspClientSessionImpl> weak = self();
        int interval = m_keepAliveInterval.load();
        created->start(interval * 2 / 3, [weak] {
            if (auto session = weak.lock())
                session->keepAliveCheck();
        });
        SESSION_LOG(Info, "alive_timerid:%ld, alive_interval:%d \n", created->id(), interval);
    }
    if (message)
        message->stop();
    postNotice(MSG_RTSP_PLAYING, 0);
}

int CRtspClientSessionImpl::Pause()
{
    {
        std::lock_guard lock(m_mutex);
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
        resetMachine = !matched || m_info.setup.media.empty();
    }
    if (resetMachine && m_machine.reset() == S_FINISH)
        SESSION_LOG(Info, "deal_teardown_rsp RtspState::S_FINISH!\n");
}

int CRtspClientSessionImpl::GetSdp(char* buffer, int& length)
{
    std::lock_guard lock(m_mutex);
    const std::string& text = m_info.describe.sdp;
    if (text.empty() || !buffer) {
        SESSION_LOG(Err, "get sdp fail,sdp is null!\n");
        return -1;
    }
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
    packet->setFrameKind(65);
    packet->setFrameType(FrameType::Audio);
    std::shared_ptr<TalkStreamSource> source;
    {
        std::lock_guard lock(m_mutex);
        source = m_talkSource;
    }
    if (!source) {
        SESSION_LOG(Err, "talk stream source not available\n");
        return -1;
    }
    return source->input(packet);
}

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
    if (sinceLastReceive() < kSilenceMs)
        return;
    SESSION_LOG(Err, "Message alive failed!\n");
    postNotice(MSG_RTSP_ERROR, RTSP_ERR_TIMEOUT);
}

void CRtspClientSessionImpl::keepAliveCheck()
{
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
    std::shared_ptr<CSessionAliveTimer> closing;
    {
        std::lock_guard lock(m_mutex);
        closing = std::move(timer);
        timer.reset();
    }
    if (!closing)
        return;
    closing->stop();
    closingId = closing->id();
    m_resources |= bit;
    closing->close();
}

void CRtspClientSessionImpl::close()
{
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
    close_transport();
}

void CRtspClientSessionImpl::handleMessage(long fromId, unsigned message, long /*param*/)
{
    if (message != kResourceMessage)
        return;
    int bit = 0;
    if (fromId == id())
        bit = RES_SESSION;
    else if (fromId == m_messageTimerId.load())
        bit = RES_MESSAGE_TIMER;
    else if (fromId == m_aliveTimerId.load())
        bit = RES_ALIVE_TIMER;
    int left = m_resources &= ~bit;
    SESSION_LOG(Info, "from_id:%ld, session_resource:%#x \n", fromId, left);
    if (left == 0)
        NetFramework::instance().close(id());
}

void CRtspClientSessionImpl::handleClose()
{
    destroy();
}

}
