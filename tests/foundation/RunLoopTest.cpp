/*
 * Checks the order of tasks on the loop, their cancelling, and waiting for a condition while
 * another thread is at work. Time is a manual clock that moves only as the test or the loop
 * advances it.
 */
#include "platform/foundation/RunLoop.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using namespace vorlo;

TEST(RunLoop, RunsPostedAndDueTasksInOrder)
{
    test::TestEnvironment env;
    std::vector<int> order;
    env.loop().postDelayed(seconds(2), [&] { order.push_back(3); });
    env.loop().postDelayed(seconds(1), [&] { order.push_back(2); });
    // Due at the same moment as the task before it, so the two must run in the order they were
    // posted.
    env.loop().postDelayed(seconds(1), [&] { order.push_back(21); });
    env.loop().post([&] { order.push_back(1); });
    env.runUntilIdle();
    EXPECT_EQ(order, (std::vector<int> { 1 }));
    env.advanceBy(seconds(1.5));
    EXPECT_EQ(order, (std::vector<int> { 1, 2, 21 }));
    env.advanceBy(seconds(200));
    EXPECT_EQ(order, (std::vector<int> { 1, 2, 21, 3 }));
    // The clock stops at the requested time, 1.5 + 200, and not at the last task that ran.
    EXPECT_EQ(env.clock().now(), seconds(201.5));
}

TEST(RunLoop, CancelledTaskNeverRuns)
{
    test::TestEnvironment env;
    bool ran = false;
    auto id = env.loop().postDelayed(seconds(1), [&] { ran = true; });
    EXPECT_TRUE(env.loop().cancel(id));
    EXPECT_FALSE(env.loop().cancel(id));
    env.advanceBy(seconds(5));
    EXPECT_FALSE(ran);
}

TEST(RunLoop, RunUntilWaitsForWorkerPostsAndJumpsTimers)
{
    test::TestEnvironment env;
    bool fromWorker = false;
    auto pending = std::make_shared<RunLoop::PendingWork>(env.loop());
    std::thread worker([&, pending]() mutable {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        env.loop().post([&] { fromWorker = true; });
        // Released only after the post; the other way round the loop could find no outside work
        // and jump to the timer.
        pending.reset();
    });
    bool timerFired = false;
    env.loop().postDelayed(seconds(1), [&] { timerFired = true; });
    // Leaves the worker's copy as the only one holding the loop back.
    pending.reset();
    EXPECT_TRUE(env.runUntil([&] { return fromWorker; }));
    EXPECT_FALSE(timerFired) << "the clock must not jump while outside work is pending";
    worker.join();

    bool fired = false;
    env.loop().postDelayed(seconds(30), [&] { fired = true; });
    EXPECT_TRUE(env.runUntil([&] { return fired; }, seconds(60)));
    // A condition that never holds ends the wait with false once the limit has passed.
    EXPECT_FALSE(env.runUntil([] { return false; }, seconds(5)));
}
