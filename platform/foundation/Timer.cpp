#include "platform/foundation/Timer.h"

#include "platform/foundation/AnswerGuard.h"

#include <algorithm>

namespace vorlo {

std::shared_ptr<Timer> Timer::scheduled(Duration interval, bool repeats, Callback callback)
{
    std::shared_ptr<Timer> timer(new Timer(interval, repeats, std::move(callback)));
    timer->m_fireDate = Clock::current().now() + timer->m_interval;
    timer->arm();
    return timer;
}

Timer::Timer(Duration interval, bool repeats, Callback callback)
    : m_interval(std::max(interval, minimumInterval))
    , m_repeats(repeats)
    , m_callback(std::make_shared<Callback>(std::move(callback)))
{
}

Timer::~Timer() { disarm(); }

void Timer::arm()
{
    disarm();
    if (!m_valid || m_fireDate == distantFuture)
        return;
    Duration delay = m_fireDate - Clock::current().now();
    // The loop holds the timer while it is scheduled; that reference is what keeps a timer alive
    // that nobody else keeps.
    m_task = RunLoop::main().postDelayed(delay, [self = shared_from_this()] { self->fireFromLoop(); });
}

void Timer::disarm()
{
    if (m_task == 0)
        return;
    RunLoop::TaskId task = m_task;
    m_task = 0;
    RunLoop::main().cancel(task);
}

void Timer::fireFromLoop()
{
    m_task = 0;
    if (!m_valid)
        return;
    const Duration fired = m_fireDate;
    m_fireDateChanged = false;
    runCallback();
    if (!m_valid)
        return;
    if (!m_repeats) {
        invalidate();
        return;
    }
    // A fire date set by the callback wins over the regular rhythm.
    if (!m_fireDateChanged)
        m_fireDate = nextFireDateAfter(fired, Clock::current().now());
    arm();
}

void Timer::runCallback()
{
    // Holding our own reference lets the callback invalidate the timer (and so drop the callback)
    // while it runs.
    std::shared_ptr<Callback> callback = m_callback;
    if (!callback || !*callback)
        return;
    auto keepAlive = shared_from_this();
    m_firing = true;
    // A callback that trips on outside data is dropped this once; the timer keeps its rhythm.
    AnswerGuard::runEvent("timer", [&] { (*callback)(*this); });
    m_firing = false;
}

Duration Timer::nextFireDateAfter(Duration fired, Duration now) const
{
    // Firings that were missed while the loop was busy are skipped, not run in a burst.
    Duration next = fired + m_interval;
    if (next <= now)
        next += m_interval * ((now - next) / m_interval + 1);
    return next;
}

void Timer::fire()
{
    if (!m_valid)
        return;
    runCallback();
    if (m_valid && !m_repeats)
        invalidate();
}

void Timer::invalidate()
{
    if (!m_valid)
        return;
    m_valid = false;
    disarm();
    std::shared_ptr<Callback> released = std::move(m_callback);
    // `released` goes here, or after the running callback returns when invalidated from inside it.
}

void Timer::setFireDate(Duration date)
{
    if (!m_valid)
        return;
    m_fireDate = date;
    if (m_firing)
        m_fireDateChanged = true;
    arm();
}

}
