// CRtspClientSessionImpl: the RTSP client session behind one stream client: it connects, drives
// the request/reply dialogue through ClientStateMachine, authorises, sets up and plays the media
// layer, watches for silence, keeps the session alive, follows redirects and closes itself once its
// timers and transport have released it; with the back channel it sends talk-back audio through a
// talk stream source. Transport-specific steps are virtual (CRtspTcpSession).
#pragma once

#include "camerastream/CRtspReqParser.h"
#include "camerastream/CSessionAliveTimer.h"
#include "camerastream/ClientStateMachine.h"
#include "camerastream/RtspInfo.h"
#include "platform/sdk/camerakit/MediaSession.h"
#include "platform/sdk/camerakit/NetHandler.h"
#include "platform/sdk/camerakit/Socket.h"
#include "platform/sdk/camerakit/TalkStreamSource.h"
#include "platform/sdk/camerakit/TransportChannelInterleave.h"
#include "platform/sdk/camerakit/auth/RtspAuthorization.h"
#include "platform/sdk/camerakit/media/SdpParser.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace vorlo {

// The part of a start record the session reads.
struct RtspStartParam {
    std::string url;
    int transport { 0 };
    int sockHandle { 0 };
};

class CRtspClientSessionImpl : public IMediaEventObserver, public NetHandler, public ClientStateMachineOwner {
public:
    using MessageObserver = std::function<void(const std::string& text)>;
    using DataCallback = MediaSession::DataCallback;
    // Told of the talk media when a back-channel description is read; non-zero refuses it.
    using TalkCallback = std::function<int(const TalkDescription& talk)>;
    enum PacketType : int { PACKET_DH = 0, PACKET_RTP = 2, PACKET_UNDECIDED = 8 };
    enum Resource : int { RES_SESSION = 1, RES_MESSAGE_TIMER = 2, RES_ALIVE_TIMER = 4 };
    static constexpr unsigned kResourceMessage = 1;
    static constexpr int kEncryptOptionSize = 1044;
    static constexpr int kMaxRedirects = 5;
    static constexpr std::int64_t kSilenceMs = 10000;
    static constexpr int kDefaultKeepAlive = 30;
    static constexpr std::size_t kUrlLimit = 255;

    ~CRtspClientSessionImpl() override;

    // Makes the transport channel of every session (TransportChannelInterleave::create when none is
    // set); tests set one that fails, and set none again when done.
    using ChannelFactory = std::function<std::shared_ptr<TransportChannelInterleave>()>;
    static void setChannelFactory(ChannelFactory factory);

    int Init(const RtspStartParam* param, long noticeTarget, int sockHandle, bool internal, MessageObserver observer);
    int SetAuthrization(const char* user, const char* password);
    int SetHeader(int methodList, const char* name, const char* value, char mode);
    int SetConfig(int option, const void* data, int length);
    int SetupMedia(int mediaIndex);
    int SetPlayRange(const RtspRange& range, bool scale, double speed);
    int Play(int mediaIndex);
    int Pause();
    int GetSdp(char* buffer, int& length);
    int SetDataCallback(int kind, DataCallback callback);
    int RemoveDataCallback(int kind);
    int SendTalkData(const MemoryPacketRef& packet);
    void SetTalkCallback(TalkCallback callback);
    void close();

    // ClientStateMachineOwner
    void SendRequest(std::uint32_t cseq, int method) override;
    void on_response(std::uint32_t cseq, int status, int method, const std::string& text) override;
    // IMediaEventObserver
    void on_media_event(int type, const void* data) override;
    // NetHandler
    void handleOutput(int fd) override;
    void handleTimeout(int fd) override;
    void handleException(int fd) override;
    void handleMessage(long fromId, unsigned message, long param) override;
    void handleClose() override;

    // Reading state (tests and the stream client).
    int packetType() const { return m_packetType.load(); }
    void forceRtp() { m_packetType = PACKET_RTP; }
    int transProtocol() const { return m_transProtocol; }
    std::size_t mediaCount() const;
    RtspInfo infoSnapshot() const;
    int keepAliveInterval() const { return m_keepAliveInterval.load(); }
    int resources() const { return m_resources.load(); }
    bool hasChannel() const;
    bool isEncrypted() const { return m_encrypted.load(); }
    int talkMediaIndex() const;
    TalkDescription talkDescription() const;
    bool hasTalkSource() const;

protected:
    explicit CRtspClientSessionImpl(int transProtocol);

