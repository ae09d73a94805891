#include "platform/foundation/Timer.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <vector>

using namespace vorlo;

namespace {

// Stands for the object a timer's callback keeps alive.
struct Target {
    int fired { 0 };
};

}

TEST(Timer, OneShotFiresOnceAtItsTimeAndReleasesItsTarget)
{
    test::TestEnvironment env;
    auto target = std::make_shared<Target>();
    std::weak_ptr<Target> watched = target;
    std::weak_ptr<Timer> weakTimer = Timer::scheduled(seconds(3), false, [target](Timer&) { ++target->fired; });
    target.reset();

    ASSERT_FALSE(watched.expired()) << "a scheduled timer keeps its target";
    env.advanceBy(seconds(2.999));
    EXPECT_EQ(watched.lock()->fired, 0);
    env.advanceBy(milliseconds(1));
    EXPECT_TRUE(watched.expired()) << "a fired one-shot releases its target";
    EXPECT_TRUE(weakTimer.expired()) << "and the loop lets go of the timer";
    EXPECT_EQ(env.loop().pendingCount(), 0u);
}

TEST(Timer, OneShotReportsInvalidAfterFiring)
{
    test::TestEnvironment env;
    int fired = 0;
    auto timer = Timer::scheduled(seconds(1), false, [&](Timer& t) {
        EXPECT_TRUE(t.isValid()) << "valid while its callback runs";
        ++fired;
    });
    env.advanceBy(seconds(10));
    EXPECT_EQ(fired, 1);
    EXPECT_FALSE(timer->isValid());
}

TEST(Timer, RepeatingFiresEveryIntervalAndHoldsItsTargetUntilInvalidated)
{
    test::TestEnvironment env;
    auto target = std::make_shared<Target>();
    std::weak_ptr<Target> watched = target;
    std::vector<Duration> at;
    auto timer = Timer::scheduled(seconds(10), true, [target, &at](Timer&) {
        ++target->fired;
        at.push_back(Clock::current().now());
    });
    target.reset();

    env.advanceBy(seconds(35));
    EXPECT_EQ(at, (std::vector<Duration> { seconds(10), seconds(20), seconds(30) }));
    EXPECT_EQ(timer->fireDate(), seconds(40));
    ASSERT_FALSE(watched.expired());

    timer->invalidate();
    EXPECT_TRUE(watched.expired());
    EXPECT_FALSE(timer->isValid());
    env.advanceBy(seconds(100));
    EXPECT_EQ(at.size(), 3u);
}

TEST(Timer, RepeatingSkipsFiringsMissedWhileTheLoopWasBusy)
{
    test::TestEnvironment env;
    int fired = 0;
    auto timer = Timer::scheduled(seconds(1), true, [&](Timer&) { ++fired; });
    env.clock().advance(seconds(5.5)); // the loop did not turn for 5.5 s
    env.runUntilIdle();
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(timer->fireDate(), seconds(6)) << "the rhythm stays on whole intervals from the start";
    env.advanceBy(seconds(0.5));
    EXPECT_EQ(fired, 2);
    timer->invalidate();
}

TEST(Timer, InvalidatedInsideItsOwnCallbackStopsAndReleasesAfterwards)
{
    test::TestEnvironment env;
    auto target = std::make_shared<Target>();
    std::weak_ptr<Target> watched = target;
    auto timer = Timer::scheduled(seconds(1), true, [target](Timer& t) {
        if (++target->fired == 3) {
            t.invalidate();
            EXPECT_EQ(target->fired, 3) << "the capture outlives the running callback";
        }
    });
    env.advanceBy(seconds(10));
    EXPECT_EQ(target->fired, 3);
    target.reset();
    EXPECT_TRUE(watched.expired()) << "the invalidated timer no longer holds its target";
    EXPECT_FALSE(timer->isValid());
    EXPECT_EQ(env.loop().pendingCount(), 0u);
}

