// RTSPCamera: what a play-window cell plays: an RTSP address and its flags.
//
//     auto camera = std::make_shared<RTSPCamera>();
//     camera->setIsPlayBack(true);
//     camera->setRtspURL(url);
//     window->addCamera(camera, 0);
#pragma once

#include <optional>
#include <string>

namespace vorlo {

class RTSPCamera {
public:
    bool isPlayBack() const { return m_isPlayBack; }
    void setIsPlayBack(bool playBack) { m_isPlayBack = playBack; }
    const std::string& rtspURL() const { return m_rtspURL; }
    void setRtspURL(std::string url) { m_rtspURL = std::move(url); }
    bool isEncrypt() const { return m_isEncrypt; }
    void setIsEncrypt(bool encrypt) { m_isEncrypt = encrypt; }
    const std::optional<std::string>& PSK() const { return m_psk; }
    void setPSK(std::optional<std::string> psk) { m_psk = std::move(psk); }

private:
    bool m_isPlayBack { false };
    std::string m_rtspURL;
    bool m_isEncrypt { false };
    std::optional<std::string> m_psk;
};

}
