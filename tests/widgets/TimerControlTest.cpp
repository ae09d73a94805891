/*
 * Checks on the environment's clock that a paused timer keeps the time it had left, and that
 * resuming a timer that was never paused leaves its fire date alone.
 */
#include "widgets/screens/TimerControl.h"

#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

using namespace vorlo;

TEST(TimerControl, ResumedTimerFiresAsLateAsItWasPaused)
{
    test::TestEnvironment env;
    int fired = 0;
    auto timer = Timer::scheduled(seconds(5), true, [&fired](Timer&) { ++fired; });
    env.advanceBy(seconds(3)); // the next firing is 2 seconds away
    TimerControl::pauseTimer(*timer);
    EXPECT_EQ(timer->fireDate(), Timer::distantFuture);
    env.advanceBy(seconds(3));
    EXPECT_EQ(fired, 0);

    TimerControl::resumeTimer(*timer);
    // The 2 seconds left at the pause count again from the resume: 1.9 falls short, 0.1 more
    // fires, and the usual 5 second period follows.
    env.advanceBy(seconds(1.9));
    EXPECT_EQ(fired, 0);
    env.advanceBy(seconds(0.1));
    EXPECT_EQ(fired, 1);
    env.advanceBy(seconds(5));
    EXPECT_EQ(fired, 2);
    timer->invalidate();
}

TEST(TimerControl, ResumeWithoutPauseChangesNothing)
{
    test::TestEnvironment env;
    auto timer = Timer::scheduled(seconds(5), true, [](Timer&) {});
    Duration before = timer->fireDate();
    TimerControl::resumeTimer(*timer);
    EXPECT_EQ(timer->fireDate(), before);
    timer->invalidate();
}
