#include "platform/foundation/RunOnce.h"
#include "platform/foundation/WorkerPool.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>
#include <vector>

using namespace vorlo;

TEST(WorkerPool, JobsRunOffTheLoopAndCompletionsOnIt)
{
    test::TestEnvironment env;
    WorkerPool pool(3);
    const auto mainThread = std::this_thread::get_id();
    std::vector<std::thread::id> jobThreads(6), completionThreads(6);
    int completed = 0;
    for (int i = 0; i < 6; ++i) {
        pool.submit([&, i] { jobThreads[i] = std::this_thread::get_id(); },
            [&, i] {
                completionThreads[i] = std::this_thread::get_id();
                ++completed;
            });
    }
    ASSERT_TRUE(env.runUntil([&] { return completed == 6; }));
    for (int i = 0; i < 6; ++i) {
        EXPECT_NE(jobThreads[i], mainThread);
        EXPECT_EQ(completionThreads[i], mainThread);
    }
    EXPECT_EQ(env.loop().pendingWorkCount(), 0);
}

TEST(WorkerPool, ResultReachesTheCompletion)
{
    test::TestEnvironment env;
    WorkerPool pool(1);
    std::optional<std::string> result;
    pool.submit([] { return std::string(1000, 'x'); }, [&](std::string text) { result = std::move(text); });
    ASSERT_TRUE(env.runUntil([&] { return result.has_value(); }));
    EXPECT_EQ(result->size(), 1000u);
}

TEST(WorkerPool, RunUntilWaitsForASlowJobInsteadOfJumpingTimers)
{
    test::TestEnvironment env;
    WorkerPool pool(1);
    std::promise<void> release;
    auto gate = release.get_future().share();
    bool jobDone = false, timerFired = false;
    env.loop().postDelayed(seconds(30), [&] { timerFired = true; });
    pool.submit([gate] { gate.wait(); }, [&] { jobDone = true; });
    // The job is held until a real thread lets it go: a manual-clock runUntil must not treat the
    // 30-second timer as the next thing to happen meanwhile.
    std::thread releaser([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        release.set_value();
    });
    EXPECT_TRUE(env.runUntil([&] { return jobDone; }, seconds(60)));
    EXPECT_FALSE(timerFired);
    EXPECT_EQ(env.clock().now(), Duration(0));
    releaser.join();
}

TEST(WorkerPool, JobCapturesAreReleasedOnTheLoop)
{
    test::TestEnvironment env;
    WorkerPool pool(1);
    struct Owner {
        std::thread::id* diedOn;
        ~Owner() { *diedOn = std::this_thread::get_id(); }
    };
    std::thread::id diedOn;
    bool completed = false;
    {
        auto owner = std::make_shared<Owner>(Owner { &diedOn });
        pool.submit([owner] {}, [&] { completed = true; });
    }
    ASSERT_TRUE(env.runUntil([&] { return completed; }));
    EXPECT_EQ(diedOn, std::this_thread::get_id());
}

TEST(WorkerPool, DestroyingThePoolFinishesTheRunningJobAndDropsTheQueued)
{
    test::TestEnvironment env;
    std::promise<void> started, release;
    auto gate = release.get_future().share();
    std::atomic<int> ran { 0 };
    std::thread releaser;
    {
        WorkerPool pool(1);
        pool.submit([&, gate] {
            started.set_value();
            gate.wait();
            ++ran;
        });
        for (int i = 0; i < 5; ++i)
            pool.submit([&] { ++ran; });
        EXPECT_EQ(env.loop().pendingWorkCount(), 6);
        started.get_future().wait();
        releaser = std::thread([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            release.set_value();
        });
    }
    releaser.join();
    EXPECT_EQ(ran.load(), 1);
    env.runUntilIdle();
    EXPECT_EQ(env.loop().pendingWorkCount(), 0) << "dropped jobs give their pending marks back";
}

TEST(RunOnce, RunsOnceAcrossThreads)
{
    RunOnce once;
    std::atomic<int> runs { 0 };
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([&] {
            once.run([&] { ++runs; });
            EXPECT_TRUE(once.hasRun()) << "no caller returns before the first run has finished";
        });
    for (auto& thread : threads)
        thread.join();
    once.run([&] { ++runs; });
    EXPECT_EQ(runs.load(), 1);
}
