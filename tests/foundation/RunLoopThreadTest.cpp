#include "platform/foundation/RunLoopThread.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <vector>

using namespace vorlo;

// The repeating timer and a delayed task on the thread keep their times on the manual clock, and
// their hand-offs run on the main loop in the order the thread asked for them.
TEST(RunLoopThread, ManualClockBringsTimersAndDelayedTasksToEachTime)
{
    test::TestEnvironment env;
    std::vector<std::pair<double, std::string>> seen; // main loop only
    auto thread = std::make_unique<RunLoopThread>();
    RunLoopThread* t = thread.get();
    auto note = [&, t](std::string what) {
        t->performOnMainSync([&, what] { seen.emplace_back(toSeconds(env.clock().now()), what); });
    };
    int ticks = 0; // thread only
    thread->scheduleRepeating(seconds(1), [&, note, t] {
        ++ticks;
        note("tick");
        if (ticks == 2)
            t->postDelayed(seconds(5), [note] { note("later"); });
    });
    env.advanceBy(seconds(3.5));
    EXPECT_EQ(seen, (std::vector<std::pair<double, std::string>> { { 1, "tick" }, { 2, "tick" }, { 3, "tick" } }));
    env.advanceBy(seconds(4));
    ASSERT_EQ(seen.size(), 8u);
    EXPECT_EQ(seen[6], (std::pair<double, std::string> { 7, "later" }));
    EXPECT_EQ(seen[7], (std::pair<double, std::string> { 7, "tick" }));
    thread->stop();
    env.advanceBy(seconds(5));
    EXPECT_EQ(seen.size(), 8u);
}

// A stop from the main loop while the thread's task waits for its hand-off neither deadlocks nor runs
// the hand-off later.
TEST(RunLoopThread, StopWhileAHandOffWaitsDropsItAndEndsTheThread)
{
    test::TestEnvironment env;
    auto thread = std::make_unique<RunLoopThread>();
    RunLoopThread* t = thread.get();
    std::atomic<bool> asked { false };
    std::atomic<int> answered { -1 };
    bool handedOffRan = false;
    thread->postDelayed(seconds(0), [&, t] {
        asked = true;
        answered = t->performOnMainSync([&] { handedOffRan = true; }) ? 1 : 0;
    });
    // The hand-off is in the main loop's queue now; nothing has served it.
    while (!asked || env.loop().pendingCount() == 0)
        std::this_thread::yield();
    thread->stop();
    EXPECT_EQ(answered.load(), 0);
    env.runUntilIdle();
    EXPECT_FALSE(handedOffRan);
    EXPECT_TRUE(thread->isStopped());
    EXPECT_FALSE(t->performOnMainSync([&] { handedOffRan = true; }));
}

// Timers on the real clock tick on their own while the main loop runs.
TEST(RunLoopThread, TicksOnTheSystemClock)
{
    Clock::setCurrent(std::make_shared<SystemClock>());
    RunLoop::main().reset();
    auto thread = std::make_unique<RunLoopThread>();
    RunLoopThread* t = thread.get();
    int handed = 0;
    thread->scheduleRepeating(milliseconds(10), [&, t] { t->performOnMainSync([&] { ++handed; }); });
    EXPECT_TRUE(RunLoop::main().runUntil([&] { return handed >= 3; }, seconds(30)));
    thread->stop();
    const int atStop = handed;
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(handed, atStop);
}

// A thread whose owner is destroyed at the program's exit, after the statics made since it started,
// leaves the main loop's clock without touching what has gone.
TEST(RunLoopThreadDeathTest, AThreadOwnedUntilTheProgramsExitLeavesCleanly)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            static std::unique_ptr<RunLoopThread> ownedUntilExit;
            ownedUntilExit = std::make_unique<RunLoopThread>();
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}
