/*
 * Runs posted tasks and timers one at a time on the thread that drives the loop, while other
 * threads may post, cancel and quit under its mutex. runOne() picks the next task; the running
 * methods drain the loop with it and sleep in waitForWork() in between. With a manual clock, the
 * main loop also moves time: it lets the joined thread loops settle, then jumps to the earliest
 * timer among them all. The loops are listed in a registry with its own lock, which is taken
 * before a loop's lock.
 */
#include "platform/foundation/RunLoop.h"

#include "platform/foundation/AnswerGuard.h"
#include "platform/foundation/RunLoopResets.h"

#include <algorithm>
#include <atomic>
#include <optional>
#include <vector>

namespace vorlo {

namespace {

// Raised only when the main loop is reset; resets of thread loops do not count.
std::atomic<std::uint64_t>& resetCount()
{
    static std::atomic<std::uint64_t> count { 0 };
    return count;
}
// Never destroyed: a thread loop whose owner goes at the program's exit leaves after them.
std::mutex& g_threadLoopsMutex = *new std::mutex;
std::vector<RunLoop*>& threadLoops()
{
    static auto* loops = new std::vector<RunLoop*>;
    return *loops;
}
}

// The creating thread counts as the loop's thread until runUntilQuit() or reset() is called on
// another.
RunLoop::RunLoop()
    : m_loopThread(std::this_thread::get_id())
{
}

RunLoop& RunLoop::main()
{
    static RunLoop loop;
    return loop;
}

void RunLoop::post(Task task)
{
    {
        std::lock_guard lock(m_mutex);
        m_ready.push_back(std::move(task));
    }
    m_wake.notify_one();
}

RunLoop::TaskId RunLoop::postDelayed(Duration delay, Task task)
{
    if (delay < Duration::zero())
        delay = Duration::zero();
    Duration due = Clock::current().now() + delay;
    TaskId id;
    {
        std::lock_guard lock(m_mutex);
        id = m_nextId++;
        // The order number makes keys unique, so timers due at the same time run in the order they
        // were posted. The second map leads from an id to this key, and both must change together.
        auto key = std::make_pair(due, m_nextOrder++);
        m_delayed.emplace(key, std::make_pair(id, std::move(task)));
        m_delayedById.emplace(id, key);
    }
    m_wake.notify_one();
    return id;
}

bool RunLoop::cancel(TaskId id)
{
    // Declared before the lock so that it is destroyed after it: a task's captured objects may
    // call back into the loop as they go.
    Task dropped;
    std::lock_guard lock(m_mutex);
    auto it = m_delayedById.find(id);
    if (it == m_delayedById.end())
        return false;
    auto node = m_delayed.find(it->second);
    dropped = std::move(node->second.second); // destroyed after the lock is released
    m_delayed.erase(node);
    m_delayedById.erase(it);
    return true;
}

bool RunLoop::runOne(bool allowDelayed)
{
    // Taken out under the lock but run after its release, so a task can post and cancel. Its id is
    // already gone by then, and cancelling itself gives false.
    Task task;
    bool delayed = false;
    {
        std::lock_guard lock(m_mutex);
        // Posted tasks go first, then due timers, as the platform's loop does. The clock is read only
        // when a timer could be due, which keeps the posting path cheap.
        if (!m_ready.empty()) {
            task = std::move(m_ready.front());
            m_ready.pop_front();
        } else if (allowDelayed && !m_delayed.empty() && m_delayed.begin()->first.first <= Clock::current().now()) {
            auto node = m_delayed.begin();
            task = std::move(node->second.second);
            m_delayedById.erase(node->second.first);
            m_delayed.erase(node);
            delayed = true;
        } else {
            return false;
        }
    }
    // A task that trips on outside data is dropped, and the loop goes on.
    AnswerGuard::runEvent(delayed ? "delayed task" : "posted task", task);
    return true;
}

std::optional<Duration> RunLoop::nextDue() const
{
    std::lock_guard lock(m_mutex);
    if (m_delayed.empty())
        return std::nullopt;
    return m_delayed.begin()->first.first;
}

void RunLoop::waitForWork(Duration realLimit)
{
    std::unique_lock lock(m_mutex);
    if (!m_ready.empty() || m_quit)
        return;
    // Remembered so that a wake() from here on ends the wait, even one that comes while the lock
    // is released below.
    const std::uint64_t generation = m_wakeGeneration;
    m_waiting = true;
    const bool joined = this != &main();
    if (joined) {
        // A main loop that brings this loop to the clock's time waits for it to settle.
        lock.unlock();
        main().m_wake.notify_all();
        lock.lock();
    }
    // The condition is tested before sleeping, so a task posted during the gap in the lock is not
    // missed.
    m_wake.wait_for(lock, realLimit, [&] { return !m_ready.empty() || m_quit || m_wakeGeneration != generation; });
    m_waiting = false;
}

void RunLoop::wake()
{
    {
        std::lock_guard lock(m_mutex);
        // Lets a sleeping loop return without any task, so that it compares its timers with the
        // clock again.
        ++m_wakeGeneration;
    }
    m_wake.notify_all();
}

// A loop that is busy with a task is not waiting and so not settled, even if its queue is empty.
bool RunLoop::isSettled() const
{
    std::lock_guard lock(m_mutex);
    if (!m_waiting || !m_ready.empty())
        return false;
    return m_delayed.empty() || m_delayed.begin()->first.first > Clock::current().now();
}

void RunLoop::joinManualTime(RunLoop& loop)
{
    std::lock_guard lock(g_threadLoopsMutex);
    // Only the address is kept, so a loop has to leave before it is destroyed.
    threadLoops().push_back(&loop);
}

void RunLoop::leaveManualTime(RunLoop& loop)
{
    std::lock_guard lock(g_threadLoopsMutex);
    auto& loops = threadLoops();
    loops.erase(std::remove(loops.begin(), loops.end(), &loop), loops.end());
}

std::optional<Duration> RunLoop::nextDueEverywhere() const
{
    auto due = nextDue();
    std::lock_guard lock(g_threadLoopsMutex);
    for (RunLoop* loop : threadLoops())
        if (auto other = loop->nextDue(); other && (!due || *other < *due))
            due = other;
    return due;
}

void RunLoop::settleThreadLoops()
{
    if (this != &main() || !Clock::current().isManual())
        return;
    while (true) {
        runUntilIdle();
        bool settled = true;
        {
            std::lock_guard lock(g_threadLoopsMutex);
            for (RunLoop* loop : threadLoops()) {
                if (!loop->isSettled()) {
                    settled = false;
                    // Moving a manual clock does not wake a sleeping thread, so a loop with a due
                    // timer has to be told to look.
                    loop->wake();
                }
            }
        }
        if (settled) {
            std::lock_guard lock(m_mutex);
            // A thread loop may have posted here just before it settled; that task must run first,
            // and may give the thread loops new work.
            if (m_ready.empty())
                return;
            continue;
        }
        waitForWork(milliseconds(5));
    }
}

// Tasks posted by the tasks it runs are included, so one that always posts itself again keeps this
// from returning.
std::size_t RunLoop::runUntilIdle()
{
    std::size_t count = 0;
    while (runOne(true))
        ++count;
    return count;
}

bool RunLoop::runUntil(const std::function<bool()>& done, Duration timeout)
{
    Clock& clock = Clock::current();
    const Duration deadline = clock.now() + timeout;
    // Manual time can stand still while outside work is pending, so real time is limited as well:
    // a timeout of 1 second allows 10 real ones, and an hour allows 600 seconds.
    const auto realLimit = clock.isManual()
        ? std::clamp(timeout, seconds(10), seconds(600))
        : timeout;
    const auto realDeadline = std::chrono::steady_clock::now() + realLimit;
    while (true) {
        runUntilIdle();
        settleThreadLoops();
        if (done())
            return true;
        if (clock.now() >= deadline || std::chrono::steady_clock::now() >= realDeadline)
            return false;
        auto due = clock.isManual() ? nextDueEverywhere() : nextDue();
        if (clock.isManual()) {
            // Time is held while outside work is pending, so that a timeout does not fire before
            // the work's answer arrives.
            if (m_pendingWork.load() > 0) {
                waitForWork(milliseconds(20));
                continue;
            }
            // Nothing outside can post: the next thing to happen is the next timer.
            waitForWork(Duration(0));
            {
                std::lock_guard lock(m_mutex);
                if (!m_ready.empty())
                    continue;
            }
            // With a timer due at 3 s and a deadline at 10 s the clock jumps to 3 s. Without a
            // timer it jumps to the deadline, and done() is asked once more before giving up.
            static_cast<ManualClock&>(clock).setNow(due ? std::min(*due, deadline) : deadline);
        } else {
            Duration until = (due ? std::min(*due, deadline) : deadline) - clock.now();
            // Sleeps at most 100 ms at a time, as done() may come true without a task being posted
            // here.
            waitForWork(std::max(Duration(0), std::min(until, milliseconds(100))));
        }
    }
}

// Marks outside work for as long as the object lives. It keeps a reference, so the loop must
// outlive it.
RunLoop::PendingWork::PendingWork(RunLoop& loop)
    : m_loop(loop)
{
    ++m_loop.m_pendingWork;
}

RunLoop::PendingWork::~PendingWork()
{
    --m_loop.m_pendingWork;
    m_loop.m_wake.notify_one();
}

void RunLoop::advanceBy(Duration delta)
{
    Clock& clock = Clock::current();
    const Duration target = clock.now() + delta;
    auto* manual = clock.isManual() ? static_cast<ManualClock*>(&clock) : nullptr;
    while (true) {
        runUntilIdle();
        settleThreadLoops();
        auto due = manual ? nextDueEverywhere() : nextDue();
        if (!due || *due > target)
            break;
        // Goes from timer to timer so that each task sees its own time: from 0 by 10 with timers
        // at 3 and 7, the clock shows 3, 7 and then 10.
        if (manual && *due > clock.now())
            manual->setNow(*due);
    }
    if (manual && clock.now() < target)
        manual->setNow(target);
    runUntilIdle();
    settleThreadLoops();
}

void RunLoop::run()
{
    {
        std::lock_guard lock(m_mutex);
        // Forgets an earlier quit(). runUntilQuit() does not, so a quit() made before it starts
        // still ends it after one drain.
        m_quit = false;
    }
    runUntilQuit();
}

void RunLoop::runUntilQuit()
{
    {
        std::lock_guard lock(m_mutex);
        m_loopThread = std::this_thread::get_id();
    }
    while (true) {
        runUntilIdle();
        {
            std::lock_guard lock(m_mutex);
            // Looked at after the drain, so tasks posted before quit() still run.
            if (m_quit)
                break;
        }
        auto due = nextDue();
        Duration wait = due ? std::max(Duration(0), *due - Clock::current().now()) : milliseconds(500);
        // A timer posted from another thread does not end the wait by itself; the limit of 500 ms
        // bounds how late it is noticed.
        waitForWork(std::min(wait, milliseconds(500)));
    }
}

void RunLoop::quit()
{
    {
        std::lock_guard lock(m_mutex);
        m_quit = true;
    }
    m_wake.notify_all();
}

void RunLoop::reset()
{
    // The old tasks are moved here and destroyed after the lock is released, as their destructors
    // may use the loop. Ids are not restarted, so an old id cannot cancel a new timer.
    std::deque<Task> ready;
    decltype(m_delayed) delayed;
    {
        std::lock_guard lock(m_mutex);
        ready.swap(m_ready);
        delayed.swap(m_delayed);
        m_delayedById.clear();
        m_quit = false;
        m_loopThread = std::this_thread::get_id();
    }
    if (this == &main())
        resetCount().fetch_add(1);
}

std::uint64_t runLoopResetCount() { return resetCount().load(); }

bool RunLoop::isOnLoopThread() const
{
    std::lock_guard lock(m_mutex);
    return m_loopThread == std::this_thread::get_id();
}

std::size_t RunLoop::readyCount() const
{
    std::lock_guard lock(m_mutex);
    return m_ready.size();
}

// Counts timers whether or not they are due yet.
std::size_t RunLoop::pendingCount() const
{
    std::lock_guard lock(m_mutex);
    return m_ready.size() + m_delayed.size();
}

}
