/*
 * Runs the network framework against real socket pairs and a timer against a clock that the test
 * moves by hand. Handlers are registered under an id, and messages, closes, input and timeouts
 * come back as callbacks that count into atomics, since the test thread reads the counters while
 * the network thread may write them. Calling flush() lets the network thread catch up before a
 * count is checked. The framework is one shared instance, so tests that add a handler close it
 * again.
 */
#include "platform/sdk/camerakit/FrameworkTimer.h"
#include "platform/sdk/camerakit/KitLog.h"
#include "platform/sdk/camerakit/NTimerEvent.h"
#include "platform/sdk/camerakit/NetFramework.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <atomic>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using namespace vorlo;

namespace {

struct Recorder : NetHandler {
    std::atomic<int> messages { 0 };
    std::atomic<int> closes { 0 };
    std::atomic<int> timeouts { 0 };
    std::atomic<int> inputs { 0 };
    std::atomic<bool> onNetworkThread { false };
    void handleMessage(long, unsigned message, long param) override
    {
        if (message == 7 && param == 8)
            ++messages;
        onNetworkThread = NetFramework::instance().isNetworkThread();
    }
    void handleClose() override { ++closes; }
    void handleTimeout(int) override { ++timeouts; }
    void handleInput(int fd) override
    {
        char buffer[16];
        // Reading consumes the single byte the test writes, so that byte can be counted only once.
        if (read(fd, buffer, sizeof buffer) > 0)
            ++inputs;
    }
};

struct Ticker : NTimerEvent {
    std::atomic<int> ticks { 0 };
    void onTimer() override { ++ticks; }
};

}

TEST(NetFramework, PostsMessagesAndClosesOnce)
{
    auto& framework = NetFramework::instance();
    auto handler = std::make_shared<Recorder>();
    long id = framework.add(handler);
    EXPECT_GT(id, 0);
    // Adding a handler that is already registered returns its existing id.
    EXPECT_EQ(framework.add(handler), id);
    EXPECT_TRUE(framework.post(0, id, 7, 8));
    framework.flush();
    EXPECT_EQ(handler->messages, 1);
    EXPECT_TRUE(handler->onNetworkThread);
    framework.close(id);
    // The second close must be harmless: the handler still sees exactly one handleClose().
    framework.close(id);
    framework.flush();
    EXPECT_EQ(handler->closes, 1);
    EXPECT_FALSE(framework.post(0, id, 7, 8));
    EXPECT_FALSE(framework.find(id));
}

TEST(NetFramework, SocketEventsAndTimeouts)
{
    auto& framework = NetFramework::instance();
    auto handler = std::make_shared<Recorder>();
    long id = framework.add(handler);
    int pair[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
    ASSERT_TRUE(framework.registerSocket(id, pair[0], NetFramework::Read));
    ASSERT_EQ(write(pair[1], "x", 1), 1);
    // A flush can finish before the socket is reported readable, so this retries up to 200 times
    // and lets the expectation below fail if nothing came.
    for (int i = 0; i < 200 && handler->inputs == 0; ++i)
        framework.flush();
    EXPECT_EQ(handler->inputs, 1);
    framework.removeSocket(pair[0]);

    test::TestEnvironment env;
    ASSERT_TRUE(framework.registerSocket(id, pair[0], NetFramework::Read, seconds(5)));
    // Four seconds stay below the five-second limit, so no timeout may fire. The two seconds added
    // further down make six, which is past it.
    env.clock().advance(seconds(4));
    framework.flush();
    framework.flush();
    EXPECT_EQ(handler->timeouts, 0);
    env.clock().advance(seconds(2));
    for (int i = 0; i < 200 && handler->timeouts == 0; ++i)
        framework.flush();
    EXPECT_EQ(handler->timeouts, 1);
    framework.close(id);
    framework.flush();
    // The descriptors are closed only after the handler is closed and flushed, so the framework is
    // not left watching a number that could be reused.
    close(pair[0]);
    close(pair[1]);
}

TEST(FrameworkTimer, FiresOncePerPeriodOnTheClock)
{
    test::TestEnvironment env;
    auto timer = std::make_shared<FrameworkTimer>(seconds(10));
    auto ticker = std::make_shared<Ticker>();
    NTimerEvent::attach(ticker, timer);
    timer->restart();
    env.clock().advance(seconds(10));
    EXPECT_EQ(timer->poll(), 1);
    EXPECT_EQ(ticker->ticks, 0) << "a stopped event gets no ticks";
    ticker->startEvent();
    // 35 seconds hold three full periods of ten. The first poll reports all three at once, and the
    // second reports none because the remaining five seconds are less than a period.
    env.clock().advance(seconds(35));
    EXPECT_EQ(timer->poll(), 3);
    EXPECT_EQ(timer->poll(), 0);
    EXPECT_EQ(ticker->ticks, 3);
    ticker->closeEvent();
    NetFramework::instance().flush();
}

TEST(KitLog, LineForm)
{
    EXPECT_EQ(KitLog::line(KitLogLevel::Err, "Src/Rtsp/RtspParser", 42, "parse ip failed\n"), "Src/Rtsp/RtspParser:42 ERR parse ip failed\n");
    EXPECT_STREQ(KitLog::levelName(KitLogLevel::Warn), "WARN");
}
