// MediaSession: the camera kit's media layer of one RTSP session. It takes the packets of the
// configured media from a transport channel, converts them with a transformat made per source
// packet type (DH interleaved, RTP, DH in RTP) into the output kinds that have a data callback, and
// reports events to its observer. Talk-back audio goes the other way: once streaming is started
// towards a TalkStreamSource, its packets are sent as RTP on the sending media's channel.
//
//     auto media = MediaSession::create(observer, MediaConfig::Receive);
//     media->setTransformatFactory(2, rtpFactory);
//     media->configMedia(config);
//     media->setTransport(channel);
//     media->setDataCallback(0, [](const MemoryPacketRef& frame) { ... });
//     media->playMedia(-1);
#pragma once

#include "platform/sdk/camerakit/MediaConfig.h"
#include "platform/sdk/camerakit/MediaEventObserver.h"
#include "platform/sdk/camerakit/MemoryPacket.h"
#include "platform/sdk/camerakit/TalkStreamSource.h"

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <utility>

namespace vorlo {

class TransportChannelInterleave;

class MediaSession : public std::enable_shared_from_this<MediaSession> {
public:
    using DataCallback = std::function<void(const MemoryPacketRef& frame)>;
    // Source packet types of the transformats.
    enum PacketType : int { Dhav = 0, DhInterleaved = 1, RtpPacket = 2, DhInRtp = 5 };

    static std::shared_ptr<MediaSession> create(std::weak_ptr<IMediaEventObserver> observer, int flags);
    MediaSession(const MediaSession&) = delete;
    MediaSession& operator=(const MediaSession&) = delete;

    // Direction flags: 1 receive, 2 send, 3 both.
    int flags() const;
    void setFlags(int flags);
    // The factory used for media whose configuration names none (RTP: 2, DH in RTP: 5).
    void setTransformatFactory(int sourcePacketType, std::shared_ptr<TransformatFactory> factory);
    // Adds or replaces the media of config.mediaIndex; -1 for a bad index or transport type.
    int configMedia(const MediaConfig& config);
    std::size_t mediaCount() const;
    // Packets of the configured channels arriving on the channel reach this session.
    int setTransport(const std::shared_ptr<TransportChannelInterleave>& channel);
    // index -1: all media. Stopping all media also drops the configurations and the converters.
    int playMedia(int index);
    int stopMedia(int index);
    bool isPlaying(int index) const;

    // Sends the source's packets as interleaved RTP on the first channel of the first media
    // configured for sending; -1 without a transport or such a media. Stopping all media ends it.
    int startTalkStream(const std::shared_ptr<TalkStreamSource>& source);

    // One callback per output kind (0: DHAV frames). Removing waits for a delivery in progress, so
    // that once it returns the callback is not running and will not run again.
    int setDataCallback(int kind, DataCallback callback);
    int removeDataCallback(int kind);

    // A packet from the transport (channel of the interleaved pair).
    void input(int channel, const MemoryPacketRef& packet);

private:
    struct Media {
        MediaConfig config;
        bool playing { false };
    };
    MediaSession(std::weak_ptr<IMediaEventObserver> observer, int flags);
    static int sourceTypeOf(int transportType);
    Transformat* transformatFor(const MediaConfig& config, int kind);
    void raise(int type);
    void stopTalkStream();

    std::weak_ptr<IMediaEventObserver> m_observer;
    int m_flags { MediaConfig::Receive };
    mutable std::mutex m_mutex;
    std::map<int, Media> m_media;
    std::map<int, std::shared_ptr<TransformatFactory>> m_factories;
    std::map<int, DataCallback> m_callbacks;
    std::weak_ptr<TransportChannelInterleave> m_transport;
    std::shared_ptr<TalkStreamSource> m_talkSource;
    // Delivery (converters and callbacks) runs under this lock; converters are only touched here.
    std::recursive_mutex m_delivery;
    std::map<std::pair<int, int>, std::unique_ptr<Transformat>> m_transformats;
};

}