    virtual int set_setup_info(int mediaIndex);
    virtual int on_describe_rsp() { return 0; }
    virtual int on_setup_done(std::uint32_t /*cseq*/, int /*mediaIndex*/) { return 0; }
    virtual int on_play_track(int /*value*/, std::uint16_t /*sequence*/) { return 0; }
    virtual int close_transport() { return 0; }
    virtual int stop_media();
    virtual int on_trans_chn_create() { return 0; }
    virtual int set_media_adapter() { return 0; }
    virtual void destroy() { }

    std::shared_ptr<TransportChannelInterleave> channel() const;
    std::shared_ptr<MediaSession> media() const { return m_media; }
    void setChannel(std::shared_ptr<TransportChannelInterleave> channel);
    std::string sdpControl(int mediaIndex) const;
    void addSetupEntry(RtspMediaSetup entry);
    void postNotice(unsigned code, long param);

    static const char* kModule;

private:
    std::shared_ptr<CRtspClientSessionImpl> self();
    std::uint32_t queueRequest(int method);
    void SendFirstCmd();
    int create_trans_channel(int fd, int flag);
    bool addDigestAuthorization(std::string& request);
    void onCommand(const MemoryPacketRef& message);
    int recv_rtsp_msg(const std::string& text);
    void handleUnauthorized(const std::string& text);
    int retryAuthorization(int method);
    void handleServerRequest(int method, const std::string& text);
    void handleServerNotice(const std::string& body);
    void exception_callback();

    void deal_options_rsp(int status);
    void deal_describe_rsp(int status);
    int choosePacketization();
    int create_media();
    static TalkDescription talkDescriptionOf(const SdpMedia& media, int index);
    void startTalkStream();
    int send_setup_request(int mediaIndex);
    int deal_setup_rsp(int status);
    void deal_play_rsp();
    void deal_pause_rsp(int status);
    void deal_teardown_rsp();
    // 1 go on, 0 redirected, -1 failed.
    int checkRedirect(int status);
    int session_reset();
    void messageCheck();
    void keepAliveCheck();
    void touch();
    std::int64_t sinceLastReceive() const;
    void closeTimer(std::shared_ptr<CSessionAliveTimer>& timer, int bit, std::atomic<long>& closingId);

    const int m_transProtocol;
    std::mutex m_noticeMutex;
    long m_noticeTarget { 0 };

    // Guards the RTSP record, the description, the authorisation and the set-up state. Never held
    // while calling into ClientStateMachine.
    mutable std::recursive_mutex m_mutex;
    RtspInfo m_info;
    CRtspReqParser m_requestParser;
    SdpParser m_sdp;
    RtspAuthorization m_auth;
    int m_authAttempts { 0 };
    std::string m_challenge;
    int m_redirects { 0 };
    std::string m_mediaSdp;
    // The URL of the current connection (a redirect replaces m_info.url before it is handled).
    std::string m_startUrl;
    std::shared_ptr<TransportChannelInterleave> m_channel;
    Socket m_socket;
    MessageObserver m_messageObserver;
    std::vector<std::uint8_t> m_encryptOption;
    std::shared_ptr<CSessionAliveTimer> m_aliveTimer;
    std::shared_ptr<CSessionAliveTimer> m_messageTimer;
    bool m_udpMediaOption { true };
    bool m_backChannel { false };
    int m_talkMediaIndex { -1 };
    TalkDescription m_talkDescription;
    TalkCallback m_talkCallback;
    std::shared_ptr<TalkStreamSource> m_talkSource;
    int m_recvBufferSize { 0 };

    ClientStateMachine m_machine;
    CRtspReqParser m_receiveParser;
    std::shared_ptr<MediaSession> m_media;

    std::atomic<int> m_packetType { PACKET_UNDECIDED };
    std::atomic<std::int64_t> m_lastReceive { 0 };
    std::atomic<int> m_keepAliveMethod { RTSP_OPTIONS };
    std::atomic<std::uint32_t> m_keepAliveCseq { 0 };
    std::atomic<int> m_keepAliveInterval { -1 };
    std::atomic<bool> m_waiting { true };
    std::atomic<bool> m_encrypted { false };
    // Set once a PLAY has gone out: a media whose SETUP reply is handled after it (the PLAY waits
    // for the first SETUP's reply only) starts playing as soon as it is configured.
    std::atomic<bool> m_playSent { false };
    std::atomic<int> m_resources { 0 };
    std::atomic<long> m_messageTimerId { 0 };
    std::atomic<long> m_aliveTimerId { 0 };
};

}
