/*
 * Passes talk packets to the attached sink with the mutex held, so clearSink() returns only after
 * a running input() has left the sink; the sink must therefore not call input(), setSink(),
 * clearSink() or isStreaming() on the same object.
 */
#include "platform/sdk/camerakit/TalkStreamSource.h"

namespace vorlo {

int TalkStreamSource::input(const MemoryPacketRef& packet)
{
    std::lock_guard lock(m_mutex);
    if (!packet || !m_sink)
        return -1;
    return m_sink(packet);
}

void TalkStreamSource::setSink(Sink sink)
{
    std::lock_guard lock(m_mutex);
    m_sink = std::move(sink);
}

void TalkStreamSource::clearSink()
{
    std::lock_guard lock(m_mutex);
    m_sink = nullptr;
}

bool TalkStreamSource::isStreaming() const
{
    std::lock_guard lock(m_mutex);
    return static_cast<bool>(m_sink);
}

}
