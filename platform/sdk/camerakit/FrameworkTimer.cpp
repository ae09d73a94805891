/*
 * Works out from the clock which ticks are due whenever it is polled, and fires them one by one.
 * m_dispatch admits one poll or restart at a time and is taken before m_mutex, which guards the
 * events, due time and count.
 */
#include "platform/sdk/camerakit/FrameworkTimer.h"

#include "platform/sdk/camerakit/NTimerEvent.h"

namespace vorlo {

namespace {
// A clock that jumps by more than this many periods (a test installing a new clock) restarts the
// timer's count instead of firing every missed tick.
constexpr long long kMaxCatchUp = 64;
}

// A period of zero would keep poll looping for ever, so the least is one unit.
FrameworkTimer::FrameworkTimer(Duration period)
    : m_period(period.count() > 0 ? period : Duration(1))
{
}

void FrameworkTimer::attach(const std::shared_ptr<NTimerEvent>& event)
{
    std::lock_guard lock(m_mutex);
    std::erase_if(m_events, [](const std::weak_ptr<NTimerEvent>& e) { return e.expired(); });
    m_events.push_back(event);
}

long long FrameworkTimer::tickCount() const
{
    std::lock_guard lock(m_mutex);
    return m_ticks;
}

// Must not be called from onTimer, because the poll that is firing holds m_dispatch.
void FrameworkTimer::restart()
{
    std::lock_guard dispatch(m_dispatch);
    std::lock_guard lock(m_mutex);
    m_nextDue = Clock::currentShared()->now() + m_period;
}

int FrameworkTimer::poll()
{
    std::lock_guard dispatch(m_dispatch);
    Duration now = Clock::currentShared()->now();
    int fired = 0;
    for (;;) {
        std::vector<std::shared_ptr<NTimerEvent>> due;
        {
            std::lock_guard lock(m_mutex);
            // The count restarts on first use (-1), after a clock set back, or after too long a
            // jump. Otherwise, with period 10, due 100 and now 125, three ticks fire and 130 is
            // due next.
            bool restart = m_nextDue.count() < 0 || now + m_period < m_nextDue
                || now - m_nextDue > m_period * kMaxCatchUp;
            if (restart)
                m_nextDue = now + m_period;
            if (now < m_nextDue)
                return fired;
            m_nextDue += m_period;
            ++m_ticks;
            for (auto& weak : m_events) {
                if (auto event = weak.lock(); event && event->isRunning())
                    due.push_back(std::move(event));
            }
        }
        // m_mutex is free here, so an event may attach another.
        for (auto& event : due)
            event->onTimer();
        ++fired;
    }
}

}
