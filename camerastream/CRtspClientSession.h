// CRtspClientSession: the facade of one RTSP client session. create picks the session kind by
// transport; close ends the dialogue and lets the session release itself in the background.
//
//     auto session = CRtspClientSession::create(1, false);
//     session->Init(&param, noticeTarget, 0, false, nullptr);
//     ...
//     session->close();   // the facade is spent afterwards
#pragma once

#include "camerastream/CRtspClientSessionImpl.h"

#include <memory>

namespace vorlo {

class CRtspClientSession {
public:
    // transProtocol 0 UDP, 1 TCP, 2 multicast; only the TCP kind is built (others: none).
    static std::unique_ptr<CRtspClientSession> create(int transProtocol, bool forceRtp);
    CRtspClientSession(const CRtspClientSession&) = delete;
    CRtspClientSession& operator=(const CRtspClientSession&) = delete;

    int Init(const RtspStartParam* param, long noticeTarget, int sockHandle, bool internal,
        CRtspClientSessionImpl::MessageObserver observer);
    int SetAuthrization(const char* user, const char* password) { return m_impl->SetAuthrization(user, password); }
    int SetHeader(int list, const char* name, const char* value, char mode) { return m_impl->SetHeader(list, name, value, mode); }
    int SetConfig(int option, const void* data, int length) { return m_impl->SetConfig(option, data, length); }
    int SetupMedia(int index) { return m_impl->SetupMedia(index); }
    int SetPlayRange(const RtspRange& range, bool scale, double speed) { return m_impl->SetPlayRange(range, scale, speed); }
    int Play(int index) { return m_impl->Play(index); }
    int Pause() { return m_impl->Pause(); }
    int GetSdp(char* buffer, int& length) { return m_impl->GetSdp(buffer, length); }
    int SetDataCallback(int kind, CRtspClientSessionImpl::DataCallback callback) { return m_impl->SetDataCallback(kind, std::move(callback)); }
    int RemoveDataCallback(int kind) { return m_impl->RemoveDataCallback(kind); }
    int SendTalkData(const MemoryPacketRef& packet) { return m_impl->SendTalkData(packet); }
    void SetTalkCallback(CRtspClientSessionImpl::TalkCallback callback) { m_impl->SetTalkCallback(std::move(callback)); }
    void close();

    const std::shared_ptr<CRtspClientSessionImpl>& impl() const { return m_impl; }

private:
    explicit CRtspClientSession(std::shared_ptr<CRtspClientSessionImpl> impl) : m_impl(std::move(impl)) { }
    std::shared_ptr<CRtspClientSessionImpl> m_impl;
};

}
