// StreamClientProbe: a stream client under test with its callbacks recorded: the states in order
// and every delivered DHAV frame (read back with CDHAVStream). Waits are for network events only, and
// each waits for what a test counts, up to one deadline that is generous for a loaded machine under
// ThreadSanitizer; it is reached only when the awaited thing never comes.
#pragma once

#include "camerastream/CDHAVStream.h"
#include "camerastream/StreamClient.h"
#include "platform/sdk/camerakit/NetFramework.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace vorlo::test {

struct ReceivedFrame {
    DhavFrameInfo info;
    std::vector<std::uint8_t> bytes;
    std::vector<std::uint8_t> payload() const
    {
        return { bytes.begin() + static_cast<long>(info.payloadStart),
            bytes.begin() + static_cast<long>(info.payloadStart + info.payloadLength) };
    }
};

class StreamClientProbe {
public:
    static constexpr auto kWait = std::chrono::seconds(60);

    explicit StreamClientProbe(int mode = 0)
    {
        StreamClientParam param { &StreamClientProbe::onData, &StreamClientProbe::onState, mode };
        m_handle = StreamClient_New(&param, this);
    }
    ~StreamClientProbe()
    {
        StreamClient_Stop(m_handle);
        StreamClient_Free(m_handle);
        NetFramework::instance().flush();
    }
    StreamClientProbe(const StreamClientProbe&) = delete;
    StreamClientProbe& operator=(const StreamClientProbe&) = delete;

    StreamClientHandle handle() const { return m_handle; }

    int start(const std::string& url, int transport = 0)
    {
        StreamClientStartParam param {};
        std::strncpy(param.url, url.c_str(), sizeof param.url - 1);
        param.transport = transport;
        param.playParam.speed = 1.0f;
        return StreamClient_Start(m_handle, &param);
    }
    // The stream reader's steps on state 2: set up every media, then play from the start.
    int setupAndPlay()
    {
        int count = StreamClient_GetMediaCount(m_handle);
        for (int i = 0; i < count; ++i)
            StreamClient_SetupMedia(m_handle, i);
        return play(0.0f);
    }
    int play(float start)
    {
        StreamClientPlayParam param { 0, start, 0.0f, 1.0f };
        return StreamClient_Play(m_handle, &param);
    }

    bool waitState(int state, std::size_t occurrences = 1)
    {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, kWait, [&] { return std::count(m_states.begin(), m_states.end(), state) >= static_cast<long>(occurrences); });
    }
    bool waitFrames(std::size_t count, char letter = 0)
    {
        return waitFramesWhere(count, [&](const ReceivedFrame& f) { return letter == 0 || f.info.typeByte == letterByte(letter); });
    }
    // Waits until at least `count` of the delivered frames match.
    bool waitFramesWhere(std::size_t count, const std::function<bool(const ReceivedFrame&)>& matches)
    {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, kWait, [&] {
            return static_cast<std::size_t>(std::count_if(m_frames.begin(), m_frames.end(), matches)) >= count;
        });
    }
    std::vector<int> states() const
    {
        std::lock_guard lock(m_mutex);
        return m_states;
    }
    std::vector<ReceivedFrame> frames() const
    {
        std::lock_guard lock(m_mutex);
        return m_frames;
    }
    std::size_t frameCount() const
    {
        std::lock_guard lock(m_mutex);
        return m_frames.size();
    }
    std::size_t callbacksAfterStop() const { return m_afterStop.load(); }
    void markStopped() { m_stopped = true; }

private:
    static std::uint8_t letterByte(char letter)
    {
        switch (letter) {
        case 'I': return 0xFD;
        case 'P': return 0xFC;
        case 'J': return 0xFB;
        case 'A': return 0xF0;
        default: return 0xF1;
        }
    }
    static int onData(const void* data, std::uint32_t length, void* user)
    {
        auto* self = static_cast<StreamClientProbe*>(user);
        if (self->m_stopped)
            ++self->m_afterStop;
        CDHAVStream reader;
        std::vector<ReceivedFrame> got;
        reader.setFrameCallback([&](const DhavFrameInfo& info, const std::uint8_t* frame) {
            got.push_back({ info, std::vector<std::uint8_t>(frame, frame + info.frameLength) });
        });
        reader.input(static_cast<const std::uint8_t*>(data), length);
        std::lock_guard lock(self->m_mutex);
        for (auto& frame : got)
            self->m_frames.push_back(std::move(frame));
        ++self->m_deliveries;
        self->m_changed.notify_all();
        return 0;
    }
    static int onState(std::int32_t state, void* user)
    {
        auto* self = static_cast<StreamClientProbe*>(user);
        if (self->m_stopped)
            ++self->m_afterStop;
        std::lock_guard lock(self->m_mutex);
        self->m_states.push_back(state);
        self->m_changed.notify_all();
        return 0;
    }

    StreamClientHandle m_handle { nullptr };
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<int> m_states;
    std::vector<ReceivedFrame> m_frames;
    std::size_t m_deliveries { 0 };
    std::atomic<bool> m_stopped { false };
    std::atomic<std::size_t> m_afterStop { 0 };
};

}
