/*
 * Supplies the session steps that differ when media share the RTSP connection: channel numbers for
 * SETUP, linking the channel to the media layer, and stopping both. The channel and the media
 * layer come from the base class and may be absent, so each step tests what it fetched before
 * using it.
 */
#include "camerastream/CRtspTcpSession.h"

#include "platform/sdk/camerakit/KitLog.h"
#include "platform/sdk/camerakit/NetFramework.h"

namespace vorlo {

namespace {
constexpr const char* kTcpModule = "Src/Rtsp/Client/RtspTcpSession";
}

CRtspTcpSession::CRtspTcpSession()
    : CRtspClientSessionImpl(1)
{
    KIT_LOG(KitLogLevel::Info, kTcpModule, "create RtspTcpSession\n");
}

CRtspTcpSession::~CRtspTcpSession()
{
    KIT_LOG(KitLogLevel::Info, kTcpModule, "destroy RtspTcpSession\n");
}

std::shared_ptr<CRtspTcpSession> CRtspTcpSession::create()
{
    // The constructor is private, so std::make_shared could not call it.
    std::shared_ptr<CRtspTcpSession> session(new CRtspTcpSession());
    NetFramework::instance().add(session);
    return session;
}

int CRtspTcpSession::set_setup_info(int mediaIndex)
{
    RtspMediaSetup entry;
    entry.mediaIndex = mediaIndex;
    entry.control = sdpControl(mediaIndex);
    entry.transport.protocol = RTSP_TRANS_TCP_INTERLEAVED;
    entry.transport.packetization = packetType() == PACKET_DH ? RTSP_PACKET_DH : RTSP_PACKET_RTP;
    // Each media gets an even and odd channel pair, the RTP and RTCP convention: index 0 uses 0
    // and 1, index 2 uses 4 and 5. Distinct indexes therefore never overlap.
    entry.transport.clientPair[0] = static_cast<std::uint32_t>(mediaIndex * 2);
    entry.transport.clientPair[1] = static_cast<std::uint32_t>(mediaIndex * 2 + 1);
    addSetupEntry(std::move(entry));
    return 0;
}

int CRtspTcpSession::close_transport()
{
    // Media stop before the message is posted, which this session addresses to its own id.
    stop_media();
    NetFramework::instance().post(id(), id(), kResourceMessage, 0);
    return -1;
}

int CRtspTcpSession::stop_media()
{
    if (auto layer = media())
        layer->stopMedia(-1);
    if (auto transport = channel())
        transport->stop();
    return 0;
}

// A missing channel, a missing media layer and a refused setTransport all give -1; the log line
// tells them apart.
int CRtspTcpSession::on_trans_chn_create()
{
    auto transport = channel();
    if (!transport) {
        KIT_LOG(KitLogLevel::Err, kTcpModule, "CRtspTcpSession::on_trans_chn_create >>> invalid parameter. \n");
        return -1;
    }
    auto layer = media();
    if (!layer) {
        KIT_LOG(KitLogLevel::Err, kTcpModule, "CRtspTcpSession::on_trans_chn_create >>> not initialized. \n");
        return -1;
    }
    if (layer->setTransport(transport) != 0) {
        KIT_LOG(KitLogLevel::Err, kTcpModule, "CRtspTcpSession::on_trans_chn_create >>> setTransport failed. \n");
        return -1;
    }
    return 0;
}

int CRtspTcpSession::set_media_adapter()
{
    // The kit's interleave channel takes no media adapter; encrypted sessions stop before this.
    return -1;
}

void CRtspTcpSession::destroy()
{
    // The channel is detached from the session before it is destroyed, so channel() no longer
    // hands it out during the teardown. The local variable keeps it reachable for the last call.
    auto transport = channel();
    setChannel(nullptr);
    if (transport)
        transport->destroy();
}

}
