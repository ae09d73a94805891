// FrameworkTimer: a periodic timer of the network framework. Every period (on Clock::current()) it
// calls onTimer of each running timer event attached to it; poll() fires what is due, at most once
// per period, whoever calls it.
#pragma once

#include "platform/foundation/Clock.h"

#include <memory>
#include <mutex>
#include <vector>

namespace vorlo {

class NTimerEvent;

class FrameworkTimer {
public:
    explicit FrameworkTimer(Duration period);
    FrameworkTimer(const FrameworkTimer&) = delete;
    FrameworkTimer& operator=(const FrameworkTimer&) = delete;

    Duration period() const { return m_period; }
    void attach(const std::shared_ptr<NTimerEvent>& event);
    // Fires every tick that is due; returns how many ticks fired.
    int poll();
    // Starts counting periods afresh from now (a new clock was installed).
    void restart();
    long long tickCount() const;

private:
    Duration m_period;
    std::mutex m_dispatch;
    mutable std::mutex m_mutex;
    std::vector<std::weak_ptr<NTimerEvent>> m_events;
    Duration m_nextDue { -1 };
    long long m_ticks { 0 };
};

}
