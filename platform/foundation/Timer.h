// Timer: a one-shot or repeating timer on the main run loop, timed against Clock::current(). While it
// is valid the run loop keeps the timer, and the timer keeps its callback and whatever the callback
// captured (its target): a repeating timer until it is invalidated, a one-shot until it has fired.
//
//     m_heartbeat = Timer::scheduled(seconds(10), true, [self](Timer&) { self->beat(); });
//     m_heartbeat->fire();          // once now as well; the 10-second rhythm is unchanged
//     m_heartbeat->invalidate();    // releases `self`
//
// Main loop thread only.
#pragma once

#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"

#include <functional>
#include <memory>

namespace vorlo {

class Timer : public std::enable_shared_from_this<Timer> {
public:
    using Callback = std::function<void(Timer&)>;

    // The shortest interval; a smaller or negative one is raised to it, as the platform does.
    static constexpr Duration minimumInterval { 100 };
    // A fire date that is never reached (a paused timer).
    static constexpr Duration distantFuture = Duration::max();

    // Schedules a timer that first fires `interval` from now; a repeating one then every `interval`.
    static std::shared_ptr<Timer> scheduled(Duration interval, bool repeats, Callback callback);

    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;
    ~Timer();

    // Runs the callback now. A repeating timer keeps its schedule; a one-shot is invalidated. Does
    // nothing on an invalid timer.
    void fire();
    // Stops the timer for good and releases its callback. Safe inside the callback itself.
    void invalidate();
    bool isValid() const { return m_valid; }

    // The clock time at which the timer fires next. Setting it moves the next firing (a date in the
    // past fires at the next turn of the loop); a repeating timer then goes on every interval from it.
    Duration fireDate() const { return m_fireDate; }
    void setFireDate(Duration date);

    Duration timeInterval() const { return m_interval; }
    bool repeats() const { return m_repeats; }

private:
    Timer(Duration interval, bool repeats, Callback callback);

    void arm();
    void disarm();
    void fireFromLoop();
    void runCallback();
    Duration nextFireDateAfter(Duration fired, Duration now) const;

    Duration m_interval { minimumInterval };
    bool m_repeats { false };
    bool m_valid { true };
    bool m_firing { false };
    bool m_fireDateChanged { false };
    Duration m_fireDate { 0 };
    RunLoop::TaskId m_task { 0 };
    std::shared_ptr<Callback> m_callback;
};

}
