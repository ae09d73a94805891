// WorkerPool: a few threads that run jobs off the main loop. A job's completion is posted back to the
// loop, so it runs where every screen and model lives. From submission until its completion has run a
// job holds a RunLoop::PendingWork, so runUntil on a manual clock waits for it rather than jumping timers.
//
//     WorkerPool::shared().submit([path] { return decode(path); },
//                                 [self](Image image) { self->show(image); });   // on the main loop
//
// A job's captures are released on the loop too, never on a worker. Jobs still queued when the pool is
// destroyed are dropped (their completions never run); running jobs finish first.
#pragma once

#include "platform/foundation/RunLoop.h"

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <type_traits>
#include <vector>

namespace vorlo {

class WorkerPool {
public:
    explicit WorkerPool(std::size_t threadCount = 2, RunLoop& loop = RunLoop::main());
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;
    ~WorkerPool();

    // The pool that the platform layer shares (two threads, completions on the main loop).
    static WorkerPool& shared();

    // Thread-safe. Runs `job` on a worker, then posts `completion` (if any) to the loop.
    void submit(std::function<void()> job, std::function<void()> completion = {});

    // Thread-safe. Runs `job` on a worker and hands its result to `completion` on the loop.
    template <typename Work, typename Done>
        requires(!std::is_void_v<std::invoke_result_t<Work>>)
    void submit(Work job, Done completion)
    {
        using Result = std::invoke_result_t<Work>;
        auto result = std::make_shared<std::optional<Result>>();
        submit([result, job = std::move(job)]() mutable { result->emplace(job()); },
            [result, completion = std::move(completion)]() mutable { completion(std::move(**result)); });
    }

    std::size_t threadCount() const { return m_threads.size(); }
    // Jobs waiting for a thread.
    std::size_t queuedCount() const;

private:
    struct Job {
        std::function<void()> work;
        std::function<void()> completion;
        std::shared_ptr<RunLoop::PendingWork> pending;
    };

    void workerMain();

    RunLoop& m_loop;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Job> m_queue;
    bool m_stopping { false };
    std::vector<std::thread> m_threads;
};

}
