#include "camerastream/CSessionAliveTimer.h"
#include "platform/sdk/camerakit/FrameworkTimer.h"
#include "platform/sdk/camerakit/NetFramework.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

using namespace vorlo;

namespace {

struct OwnerHandler : NetHandler {
    std::atomic<int> closedMessages { 0 };
    std::atomic<long> from { 0 };
    void handleMessage(long fromId, unsigned message, long param) override
    {
        if (message == CSessionAliveTimer::kClosedMessage && param == 0) {
            ++closedMessages;
            from = fromId;
        }
    }
};

struct TimerFixture {
    test::TestEnvironment env;
    std::shared_ptr<FrameworkTimer> shared = CSessionAliveTimer::sharedTimer();
    TimerFixture() { shared->restart(); }
    // Moves the clock one 10-second tick and fires it.
    void tick()
    {
        env.clock().advance(Duration(CSessionAliveTimer::kTickMicroseconds));
        shared->poll();
    }
    static void drainFramework()
    {
        NetFramework::instance().flush();
        NetFramework::instance().flush();
    }
};

}

TEST(SessionAliveTimer, ThresholdsInWholeTicks)
{
    struct Case {
        int interval;
        int threshold;
    };
    const Case cases[] = { { 0, 1 }, { 1, 1 }, { 2, 1 }, { 10, 1 }, { 11, 2 }, { 20, 2 }, { 21, 3 }, { 30, 3 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.interval);
        TimerFixture f;
        auto timer = CSessionAliveTimer::create(0);
        std::atomic<int> checks { 0 };
        timer->start(c.interval, [&] { ++checks; });
        EXPECT_EQ(timer->threshold(), c.threshold);
        std::vector<int> firedAt;
        for (int tick = 1; tick <= 6; ++tick) {
            int before = checks;
            f.tick();
            if (checks > before)
                firedAt.push_back(tick);
        }
        std::vector<int> expected;
        for (int tick = c.threshold; tick <= 6; tick += c.threshold)
            expected.push_back(tick);
        EXPECT_EQ(firedAt, expected);
        timer->close();
        TimerFixture::drainFramework();
    }
}

TEST(SessionAliveTimer, StopEndsChecksAndCloseNotifiesTheOwnerOnce)
{
    TimerFixture f;
    auto owner = std::make_shared<OwnerHandler>();
    long ownerId = NetFramework::instance().add(owner);
    std::weak_ptr<CSessionAliveTimer> weak;
    std::atomic<int> checks { 0 };
    long timerId = 0;
    {
        auto timer = CSessionAliveTimer::create(ownerId);
        weak = timer;
        timerId = timer->id();
        timer->start(10, [&] { ++checks; });
        f.tick();
        EXPECT_EQ(checks, 1);
        EXPECT_EQ(timer->stop(), 0);
        EXPECT_EQ(timer->state(), CSessionAliveTimer::STOPPED);
        f.tick();
        f.tick();
        EXPECT_EQ(checks, 1);
        timer->close();
        timer->close();
    }
    TimerFixture::drainFramework();
    EXPECT_EQ(owner->closedMessages, 1);
    EXPECT_EQ(owner->from, timerId);
    EXPECT_TRUE(weak.expired()) << "the timer destroys itself after its close notification";
    NetFramework::instance().close(ownerId);
    TimerFixture::drainFramework();
}

TEST(SessionAliveTimer, RefreshDelaysTheNextCheckByOneTick)
{
    TimerFixture f;
    auto timer = CSessionAliveTimer::create(0);
    std::atomic<int> checks { 0 };
    timer->start(10, [&] { ++checks; });
    timer->refresh();
    f.tick();
    EXPECT_EQ(checks, 0);
    f.tick();
    EXPECT_EQ(checks, 1);
    timer->close();
    TimerFixture::drainFramework();
}
