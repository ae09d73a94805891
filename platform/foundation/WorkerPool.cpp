#include "platform/foundation/WorkerPool.h"

#include <algorithm>

namespace vorlo {

WorkerPool::WorkerPool(std::size_t threadCount, RunLoop& loop)
    : m_loop(loop)
{
    threadCount = std::max<std::size_t>(threadCount, 1);
    m_threads.reserve(threadCount);
    for (std::size_t i = 0; i < threadCount; ++i)
        m_threads.emplace_back([this] { workerMain(); });
}

WorkerPool::~WorkerPool()
{
    std::deque<Job> dropped;
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
        dropped.swap(m_queue);
    }
    m_wake.notify_all();
    for (std::thread& thread : m_threads)
        thread.join();
}

WorkerPool& WorkerPool::shared()
{
    // The main loop is made first so that it outlives the pool at exit.
    static RunLoop& loop = RunLoop::main();
    static WorkerPool pool(2, loop);
    return pool;
}

void WorkerPool::submit(std::function<void()> job, std::function<void()> completion)
{
    Job entry { std::move(job), std::move(completion), std::make_shared<RunLoop::PendingWork>(m_loop) };
    {
        std::lock_guard lock(m_mutex);
        if (m_stopping)
            return;
        m_queue.push_back(std::move(entry));
    }
    m_wake.notify_one();
}

std::size_t WorkerPool::queuedCount() const
{
    std::lock_guard lock(m_mutex);
    return m_queue.size();
}

void WorkerPool::workerMain()
{
    while (true) {
        Job job;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [&] { return m_stopping || !m_queue.empty(); });
            if (m_stopping)
                return;
            job = std::move(m_queue.front());
            m_queue.pop_front();
        }
        if (job.work)
            job.work();
        // The pending mark goes with the completion and is given back once it has run, so a waiting
        // runUntil never sees the work finished without its answer. What the job captured (often a
        // screen or a service) is released on the loop as well.
        m_loop.post([work = std::move(job.work), completion = std::move(job.completion), pending = std::move(job.pending)]() mutable {
            work = nullptr;
            if (completion)
                completion();
            pending.reset();
        });
    }
}

}