TEST(Timer, FireNowKeepsTheRepeatingRhythmAndEndsAOneShot)
{
    test::TestEnvironment env;
    std::vector<Duration> at;
    auto repeating = Timer::scheduled(seconds(10), true, [&](Timer&) { at.push_back(Clock::current().now()); });
    repeating->fire();
    env.advanceBy(seconds(4));
    repeating->fire();
    env.advanceBy(seconds(16));
    EXPECT_EQ(at, (std::vector<Duration> { seconds(0), seconds(4), seconds(10), seconds(20) }));
    repeating->invalidate();

    int oneShotFired = 0;
    auto oneShot = Timer::scheduled(seconds(10), false, [&](Timer&) { ++oneShotFired; });
    oneShot->fire();
    EXPECT_FALSE(oneShot->isValid());
    env.advanceBy(seconds(20));
    EXPECT_EQ(oneShotFired, 1);
    oneShot->fire();
    EXPECT_EQ(oneShotFired, 1) << "an invalid timer does not fire";
}

TEST(Timer, FireDateChangeMovesTheNextFiring)
{
    struct Case {
        const char* name;
        Duration newDate; // set at t = 2 s
        bool repeats;
        std::vector<Duration> expected; // firings up to t = 30 s
    };
    const Case cases[] = {
        { "later one-shot", seconds(12), false, { seconds(12) } },
        { "earlier one-shot", seconds(3), false, { seconds(3) } },
        { "past date fires at once", seconds(1), false, { seconds(2) } },
        { "repeating goes on from the new date", seconds(7), true, { seconds(7), seconds(17), seconds(27) } },
        { "distant future pauses", Timer::distantFuture, true, {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TestEnvironment env;
        std::vector<Duration> at;
        auto timer = Timer::scheduled(seconds(10), c.repeats, [&](Timer&) { at.push_back(Clock::current().now()); });
        env.advanceBy(seconds(2));
        timer->setFireDate(c.newDate);
        EXPECT_EQ(timer->fireDate(), c.newDate);
        env.advanceBy(seconds(28));
        EXPECT_EQ(at, c.expected);
        timer->invalidate();
    }
}

TEST(Timer, PauseAndResumeByFireDateKeepsTheRemainingTime)
{
    // Paused for 3 s with 2 s to go: fires 2 s after the resume.
    test::TestEnvironment env;
    std::vector<Duration> at;
    auto timer = Timer::scheduled(seconds(5), true, [&](Timer&) { at.push_back(Clock::current().now()); });
    env.advanceBy(seconds(3));
    Duration previous = timer->fireDate();
    Duration pausedAt = env.clock().now();
    timer->setFireDate(Timer::distantFuture);
    env.advanceBy(seconds(3));
    timer->setFireDate(previous + (env.clock().now() - pausedAt));
    env.advanceBy(seconds(2));
    EXPECT_EQ(at, (std::vector<Duration> { seconds(8) }));
    timer->invalidate();
}

TEST(Timer, FireDateSetInsideTheCallbackWinsOverTheInterval)
{
    test::TestEnvironment env;
    std::vector<Duration> at;
    auto timer = Timer::scheduled(seconds(10), true, [&](Timer& t) {
        at.push_back(Clock::current().now());
        if (at.size() == 1)
            t.setFireDate(Clock::current().now() + seconds(1));
    });
    env.advanceBy(seconds(25));
    EXPECT_EQ(at, (std::vector<Duration> { seconds(10), seconds(11), seconds(21) }));
    timer->invalidate();
}

TEST(Timer, NonPositiveIntervalIsRaisedToTheMinimum)
{
    test::TestEnvironment env;
    int fired = 0;
    auto timer = Timer::scheduled(Duration(-5), true, [&](Timer&) { ++fired; });
    EXPECT_EQ(timer->timeInterval(), Timer::minimumInterval);
    env.runUntilIdle(); // must not spin: the clock does not move
    EXPECT_EQ(fired, 0);
    env.advanceBy(Timer::minimumInterval * 3);
    EXPECT_EQ(fired, 3);
    timer->invalidate();
}
