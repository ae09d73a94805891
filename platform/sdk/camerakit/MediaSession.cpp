/*
 * Carries received packets from the transport to the data callbacks, and a talk stream the other
 * way through an RTP packetizer. The sink set on the transport calls input, which finds the
 * playing media by channel number and runs one transformat for each registered kind of output.
 * m_mutex guards the settings and is held briefly, while m_delivery covers conversion and
 * callbacks; where both are held, m_delivery is taken first. Transport and observer are held
 * weakly, so the session does not keep them alive.
 */
#include "platform/sdk/camerakit/MediaSession.h"

#include "platform/sdk/camerakit/KitLog.h"
#include "platform/sdk/camerakit/RtpTalkPacketizer.h"
#include "platform/sdk/camerakit/TransportChannelInterleave.h"

#include <vector>

namespace vorlo {

namespace {
constexpr const char* kMediaSessionModule = "Src/Media/MediaSession";
}

// setTransport takes a weak reference from the session itself, which works only when a shared_ptr
// owns it.
std::shared_ptr<MediaSession> MediaSession::create(std::weak_ptr<IMediaEventObserver> observer, int flags)
{
    return std::shared_ptr<MediaSession>(new MediaSession(std::move(observer), flags));
}

MediaSession::MediaSession(std::weak_ptr<IMediaEventObserver> observer, int flags)
    : m_observer(std::move(observer))
    , m_flags(flags)
{
}

int MediaSession::flags() const
{
    std::lock_guard lock(m_mutex);
    return m_flags;
}

void MediaSession::setFlags(int flags)
{
    std::lock_guard lock(m_mutex);
    m_flags = flags;
}

void MediaSession::setTransformatFactory(int sourcePacketType, std::shared_ptr<TransformatFactory> factory)
{
    std::lock_guard lock(m_mutex);
    // Used only for a media without a receive factory of its own; transformats already made are
    // not replaced.
    m_factories[sourcePacketType] = std::move(factory);
}

// The -1 for an unknown transport is what makes configMedia refuse it.
int MediaSession::sourceTypeOf(int transportType)
{
    switch (transportType) {
    case MediaConfig::DhTcp: return DhInterleaved;
    case MediaConfig::Rtp: return RtpPacket;
    case MediaConfig::DhUdp: return DhInRtp;
    default: return -1;
    }
}

int MediaSession::configMedia(const MediaConfig& config)
{
    if (config.mediaIndex < 0 || sourceTypeOf(config.transportType) < 0) {
        KIT_LOG(KitLogLevel::Err, kMediaSessionModule, "invalid media config, index %d transport %d\n", config.mediaIndex, config.transportType);
        return -1;
    }
    std::lock_guard lock(m_mutex);
    // Configuring a known index again replaces its settings but leaves its playing state as it
    // was.
    Media& media = m_media[config.mediaIndex];
    media.config = config;
    if (media.config.sdp.size() > MediaConfig::kMaxSdpLength)
        media.config.sdp.resize(MediaConfig::kMaxSdpLength);
    return 0;
}

std::size_t MediaSession::mediaCount() const
{
    std::lock_guard lock(m_mutex);
    return m_media.size();
}

int MediaSession::setTransport(const std::shared_ptr<TransportChannelInterleave>& channel)
{
    if (!channel)
        return -1;
    {
        std::lock_guard lock(m_mutex);
        m_transport = channel;
    }
    std::weak_ptr<MediaSession> weak = weak_from_this();
    // The sink holds the session weakly, so packets that arrive after its end are dropped and the
    // channel does not prolong its life.
    channel->setMediaSink([weak](int number, const MemoryPacketRef& packet) {
        if (auto self = weak.lock())
            self->input(number, packet);
    });
    return 0;
}

int MediaSession::playMedia(int index)
{
    std::lock_guard lock(m_mutex);
    // A negative index means all medias and succeeds even when there are none; only an unknown
    // index is refused.
    if (index >= 0 && m_media.count(index) == 0)
        return -1;
    for (auto& [number, media] : m_media)
        if (index < 0 || number == index)
            media.playing = true;
    return 0;
}

// With an index, this only halts that media and keeps its settings. A negative index forgets the
// medias altogether, so configMedia has to run again before anything can play.
int MediaSession::stopMedia(int index)
{
    {
        std::lock_guard lock(m_mutex);
        for (auto& [number, media] : m_media)
            if (index < 0 || number == index)
                media.playing = false;
        if (index >= 0)
            return 0;
        m_media.clear();
    }
    // m_mutex has been released by now: input takes m_delivery before it, and holding them in the
    // opposite order here could deadlock.
    stopTalkStream();
    // A new description after a stop of everything (a redirect) needs fresh converters.
    std::lock_guard delivery(m_delivery);
    m_transformats.clear();
    return 0;
}

int MediaSession::startTalkStream(const std::shared_ptr<TalkStreamSource>& source)
{
    if (!source)
        return -1;
    std::shared_ptr<TransportChannelInterleave> transport;
    int channel = -1;
    {
        std::lock_guard lock(m_mutex);
        transport = m_transport.lock();
        // The first media whose flags include Send supplies the channel; flags of 3, both
        // directions, qualify too.
        for (const auto& [number, media] : m_media)
            if (channel < 0 && (media.config.flags & MediaConfig::Send))
                channel = media.config.channels[0];
    }
    if (!transport || channel < 0) {
        KIT_LOG(KitLogLevel::Err, kMediaSessionModule, "no transport or sending media for the talk stream\n");
        return -1;
    }
    // The source hands its packets over one at a time, so the packetizer needs no lock of its own.
    auto packetizer = std::make_shared<RtpTalkPacketizer>(source->description(), channel);
    std::weak_ptr<TransportChannelInterleave> weakTransport = transport;
    // The sink keeps the packetizer alive but not the transport, and answers -1 once the transport
    // is gone or no RTP packet was made.
    source->setSink([packetizer, weakTransport](const MemoryPacketRef& packet) {
        auto target = weakTransport.lock();
        MemoryPacketRef rtp = packetizer->packetize(*packet);
        return target && rtp ? target->sendFrame(rtp) : -1;
    });
    std::shared_ptr<TalkStreamSource> previous;
    {
        std::lock_guard lock(m_mutex);
        previous = std::exchange(m_talkSource, source);
    }
    // Starting the same source again must not clear the sink that was just set on it.
    if (previous && previous != source)
        previous->clearSink();
    return 0;
}

void MediaSession::stopTalkStream()
{
    // The source is taken out under the lock but told outside it, so m_mutex is not held during
    // its code.
    std::shared_ptr<TalkStreamSource> source;
    {
        std::lock_guard lock(m_mutex);
        source = std::move(m_talkSource);
        m_talkSource.reset();
    }
    if (source)
        source->clearSink();
}

bool MediaSession::isPlaying(int index) const
{
    std::lock_guard lock(m_mutex);
    auto found = m_media.find(index);
    return found != m_media.end() && found->second.playing;
}

int MediaSession::setDataCallback(int kind, DataCallback callback)
{
    if (!callback)
        return -1;
    std::lock_guard delivery(m_delivery);
    std::lock_guard lock(m_mutex);
    m_callbacks[kind] = std::move(callback);
    return 0;
}

int MediaSession::removeDataCallback(int kind)
{
    // Waiting for m_delivery means that a delivery running on another thread has finished, so the
    // removed callback is not called after this returns.
    std::lock_guard delivery(m_delivery);
    std::lock_guard lock(m_mutex);
    return m_callbacks.erase(kind) != 0 ? 0 : -1;
}

// The caller must hold m_delivery, which guards m_transformats; the map owns the returned object.
// Medias of the same packet type share one transformat per kind, set up with the description of
// the media that first needed it.
Transformat* MediaSession::transformatFor(const MediaConfig& config, int kind)
{
    int source = sourceTypeOf(config.transportType);
    auto key = std::make_pair(source, kind);
    auto found = m_transformats.find(key);
    // A stored null counts as found, so a kind that failed before stays skipped until everything
    // is stopped.
    if (found != m_transformats.end())
        return found->second.get();
    std::shared_ptr<TransformatFactory> factory = config.receiveFactory;
    if (!factory) {
        std::lock_guard lock(m_mutex);
        auto registered = m_factories.find(source);
        if (registered != m_factories.end())
            factory = registered->second;
    }
    std::unique_ptr<Transformat> made = factory ? factory->create(source, kind) : nullptr;
    if (!made) {
        KIT_LOG(KitLogLevel::Err, kMediaSessionModule, "no transformat for packet type %d to %d\n", source, kind);
        // Remembering the failure spares later packets another attempt and the same log line.
        m_transformats[key] = nullptr;
        return nullptr;
    }
    if (made->setParameter(0, config.sdp.data(), static_cast<int>(config.sdp.size())) != 0) {
        KIT_LOG(KitLogLevel::Err, kMediaSessionModule, "transformat refused the description\n");
        m_transformats[key] = nullptr;
        return nullptr;
    }
    Transformat* raw = made.get();
    m_transformats[key] = std::move(made);
    return raw;
}

void MediaSession::raise(int type)
{
    if (auto observer = m_observer.lock())
        observer->on_media_event(type, nullptr);
}

void MediaSession::input(int channel, const MemoryPacketRef& packet)
{
    if (!packet)
        return;
    // Raised before any lock is taken and before the channel is looked up, so the observer also
    // hears of control packets and of medias that are not playing.
    raise(IMediaEventObserver::DataArrived);
    std::lock_guard delivery(m_delivery);
    MediaConfig config;
    std::vector<std::pair<int, DataCallback>> outputs;
    {
        std::lock_guard lock(m_mutex);
        // With channels 0 and 1, a packet on 0 goes on, while one on 1 matches the media but is
        // dropped as control data.
        const Media* found = nullptr;
        for (auto& [number, media] : m_media)
            if (media.config.channels[0] == channel || media.config.channels[1] == channel)
                found = &media;
        // Control channels (RTCP) carry no frames.
        if (!found || !found->playing || found->config.channels[0] != channel)
            return;
        // Working on copies lets m_mutex go before the conversion, as transformatFor takes it
        // itself and callbacks may call methods that need it.
        config = found->config;
        outputs.assign(m_callbacks.begin(), m_callbacks.end());
    }
    for (auto& [kind, callback] : outputs) {
        Transformat* transformat = transformatFor(config, kind);
        // A kind that cannot take the packet is passed over without holding up the others.
        if (!transformat || transformat->input(config.mediaIndex, packet) < 0)
            continue;
        MemoryPacketRef frame;
        // One packet may complete no frame or several, so the output is drained until it has no
        // more.
        while (transformat->output(frame) == 0 && frame) {
            callback(frame);
            // Cleared so that an output call that succeeds without setting a frame ends the loop
            // and does not deliver the last one twice.
            frame.reset();
        }
    }
}

}
