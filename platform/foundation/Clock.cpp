#include "platform/foundation/Clock.h"

#include <mutex>
#include <vector>

namespace vorlo {

namespace {
std::mutex g_clockMutex;
std::shared_ptr<Clock>& clockSlot()
{
    static std::shared_ptr<Clock> clock = std::make_shared<SystemClock>();
    return clock;
}
}

Clock& Clock::current() { return *currentShared(); }

std::shared_ptr<Clock> Clock::currentShared()
{
    std::lock_guard lock(g_clockMutex);
    return clockSlot();
}

void Clock::setCurrent(std::shared_ptr<Clock> clock)
{
    // A clock once installed is never freed: another thread may still hold the reference that
    // current() gave it. Tests install one small clock each, so the list stays short.
    static std::vector<std::shared_ptr<Clock>> retired;
    std::lock_guard lock(g_clockMutex);
    retired.push_back(clockSlot());
    clockSlot() = clock ? std::move(clock) : std::make_shared<SystemClock>();
}

Duration SystemClock::now() const
{
    return std::chrono::duration_cast<Duration>(std::chrono::steady_clock::now().time_since_epoch());
}

double SystemClock::secondsSince1970() const
{
    auto since = std::chrono::system_clock::now().time_since_epoch();
    return std::chrono::duration<double>(since).count();
}

ManualClock::ManualClock(double wallStart)
    : m_wallAtZero(wallStart)
{
}

double ManualClock::secondsSince1970() const { return m_wallAtZero.load() + toSeconds(now()); }

void ManualClock::setWallTime(double secondsSince1970) { m_wallAtZero = secondsSince1970 - toSeconds(now()); }

}
