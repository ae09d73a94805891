// Clock: where the run loop, timers and animations read the time. Production uses SystemClock; tests
// install a ManualClock and move it forward, so a long time-out is tested in microseconds.
#pragma once

#include <atomic>
#include <chrono>
#include <memory>

namespace vorlo {

using Duration = std::chrono::microseconds;

inline constexpr Duration seconds(double s) { return Duration(static_cast<long long>(s * 1e6)); }
inline constexpr Duration milliseconds(long long ms) { return Duration(ms * 1000); }
inline double toSeconds(Duration d) { return static_cast<double>(d.count()) / 1e6; }

class Clock {
public:
    virtual ~Clock() = default;

    // Monotonic time since an arbitrary start; timers and delayed tasks are scheduled on it.
    virtual Duration now() const = 0;
    // Wall time in seconds since 1970, as the platform's current date gives it.
    virtual double secondsSince1970() const = 0;
    virtual bool isManual() const { return false; }

    // The clock in use; a SystemClock until a test installs another.
    static Clock& current();
    static std::shared_ptr<Clock> currentShared();
    static void setCurrent(std::shared_ptr<Clock> clock);
};

class SystemClock final : public Clock {
public:
    Duration now() const override;
    double secondsSince1970() const override;
};

// A clock that moves only when told. Wall time starts at a fixed date unless set.
class ManualClock final : public Clock {
public:
    explicit ManualClock(double wallStart = 1767225600.0 /* 2026-01-01 00:00:00 UTC */);

    Duration now() const override { return Duration(m_now.load()); }
    double secondsSince1970() const override;
    bool isManual() const override { return true; }

    void advance(Duration by) { m_now += by.count(); }
    void setNow(Duration to) { m_now = to.count(); }
    void setWallTime(double secondsSince1970);

private:
    std::atomic<long long> m_now { 0 };
    std::atomic<double> m_wallAtZero;
};

}
