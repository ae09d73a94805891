// RunLoop: the main thread's queue of tasks and delayed tasks. Every screen, model and callback runs
// on it; worker threads post their completions here. Delayed tasks are kept against Clock::current(),
// so with a ManualClock a test runs a 200-second time-out in microseconds:
//
//     RunLoop::main().postDelayed(seconds(200), [&] { timedOut = true; });
//     RunLoop::main().advanceBy(seconds(200));   // runs it, in order with every earlier task
#pragma once

#include "platform/foundation/Clock.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

namespace vorlo {

class RunLoop {
public:
    using Task = std::function<void()>;
    using TaskId = std::uint64_t;

    RunLoop();
    RunLoop(const RunLoop&) = delete;
    RunLoop& operator=(const RunLoop&) = delete;

    static RunLoop& main();

    // Thread-safe. Tasks run in the order they were posted.
    void post(Task task);
    // Thread-safe. Runs the task once the clock has moved by `delay`; tasks due at the same time run
    // in the order they were posted. The id cancels it.
    TaskId postDelayed(Duration delay, Task task);
    bool cancel(TaskId id);

    // Runs what is ready (posted tasks and delayed tasks that are due) until nothing is; never moves
    // the clock and never waits. Returns how many tasks ran.
    std::size_t runUntilIdle();
    // Runs tasks until `done` holds or `timeout` has passed on the clock. With a manual clock, while
    // outside work is pending (see PendingWork) real posts are waited for (up to the timeout in real
    // time, at least ten seconds); when none is, the clock jumps to the next delayed task, or to the
    // deadline when there is none. Returns whether `done` held.
    bool runUntil(const std::function<bool()>& done, Duration timeout);
    // Manual clock only: moves the clock forward by `delta`, running each delayed task at its time.
    void advanceBy(Duration delta);
    // Runs until quit() is called (the application loop).
    void run();
    // As run(), but a quit() that came before it ends it at once (a loop started on a new thread).
    void runUntilQuit();
    void quit();

    // Outside work (an HTTP request, a worker job) that will post back to this loop holds one of
    // these while it runs, so that runUntil on a manual clock waits for it instead of jumping timers.
    class PendingWork {
    public:
        explicit PendingWork(RunLoop& loop);
        PendingWork(const PendingWork&) = delete;
        PendingWork& operator=(const PendingWork&) = delete;
        ~PendingWork();

    private:
        RunLoop& m_loop;
    };
    int pendingWorkCount() const { return m_pendingWork.load(); }
    // Thread-safe. Posted tasks waiting to run (not the delayed ones). Outside work posts its answer
    // before it gives its PendingWork back: read pendingWorkCount() first, then this, and an answer
    // on its way shows in one or the other.
    std::size_t readyCount() const;

    // Makes a loop that waits in run() look at its queue and the clock again (the clock was moved).
    void wake();

    // Loops that run on threads of their own (RunLoopThread) join in here, so that on a manual clock
    // the main loop's advanceBy and runUntil bring them to each new time too: before the main loop
    // goes on, every joined loop has run what is due and is waiting, while the main loop serves the
    // tasks they hand to it in the meantime.
    static void joinManualTime(RunLoop& loop);
    static void leaveManualTime(RunLoop& loop);

    // Drops every pending task (a test environment starts clean).
    void reset();
    bool isOnLoopThread() const;
    std::size_t pendingCount() const;

private:
    bool runOne(bool allowDelayed);
    std::optional<Duration> nextDue() const;
    void waitForWork(Duration realLimit);
    // Whether the loop waits with nothing ready and nothing due (thread loops, manual clock).
    bool isSettled() const;
    // The earliest due time of this loop and of the joined thread loops.
    std::optional<Duration> nextDueEverywhere() const;
    // Main loop, manual clock: brings every joined loop to the clock's time (see joinManualTime).
    void settleThreadLoops();

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Task> m_ready;
    std::map<std::pair<Duration, std::uint64_t>, std::pair<TaskId, Task>> m_delayed;
    std::map<TaskId, std::pair<Duration, std::uint64_t>> m_delayedById;
    std::uint64_t m_nextOrder { 0 };
    TaskId m_nextId { 1 };
    bool m_quit { false };
    bool m_waiting { false };
    std::uint64_t m_wakeGeneration { 0 };
    std::thread::id m_loopThread;
    std::atomic<int> m_pendingWork { 0 };
};

}
