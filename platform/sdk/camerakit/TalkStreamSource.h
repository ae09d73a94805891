// TalkStreamSource: where a session puts its talk-back audio packets. Once the media layer has
// started streaming towards it (a sink is attached), each packet put in is handed to the sink;
// before that, or after the stream stopped, packets are refused.
//
//     auto source = std::make_shared<TalkStreamSource>(description);
//     media->startTalkStream(source);
//     source->input(audioPacket);   // 0 sent, -1 refused
#pragma once

#include "platform/sdk/camerakit/MemoryPacket.h"
#include "platform/sdk/camerakit/TalkDescription.h"

#include <functional>
#include <mutex>

namespace vorlo {

class TalkStreamSource {
public:
    using Sink = std::function<int(const MemoryPacketRef& packet)>;

    explicit TalkStreamSource(const TalkDescription& description) : m_description(description) { }
    TalkStreamSource(const TalkStreamSource&) = delete;
    TalkStreamSource& operator=(const TalkStreamSource&) = delete;

    const TalkDescription& description() const { return m_description; }

    // The sink's result, or -1 without a sink or packet. Packets reach the sink one at a time.
    int input(const MemoryPacketRef& packet);
    void setSink(Sink sink);
    void clearSink();
    bool isStreaming() const;

private:
    const TalkDescription m_description;
    mutable std::mutex m_mutex;
    Sink m_sink;
};

}
