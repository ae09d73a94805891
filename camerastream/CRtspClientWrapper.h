// CRtspClientWrapper: the object behind one stream-client handle. It owns the RTSP client session,
// turns the session's notices into state codes for the state callback and hands the media layer's
// DHAV frames to the data callback. Once close() has returned, neither callback runs again.
#pragma once

#include "camerastream/CRtspClientSession.h"
#include "camerastream/StreamClient.h"
#include "platform/sdk/camerakit/NetHandler.h"
#include "platform/sdk/camerakit/media/SdpParser.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace vorlo {

class CRtspClientWrapper final : public NetHandler {
public:
    static constexpr std::size_t kSdpBufferSize = 4096;

    // A new wrapper, added to the network framework.
    static std::shared_ptr<CRtspClientWrapper> create(const StreamClientParam& param, void* user);

    int start(const StreamClientStartParam& param);
    int play(const StreamClientPlayParam& param);
    void pause();
    int setUserAgent(const char* text);
    int setEncryptOption(const void* data, int size);
    void sendTalkData(const void* data, int length);
    int getMediaCount();
    int getMediaInfo(int index, StreamClientMediaInfo* out);
    int setupMedia(int index);
    void close();

    // The state code of a notice, or -1 when the notice reports none.
    static int stateOf(unsigned notice, long param);

    void handleMessage(long fromId, unsigned message, long param) override;

private:
    CRtspClientWrapper(const StreamClientParam& param, void* user);
    // The description of the session, read into the wrapper's parser; false without one.
    bool readSdp();
    void deliverFrame(const MemoryPacketRef& frame);

    std::recursive_mutex m_mutex;
    void* m_user { nullptr };
    StreamClientStateCallback m_stateCallback { nullptr };
    StreamClientDataCallback m_dataCallback { nullptr };
    int m_mode { 0 };
    bool m_playing { false };
    std::string m_userAgent;
    std::string m_connectType;
    int m_sinkPacketType { 0 };
    std::unique_ptr<SdpParser> m_sdp;
    std::vector<std::uint8_t> m_encryptOption;
    std::unique_ptr<CRtspClientSession> m_session;
    // Held while a callback runs; close() takes it after clearing the callbacks, so that it returns
    // only once no callback is running.
    std::recursive_mutex m_callbackMutex;
    bool m_callbacksOpen { true };
};

}
