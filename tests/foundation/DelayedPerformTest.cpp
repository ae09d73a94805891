/*
 * Checks calls that are scheduled against a target object and can be cancelled by target or by
 * target and key. A test environment drives time, so delays of minutes pass at once when the test
 * advances the clock. The tests follow two things through scheduling, running and cancelling:
 * which calls still run, and how long a pending call keeps its target alive.
 */
#include "platform/foundation/DelayedPerform.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace vorlo;

namespace {

// A loading box with a time-out, as screens use it: start arms it, stop cancels it.
struct Box : std::enable_shared_from_this<Box> {
    // Borrowed from the test; it must be set before the time-out fires, because the call writes
    // through it unchecked.
    std::vector<std::string>* log { nullptr };
    // The closure holds only a bare this. That works because the shared pointer passed as target
    // keeps the box alive until the call has run or been cancelled.
    void start() { DelayedPerform::performAfterDelay(shared_from_this(), "timeOver", seconds(200), [this] { log->push_back("timeOver"); }); }
    // The bare address is enough to find the calls; cancelling needs no ownership.
    void stop() { DelayedPerform::cancelPreviousPerformRequests(this); }
};

}

TEST(DelayedPerform, StoppedBoxNeverTimesOut)
{
    test::TestEnvironment env;
    std::vector<std::string> log;
    auto box = std::make_shared<Box>();
    box->log = &log;
    box->start();
    env.advanceBy(seconds(5));
    box->stop();
    // By now 305 seconds have passed, well beyond the 200 of the time-out, so an uncancelled call
    // would have logged.
    env.advanceBy(seconds(300));
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(env.loop().pendingCount(), 0u);
}

TEST(DelayedPerform, PendingCallKeepsItsTargetUntilItRuns)
{
    test::TestEnvironment env;
    std::vector<std::string> log;
    auto box = std::make_shared<Box>();
    box->log = &log;
    std::weak_ptr<Box> watched = box;
    // Taken while the box is still held, so that its calls can be counted after the box is gone.
    // The address serves only as an identity and is not dereferenced.
    const void* identity = box.get();
    box->start();
    box.reset(); // the screen let go; the time-out still comes, as on the platform
    ASSERT_FALSE(watched.expired());
    EXPECT_EQ(DelayedPerform::pendingCount(identity), 1u);
    env.advanceBy(seconds(200));
    EXPECT_EQ(log, (std::vector<std::string> { "timeOver" }));
    EXPECT_TRUE(watched.expired());
    EXPECT_EQ(DelayedPerform::pendingCount(identity), 0u) << "a call that ran is off the record";
}

TEST(DelayedPerform, CancelReleasesTheTarget)
{
    test::TestEnvironment env;
    auto target = std::make_shared<int>(0);
    const void* identity = target.get();
    std::weak_ptr<int> watched = target;
    // Moving the target in makes the pending call its only owner, so cancelling must destroy it at
    // once.
    DelayedPerform::performAfterDelay(std::move(target), "k", seconds(1), [] {});
    EXPECT_EQ(DelayedPerform::cancelPreviousPerformRequests(identity), 1u);
    EXPECT_TRUE(watched.expired());
}

TEST(DelayedPerform, CancelByKeyAndByTargetTouchOnlyTheirOwnCalls)
{
    test::TestEnvironment env;
    std::vector<std::string> ran;
    auto a = std::make_shared<int>(1);
    auto b = std::make_shared<int>(2);
    auto perform = [&](const std::shared_ptr<int>& target, std::string key, double delay) {
        std::string label = std::to_string(*target) + key;
        DelayedPerform::performAfterDelay(target, key, seconds(delay), [&ran, label] { ran.push_back(label); });
    };
    // Two calls with the same target and key both stay pending; the second does not replace the
    // first. That makes three for a, and cancelling key "x" removes two.
    perform(a, "x", 1);
    perform(a, "x", 2);
    perform(a, "y", 3);
    perform(b, "x", 4);
    EXPECT_EQ(DelayedPerform::pendingCount(a.get()), 3u);

    EXPECT_EQ(DelayedPerform::cancelPreviousPerformRequests(a.get(), "x"), 2u);
    env.advanceBy(seconds(10));
    // Labels join the target's value and the key: "1y" is a's call, and "2x" shows that b's call
    // under the cancelled key survived.
    EXPECT_EQ(ran, (std::vector<std::string> { "1y", "2x" }));

    perform(a, "x", 1);
    perform(b, "y", 1);
    // Only a's new call is counted, since the ones that ran or were cancelled are gone; b's "y"
    // has to survive.
    EXPECT_EQ(DelayedPerform::cancelPreviousPerformRequests(a.get()), 1u);
    EXPECT_EQ(DelayedPerform::cancelPreviousPerformRequests(a.get()), 0u) << "nothing left to cancel";
    env.advanceBy(seconds(10));
    EXPECT_EQ(ran, (std::vector<std::string> { "1y", "2x", "2y" }));
}

TEST(DelayedPerform, CallMayCancelAndRearmItsOwnTarget)
{
    test::TestEnvironment env;
    int runs = 0;
    auto target = std::make_shared<int>(0);
    std::function<void()> tick;
    // Runs at 1, 2 and 3 seconds, and the third run does not schedule another. Cancelling from
    // inside a running call must not disturb that call, and a call scheduled during advanceBy must
    // still run within the same advance.
    tick = [&] {
        ++runs;
        DelayedPerform::cancelPreviousPerformRequests(target.get());
        if (runs < 3)
            DelayedPerform::performAfterDelay(target, "tick", seconds(1), tick);
    };
    DelayedPerform::performAfterDelay(target, "tick", seconds(1), tick);
    env.advanceBy(seconds(10));
    EXPECT_EQ(runs, 3);
    EXPECT_EQ(DelayedPerform::pendingCount(target.get()), 0u);
}
