// CRtspTcpSession: the RTSP client session whose media travel interleaved on the RTSP TCP
// connection (RTP channel pairs, or DH frames under DH packetization).
#pragma once

#include "camerastream/CRtspClientSessionImpl.h"

namespace vorlo {

class CRtspTcpSession final : public CRtspClientSessionImpl {
public:
    // A new session, added to the network framework.
    static std::shared_ptr<CRtspTcpSession> create();
    ~CRtspTcpSession() override;

protected:
    int set_setup_info(int mediaIndex) override;
    int close_transport() override;
    int stop_media() override;
    int on_trans_chn_create() override;
    int set_media_adapter() override;
    void destroy() override;

private:
    CRtspTcpSession();
};

}
