/*
 * Turns a shared periodic tick into a separate check for each session. start stores the callback
 * and a threshold in ticks, onTimer counts up to it, and refresh sets the count back. Counters and
 * state are atomic while the callback has its own mutex. close leads to handleClose, which
 * releases the callback and informs the owner.
 */
#include "camerastream/CSessionAliveTimer.h"

#include "platform/sdk/camerakit/FrameworkTimer.h"
#include "platform/sdk/camerakit/NetFramework.h"

namespace vorlo {

std::shared_ptr<FrameworkTimer> CSessionAliveTimer::sharedTimer()
{
    static std::mutex creation;
    static std::shared_ptr<FrameworkTimer> timer;
    // The lock spans creation and addTimer, so concurrent first callers get one timer, registered
    // once.
    std::lock_guard lock(creation);
    if (!timer) {
        timer = std::make_shared<FrameworkTimer>(Duration(kTickMicroseconds));
        NetFramework::instance().addTimer(timer);
    }
    return timer;
}

CSessionAliveTimer::CSessionAliveTimer(long ownerId)
    : m_owner(ownerId)
{
}

std::shared_ptr<CSessionAliveTimer> CSessionAliveTimer::create(long ownerId)
{
    std::shared_ptr<CSessionAliveTimer> timer(new CSessionAliveTimer(ownerId));
    NTimerEvent::attach(timer, sharedTimer());
    return timer;
}

int CSessionAliveTimer::start(int intervalSeconds, KeepAliveCallback check)
{
    {
        std::lock_guard lock(m_checkMutex);
        m_check = std::move(check);
    }
    // Rounds up to whole 10-second ticks: 30 gives 3, 31 gives 4, and zero or less gives 1.
    m_threshold = intervalSeconds <= 0 ? 1 : (intervalSeconds + 9) / 10;
    startEvent();
    m_state = RUNNING;
    return 0;
}

int CSessionAliveTimer::stop()
{
    int current = m_state.load();
    if (current != STOPPED && current != CLOSING) {
        stopEvent();
        m_state = STOPPED;
    }
    return 0;
}

void CSessionAliveTimer::close()
{
    m_state = CLOSING;
    closeEvent();
}

void CSessionAliveTimer::refresh()
{
    if (m_state.load() != CLOSING)
        m_tickCount = -1;
}

void CSessionAliveTimer::onTimer()
{
    if (++m_tickCount != m_threshold.load())
        return;
    // The callback is copied under the lock and called outside it, so a check that calls start
    // does not deadlock.
    KeepAliveCallback check;
    {
        std::lock_guard lock(m_checkMutex);
        check = m_check;
    }
    if (check)
        check();
    m_tickCount = 0;
}

void CSessionAliveTimer::handleClose()
{
    {
        std::lock_guard lock(m_checkMutex);
        m_check = nullptr;
    }
    // An owner id of 0 means nobody is told.
    if (m_owner != 0)
        NetFramework::instance().post(id(), m_owner, kClosedMessage, 0);
}

}
