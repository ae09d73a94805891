// RunLoopThread: a RunLoop on a thread of its own, with repeating timers and delayed tasks timed
// against Clock::current(), and a synchronous hand-off of work to the main loop. On a manual clock the
// main loop's advanceBy and runUntil bring it to each new time (RunLoop::joinManualTime), so a test of
// a 1 s countdown moves the clock and reads the screen without a sleep.
//
//     m_thread = std::make_unique<RunLoopThread>();
//     m_thread->scheduleRepeating(seconds(1), [thread = m_thread.get()] {
//         thread->performOnMainSync([] { /* read and change the main thread's records */ });
//     });
//     m_thread->stop();   // from the main loop: no task of the thread runs after it has returned
//
// Stopping never waits on a task that waits on the main loop: a hand-off that has not run yet is
// dropped, and the task that asked for it is told so.
#pragma once

#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"

#include <functional>
#include <memory>
#include <thread>

namespace vorlo {

class RunLoopThread {
public:
    using Task = std::function<void()>;

    RunLoopThread();
    RunLoopThread(const RunLoopThread&) = delete;
    RunLoopThread& operator=(const RunLoopThread&) = delete;
    // Stops the thread (see stop()).
    ~RunLoopThread();

    // Thread-safe. Runs the task on the thread after `delay`.
    void postDelayed(Duration delay, Task task);
    // Thread-safe. Runs the task on the thread every `interval`, first `interval` from now, until the
    // thread stops.
    void scheduleRepeating(Duration interval, Task task);

    // On the thread: runs the task on the main loop and waits until it has run. Answers false, without
    // running it, once the thread is stopping.
    bool performOnMainSync(Task task);

    // From any thread but its own: ends the thread's tasks and the thread. When it returns no task of
    // the thread runs any more and the thread has ended. A second call does nothing.
    void stop();
    bool isStopped() const;
    bool isOnThread() const { return std::this_thread::get_id() == m_thread.get_id(); }

private:
    struct Shared;
    void repeat(Duration interval, Duration due, std::shared_ptr<Task> task);

    std::shared_ptr<Shared> m_shared;
    RunLoop m_loop;
    std::thread m_thread;
};

}
