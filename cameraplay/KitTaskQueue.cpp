/*
 * Runs posted tasks in order on one thread of its own, which sleeps on m_wake while idle and
 * signals m_drained when nothing is left.
 */
#include "cameraplay/KitTaskQueue.h"

namespace vorlo {

KitTaskQueue& KitTaskQueue::shared()
{
    static KitTaskQueue queue;
    return queue;
}

KitTaskQueue::KitTaskQueue()
    : m_thread([this] { run(); })
{
}

KitTaskQueue::~KitTaskQueue()
{
    {
        std::lock_guard lock(m_mutex);
        m_quit = true;
    }
    m_wake.notify_all();
    m_thread.join();
}

void KitTaskQueue::post(Task task)
{
    {
        std::lock_guard lock(m_mutex);
        m_tasks.push_back(std::move(task));
    }
    m_wake.notify_all();
}

void KitTaskQueue::flush()
{
    std::unique_lock lock(m_mutex);
    m_drained.wait(lock, [this] { return m_tasks.empty() && !m_busy; });
}

void KitTaskQueue::run()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_quit || !m_tasks.empty(); });
        // Quitting ends the loop only when the queue is empty, so the destructor still runs the
        // tasks left.
        if (m_tasks.empty())
            return;
        Task task = std::move(m_tasks.front());
        m_tasks.pop_front();
        m_busy = true;
        lock.unlock();
        task();
        // Captures are destroyed unlocked and while m_busy is set, so flush() also waits for their
        // destructors.
        task = nullptr;
        lock.lock();
        m_busy = false;
        if (m_tasks.empty())
            m_drained.notify_all();
    }
}

}
