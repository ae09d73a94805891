/*
 * Builds the TCP session object behind the facade and forwards Init and close to it; the other
 * calls go straight through in the header. create gives null for every transport but 1, so callers
 * must test the result before Init.
 */
#include "camerastream/CRtspClientSession.h"

#include "camerastream/CRtspTcpSession.h"
#include "platform/sdk/camerakit/KitLog.h"

namespace vorlo {

namespace {
constexpr const char* kRtspClientSessionModule = "Src/Rtsp/Client/RtspClientSession";
}

std::unique_ptr<CRtspClientSession> CRtspClientSession::create(int transProtocol, bool forceRtp)
{
    if (transProtocol < 0 || transProtocol > 2) {
        KIT_LOG(KitLogLevel::Err, kRtspClientSessionModule, " invalid param:%d\n", transProtocol);
        return nullptr;
    }
    KIT_LOG(KitLogLevel::Info, kRtspClientSessionModule, " create CRtspClientSession,transProtocol=%d\n", transProtocol);
    if (transProtocol != 1) {
        // The UDP and multicast kinds are not part of this client.
        KIT_LOG(KitLogLevel::Err, kRtspClientSessionModule, " invalid param:%d\n", transProtocol);
        return nullptr;
    }
    auto impl = CRtspTcpSession::create();
    // Applied before the facade is handed out, so the choice stands when Init runs.
    if (forceRtp)
        impl->forceRtp();
    // The constructor is private, so std::make_unique cannot reach it.
    return std::unique_ptr<CRtspClientSession>(new CRtspClientSession(std::move(impl)));
}

int CRtspClientSession::Init(const RtspStartParam* param, long noticeTarget, int sockHandle, bool internal,
    CRtspClientSessionImpl::MessageObserver observer)
{
    return m_impl->Init(param, noticeTarget, sockHandle, internal, std::move(observer));
}

void CRtspClientSession::close()
{
    KIT_LOG(KitLogLevel::Info, kRtspClientSessionModule, "CRtspClientSession::close called!!!\n");
    m_impl->close();
}

}
