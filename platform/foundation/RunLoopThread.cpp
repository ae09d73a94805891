#include "platform/foundation/RunLoopThread.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>

namespace vorlo {

// What the thread, its hand-offs on the main loop and stop() share; it outlives the object while a
// hand-off waits in the main loop's queue.
struct RunLoopThread::Shared {
    std::mutex mutex;
    std::condition_variable changed;
    bool stopped { false };
};

RunLoopThread::RunLoopThread()
    : m_shared(std::make_shared<Shared>())
{
    RunLoop::joinManualTime(m_loop);
    m_thread = std::thread([this] {
        m_loop.runUntilQuit();
        RunLoop::leaveManualTime(m_loop);
    });
}

RunLoopThread::~RunLoopThread() { stop(); }

void RunLoopThread::postDelayed(Duration delay, Task task)
{
    auto shared = m_shared;
    m_loop.postDelayed(delay, [shared, task = std::move(task)] {
        {
            std::lock_guard lock(shared->mutex);
            if (shared->stopped)
                return;
        }
        task();
    });
}

void RunLoopThread::scheduleRepeating(Duration interval, Task task)
{
    interval = std::max(interval, Duration(100));
    repeat(interval, Clock::current().now() + interval, std::make_shared<Task>(std::move(task)));
}

void RunLoopThread::repeat(Duration interval, Duration due, std::shared_ptr<Task> task)
{
    // Each firing keeps the rhythm of the first, however late it ran.
    postDelayed(due - Clock::current().now(), [this, interval, due, task] {
        (*task)();
        if (!isStopped())
            repeat(interval, due + interval, task);
    });
}

bool RunLoopThread::performOnMainSync(Task task)
{
    struct HandOff {
        bool done { false };
    };
    auto handOff = std::make_shared<HandOff>();
    auto shared = m_shared;
    {
        std::lock_guard lock(shared->mutex);
        if (shared->stopped)
            return false;
    }
    RunLoop::main().post([shared, handOff, task = std::move(task)] {
        {
            std::lock_guard lock(shared->mutex);
            if (shared->stopped)
                return;
        }
        // stop() runs on the main loop too, so it cannot come between this check and the task.
        task();
        {
            std::lock_guard lock(shared->mutex);
            handOff->done = true;
        }
        shared->changed.notify_all();
    });
    std::unique_lock lock(shared->mutex);
    shared->changed.wait(lock, [&] { return handOff->done || shared->stopped; });
    return handOff->done;
}

void RunLoopThread::stop()
{
    {
        std::lock_guard lock(m_shared->mutex);
        m_shared->stopped = true;
    }
    m_shared->changed.notify_all();
    m_loop.quit();
    if (m_thread.joinable() && !isOnThread())
        m_thread.join();
}

bool RunLoopThread::isStopped() const
{
    std::lock_guard lock(m_shared->mutex);
    return m_shared->stopped;
}

}
