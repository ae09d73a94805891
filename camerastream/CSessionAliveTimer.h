// CSessionAliveTimer: counts the ticks of the one 10-second framework timer that every RTSP session
// shares and calls its owner's check every so many ticks. It destroys itself after close(): the
// framework's close notification posts message 1 to the owner's handler.
//
//     auto timer = CSessionAliveTimer::create(sessionId);
//     timer->start(30, [weak] { ... });   // every third tick
//     timer->stop();
//     timer->close();
#pragma once

#include "platform/sdk/camerakit/NTimerEvent.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

namespace vorlo {

class FrameworkTimer;

class CSessionAliveTimer final : public NTimerEvent {
public:
    using KeepAliveCallback = std::function<void()>;
    enum State : int { CREATED = 0, RUNNING = 1, STOPPED = 2, CLOSING = 3 };
    static constexpr long long kTickMicroseconds = 10'000'000;
    // Message posted to the owner when the timer has closed.
    static constexpr unsigned kClosedMessage = 1;

    static std::shared_ptr<CSessionAliveTimer> create(long ownerId);
    // The shared timer of every session, made on first use.
    static std::shared_ptr<FrameworkTimer> sharedTimer();

    int start(int intervalSeconds, KeepAliveCallback check);
    int stop();
    void close();
    void refresh();

    int threshold() const { return m_threshold.load(); }
    State state() const { return static_cast<State>(m_state.load()); }

    void onTimer() override;
    void handleClose() override;

private:
    explicit CSessionAliveTimer(long ownerId);

    std::atomic<int> m_tickCount { 0 };
    std::mutex m_checkMutex;
    KeepAliveCallback m_check;
    std::atomic<int> m_threshold { 1 };
    std::atomic<int> m_state { CREATED };
    long m_owner { 0 };
};

}
